/*
 * Shows one of four pages by the window model's phase, and rebuilds the panes under the picture
 * when the export model changes. The pages are made once; each notification runs refresh, which
 * first brings the panes in line with the current export model and then picks the page. That order
 * matters, because the ready page is chosen only when panes exist. The view itself refers to the
 * shown export model weakly, while its trim pane shares ownership.
 */
#include "ProductUI/Widgets/Export/ExportView.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

#include "Export/Models/ExportWindowModel.h"
#include "ProductUI/Models/ExportWindow/ExportTexts.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Export/ExportAnchors.h"
#include "ProductUI/Widgets/Export/ExportLowerPane.h"
#include "ProductUI/Widgets/Export/ExportPicturePaneView.h"
#include "ProductUI/Widgets/Export/ExportTrimPaneView.h"
#include "ProductUI/Widgets/Look/Hairline.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Look/TokenSymbol.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

using Palette::Token;

constexpr int exportFailureSymbolSide = 34;
constexpr int exportFailureSpacing = 12;
constexpr int exportContentPadding = 24;

}  // namespace

ExportView::ExportView(std::shared_ptr<ExportWindowModel> model, std::shared_ptr<ExportPicturing> picture,
                       std::shared_ptr<ExportAnchors> anchors, QWidget* parent)
    : QStackedWidget(parent), model_(std::move(model)), picture_(std::move(picture)), anchors_(std::move(anchors)) {
  setMinimumSize(minimumContentSize);
  blank_ = new QWidget(this);
  opening_ = makeOpeningPage();
  failure_ = makeFailurePage();
  ready_ = makeReadyPage();
  // The stack takes the pages over here; afterwards they are selected by pointer, so their order
  // has no meaning.
  for (QWidget* page : {blank_, opening_, failure_, ready_}) addWidget(page);
  setCurrentWidget(blank_);
  modelToken_ = model_->observe([this] { refresh(); });
  // The model may already be past its first phase when the view is made, so the page is not left
  // to the next notification.
  refresh();
}

ExportView::ExportView(std::shared_ptr<ExportWindowModel> model, std::shared_ptr<ExportPicturing> picture,
                       QWidget* parent)
    : ExportView(std::move(model), std::move(picture), std::make_shared<ExportAnchors>(), parent) {}

ExportView::~ExportView() = default;

QWidget* ExportView::makeOpeningPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(exportContentPadding, exportContentPadding, exportContentPadding, exportContentPadding);
  auto* note = new TokenLabel(Token::textSecondary, TextStyle::callout, page);
  note->setText(shown(L10n::Export::opening()));
  layout->addWidget(note, 0, Qt::AlignCenter);
  return page;
}

// The reason is left empty here: refresh sets both the text and its width once there is an error
// to show.
QWidget* ExportView::makeFailurePage() {
  auto* page = new QWidget(this);
  auto* outer = new QVBoxLayout(page);
  auto* card = new QWidget(page);
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(exportContentPadding, exportContentPadding, exportContentPadding, exportContentPadding);
  layout->setSpacing(exportFailureSpacing);
  layout->addWidget(new TokenSymbol("film", Token::textTertiary, exportFailureSymbolSide, card), 0, Qt::AlignHCenter);
  failureText_ = new TokenLabel(Token::textPrimary, TextStyle::callout, card);
  failureText_->setAlignment(Qt::AlignHCenter);
  failureText_->setWordWrap(true);
  layout->addWidget(failureText_, 0, Qt::AlignHCenter);
  close_ =
      new StyledButton({shown(L10n::Export::close()), {}}, std::make_unique<CaptureSecondaryButtonStyle>(false), card);
  close_->setToolTip(shown(L10n::Capture::withKey(L10n::Export::close(), L10n::Capture::escapeKey().resolved())));
  connect(close_, &QAbstractButton::clicked, this, [this] { model_->done(); });
  layout->addWidget(close_, 0, Qt::AlignHCenter);
  // Centring keeps the card at its own size instead of stretching it over the page.
  outer->addWidget(card, 0, Qt::AlignCenter);
  return page;
}

QWidget* ExportView::makeReadyPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  picturePane_ = new ExportPicturePaneView(model_, picture_, page);
  // Only the picture has a stretch factor. The panes that showExport adds below it have none, so
  // extra window height goes to the picture.
  layout->addWidget(picturePane_, 1);
  return page;
}

// Replaces the panes under the picture, or just removes them when the model is null. The old panes
// live on until the event loop deletes them, and until then the trim pane still holds its export
// model and observes it.
void ExportView::showExport(const std::shared_ptr<ExportModel>& exportModel) {
  if (exportPanes_) {
    // Later: a button of these panes may be what closed the recording.
    ready_->layout()->removeWidget(exportPanes_);
    // Leaving the layout does not hide a widget, so without this the old panes would stay on
    // screen until they are deleted.
    exportPanes_->hide();
    exportPanes_->deleteLater();
    // Cleared at once, so that neither refresh nor the accessors hand out panes that are waiting
    // for deletion.
    exportPanes_ = nullptr;
    trimPane_ = nullptr;
    lowerPane_ = nullptr;
  }
  // Recorded before the early return, so that a null model is remembered too and the next refresh
  // does not see a change.
  shownExport_ = exportModel;
  if (!exportModel) return;
  exportPanes_ = new QWidget(ready_);
  auto* layout = new QVBoxLayout(exportPanes_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  trimPane_ = new ExportTrimPaneView(model_, exportModel, exportPanes_);
  lowerPane_ = new ExportLowerPane(model_, exportModel, anchors_, exportPanes_);
  layout->addWidget(trimPane_);
  layout->addWidget(makeHairline(exportPanes_));
  layout->addWidget(lowerPane_);
  ready_->layout()->addWidget(exportPanes_);
}

void ExportView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), Palette::color(Token::window));
}

// Return reaches the view when the window's model had no use for it: on the failure card it presses the
// focused Close, as a dialog's focused button takes Return.
void ExportView::keyPressEvent(QKeyEvent* event) {
  const bool confirms = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Shift is left out of the test, so Shift with Return still presses Close.
  const bool bare = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
  if (confirms && bare && currentWidget() == failure_ && close_->hasFocus()) {
    event->accept();
    // A repeat is consumed without a click, so a Return held down since before the card appeared
    // does not close it.
    if (!event->isAutoRepeat()) close_->click();
    return;
  }
  QStackedWidget::keyPressEvent(event);
}

void ExportView::refresh() {
  const std::shared_ptr<ExportModel>& exportModel = model_->exportModel();
  // An expired weak pointer locks to null and would equal a model without an export; the second
  // test still has leftover panes removed in that case.
  if (exportModel != shownExport_.lock() || (!exportModel && exportPanes_)) showExport(exportModel);
  const auto& phase = model_->phase().value;
  // Blank is what remains for a phase not named below, and for Ready while there are no panes.
  QWidget* page = blank_;
  if (std::holds_alternative<ExportWindowPhase::Opening>(phase)) {
    page = opening_;
  } else if (const auto* unreadable = std::get_if<ExportWindowPhase::Unreadable>(&phase)) {
    const QString reason = shown(L10n::Export::failed(unreadable->error));
    if (failureText_->text() != reason) {
      failureText_->setText(reason);
      // A wrapped label asks for little width: it is given its one line, up to the most a line may be.
      const int line = int(std::ceil(QFontMetricsF(failureText_->font()).horizontalAdvance(reason)));
      // An advance of 300.4 gives a line of 301 and a width of 302, the extra pixel keeping
      // rounding from wrapping the last word; an advance of 812 is held to 560 and wraps.
      failureText_->setFixedWidth(std::min(failureTextWidth, line + 1));
    }
    page = failure_;
  } else if (std::holds_alternative<ExportWindowPhase::Ready>(phase) && exportPanes_) {
    page = ready_;
  }
  if (currentWidget() != page) setCurrentWidget(page);
}

}  // namespace quorvel
