/*
 * Paints the lines of an opened recording straight into the viewport and keeps layout, highlights
 * and scroll position in step with the model. Words are measured once, padded into cells and
 * flowed into rows, so measureWords(), sizeCells() and layOutRows() build on one another in that
 * order. Painting, hit tests and scrolling then share the row positions in rows_. Clicks and keys
 * ask the model to seek or to move the cursor; its observers repaint the affected rows and, while
 * following is on, scroll to the current line.
 */
#include "ProductUI/LibraryDetail/LibraryTranscriptListView.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolTip>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "ProductUI/LibraryDetail/LibraryTranscriptAccessible.h"
#include "ProductUI/Models/Detail/LibraryDetailTexts.h"
#include "ProductUI/Models/Detail/TranscriptLayout.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Look/MarkerText.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/TextStyle.h"
#include "ProductUI/Widgets/Texts/MonoClock.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

namespace {

// The line look: room around a row's content, and the cursor's ring.
constexpr double linePadTop = 3;
constexpr double linePadBottom = 3;
constexpr double linePadLeading = 6;
constexpr double linePadTrailing = 4;
constexpr double lineCursorRadius = 5;
constexpr double lineCursorWidth = 2;
// A word's cell, a screen-text line's text and the clock's pill.
constexpr double lineWordPad = 1.5;
// Wider than lineWordPad, so a match widens its word's cell and may push later words to another
// line. That is why a change of matched words lays the rows out again.
constexpr double lineMatchedWordPad = 3.38;
constexpr double lineTextPadVertical = 1;
constexpr double lineWordRadius = 3;
constexpr double lineShownPad = 5.38;
constexpr double lineClockPad = 4;
constexpr double lineClockRadius = 4;
constexpr double lineMarkEm = 13;
constexpr LibraryWordFlow transcriptFlow{1, 2};
// Where a row's text begins, after the clock column. Painting and hit testing both use it, so they
// have to change together.
constexpr double lineContentLeading =
    linePadLeading + LibraryTranscriptListView::clockWidth + LibraryTranscriptListView::clockGap;

void layOutShownText(QTextLayout& layout, const QString& text, const QFont& font, double width) {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setText(text);
  layout.setFont(font);
  layout.setTextOption(option);
  layout.beginLayout();
  double y = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(std::max(1.0, width));
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout.endLayout();
}

bool isLineIndex(std::size_t index, std::size_t count) { return index < count; }

}  // namespace

LibraryTranscriptListView::LibraryTranscriptListView(std::shared_ptr<LibraryRecordingDetailModel> model,
                                                     LibraryKeysFocus::RouteSource route, QWidget* parent)
    : QAbstractScrollArea(parent), model_(std::move(model)) {
  static const bool accessibleLines = [] {
    QAccessible::installFactory(libraryTranscriptAccessible);
    return true;
  }();
  (void)accessibleLines;
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  // A bar that is always there keeps the viewport's width from depending on the content's height,
  // so setting the range in layOutRows() does not undo the width the rows were just wrapped to.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
  setAccessibleName(shown(L10n::Library::paneList(model_->pane().get())));
  wordFont_ = textFont(TextStyle::body);
  clockFont_ = textFont(TextStyle::caption);
  clockFont_.setFamily(MonoClockLabel::fontFamily());

  // Only the person's scrolling stops following: our own scrolling sets the value, which sends neither.
  const auto personScrolled = [this] {
    // A follow animation still running would go on setting the bar against the person's own
    // movement.
    if (scrolling_) scrolling_->stop();
    model_->personScrolled();
  };
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, personScrolled);
  connect(verticalScrollBar(), &QScrollBar::sliderPressed, this, personScrolled);

  // The new pane's rows have to be laid out before currentChanged() and follow() use their
  // positions. The last call jumps without animation and also ends an animated scroll that
  // currentChanged() may just have started.
  tokens_.push_back(model_->pane().observe([this] {
    setAccessibleName(shown(L10n::Library::paneList(model_->pane().get())));
    layOutRows();
    currentChanged();
    follow(false);
  }));
  tokens_.push_back(model_->words().observe([this] {
    measureWords();
    layOutRows();
  }));
  tokens_.push_back(model_->lines().observe([this] { layOutRows(); }));
  tokens_.push_back(model_->shown().observe([this] { layOutRows(); }));
  tokens_.push_back(model_->matchedWords().observe([this] {
    sizeCells();
    layOutRows();
  }));
  // A matched screen text is laid out with the same width and position as an unmatched one, so
  // repainting is enough here.
  tokens_.push_back(model_->matchedShown().observe([this] { viewport()->update(); }));
  for (Observed<std::optional<std::size_t>>* field :
       {&model_->currentWord(), &model_->currentLine(), &model_->currentShown(), &model_->cursor()}) {
    tokens_.push_back(field->observe([this] { currentChanged(); }));
  }
  tokens_.push_back(model_->follows().observe([this] {
    // Turning following back on goes to the current line now, without waiting for the line to
    // change.
    if (model_->follows().get()) follow(true);
  }));
  measureWords();
  // Takes the first snapshot directly rather than through currentChanged(), which would try to
  // repaint and scroll rows that are not laid out yet. The rows get their layout from a resize or
  // show event that finds a new width.
  shown_ = {showsTranscript() ? model_->currentWord().get() : std::nullopt, model_->paneCurrentLine(),
            model_->cursor().get()};
  followedLine_ = model_->paneCurrentLine();
  // An empty source is replaced by one that reports no route, so the focus helper gets something
  // it can call.
  if (!route) route = [] { return std::optional<LibraryKeysRoute>(); };
  focus_ = new LibraryKeysFocus(*this, LibraryKeys::opened, std::move(route));
}

LibraryTranscriptListView::~LibraryTranscriptListView() = default;

void LibraryTranscriptListView::routeChanged() {
  if (focus_) focus_->routeChanged();
}

bool LibraryTranscriptListView::showsTranscript() const {
  return model_->pane().get() == LibraryRecordingPane::transcript;
}

// Measures what depends on the words and fonts alone. The widths are kept apart from the padded
// cells so that a change of matches can rerun sizeCells() without measuring the text again.
void LibraryTranscriptListView::measureWords() {
  const QFontMetricsF metrics(wordFont_);
  const QFontMetricsF clockMetrics(clockFont_);
  wordLineHeight_ = metrics.height();
  clockLineHeight_ = clockMetrics.height();
  // Lowers the clock so that its baseline meets that of the first line of words: with ascents of
  // 12 and 9 the drop is 3. A clock font with the larger ascent gets no drop.
  clockDrop_ = std::max(0.0, metrics.ascent() - clockMetrics.ascent());
  const std::vector<TranscriptWord>& words = model_->words().get();
  wordWidths_.resize(words.size());
  for (std::size_t index = 0; index < words.size(); ++index) {
    wordWidths_[index] = metrics.horizontalAdvance(QString::fromStdString(words[index].text));
  }
  sizeCells();
}

void LibraryTranscriptListView::sizeCells() {
  const std::set<std::size_t>& matched = model_->matchedWords().get();
  wordCells_.resize(wordWidths_.size());
  for (std::size_t index = 0; index < wordWidths_.size(); ++index) {
    const double pad = matched.contains(index) ? lineMatchedWordPad : lineWordPad;
    // For a word 40 wide, the cell is 43 wide when unmatched and 46.76 when matched; the height is
    // the same in both cases.
    wordCells_[index] = {wordWidths_[index] + 2 * pad, wordLineHeight_ + 2 * lineTextPadVertical};
  }
}

double LibraryTranscriptListView::contentWidth() const {
  return std::max(1.0, viewport()->width() - lineContentLeading - linePadTrailing);
}

double LibraryTranscriptListView::shownTextHeight(std::size_t index, double width) const {
  QTextLayout layout;
  layOutShownText(layout, QString::fromStdString(model_->shown().get()[index].text), wordFont_,
                  width - 2 * lineShownPad);
  // Holds the height to at least one line of words, whatever the layout reports.
  return std::max(layout.boundingRect().height(), wordLineHeight_);
}

double LibraryTranscriptListView::rowHeight(std::size_t row, double width) const {
  double content = 0;
  if (showsTranscript()) {
    const TranscriptLine& line = model_->lines().get()[row];
    // Lines and words arrive through separate notifications, so a line may name words that have no
    // cell yet. Both ends are therefore cut to the cells, endWord being exclusive: with 10 cells,
    // words 8 to 12 give two cells from 8, and words 12 to 15 give an empty span at 10.
    const std::size_t end = std::min(line.endWord, wordCells_.size());
    const std::size_t first = std::min(line.firstWord, end);
    content = transcriptFlow.height(std::span(wordCells_).subspan(first, end - first), width);
  } else {
    content = shownTextHeight(row, width) + 2 * lineTextPadVertical;
  }
  const double clock = clockDrop_ + clockLineHeight_ + 2 * lineTextPadVertical;
  // The taller of text and clock decides: a content of 18 beside a clock of 20 makes a row of 3 +
  // 20 + 3 = 26.
  return linePadTop + std::max(content, clock) + linePadBottom;
}

// Recomputes all row heights of the pane in force and then the scroll range, so it has to run
// after anything that changes the rows or their wrapping. It remembers the viewport width it used,
// which lets later resize and show events tell whether the wrapping still holds.
void LibraryTranscriptListView::layOutRows() {
  const double width = contentWidth();
  const std::size_t count = model_->paneLineCount();
  std::vector<double> heights(count);
  for (std::size_t row = 0; row < count; ++row) heights[row] = rowHeight(row, width);
  rows_.reset(heights, rowSpacing);
  laidOutWidth_ = viewport()->width();
  QScrollBar* bar = verticalScrollBar();
  const int page = viewport()->height();
  // Rounded up so that a last fraction of a pixel can still be reached: a content of 1000.4 in a
  // page of 400 gives a maximum of 601. Content shorter than the page gives 0.
  bar->setRange(0, std::max(0, static_cast<int>(std::ceil(rows_.contentHeight())) - page));
  bar->setPageStep(std::max(1, page));
  bar->setSingleStep(static_cast<int>(std::ceil(wordLineHeight_)));
  viewport()->update();
}

// Uses the same flow, cells and width as rowHeight(); if they differed, words could land outside
// the height reserved for their row.
LibraryWordFlow::Placed LibraryTranscriptListView::placeWords(const TranscriptLine& line) const {
  const std::size_t end = std::min(line.endWord, wordCells_.size());
  const std::size_t first = std::min(line.firstWord, end);
  return transcriptFlow.place(std::span(wordCells_).subspan(first, end - first), contentWidth());
}

// Returns viewport coordinates, so the result moves with the scroll bar. The rectangle is widened
// to whole pixels, which makes a repaint cover rows with fractional edges; a row past the end
// gives an empty rectangle.
QRect LibraryTranscriptListView::rowRect(std::size_t row) const {
  if (row >= rows_.count()) return {};
  const double top = rows_.top(row) - verticalScrollBar()->value();
  return QRectF(0, top, viewport()->width(), rows_.height(row)).toAlignedRect();
}

// Finds the row from the height in the content, then tests the point against that row's cells,
// placed afresh. A point in no cell gives no word, even when it lies in a row.
std::optional<std::size_t> LibraryTranscriptListView::wordAt(QPointF point) const {
  if (!showsTranscript()) return std::nullopt;
  const double y = point.y() + verticalScrollBar()->value();
  const std::optional<std::size_t> row = rows_.rowAt(y);
  // The rows date from the last layout while the lines are read live, so a row may have no line
  // any more.
  if (!row || !isLineIndex(*row, model_->lines().get().size())) return std::nullopt;
  const TranscriptLine& line = model_->lines().get()[*row];
  const LibraryWordFlow::Placed placed = placeWords(line);
  // Moves the point to the origin the cells are placed from, the same corner paintRow() hands to
  // the painting code as its content's top left.
  const QPointF inRow(point.x() - lineContentLeading, y - rows_.top(*row) - linePadTop);
  for (std::size_t index = 0; index < placed.positions.size(); ++index) {
    const LibraryWordFlow::Size& cell = wordCells_[line.firstWord + index];
    const LibraryWordFlow::Point& at = placed.positions[index];
    if (QRectF(at.x, at.y, cell.width, cell.height).contains(inRow)) return line.firstWord + index;
  }
  return std::nullopt;
}

void LibraryTranscriptListView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const double offset = verticalScrollBar()->value();
  const QRect area = event->rect();
  // bottom() is the last pixel inside the rectangle, hence the 1 for an exclusive end: an area
  // from 0 with height 100 at offset 250 asks for the rows between 250 and 350.
  const auto [first, end] = rows_.rowsIn(area.top() + offset, area.bottom() + 1 + offset);
  for (std::size_t row = first; row < end; ++row) paintRow(painter, row, rows_.top(row) - offset);
  paintedRows_ = end - first;
}

void LibraryTranscriptListView::paintRow(QPainter& painter, std::size_t row, double top) const {
  const QRectF bounds(0, top, viewport()->width(), rows_.height(row));
  const QRectF content(lineContentLeading, top + linePadTop, contentWidth(),
                       bounds.height() - linePadTop - linePadBottom);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (showsTranscript()) {
    const TranscriptLine& line = model_->lines().get()[row];
    // Painting takes the current line, word and cursor from shown_ rather than from the model, so
    // what is drawn agrees with the rows currentChanged() has marked for repainting.
    paintClock(painter, line.start, shown_.line == row, content);
    paintWords(painter, line, content);
  } else {
    paintClock(painter, model_->shown().get()[row].start, shown_.line == row, content);
    paintShown(painter, row, content);
  }
  if (shown_.cursor == row) {
    const RoundedShape ring = RoundedShape::roundedRectangle(lineCursorRadius);
    painter.fillPath(ring.borderBand(bounds, lineCursorWidth), Palette::selection());
  }
  painter.restore();
}

void LibraryTranscriptListView::paintClock(QPainter& painter, double seconds, bool isCurrent,
                                           const QRectF& content) const {
  const QString text = QString::fromStdString(TranscriptLayout::clock(seconds));
  const double textWidth = QFontMetricsF(clockFont_).horizontalAdvance(text);
  const double pillWidth = textWidth + 2 * lineClockPad;
  // The pill's right edge is fixed at the end of the clock column, so a longer time grows to the
  // left and the text beside it stays put.
  const QRectF pill(linePadLeading + clockWidth - pillWidth, content.top() + clockDrop_, pillWidth,
                    clockLineHeight_ + 2 * lineTextPadVertical);
  if (isCurrent)
    painter.fillPath(continuousRoundedRect(pill, lineClockRadius), Palette::color(Palette::Token::textPrimary));
  painter.setFont(clockFont_);
  painter.setPen(Palette::color(isCurrent ? Palette::Token::window : Palette::Token::textTertiary));
  painter.drawText(pill, Qt::AlignCenter, text);
}

void LibraryTranscriptListView::paintWords(QPainter& painter, const TranscriptLine& line, const QRectF& content) const {
  const std::vector<TranscriptWord>& words = model_->words().get();
  const std::set<std::size_t>& matched = model_->matchedWords().get();
  const LibraryWordFlow::Placed placed = placeWords(line);
  const QFontMetricsF metrics(wordFont_);
  const MarkerTextRenderer marker{1, lineMarkEm};
  // A word wider than the column stands alone and is cut at the row's end.
  painter.setClipRect(content.adjusted(-lineContentLeading, 0, linePadTrailing, 0), Qt::IntersectClip);
  painter.setFont(wordFont_);
  for (std::size_t index = 0; index < placed.positions.size(); ++index) {
    const std::size_t word = line.firstWord + index;
    const LibraryWordFlow::Size& cell = wordCells_[word];
    const QRectF box(content.left() + placed.positions[index].x, content.top() + placed.positions[index].y, cell.width,
                     cell.height);
    const QString text = QString::fromStdString(words[word].text);
    if (matched.contains(word)) {
      QTextLayout layout;
      // A width no word reaches keeps a matched word on one line, as it was when its cell was
      // measured.
      layOutShownText(layout, text, wordFont_, std::numeric_limits<double>::max() / 4);
      marker.draw(painter, layout, box.topLeft() + QPointF(lineMatchedWordPad, lineTextPadVertical),
                  Palette::color(Palette::Token::onMark));
      continue;
    }
    // A matched word is never drawn as the current one.
    if (shown_.word == word) {
      painter.fillPath(continuousRoundedRect(box, lineWordRadius), Palette::tint(Palette::Token::accent));
    }
    painter.setPen(Palette::color(Palette::Token::textPrimary));
    // Drawing at a point takes the baseline and not the top, hence the added ascent.
    painter.drawText(QPointF(box.left() + lineWordPad, box.top() + lineTextPadVertical + metrics.ascent()), text);
  }
}

void LibraryTranscriptListView::paintShown(QPainter& painter, std::size_t index, const QRectF& content) const {
  QTextLayout layout;
  // The width has to equal the one shownTextHeight() wrapped with, or the text could break into
  // more lines than the row has room for.
  layOutShownText(layout, QString::fromStdString(model_->shown().get()[index].text), wordFont_,
                  content.width() - 2 * lineShownPad);
  const QPointF at(content.left() + lineShownPad, content.top() + lineTextPadVertical);
  if (model_->matchedShown().get().contains(index)) {
    const MarkerTextRenderer marker{1, lineMarkEm};
    marker.draw(painter, layout, at, Palette::color(Palette::Token::onMark));
    return;
  }
  painter.setPen(Palette::color(Palette::Token::textPrimary));
  layout.draw(&painter, at);
}

// Builds the sentence read out for a row from live model data and gives nothing for a row past the
// end. In the transcript the line's words are joined by single spaces, with the end cut to the
// words that exist.
std::optional<LocalizedText> LibraryTranscriptListView::lineLabel(std::size_t line) const {
  if (showsTranscript()) {
    const std::vector<TranscriptLine>& lines = model_->lines().get();
    if (line >= lines.size()) return std::nullopt;
    const std::vector<TranscriptWord>& words = model_->words().get();
    std::string said;
    for (std::size_t word = lines[line].firstWord; word < std::min(lines[line].endWord, words.size()); ++word) {
      if (!said.empty()) said += ' ';
      said += words[word].text;
    }
    return L10n::Library::saidLine(said, lines[line].start);
  }
  const std::vector<ShownText>& shown = model_->shown().get();
  if (line >= shown.size()) return std::nullopt;
  return L10n::Library::shownLine(shown[line].text, shown[line].start);
}

// A row number counts transcript lines in one pane and screen texts in the other, so the pane
// decides which seek it means.
void LibraryTranscriptListView::seekToLine(std::size_t line) {
  if (showsTranscript()) {
    model_->seekToLine(static_cast<std::int64_t>(line));
  } else {
    model_->seekToShown(static_cast<std::int64_t>(line));
  }
}

std::optional<std::size_t> LibraryTranscriptListView::rowOfWord(std::optional<std::size_t> word) const {
  if (!word) return std::nullopt;
  return TranscriptLayout::lineIndex(*word, model_->lines().get());
}

void LibraryTranscriptListView::updateRow(std::optional<std::size_t> row) {
  // The row may come from a snapshot older than the present layout, so one past the end is
  // skipped.
  if (row && *row < rows_.count()) viewport()->update(rowRect(*row));
}

// Compares the model with the last snapshot and marks just the rows that lost or gained a
// highlight, which keeps playback from repainting the whole viewport at each word. The snapshot is
// replaced before the updates so that the paint they lead to draws the new state.
void LibraryTranscriptListView::currentChanged() {
  const Current now{showsTranscript() ? model_->currentWord().get() : std::nullopt, model_->paneCurrentLine(),
                    model_->cursor().get()};
  const Current before = shown_;
  shown_ = now;
  if (now.word != before.word) {
    updateRow(rowOfWord(before.word));
    updateRow(rowOfWord(now.word));
  }
  if (now.line != before.line) {
    updateRow(before.line);
    updateRow(now.line);
  }
  if (now.cursor != before.cursor) {
    updateRow(before.cursor);
    updateRow(now.cursor);
  }
  if (now.line != followedLine_) {
    // Recorded even while following is off, so that follow() knows where to go once it is turned
    // on again.
    followedLine_ = now.line;
    follow(true);
  }
}

// Puts the middle of the followed row at the middle of the viewport, as far as the range allows. A
// row at 1000 with height 40 in a viewport of 400 gives 1000 + 20 - 200 = 820; a row at 100 would
// give -80 and is held at 0. It does nothing while following is off or the row is not laid out.
void LibraryTranscriptListView::follow(bool animated) {
  if (!model_->follows().get() || !followedLine_ || *followedLine_ >= rows_.count()) return;
  const std::size_t row = *followedLine_;
  const double centre = rows_.top(row) + rows_.height(row) / 2 - viewport()->height() / 2.0;
  const int target = std::clamp(static_cast<int>(std::lround(centre)), 0, verticalScrollBar()->maximum());
  scrollTo(target, animated && !Palette::inForce().reduceMotion);
}

void LibraryTranscriptListView::scrollTo(int value, bool animated) {
  // Two animations at once would set the bar in turn, so the old one ends before the new position
  // is chosen, also when that position is set directly.
  if (scrolling_) scrolling_->stop();
  QScrollBar* bar = verticalScrollBar();
  if (!animated || value == bar->value()) {
    bar->setValue(value);
    return;
  }
  auto* animation = new QVariantAnimation(this);
  animation->setStartValue(bar->value());
  animation->setEndValue(value);
  animation->setDuration(followMilliseconds);
  animation->setEasingCurve(QEasingCurve::InOutQuad);
  connect(animation, &QVariantAnimation::valueChanged, bar,
          [bar](const QVariant& step) { bar->setValue(step.toInt()); });
  scrolling_ = animation;
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool LibraryTranscriptListView::isFollowAnimating() const {
  return scrolling_ && scrolling_->state() == QAbstractAnimation::Running;
}

// Scrolls by the least that brings the row into view. With the bar at 100 and a page of 400, a row
// from 480 to 530 moves it to 130, and one from 60 to 110 moves it to 60. A row already in view
// keeps the value, but the call still ends a running follow animation.
void LibraryTranscriptListView::reveal(std::size_t row) {
  if (row >= rows_.count()) return;
  QScrollBar* bar = verticalScrollBar();
  const double top = rows_.top(row);
  const double bottom = top + rows_.height(row);
  const double page = viewport()->height();
  int value = bar->value();
  if (top < value) {
    value = static_cast<int>(std::floor(top));
  } else if (bottom > value + page) {
    value = static_cast<int>(std::ceil(bottom - page));
  }
  scrollTo(value, false);
}

void LibraryTranscriptListView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // A new width changes where the text wraps and needs a full layout; a new height changes just
  // the range and the page.
  if (viewport()->width() != laidOutWidth_) {
    layOutRows();
  } else {
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, static_cast<int>(std::ceil(rows_.contentHeight())) - viewport()->height()));
    bar->setPageStep(std::max(1, viewport()->height()));
  }
  // The middle of the viewport has moved with its size, so the followed line is centred again,
  // without animation.
  follow(false);
}

void LibraryTranscriptListView::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  if (viewport()->width() != laidOutWidth_) layOutRows();
  follow(false);
}

void LibraryTranscriptListView::keyPressEvent(QKeyEvent* event) {
  // An ignored press goes on to the parent widget. Shift is not in the mask, so Shift with an
  // arrow acts like the arrow alone.
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
    event->ignore();
    return;
  }
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
      // The model keeps the cursor and answers with the line to bring into view; without an answer
      // nothing scrolls, but the key still counts as handled.
      if (const std::optional<std::size_t> line = model_->moveCursor(event->key() == Qt::Key_Up ? -1 : 1)) {
        reveal(*line);
      }
      break;
    case Qt::Key_Left:
    case Qt::Key_Right:
      model_->skip(event->key() == Qt::Key_Right);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Holding the key down activates once; the repeats are accepted without effect.
      if (!event->isAutoRepeat()) model_->activateCursor();
      break;
    default:
      event->ignore();
      return;
  }
  event->accept();
}

void LibraryTranscriptListView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  if (showsTranscript()) {
    // In the transcript a press has to hit a word, while in the other pane the whole row seeks. A
    // left press that hits nothing is accepted all the same.
    if (const std::optional<std::size_t> word = wordAt(event->position())) {
      model_->seekToWord(static_cast<std::int64_t>(*word));
    }
  } else if (const std::optional<std::size_t> row = rows_.rowAt(event->position().y() + verticalScrollBar()->value())) {
    seekToLine(*row);
  }
  event->accept();
}

void LibraryTranscriptListView::wheelEvent(QWheelEvent* event) {
  // Done before the base class scrolls, so a turn of the wheel counts as the person's scrolling
  // even when the bar is at its end and does not move.
  if (scrolling_) scrolling_->stop();
  model_->personScrolled();
  QAbstractScrollArea::wheelEvent(event);
}

bool LibraryTranscriptListView::viewportEvent(QEvent* event) {
  // With no widget per line, the tip is worked out from the pointer's position at the moment Qt
  // asks for it.
  if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  std::optional<LocalizedText> tip;
  if (showsTranscript()) {
    if (const std::optional<std::size_t> word = wordAt(help->pos())) {
      tip = L10n::Library::saidAt(model_->words().get()[*word].start);
    }
  } else if (const std::optional<std::size_t> row = rows_.rowAt(help->pos().y() + verticalScrollBar()->value())) {
    tip = L10n::Library::shownAt(model_->shown().get()[*row].start);
  }
  if (tip) {
    QToolTip::showText(help->globalPos(), shown(*tip).toHtmlEscaped(), viewport());
  } else {
    // Takes away a tip left from another place when there is nothing to tell here.
    QToolTip::hideText();
  }
  return true;
}

void LibraryTranscriptListView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  // The painting code looks up its colours on each pass, so new colours need a repaint but no new
  // layout.
  if (event->type() == QEvent::PaletteChange) viewport()->update();
}

}  // namespace quorvel
