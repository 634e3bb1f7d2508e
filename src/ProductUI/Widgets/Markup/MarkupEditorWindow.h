#pragma once
// The markup editor's top-level window. It is made once and only ordered in and out: the close button
// asks its owner instead of closing, and the window stays.
#include <QWidget>

#include <functional>

class QCloseEvent;

namespace quorvel {

class MarkupEditorWindow final : public QWidget {
 public:
  static constexpr QSize initialSize{1040, 720};

  MarkupEditorWindow();

  std::function<void()> onCloseRequest;

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace quorvel
