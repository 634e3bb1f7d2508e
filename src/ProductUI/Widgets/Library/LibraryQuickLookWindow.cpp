/*
 * Shows the file that the model's quickLookURL() names. Keys and closing only write that value;
 * follow(), run by its observer, then loads the still picture, starts or stops a movie and shows
 * or hides the window. Pictures arrive later from a spawned task, and turn_ tells whether a result
 * still belongs to the file on show.
 */
#include "ProductUI/Widgets/Library/LibraryQuickLookWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

#include "ProductUI/Widgets/Library/LibraryItemCellView.h"
#include "ProductUI/Widgets/Library/MoviePicture.h"
#include "ProductUI/Widgets/Library/MoviePlayer.h"
#include "ProductUI/Widgets/Library/VideoFrameView.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/SymbolIcon.h"
#include "ProductUI/Widgets/Look/WindowPlacement.h"
#include "ProductUI/Widgets/Panels/PanelFocus.h"

namespace quorvel {

LibraryQuickLookWindow::LibraryQuickLookWindow(Executor& mainExecutor, std::shared_ptr<LibraryWindowModel> model,
                                               std::shared_ptr<LibraryThumbnailCache> thumbnails, QWidget* parent)
    : QWidget(parent, Qt::Window),
      main_(mainExecutor),
      model_(std::move(model)),
      thumbnails_(std::move(thumbnails)),
      picture_(std::make_unique<MoviePicture>()) {
  resize(900, 640);
  tokens_.push_back(model_->quickLookURL().observe([this] { follow(); }));
  // Covers a file that was named before this window existed.
  follow();
}

LibraryQuickLookWindow::~LibraryQuickLookWindow() {
  if (loading_) loading_->cancel();
  stopMovie();
}

void LibraryQuickLookWindow::follow() {
  const std::optional<std::filesystem::path>& wanted = model_->quickLookURL().get();
  if (!wanted) {
    showing_.reset();
    // A closed preview wants its picture no more than one stepped away from: its decoding ends now.
    if (loading_) loading_->cancel();
    stopMovie();
    hide();
    return;
  }
  // The same file is passed over only while the window is visible; a hidden window is filled and
  // shown anew.
  if (wanted == showing_ && isVisible()) return;
  showing_ = wanted;
  setWindowTitle(QString::fromStdString(wanted->filename().string()));
  // With the old picture gone at once, paintEvent() draws the kind's symbol until the new one
  // arrives.
  shown_ = QImage();
  stopMovie();
  if (loading_) loading_->cancel();
  if (const std::optional<LibraryItem> item = model_->item(*wanted)) {
    // The raised turn_ makes load() drop the result of an earlier task, even one that cancelling
    // did not stop in time.
    loading_ = spawn(main_, load(QPointer<LibraryQuickLookWindow>(this), thumbnails_, *item, ++turn_));
    if (item->kind == LibraryItemKind::recording) play(*item);
  }
  // Each opening comes over the library window it was asked from; stepping through the files leaves it
  // where it is.
  if (!isVisible() && parentWidget() != nullptr) centreOver(*this, *parentWidget());
  showInFront(*this);
  update();
}

// Static, with its arguments held by value, because the window can be destroyed while the task
// waits; the QPointer then reads null.
Task<void> LibraryQuickLookWindow::load(QPointer<LibraryQuickLookWindow> window,
                                        std::shared_ptr<LibraryThumbnailCache> thumbnails, LibraryItem item,
                                        std::uint64_t turn) {
  std::optional<LibraryThumbnail> picture = co_await thumbnails->picture(item, previewPixelSize);
  // A later file's load, or a closed window, makes this one moot.
  if (!window || window->turn_ != turn) co_return;
  // A failed load leaves a null image, which paintEvent() answers with the symbol.
  window->shown_ = picture ? picture->image : QImage();
  window->update();
}

// Expects stopMovie() to have run, as follow() sees to. The frame view is made for the first
// recording and reused; the player is new each time.
void LibraryQuickLookWindow::play(const LibraryItem& item) {
  if (!movie_) {
    movie_ = new VideoFrameView(this);
    movie_->hide();
  }
  MoviePlayer::Handlers handlers;
  // The still frame stands until the movie shows its first picture; a movie that cannot play leaves it.
  handlers.pictured = [this] {
    picture_->redraw();
    if (movie_->isHidden() && !picture_->image().isNull()) movie_->show();
  };
  handlers.failed = [this] {
    // Only the view is put away here; player_ lives on until stopMovie().
    movie_->hide();
    movie_->install(nullptr);
  };
  player_ = std::make_unique<MoviePlayer>(item.fileURL, std::move(handlers), true);
  picture_->setSource(player_.get());
  movie_->install(picture_.get());
  movie_->setGeometry(pictureArea().toAlignedRect());
}

void LibraryQuickLookWindow::stopMovie() {
  if (!player_) return;
  // The picture holds a plain pointer to the player, so it is detached before the player is
  // destroyed.
  picture_->setSource(nullptr);
  player_.reset();
  movie_->hide();
  movie_->install(nullptr);
}

QRectF LibraryQuickLookWindow::pictureArea() const { return QRectF(rect()).adjusted(12, 12, -12, -12); }

void LibraryQuickLookWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (movie_) movie_->setGeometry(pictureArea().toAlignedRect());
}

// Only names the next file to the model; follow() does the showing. The index is held at both
// ends: with 3 files, a step of 1 from index 2 stays at 2. A shown file that has left the list
// counts as index 0, so a step of 1 then goes to index 1.
void LibraryQuickLookWindow::step(int by) {
  const std::vector<std::filesystem::path> files = model_->quickLookURLs();
  if (files.empty() || !showing_) return;
  const auto at = std::find(files.begin(), files.end(), *showing_);
  const std::ptrdiff_t index = at == files.end() ? 0 : at - files.begin();
  const std::ptrdiff_t next = std::clamp<std::ptrdiff_t>(index + by, 0, static_cast<std::ptrdiff_t>(files.size()) - 1);
  model_->quickLookURL().set(files[static_cast<std::size_t>(next)]);
}

void LibraryQuickLookWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.fillRect(rect(), Palette::color(Palette::Token::window));
  if (shown_.isNull()) {
    const std::optional<LibraryItem> item = showing_ ? model_->item(*showing_) : std::nullopt;
    paintSymbol(painter, LibraryItemCellView::symbol(item ? item->kind : LibraryItemKind::screenshot), QRectF(rect()),
                48, Palette::color(Palette::Token::textTertiary));
    return;
  }
  const QRectF area = pictureArea();
  // The 1.0 keeps small pictures from being enlarged. In a 900 by 640 window the area is 876 by
  // 616, so a 1752 by 1000 picture gets the scale 0.5 and is drawn 876 by 500.
  const double scale = std::min({1.0, area.width() / shown_.width(), area.height() / shown_.height()});
  const QSizeF size(shown_.width() * scale, shown_.height() * scale);
  painter.drawImage(
      QRectF(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(), size.height()),
      shown_);
}

void LibraryQuickLookWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
      step(-1);
      return;
    case Qt::Key_Right:
    case Qt::Key_Down:
      step(1);
      return;
    case Qt::Key_Escape:
    case Qt::Key_Space:
      model_->quickLookURL().set(std::nullopt);
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void LibraryQuickLookWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // Without this the model would still name the file after the window was closed directly.
  model_->quickLookURL().set(std::nullopt);
}

}  // namespace quorvel
