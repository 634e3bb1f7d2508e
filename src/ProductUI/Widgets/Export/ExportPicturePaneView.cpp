/*
 * Stacks three pages and picks one whenever the window model reports a change. All three are built
 * once in the constructor; sync then asks the model whether the picture can be shown, checks for a
 * picture source, and attaches the source's picture to the frame view or detaches it. No separate
 * state records the choice: content reads it back from the stack's current page.
 */
#include "ProductUI/Widgets/Export/ExportPicturePaneView.h"

#include <QPainter>
#include <QPaintEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <utility>

#include "Export/Models/ExportWindowModel.h"
#include "ProductUI/Models/ExportWindow/ExportTexts.h"
#include "ProductUI/Widgets/Export/ExportPicturing.h"
#include "ProductUI/Widgets/Library/VideoFrameView.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Look/TokenSymbol.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

// A page of the stack holding one widget, centred or filling it, inside the given padding.
QWidget* picturePaneStackPage(QWidget* parent, int padding) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(padding, padding, padding, padding);
  return page;
}

}  // namespace

ExportPicturePaneView::ExportPicturePaneView(std::shared_ptr<ExportWindowModel> model,
                                             std::shared_ptr<ExportPicturing> picture, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), picture_(std::move(picture)) {
  using Palette::Token;
  stack_ = new QStackedLayout(this);

  picturePage_ = picturePaneStackPage(this, picturePadding);
  frame_ = new VideoFrameView(picturePage_);
  frame_->setAccessibleName(shown(L10n::Export::picture()));
  // Added without an alignment, so the frame fills the page up to its padding, unlike the widgets
  // of the other two pages.
  picturePage_->layout()->addWidget(frame_);
  stack_->addWidget(picturePage_);

  messagePage_ = picturePaneStackPage(this, messagePadding);
  message_ = new TokenLabel(Token::textPrimary, TextStyle::callout, messagePage_);
  message_->setWordWrap(true);
  message_->setAlignment(Qt::AlignCenter);
  message_->setMaximumWidth(widestMessage);
  message_->setText(shown(L10n::Export::pictureUnavailable()));
  // QLayout's own addWidget takes no alignment, hence the cast; it holds because
  // picturePaneStackPage makes a QVBoxLayout for each page.
  static_cast<QVBoxLayout*>(messagePage_->layout())->addWidget(message_, 0, Qt::AlignCenter);
  stack_->addWidget(messagePage_);

  placeholderPage_ = picturePaneStackPage(this, 0);
  placeholder_ = new TokenSymbol(QStringLiteral("film"), Token::textTertiary, symbolSide, placeholderPage_);
  placeholder_->setAccessibleName(shown(L10n::Export::picture()));
  static_cast<QVBoxLayout*>(placeholderPage_->layout())->addWidget(placeholder_, 0, Qt::AlignCenter);
  stack_->addWidget(placeholderPage_);

  // Observed only now that the pages exist, since sync switches between them.
  token_ = model_->observe([this] { sync(); });
  sync();
}

ExportPicturePaneView::~ExportPicturePaneView() = default;

// The picture is the fallback answer, so a further page in the stack would need its own test here.
ExportPicturePaneView::Content ExportPicturePaneView::content() const {
  if (stack_->currentWidget() == messagePage_) return Content::unavailable;
  if (stack_->currentWidget() == placeholderPage_) return Content::placeholder;
  return Content::picture;
}

void ExportPicturePaneView::sync() {
  // Tested first, so the message wins over the placeholder when there is no picture source either.
  if (!model_->showsPicture()) {
    // Detached while hidden, because the picture belongs to the player and is valid only while
    // that lives.
    frame_->install(nullptr);
    stack_->setCurrentWidget(messagePage_);
  } else if (!picture_) {
    // Nothing to detach here: the source is fixed at construction, so without one the frame never
    // got a picture.
    stack_->setCurrentWidget(placeholderPage_);
  } else {
    frame_->install(picture_->makePictureLayer());
    stack_->setCurrentWidget(picturePage_);
  }
}

void ExportPicturePaneView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), Palette::color(Palette::Token::fill));
}

}  // namespace quorvel
