/*
 * Chooses which of four stacked pages to show from the window model's phase, and feeds the canvas
 * while a picture is edited. Changes of the window model arrive in modelChanged, which follows its
 * current editor and then calls refresh; changes of the editor go to refresh directly. refresh
 * works out the page from the models each time, so no page state is kept that could drift from
 * them. In the other direction, resizing writes the viewport and Close calls the model's done.
 */
#include "ProductUI/Widgets/Markup/MarkupCanvasPane.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPaintEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

#include "Markup/Window/MarkupWindowModel.h"
#include "ProductUI/Models/Markup/MarkupTexts.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Look/TokenSymbol.h"
#include "ProductUI/Widgets/Markup/MarkupCanvasScrollArea.h"
#include "ProductUI/Widgets/Markup/MarkupCanvasState.h"
#include "ProductUI/Widgets/Markup/MarkupCanvasView.h"
#include "ProductUI/Widgets/Markup/MarkupEditorAnchors.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

using Palette::Token;

constexpr int failureSymbolSide = 34;
constexpr int failureSpacing = 12;
constexpr int failurePadding = 24;

}  // namespace

// The model must not be null, as it is used at once and throughout; the anchors may be, and are
// checked before use.
MarkupCanvasPane::MarkupCanvasPane(Executor& mainExecutor, std::shared_ptr<MarkupWindowModel> model,
                                   std::shared_ptr<MarkupEditorAnchors> anchors, QWidget* parent)
    : QStackedWidget(parent), model_(std::move(model)), anchors_(std::move(anchors)) {
  blank_ = new QWidget(this);
  opening_ = makeOpeningPage();
  failure_ = makeFailurePage();
  // Every page must exist before the first modelChanged below, since refresh reaches for the
  // canvas and any of the pages.
  scrollArea_ = new MarkupCanvasScrollArea(mainExecutor, model_, this);
  for (QWidget* page : {blank_, opening_, failure_, static_cast<QWidget*>(scrollArea_)}) addWidget(page);
  setCurrentWidget(blank_);
  modelToken_ = model_->observe([this] { modelChanged(); });
  // Takes up the phase the model is already in, without waiting for its next change.
  modelChanged();
}

MarkupCanvasPane::~MarkupCanvasPane() = default;

MarkupCanvasView* MarkupCanvasPane::canvas() const { return scrollArea_->canvas(); }

QWidget* MarkupCanvasPane::makeOpeningPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  auto* note = new TokenLabel(Token::textSecondary, TextStyle::callout, page);
  note->setText(shown(L10n::Markup::opening()));
  layout->addWidget(note, 0, Qt::AlignCenter);
  return page;
}

QWidget* MarkupCanvasPane::makeFailurePage() {
  auto* page = new QWidget(this);
  auto* outer = new QVBoxLayout(page);
  auto* card = new QWidget(page);
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(failurePadding, failurePadding, failurePadding, failurePadding);
  layout->setSpacing(failureSpacing);
  auto* symbol = new TokenSymbol("photo", Token::textTertiary, failureSymbolSide, card);
  layout->addWidget(symbol, 0, Qt::AlignHCenter);
  auto* text = new TokenLabel(Token::textPrimary, TextStyle::callout, card);
  text->setAlignment(Qt::AlignHCenter);
  text->setWordWrap(true);
  failureText_ = text;
  layout->addWidget(text, 0, Qt::AlignHCenter);
  close_ = new StyledButton({shown(L10n::Markup::close()), {}}, std::make_unique<CaptureSecondaryButtonStyle>(false),
                            card);
  close_->setToolTip(
      shown(L10n::Capture::withKey(L10n::Markup::close(), L10n::Capture::escapeKey().resolved())));
  connect(close_, &QAbstractButton::clicked, this, [this] { model_->done(); });
  layout->addWidget(close_, 0, Qt::AlignHCenter);
  outer->addWidget(card, 0, Qt::AlignCenter);
  return page;
}

void MarkupCanvasPane::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), Palette::color(Token::window));
}

// The window model keeps the viewport across pictures; it is written only when the size is new.
void MarkupCanvasPane::resizeEvent(QResizeEvent* event) {
  QStackedWidget::resizeEvent(event);
  const MarkupSize viewport{double(width()), double(height())};
  // Compared first, so a resize to the size the model already holds writes nothing.
  if (model_->viewport() != viewport) model_->setViewport(viewport);
}

void MarkupCanvasPane::modelChanged() {
  const std::shared_ptr<MarkupEditorModel> editor = model_->editor();
  // The editor is held weakly, so the pane does not keep it alive. Once it is gone the pointer
  // locks to null and differs from any new editor, which is then observed.
  if (editor != observedEditor_.lock()) {
    observedEditor_ = editor;
    // The new token takes the place of the one for the previous editor; without an editor it is an
    // empty one.
    editorToken_ = editor ? editor->observe([this] { refresh(); }) : Observers::Token();
  }
  // Needed even when the editor is the same, as the phase or session may have changed.
  refresh();
}

void MarkupCanvasPane::refresh() {
  const MarkupWindowPhase& phase = model_->phase();
  const std::optional<MarkupSession>& session = model_->session();
  std::optional<MarkupCanvasState> state;
  // Editing without a session makes no state, so the blank page shows.
  if (phase.kind == MarkupWindowPhase::Kind::editing && session) state = MarkupCanvasState::make(*model_);
  QWidget* page = blank_;
  if (state) {
    page = scrollArea_;
  } else if (phase.kind == MarkupWindowPhase::Kind::opening) {
    page = opening_;
  } else if (phase.kind == MarkupWindowPhase::Kind::failed) {
    const QString reason = shown(L10n::Markup::failed(phase.error));
    // An unchanged reason is neither set nor measured again when refresh runs repeatedly.
    if (failureText_->text() != reason) {
      failureText_->setText(reason);
      // A wrapped label asks for little width: it is given its one line, up to the most a line may be.
      const int line = int(std::ceil(QFontMetricsF(failureText_->font()).horizontalAdvance(reason)));
      // A line of 200 gets 201, the extra pixel sparing it a needless wrap; a line of 500 gets 360
      // and wraps.
      failureText_->setFixedWidth(std::min(failureTextWidth, line + 1));
    }
    page = failure_;
  }
  // Clears the old picture when the canvas gives way to another page. Checking for a state avoids
  // resetting an already empty canvas at each refresh.
  if (page != scrollArea_ && canvas()->state()) canvas()->reset();
  if (currentWidget() != page) setCurrentWidget(page);
  if (!state) return;
  if (anchors_) anchors_->canvas = canvas();
  // A state is made only when there is a session, so it can be dereferenced here. The scroll area
  // is already the current page by now.
  canvas()->present(session->original, session->renderer, *state);
}

}  // namespace quorvel
