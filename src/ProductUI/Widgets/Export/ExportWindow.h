#pragma once
// The export window's top-level window. It is made once and only ordered in and out: the close button
// asks its owner instead of closing, and the window stays.
#include <QWidget>

#include <functional>

class QCloseEvent;

namespace quorvel {

class ExportWindow final : public QWidget {
 public:
  static constexpr QSize initialSize{880, 740};

  ExportWindow();

  std::function<void()> onCloseRequest;

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace quorvel
