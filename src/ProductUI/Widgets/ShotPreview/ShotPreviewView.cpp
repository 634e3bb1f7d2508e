/*
 * Builds the preview's content once, in the constructor: a padded column of picture, button row
 * and status line. The drag source and the close button are children of the picture widget and lie
 * over it, in that order. Clicks go to the model, whose later changes reach only the status line
 * through updateStatus. Another shot gets another view, so the picture, drag file and buttons stay
 * as built.
 */
#include "ProductUI/Widgets/ShotPreview/ShotPreviewView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <string>
#include <string_view>

#include "CaptureBar/Shots/ShotPreviewKeyboard.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/CaptureSurface.h"
#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TextStyle.h"
#include "ProductUI/Widgets/ShotPreview/ShotDragSource.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

constexpr int previewPadding = 10;
constexpr int previewSpacing = 8;
constexpr int previewButtonSpacing = 4;
// A width of 320 less the padding on both sides leaves 300. Four buttons with three gaps of 4 then
// get 72 each, above this minimum.
constexpr int previewButtonMinimumWidth = 52;
constexpr double previewPictureRadius = 6;
constexpr int previewPictureInset = 6;

// The picture fitted into the area, or the no-picture text, on the fill.
class ShotPreviewPicture final : public QWidget {
 public:
  ShotPreviewPicture(std::optional<QImage> thumbnail, QWidget* parent)
      : QWidget(parent), thumbnail_(std::move(thumbnail)) {
    if (thumbnail_) setAccessibleName(shown(L10n::Capture::previewPicture()));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillPath(continuousRoundedRect(QRectF(rect()), previewPictureRadius), Palette::color(Palette::Token::fill));
    if (!thumbnail_) {
      painter.setFont(textFont(TextStyle::callout));
      painter.setPen(Palette::color(Palette::Token::textSecondary));
      painter.drawText(rect(), Qt::AlignCenter, shown(L10n::Capture::previewNoPicture()));
      return;
    }
    // The inset leaves a rim of fill round the picture: a 300 by 160 widget gives a room of 288 by
    // 148.
    const QRectF room =
        QRectF(rect()).adjusted(previewPictureInset, previewPictureInset, -previewPictureInset, -previewPictureInset);
    painter.drawImage(libraryDragFrame(*thumbnail_, room), *thumbnail_);
  }

 private:
  std::optional<QImage> thumbnail_;
};

// The key is passed with its size because a string_view need not end in a null character. The
// escaping keeps Qt from reading the text as rich text in the tool tip.
QString previewHelp(const LocalizedText& help, std::string_view key) {
  return shown(L10n::Capture::withKey(
                   help, QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())).toUpper().toStdString()))
      .toHtmlEscaped();
}

}  // namespace

ShotPreviewView::ShotPreviewView(Executor& mainExecutor, std::shared_ptr<ShotPreviewModel> model,
                                 std::optional<QImage> thumbnail, std::optional<std::filesystem::path> dragFile,
                                 QWidget* parent)
    : OutlinedPanel(CaptureSurface::cornerRadius, parent), main_(mainExecutor), model_(std::move(model)) {
  setFixedWidth(width);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(previewPadding, previewPadding, previewPadding, previewPadding);
  column->setSpacing(previewSpacing);

  // Copied before thumbnail is moved into the picture widget, since the drag source needs it too;
  // QImage shares its pixels, so the copy is cheap. Without a thumbnail it is a null image and
  // thumbnailSize_ is empty.
  const QImage picture = thumbnail.value_or(QImage());
  thumbnailSize_ = picture.size();
  picture_ = new ShotPreviewPicture(std::move(thumbnail), this);
  picture_->setFixedHeight(pictureHeight);
  column->addWidget(picture_);
  // A thumbnail is not required, so a shot whose picture could not be made can still be dragged.
  // The shot is tested because the closure below dereferences it.
  if (model_->shot() && dragFile) {
    dragSource_ = new ShotDragSource(*dragFile, picture, shown(L10n::Capture::previewDragHelp()), picture_);
    auto* filling = new QVBoxLayout(picture_);
    filling->setContentsMargins(0, 0, 0, 0);
    filling->addWidget(dragSource_);
    // A drop that ends after a later shot came leaves that shot on show.
    dragSource_->onDraggedOut = [weak = std::weak_ptr<ShotPreviewModel>(model_), shot = *model_->shot()] {
      const auto held = weak.lock();
      if (held && held->shot() == shot) held->draggedOut();
    };
  }
  close_ = new StyledButton({{}, QStringLiteral("xmark")}, std::make_unique<CaptureRoundButtonStyle>(), picture_);
  // The button is in no layout, so it is placed by hand, then raised so that the drag source,
  // which fills the whole picture, does not take its clicks.
  close_->move(previewPictureInset, previewPictureInset);
  close_->raise();
  close_->setAccessibleName(shown(L10n::Capture::previewClose()));
  close_->setToolTip(shown(L10n::Capture::withKey(L10n::Capture::previewClose(), L10n::Capture::escapeKey().resolved()))
                         .toHtmlEscaped());
  // Dismissing only orders the panel out and leaves this view in place, so the button is not
  // destroyed inside its own click.
  connect(close_, &QAbstractButton::clicked, this, [this] { model_->dismiss(); });

  auto* row = new QHBoxLayout;
  row->setSpacing(previewButtonSpacing);
  const auto addButton = [&](const LocalizedText& title, const char* symbol, const LocalizedText& help,
                             std::string_view key, std::function<void()> action) {
    auto* button = new StyledButton({shown(title), QString::fromLatin1(symbol)},
                                    std::make_unique<CaptureEntryButtonStyle>(false, previewButtonMinimumWidth), this);
    // The buttons share the row's width, however long their titles.
    button->setMinimumWidth(previewButtonMinimumWidth);
    // Ignored makes the row disregard the title's natural width, and the equal stretch of 1 then
    // shares out the space evenly.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    button->setToolTip(previewHelp(help, key));
    connect(button, &QAbstractButton::clicked, this, std::move(action));
    row->addWidget(button, 1);
    buttons_.push_back(button);
  };
  if (model_->showsAnnotate()) {
    addButton(L10n::Capture::previewAnnotate(), "pencil.tip.crop.circle", L10n::Capture::previewAnnotate(),
              ShotPreviewKeyboard::annotate, [this] { model_->annotate(); });
  }
  // The spawned work holds the model and not this view, which a later shot may replace before the
  // copy has finished.
  addButton(L10n::Capture::previewCopy(), "doc.on.doc", L10n::Capture::previewCopy(), ShotPreviewKeyboard::copy,
            [this] { spawn(main_, [model = model_] { return model->copy(); }); });
  addButton(L10n::Capture::previewShowInFinder(), "folder", L10n::Capture::previewShowInFinder(),
            ShotPreviewKeyboard::showInFinder, [this] { model_->showInFinder(); });
  addButton(L10n::Capture::previewDelete(), "trash", L10n::Capture::previewDeleteHelp(),
            ShotPreviewKeyboard::deleteFile,
            [this] { spawn(main_, [model = model_] { return model->moveToTrash(); }); });
  column->addLayout(row);

  status_ = new QLabel(this);
  status_->setTextFormat(Qt::PlainText);
  status_->setAlignment(Qt::AlignCenter);
  status_->setWordWrap(true);
  status_->setFont(textFont(TextStyle::caption));
  column->addWidget(status_);
  token_ = model_->observe([this] { updateStatus(); });
  // Fills the line for the first time without relying on observe to call back at once; status_
  // must exist by now.
  updateStatus();
}

ShotPreviewView::~ShotPreviewView() = default;

// A notice takes precedence over the size, and one other than copied is shown in the error colour.
// With neither notice nor shot the line is hidden rather than left as an empty row.
void ShotPreviewView::updateStatus() {
  Palette::Token color = Palette::Token::textSecondary;
  QString text;
  if (const std::optional<ShotPreviewNotice>& notice = model_->notice()) {
    text = shown(L10n::Capture::previewNotice(*notice));
    if (*notice != ShotPreviewNotice::copied()) color = Palette::Token::error;
  } else if (const std::optional<SavedShot>& shot = model_->shot()) {
    text = shown(L10n::Capture::previewSize(shot->pixelWidth, shot->pixelHeight));
  }
  Palette::setTokenColor(*status_, QPalette::WindowText, color);
  status_->setText(text);
  status_->setVisible(!text.isEmpty());
}

}  // namespace quorvel
