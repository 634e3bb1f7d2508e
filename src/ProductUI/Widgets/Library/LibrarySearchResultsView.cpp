/*
 * Paints the found groups, each a picture beside a header and its rows, straight onto one
 * scrolling viewport, with no widget per row. relayout turns the model's groups into groupTops_,
 * and painting, picture loading, row frames and the accessible entries all start from those tops.
 * Tops and row frames are in content coordinates: painting subtracts the scroll position, the
 * mouse handler adds it. New groups or a new size lead to relayout, a new selection to a repaint
 * and a scroll, and a chosen row goes out through onChoose_.
 */
#include "ProductUI/Widgets/Library/LibrarySearchResultsView.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

#include "ProductUI/Models/Detail/LibraryDetailTexts.h"
#include "ProductUI/Models/Library/LibraryWindowTexts.h"
#include "ProductUI/Models/Search/LibrarySearchResults.h"
#include "ProductUI/Models/Search/LibrarySearchTexts.h"
#include "ProductUI/Models/Texts/TextLocale.h"
#include "ProductUI/Models/Texts/TranscriptionTexts.h"
#include "ProductUI/Widgets/Look/CaptureFrame.h"
#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Look/Marker.h"
#include "ProductUI/Widgets/Look/MarkerText.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/SymbolIcon.h"
#include "ProductUI/Widgets/Look/TextStyle.h"

namespace quorvel {

namespace {

constexpr double resultsRowCorner = 7;
constexpr double resultsPictureCorner = 6;
// Used for the room kept around a marked word and for drawing its mark; the two must agree or
// neighbouring marks would run into each other.
constexpr double resultsWordEm = 13;
constexpr double resultsTextPadding = 8;

QString resultsText(const std::string& text) { return QString::fromStdString(text); }

// The line telling of further hits takes one row however many it stands for: 3 rows with 12 more
// make 4 lines.
std::size_t shownLines(const LibrarySearchGroup& group) { return group.rows.size() + (group.more > 0 ? 1 : 0); }

// Text wider than the area ends in an ellipsis. Callers that measure the text first add 1 to the
// width, so that rounding doesn't shorten text that fits.
void drawElided(QPainter& painter, const QRectF& area, const QString& text, const QFont& font, const QColor& color,
                Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
  painter.setFont(font);
  painter.setPen(color);
  painter.drawText(area, alignment, QFontMetricsF(font).elidedText(text, Qt::ElideRight, area.width()));
}

}  // namespace

LibrarySearchResultsView::LibrarySearchResultsView(Executor& mainExecutor, std::shared_ptr<LibrarySearchModel> search,
                                                   std::shared_ptr<LibraryThumbnailCache> thumbnails, Calendar calendar,
                                                   double padding,
                                                   std::function<void(const LibrarySearchRow&)> onChoose,
                                                   QWidget* parent)
    : QAbstractScrollArea(parent),
      search_(std::move(search)),
      calendar_(std::move(calendar)),
      padding_(padding),
      onChoose_(std::move(onChoose)),
      locale_(TextLocale::current()),
      pictures_(mainExecutor, std::move(thumbnails), [this] { viewport()->update(); }) {
  setFrameShape(QFrame::NoFrame);
  // A click on a row leaves the keyboard where it is, so typing can go on in the search field.
  setFocusPolicy(Qt::NoFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Before anything that could make the view's accessible interface without it.
  installPaintedListAccessible();
  setAccessibleName(resultsText(L10n::Library::searchList().resolved()));
  tokens_.push_back(search_->groups().observe([this] { relayout(); }));
  // The repaint is asked for separately because a selected row already in view causes no scroll,
  // and then nothing else would redraw the highlight.
  tokens_.push_back(search_->selectedID().observe([this] {
    viewport()->update();
    scrollToSelection();
  }));
  // The viewport has no final size yet; resizeEvent lays out again when it gets one.
  relayout();
}

LibrarySearchResultsView::~LibrarySearchResultsView() = default;

// Static, so that the height can be asked for without a list. It must give the same sum as
// relayout: padding, labels, the groups with spacing between them, padding. A group is never lower
// than its picture, even with a single row. Rounded up so that the last fraction isn't cut off.
double LibrarySearchResultsView::height(const std::vector<LibrarySearchGroup>& groups, double padding) {
  double content = 2 * padding + labelsHeight + spacing;
  for (const LibrarySearchGroup& group : groups) {
    content += std::max(pictureHeight, rowStride * static_cast<double>(shownLines(group)) + headerHeight);
  }
  // The size is unsigned: without the check, 0 - 1 would wrap round to a huge number.
  if (!groups.empty()) content += spacing * static_cast<double>(groups.size() - 1);
  return std::ceil(content);
}

QString LibrarySearchResultsView::symbol(SearchSource source) {
  switch (source) {
    case SearchSource::shotText:
      return QStringLiteral("text.viewfinder");
    case SearchSource::spoken:
      return QStringLiteral("waveform");
    case SearchSource::shown:
      return QStringLiteral("rectangle.and.text.magnifyingglass");
    case SearchSource::series:
      return QStringLiteral("square.stack.3d.down.right");
  }
  // Reached only by a value outside the enumerators. Leaving out a default case lets the compiler
  // warn when a new source isn't handled above.
  return QStringLiteral("text.viewfinder");
}

// Has to stay equal to the term summed in height, or the scroll range would no longer match the
// tops.
double LibrarySearchResultsView::groupHeight(const LibrarySearchGroup& group) const {
  return std::max(pictureHeight, rowStride * static_cast<double>(shownLines(group)) + headerHeight);
}

// Must run after each change of the groups or of the viewport's size. Other methods stop at the
// shorter of groups and groupTops_, so a call that comes between a change of the groups and this
// one doesn't read past the end.
void LibrarySearchResultsView::relayout() {
  const std::vector<LibrarySearchGroup>& groups = search_->groups().get();
  groupTops_.clear();
  groupTops_.reserve(groups.size());
  double top = padding_ + labelsHeight + spacing;
  for (const LibrarySearchGroup& group : groups) {
    groupTops_.push_back(top);
    top += groupHeight(group) + spacing;
  }
  const int extent = static_cast<int>(height(groups, padding_));
  // Content 500 high in a viewport of 336 scrolls from 0 to 164; content that fits gets an empty
  // range. Setting the range can pull the scroll position back and so call scrollContentsBy, which
  // is why groupTops_ is filled first.
  verticalScrollBar()->setRange(0, std::max(0, extent - viewport()->height()));
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setSingleStep(static_cast<int>(rowStride));
  // Needed even after the range is set: if the scroll position didn't move, scrollContentsBy
  // wasn't called, yet the groups may be new.
  followShownPictures();
  viewport()->update();
}

// Asks for the pictures of the groups in view and of one viewport height above and below, so that
// they can be ready before they are scrolled to. Scrolled to 400 with a height of 300, this
// reaches from 100 to 1000.
void LibrarySearchResultsView::followShownPictures() {
  const double offset = verticalScrollBar()->value();
  const double bottom = offset + 2 * viewport()->height();
  const double top = offset - viewport()->height();
  std::vector<const LibraryItem*> shown;
  const std::vector<LibrarySearchGroup>& groups = search_->groups().get();
  for (std::size_t index = 0; index < groups.size() && index < groupTops_.size(); ++index) {
    if (groupTops_[index] + groupHeight(groups[index]) >= top && groupTops_[index] <= bottom) {
      // These point into the model's groups and hold only until the groups change.
      shown.push_back(&groups[index].item);
    }
  }
  pictures_.show(shown);
}

// The row's place in content coordinates, or nothing if no laid-out group has the id. paintEvent
// works out the same place by itself, so a change to the 12, the 4 or the stride belongs in both;
// otherwise clicks and accessible frames drift away from the painted rows.
std::optional<QRectF> LibrarySearchResultsView::rowFrame(const std::string& rowID) const {
  const std::vector<LibrarySearchGroup>& groups = search_->groups().get();
  const double left = padding_ + pictureWidth + 12;
  const double width = std::max(0.0, viewport()->width() - padding_ - left);
  for (std::size_t index = 0; index < groups.size() && index < groupTops_.size(); ++index) {
    const std::vector<LibrarySearchRow>& rows = groups[index].rows;
    for (std::size_t row = 0; row < rows.size(); ++row) {
      if (rows[row].id != rowID) continue;
      return QRectF(left, groupTops_[index] + headerHeight + 4 + rowStride * static_cast<double>(row), width,
                    rowHeight);
    }
  }
  return std::nullopt;
}

// Moves just far enough to bring the whole row into view and leaves the position alone if it is
// visible already or nothing is selected. With the scroll at 0 and a view 300 high, a row from 350
// to 380 scrolls to 80.
void LibrarySearchResultsView::scrollToSelection() {
  const std::optional<std::string>& selected = search_->selectedID().get();
  if (!selected) return;
  const std::optional<QRectF> frame = rowFrame(*selected);
  if (!frame) return;
  const double offset = verticalScrollBar()->value();
  const double view = viewport()->height();
  if (frame->top() < offset) {
    // Rounded down here and up below, so that the fraction lost to the whole-number scroll
    // position never cuts the row's edge.
    verticalScrollBar()->setValue(static_cast<int>(std::floor(frame->top())));
  } else if (frame->bottom() > offset + view) {
    verticalScrollBar()->setValue(static_cast<int>(std::ceil(frame->bottom() - view)));
  }
}

void LibrarySearchResultsView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.fillRect(viewport()->rect(), Palette::color(Palette::Token::window));
  const double offset = verticalScrollBar()->value();
  const double width = viewport()->width();
  const std::vector<LibrarySearchGroup>& groups = search_->groups().get();

  // The machine-made texts the results rest on.
  double labelX = padding_ + resultsTextPadding;
  // The labels are placed with the offset too, so they scroll away with the content; relayout
  // leaves labelsHeight above the first group for them.
  for (const LibrarySearchLabel label : LibrarySearchResults::labels(groups)) {
    const QString text = resultsText(label == LibrarySearchLabel::transcript
                                         ? L10n::Transcription::machineLabel().inLocale(locale_).resolved()
                                         : L10n::Library::machineTextLabel().inLocale(locale_).resolved());
    const QFont font = textFont(TextStyle::caption);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
    drawElided(painter, QRectF(labelX, padding_ - offset, textWidth + 1, labelsHeight), text, font,
               Palette::color(Palette::Token::textSecondary));
    labelX += textWidth + 16;
  }

  const std::optional<std::string>& selected = search_->selectedID().get();
  const double textLeft = padding_ + pictureWidth + 12;
  const double textWidth = std::max(0.0, width - padding_ - textLeft);
  for (std::size_t index = 0; index < groups.size() && index < groupTops_.size(); ++index) {
    const LibrarySearchGroup& group = groups[index];
    const double top = groupTops_[index] - offset;
    // Groups wholly outside the viewport are skipped; one that is partly visible is painted whole,
    // and the viewport cuts off the rest.
    if (top > viewport()->height() || top + groupHeight(group) < 0) continue;

    const QRectF picture(padding_, top, pictureWidth, pictureHeight);
    painter.fillPath(continuousRoundedRect(picture, resultsPictureCorner), Palette::color(Palette::Token::card));
    if (const std::optional<QImage> image = pictures_.picture(group.item)) {
      const QRectF inner = picture.adjusted(5, 5, -5, -5);
      // The smaller ratio fits the whole picture in without distortion, enlarging small ones too:
      // 1600 by 900 in 80 by 50 takes 0.05 and becomes 80 by 45, centred.
      const double scale = std::min(inner.width() / image->width(), inner.height() / image->height());
      const QSizeF shown(image->width() * scale, image->height() * scale);
      painter.drawImage(QRectF(inner.center().x() - shown.width() / 2, inner.center().y() - shown.height() / 2,
                               shown.width(), shown.height()),
                        *image);
    } else {
      // Stands in until the picture is there; the callback given to pictures_ in the constructor
      // then repaints the viewport.
      paintSymbol(painter, LibraryItemCellView::symbol(group.item.kind), picture, 20,
                  Palette::color(Palette::Token::textTertiary));
    }
    CaptureFrame::paint(painter, picture, CaptureFrame::Style::onWindow, resultsPictureCorner, false);

    // Header: kind and date, then the application.
    const QFont headline = textFont(TextStyle::headline);
    const QString title = resultsText(L10n::Library::searchItemTitle(group.item, calendar_, locale_));
    // A long title is held to the text column, and the application's name gets what is left, which
    // can be nothing.
    const double titleWidth =
        std::min(QFontMetricsF(headline).horizontalAdvance(title) + 1, textWidth - 2 * resultsTextPadding);
    const QRectF header(textLeft + resultsTextPadding, top, titleWidth, headerHeight);
    drawElided(painter, header, title, headline, Palette::color(Palette::Token::textPrimary));
    if (group.item.appName && !group.item.appName->empty()) {
      const double left = header.right() + 8;
      drawElided(painter,
                 QRectF(left, top, std::max(0.0, textLeft + textWidth - resultsTextPadding - left), headerHeight),
                 resultsText(*group.item.appName), textFont(TextStyle::callout),
                 Palette::color(Palette::Token::textSecondary));
    }

    for (std::size_t rowIndex = 0; rowIndex < group.rows.size(); ++rowIndex) {
      const LibrarySearchRow& row = group.rows[rowIndex];
      const bool isSelected = selected && *selected == row.id;
      const QRectF area(textLeft, top + headerHeight + 4 + rowStride * static_cast<double>(rowIndex), textWidth,
                        rowHeight);
      if (isSelected) {
        const RoundedShape shape = RoundedShape::roundedRectangle(resultsRowCorner);
        painter.fillPath(shape.path(area), Palette::selectionTint());
        painter.fillPath(shape.borderBand(area, 2), Palette::selection());
      }
      double x = area.x() + resultsTextPadding;
      paintSymbol(painter, symbol(row.source), QRectF(x, area.y(), 18, area.height()), 15,
                  Palette::color(isSelected ? Palette::Token::textPrimary : Palette::Token::textTertiary));
      x += 18 + 8;
      const QFont body = textFont(TextStyle::body);
      const QString place = resultsText(L10n::Library::searchPlace(row).inLocale(locale_).resolved());
      const double placeWidth = QFontMetricsF(body).horizontalAdvance(place) + 1;
      drawElided(painter, QRectF(x, area.y(), placeWidth, area.height()), place, body,
                 Palette::color(Palette::Token::textSecondary));
      x += placeWidth + 8;
      // A mark reaches past its word on both sides, so each word takes its text width plus two
      // overhangs, and then a gap of 8.
      const double overhang = Marker::overhang * resultsWordEm;
      for (const std::string& word : row.words) {
        // Words that would start beyond the row's right edge are dropped without a sign.
        if (x >= area.right() - resultsTextPadding) break;
        QTextLayout layout(resultsText(word), body);
        layout.beginLayout();
        // Only one line is made, so whatever would wrap to a second isn't drawn. The width is kept
        // at 1 or more for a word that starts close to the edge.
        QTextLine line = layout.createLine();
        line.setLineWidth(std::max(1.0, area.right() - resultsTextPadding - x - 2 * overhang));
        layout.endLayout();
        const QPointF at(x + overhang, area.center().y() - (line.ascent() + line.descent()) / 2);
        painter.save();
        // A single long word can't be wrapped and may run past its line, so it is cut at the row.
        // Saving and restoring the painter keeps this clip off the rows that follow.
        painter.setClipRect(area);
        MarkerTextRenderer{1, resultsWordEm}.draw(painter, layout, at, Palette::color(Palette::Token::onMark));
        painter.restore();
        x += line.naturalTextWidth() + 2 * overhang + 8;
      }
    }
    // Takes the slot after the last row, the extra line counted by shownLines. It has no row id,
    // so a click on it chooses nothing.
    if (group.more > 0) {
      const QRectF more(textLeft + resultsTextPadding,
                        top + headerHeight + 4 + rowStride * static_cast<double>(group.rows.size()),
                        textWidth - 2 * resultsTextPadding, rowHeight);
      drawElided(painter, more, resultsText(L10n::Library::searchMore(group.more).inLocale(locale_).resolved()),
                 textFont(TextStyle::callout), Palette::color(Palette::Token::textSecondary));
    }
  }
}

void LibrarySearchResultsView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  relayout();
}

// The distances aren't needed, as painting reads the scroll position afresh. Moves made by
// scrollToSelection come through here as well, so pictures are asked for when the arrow keys do
// the scrolling.
void LibrarySearchResultsView::scrollContentsBy(int, int) {
  followShownPictures();
  viewport()->update();
}

void LibrarySearchResultsView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // From the viewport to the content: a click at y 50 with the scroll at 200 is at 250, comparable
  // with rowFrame. Headers, pictures and gaps lie in no row frame and do nothing.
  const QPointF point = event->position() + QPointF(0, verticalScrollBar()->value());
  for (const LibrarySearchGroup& group : search_->groups().get()) {
    for (const LibrarySearchRow& row : group.rows) {
      const std::optional<QRectF> frame = rowFrame(row.id);
      if (frame && frame->contains(point)) {
        // A copy: choosing may change the groups this row lives in.
        const LibrarySearchRow chosen = row;
        // Nothing may touch the loops' references after this call, hence the return.
        onChoose_(chosen);
        return;
      }
    }
  }
}

}  // namespace quorvel
