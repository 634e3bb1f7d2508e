/*
 * Shows the page that matches the export model's phase. A change the model reports runs sync,
 * which reads the phase, makes the page at its first need or hands the existing one its new value,
 * and then brings it to the front. Pages are children of the stack and stay once made, so a second
 * export reuses them.
 */
#include "ProductUI/Widgets/Export/ExportLowerPane.h"

#include <QPainter>
#include <QPaintEvent>

#include <utility>
#include <variant>

#include "Export/Models/ExportModel.h"
#include "Export/Models/ExportWindowModel.h"
#include "ProductUI/Widgets/Export/ExportAnchors.h"
#include "ProductUI/Widgets/Export/ExportChoicesView.h"
#include "ProductUI/Widgets/Export/ExportDoneView.h"
#include "ProductUI/Widgets/Export/ExportFailedView.h"
#include "ProductUI/Widgets/Export/ExportProgressView.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"

namespace quorvel {

ExportLowerPane::ExportLowerPane(std::shared_ptr<ExportWindowModel> model, std::shared_ptr<ExportModel> exportModel,
                                 std::shared_ptr<ExportAnchors> anchors, QWidget* parent)
    : QStackedWidget(parent), model_(std::move(model)), export_(std::move(exportModel)), anchors_(std::move(anchors)) {
  setFixedHeight(paneHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  choices_ = new ExportChoicesView(model_, export_, this);
  addWidget(choices_);
  exportToken_ = export_->observe([this] { sync(); });
  // Called directly so that the phase the export is already in shows at once, without waiting for
  // a change.
  sync();
}

ExportLowerPane::~ExportLowerPane() = default;

void ExportLowerPane::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), Palette::color(Palette::Token::card));
}

void ExportLowerPane::sync() {
  const auto& phase = export_->phase().value;
  // A phase other than the three tested below leaves the choices as the page.
  QWidget* page = choices_;
  if (const auto* exporting = std::get_if<ExportPhase::Exporting>(&phase)) {
    if (progress_) {
      progress_->setFraction(exporting->fraction);
    } else {
      // The first fraction goes in through the constructor, so the page has its value before it is
      // shown.
      addWidget(progress_ = new ExportProgressView(model_, exporting->fraction, this));
    }
    page = progress_;
  } else if (const auto* done = std::get_if<ExportPhase::Done>(&phase)) {
    if (done_) {
      done_->setFile(done->file);
    } else {
      addWidget(done_ = new ExportDoneView(model_, done->file, anchors_, this));
    }
    page = done_;
  } else if (const auto* failed = std::get_if<ExportPhase::Failed>(&phase)) {
    if (failed_) {
      failed_->setError(failed->error);
    } else {
      addWidget(failed_ = new ExportFailedView(model_, failed->error, this));
    }
    page = failed_;
  }
  // Progress brings many syncs within one phase; the stack is switched only when the page differs.
  if (currentWidget() != page) setCurrentWidget(page);
}

}  // namespace quorvel
