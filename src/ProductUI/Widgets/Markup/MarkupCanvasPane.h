#pragma once
// The middle of the markup window, by the window model's phase: the canvas in its scroll area while a
// picture is edited, a note while it opens, a card with the reason and Close when it could not be
// opened, and nothing otherwise. It follows the window model and its editor, hands the canvas every
// new state, and reports its size to the window model as the viewport the zoom fits the picture into.
// One canvas serves every picture; leaving the pane resets it as a new one.
#include <QStackedWidget>

#include <memory>

#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Observers.h"

class QLabel;

namespace quorvel {

class MarkupCanvasScrollArea;
class MarkupCanvasView;
class MarkupEditorModel;
class MarkupWindowModel;
class StyledButton;
struct MarkupEditorAnchors;

class MarkupCanvasPane final : public QStackedWidget {
 public:
  MarkupCanvasPane(Executor& mainExecutor, std::shared_ptr<MarkupWindowModel> model,
                   std::shared_ptr<MarkupEditorAnchors> anchors, QWidget* parent = nullptr);
  ~MarkupCanvasPane() override;

  MarkupCanvasScrollArea* scrollArea() const { return scrollArea_; }
  MarkupCanvasView* canvas() const;
  QWidget* blankPage() const { return blank_; }
  QWidget* openingPage() const { return opening_; }
  QWidget* failurePage() const { return failure_; }
  QLabel* failureText() const { return failureText_; }
  StyledButton* closeButton() const { return close_; }

  static constexpr int failureTextWidth = 360;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void modelChanged();
  void refresh();
  QWidget* makeOpeningPage();
  QWidget* makeFailurePage();

  const std::shared_ptr<MarkupWindowModel> model_;
  const std::shared_ptr<MarkupEditorAnchors> anchors_;
  QWidget* blank_ = nullptr;
  QWidget* opening_ = nullptr;
  QWidget* failure_ = nullptr;
  QLabel* failureText_ = nullptr;
  StyledButton* close_ = nullptr;
  MarkupCanvasScrollArea* scrollArea_ = nullptr;
  Observers::Token modelToken_;
  Observers::Token editorToken_;
  std::weak_ptr<MarkupEditorModel> observedEditor_;
};

}  // namespace quorvel
