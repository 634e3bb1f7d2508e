#pragma once
// Pictures of views for a person to look at, drawn once in each appearance and written under the test
// build tree as "<folder>/<light|dark>/<name>.png", so that one appearance's pictures sit side by side.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ProductUI/Models/Look/ManualAppearanceSource.h"
#include "Support/Patience.h"
#include "Support/TestFolders.h"

namespace quorvel::testing {

class AppearancePictures {
 public:
  AppearancePictures(ManualAppearanceSource& appearance, const QString& folder)
      : appearance_(appearance), folder_(QString(testBinaryFolder()) + "/" + folder) {}

  // Every picture `draw` saves, once per appearance; the ordinary appearance afterwards.
  void forEach(const std::function<void()>& draw) {
    for (const bool dark : {false, true}) {
      appearance_.set(DesktopAppearance{dark, false, false});
      current_.setPath(folder_.filePath(dark ? "dark" : "light"));
      draw();
    }
    appearance_.set(DesktopAppearance{});
  }

  // What the widget shows once Qt has handled what is pending.
  void save(QWidget& widget, const std::string& name) {
    QCoreApplication::processEvents();
    save(widget.grab().toImage(), name);
  }

  // A view on its own as in its window: shown, with the keyboard rather than its first button, once the
  // platform has exposed it.
  void saveShown(QWidget& widget, const std::string& name) {
    widget.setFocus(Qt::OtherFocusReason);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, patienceMs));
    save(widget, name);
  }

  void save(const QImage& picture, const std::string& name) {
    ASSERT_TRUE(current_.mkpath("."));
    const QString path = current_.filePath(QString::fromStdString(name + ".png"));
    EXPECT_TRUE(picture.save(path)) << path.toStdString();
  }

 private:
  ManualAppearanceSource& appearance_;
  QDir folder_;
  QDir current_;
};

}  // namespace quorvel::testing
