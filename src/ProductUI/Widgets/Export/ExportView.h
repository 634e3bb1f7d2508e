#pragma once
// The content of the export window, on the window colour, by the window model's phase: nothing, a note
// while the recording opens, a card with the reason and Close when it could not be opened, and the open
// recording: the picture taking the room left over the trim pane, a rule and the lower pane. The panes
// under the picture are made anew for each export model. Return presses the card's Close when it has the
// keyboard.
#include <QStackedWidget>

#include <memory>

#include "QuorvelCore/Concurrency/Observers.h"

class QLabel;

namespace quorvel {

class ExportLowerPane;
class ExportModel;
class ExportPicturePaneView;
class ExportTrimPaneView;
class ExportPicturing;
class ExportWindowModel;
class StyledButton;
struct ExportAnchors;

class ExportView final : public QStackedWidget {
 public:
  // `picture` may be null.
  ExportView(std::shared_ptr<ExportWindowModel> model, std::shared_ptr<ExportPicturing> picture,
             std::shared_ptr<ExportAnchors> anchors, QWidget* parent = nullptr);
  // With anchors of its own, for a view outside the window's controller.
  ExportView(std::shared_ptr<ExportWindowModel> model, std::shared_ptr<ExportPicturing> picture,
             QWidget* parent = nullptr);
  ~ExportView() override;

  QWidget* blankPage() const { return blank_; }
  QWidget* openingPage() const { return opening_; }
  QWidget* failurePage() const { return failure_; }
  QWidget* readyPage() const { return ready_; }
  ExportPicturePaneView* picturePane() const { return picturePane_; }
  // The open recording's panes; null while none is open.
  ExportTrimPaneView* trimPane() const { return trimPane_; }
  ExportLowerPane* lowerPane() const { return lowerPane_; }
  QLabel* failureText() const { return failureText_; }
  StyledButton* closeButton() const { return close_; }

  static constexpr QSize minimumContentSize{780, 660};
  static constexpr int failureTextWidth = 560;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* makeOpeningPage();
  QWidget* makeFailurePage();
  QWidget* makeReadyPage();
  void showExport(const std::shared_ptr<ExportModel>& exportModel);
  void refresh();

  const std::shared_ptr<ExportWindowModel> model_;
  const std::shared_ptr<ExportPicturing> picture_;
  const std::shared_ptr<ExportAnchors> anchors_;
  QWidget* blank_ = nullptr;
  QWidget* opening_ = nullptr;
  QWidget* failure_ = nullptr;
  QLabel* failureText_ = nullptr;
  StyledButton* close_ = nullptr;
  QWidget* ready_ = nullptr;
  ExportPicturePaneView* picturePane_ = nullptr;
  // The trim pane, the rule and the lower pane of the export model shown.
  QWidget* exportPanes_ = nullptr;
  ExportTrimPaneView* trimPane_ = nullptr;
  ExportLowerPane* lowerPane_ = nullptr;
  std::weak_ptr<ExportModel> shownExport_;
  Observers::Token modelToken_;
};

}  // namespace quorvel
