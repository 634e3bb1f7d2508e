#pragma once
// The pane under the export window's trim pane, by the export's phase: the choices, the progress, the
// outcome with its file, or the failure. Always 252 high, on the card colour. The choices are made with
// the pane; the other views at their first showing, and then only handed the new fraction, file or
// error.
#include <QStackedWidget>

#include <memory>

#include "QuorvelCore/Concurrency/Observers.h"

namespace quorvel {

class ExportChoicesView;
class ExportDoneView;
class ExportFailedView;
class ExportModel;
class ExportProgressView;
class ExportWindowModel;
struct ExportAnchors;

class ExportLowerPane final : public QStackedWidget {
 public:
  ExportLowerPane(std::shared_ptr<ExportWindowModel> model, std::shared_ptr<ExportModel> exportModel,
                  std::shared_ptr<ExportAnchors> anchors, QWidget* parent = nullptr);
  ~ExportLowerPane() override;

  ExportChoicesView* choices() const { return choices_; }
  // Null until first shown.
  ExportProgressView* progress() const { return progress_; }
  ExportDoneView* doneView() const { return done_; }
  ExportFailedView* failedView() const { return failed_; }

  static constexpr int paneHeight = 252;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void sync();

  const std::shared_ptr<ExportWindowModel> model_;
  const std::shared_ptr<ExportModel> export_;
  const std::shared_ptr<ExportAnchors> anchors_;
  ExportChoicesView* choices_ = nullptr;
  ExportProgressView* progress_ = nullptr;
  ExportDoneView* done_ = nullptr;
  ExportFailedView* failed_ = nullptr;
  Observers::Token exportToken_;
};

}  // namespace quorvel
