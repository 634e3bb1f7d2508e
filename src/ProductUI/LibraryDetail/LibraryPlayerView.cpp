#include "ProductUI/LibraryDetail/LibraryPlayerView.h"

#include <QPainter>
#include <QTextOption>

#include "ProductUI/Models/Detail/LibraryDetailTexts.h"
#include "ProductUI/Widgets/Library/VideoFrameView.h"
#include "ProductUI/LibraryDetail/LibraryPlaybackPicturing.h"
#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/SymbolIcon.h"
#include "ProductUI/Widgets/Look/TextStyle.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

namespace {

constexpr int playerTextPadding = 16;
constexpr double playerSymbolSide = 34;

}  // namespace

LibraryPlayerView::LibraryPlayerView(std::shared_ptr<LibraryPlayback> playback, bool failed,
                                     std::optional<LibraryThumbnail> poster, const QString& label, QWidget* parent)
    : QWidget(parent), playback_(std::move(playback)), failed_(failed), poster_(std::move(poster)), label_(label) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setMinimumSize(64, 36);
  follow();
}

LibraryPlayerView::~LibraryPlayerView() = default;

void LibraryPlayerView::setFailed(bool failed) {
  if (failed == failed_) return;
  failed_ = failed;
  follow();
}

LibraryPlayerView::Shows LibraryPlayerView::shows() const {
  if (failed_) return Shows::failure;
  if (host_) return Shows::picture;
  return poster_ && !poster_->image.isNull() ? Shows::poster : Shows::symbol;
}

void LibraryPlayerView::follow() {
  auto* picturing = dynamic_cast<LibraryPlaybackPicturing*>(playback_.get());
  if (failed_ || !picturing) {
    delete host_;
    host_ = nullptr;
  } else if (!host_) {
    host_ = new VideoFrameView(this);
    host_->setGeometry(rect().adjusted(1, 1, -1, -1));
    host_->install(picturing->makePictureLayer());
    host_->show();
  }
  // The picture or the poster speak for themselves; the failure sentence is read as the view's text.
  const Shows now = shows();
  setAccessibleName(now == Shows::picture || now == Shows::poster ? label_ : QString());
  setAccessibleDescription(now == Shows::failure ? shown(L10n::Library::playerFailed()) : QString());
  update();
}

void LibraryPlayerView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (host_) host_->setGeometry(rect().adjusted(1, 1, -1, -1));
}

void LibraryPlayerView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF area = QRectF(rect());
  const RoundedShape shape = RoundedShape::roundedRectangle(cornerRadius);
  painter.save();
  painter.setClipPath(shape.path(area));
  painter.fillRect(area, Palette::color(Palette::Token::card));
  switch (shows()) {
    case Shows::failure: {
      painter.setFont(textFont(TextStyle::callout));
      painter.setPen(Palette::color(Palette::Token::textSecondary));
      QTextOption option(Qt::AlignCenter);
      option.setWrapMode(QTextOption::WordWrap);
      painter.drawText(area.adjusted(playerTextPadding, playerTextPadding, -playerTextPadding, -playerTextPadding),
                       shown(L10n::Library::playerFailed()), option);
      break;
    }
    case Shows::poster: {
      const QImage& image = poster_->image;
      const QSizeF fitted = QSizeF(image.size()).scaled(area.size(), Qt::KeepAspectRatio);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(QRectF(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), image);
      break;
    }
    case Shows::symbol:
      paintSymbol(painter, QStringLiteral("video"), area, playerSymbolSide,
                  Palette::color(Palette::Token::textTertiary));
      break;
    case Shows::picture:
      break;
  }
  painter.restore();
  painter.fillPath(shape.borderBand(area, 1), Palette::color(Palette::Token::hairline));
}

}  // namespace quorvel
