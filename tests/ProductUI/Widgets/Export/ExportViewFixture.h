#pragma once
// The export window's views over the export sample on the application's main executor, so that the
// sample's exports and estimates run as the event loop turns.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <memory>

#include "Export/Doubles/ExportSample.h"
#include "QuorvelCore/Concurrency/MainExecutor.h"

namespace quorvel::testing {

inline Executor& exportMainExecutor() {
  static MainExecutor* const executor = new MainExecutor();
  return *executor;
}

// A recording of that size, 12 s at 30 frames per second.
inline ExportSource exportViewSource(std::int64_t width, std::int64_t height, bool hasMicrophone) {
  return ExportSource("/nonexistent/Recordings/Talk.mov", {width, height}, ExportFrames::regular(360, 30), 30, true,
                      hasMicrophone);
}

inline void sendMouse(QWidget& widget, QEvent::Type type, QPointF at, Qt::KeyboardModifiers modifiers = {}) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, held, modifiers);
  QApplication::sendEvent(&widget, &event);
}

class ExportViewFixture : public ::testing::Test {
 protected:
  std::shared_ptr<ExportModel> show(const ExportSource& source, ExportFormat format) {
    return sample.show(source, format);
  }

  ExportSample sample{exportMainExecutor(), ExportSample::plainSource()};
};

}  // namespace quorvel::testing
