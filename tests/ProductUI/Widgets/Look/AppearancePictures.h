#pragma once
// Pictures of views for a person to look at, drawn once in each appearance and written under the test
// build tree as "<light|dark>-<name>.png".
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ProductUI/Models/Look/ManualAppearanceSource.h"

namespace quorvel::testing {

class AppearancePictures {
 public:
  AppearancePictures(ManualAppearanceSource& appearance, const QString& folder)
      : appearance_(appearance), folder_(QString(QUORVEL_TEST_BINARY_DIR) + "/" + folder) {}

  // Every picture `draw` saves, once per appearance; the ordinary appearance afterwards.
  void forEach(const std::function<void()>& draw) {
    for (const bool dark : {false, true}) {
      appearance_.set(DesktopAppearance{dark, false, false});
      name_ = dark ? "dark" : "light";
      draw();
    }
    appearance_.set(DesktopAppearance{});
  }

  void save(QWidget& widget, const std::string& name) {
    ASSERT_TRUE(folder_.mkpath("."));
    QCoreApplication::processEvents();
    const QString path = folder_.filePath(QString::fromStdString(name_ + "-" + name + ".png"));
    EXPECT_TRUE(widget.grab().toImage().save(path)) << path.toStdString();
  }

 private:
  ManualAppearanceSource& appearance_;
  QDir folder_;
  std::string name_;
};

}  // namespace quorvel::testing
