#pragma once
// The lines of an opened recording's shown pane (its transcript word by word, or the text read from its
// screen), painted: word widths are measured once per word list, rows are stacked as prefix sums, and
// only the rows in view are painted. It follows playback by centring the current line (animated unless
// the desktop asks for reduced motion) until the person scrolls; a click on a word or a screen-text line
// seeks there; Up and Down move a cursor over the lines, Left and Right skip, Return seeks to the
// cursor. Only the rows whose current word, line or cursor changed are repainted.
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include <QAbstractScrollArea>
#include <QFont>
#include <QPointer>

#include "ProductUI/Models/Detail/LibraryLineRows.h"
#include "ProductUI/Models/Detail/LibraryRecordingDetailModel.h"
#include "ProductUI/Models/Detail/LibraryWordFlow.h"
#include "ProductUI/Models/Texts/LocalizedText.h"
#include "ProductUI/Widgets/Library/LibraryKeysRoute.h"

class QVariantAnimation;

namespace quorvel {

class LibraryTranscriptListView final : public QAbstractScrollArea {
 public:
  static constexpr double rowSpacing = 2;
  static constexpr double clockWidth = 54;
  static constexpr double clockGap = 8;
  static constexpr int followMilliseconds = 200;

  LibraryTranscriptListView(std::shared_ptr<LibraryRecordingDetailModel> model, LibraryKeysFocus::RouteSource route,
                            QWidget* parent = nullptr);
  ~LibraryTranscriptListView() override;

  // Call when the keyboard route may have changed.
  void routeChanged();

  const LibraryLineRows& rows() const { return rows_; }
  // The word under a point of the viewport, in the transcript pane.
  std::optional<std::size_t> wordAt(QPointF point) const;
  // Where a row lies in the viewport.
  QRect rowRect(std::size_t row) const;
  // What assistive technologies read for a line, and its press: the line's time and text, a seek there.
  std::optional<LocalizedText> lineLabel(std::size_t line) const;
  void seekToLine(std::size_t line);
  // Rows the last paint drew.
  std::size_t paintedRows() const { return paintedRows_; }
  bool isFollowAnimating() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Current {
    std::optional<std::size_t> word;
    std::optional<std::size_t> line;
    std::optional<std::size_t> cursor;
  };

  bool showsTranscript() const;
  void measureWords();
  void sizeCells();
  void layOutRows();
  double rowHeight(std::size_t row, double contentWidth) const;
  double contentWidth() const;
  double shownTextHeight(std::size_t index, double width) const;
  LibraryWordFlow::Placed placeWords(const TranscriptLine& line) const;
  void paintRow(QPainter& painter, std::size_t row, double top) const;
  void paintClock(QPainter& painter, double seconds, bool isCurrent, const QRectF& content) const;
  void paintWords(QPainter& painter, const TranscriptLine& line, const QRectF& content) const;
  void paintShown(QPainter& painter, std::size_t index, const QRectF& content) const;
  std::optional<std::size_t> rowOfWord(std::optional<std::size_t> word) const;
  void updateRow(std::optional<std::size_t> row);
  void currentChanged();
  void follow(bool animated);
  void scrollTo(int value, bool animated);
  void reveal(std::size_t row);

  std::shared_ptr<LibraryRecordingDetailModel> model_;
  QFont wordFont_;
  QFont clockFont_;
  std::vector<LibraryWordFlow::Size> wordCells_;
  std::vector<double> wordWidths_;
  double wordLineHeight_ = 0;
  double clockLineHeight_ = 0;
  // How far the clock sits below the row's content top, so that both share the first baseline.
  double clockDrop_ = 0;
  LibraryLineRows rows_;
  double laidOutWidth_ = -1;
  Current shown_;
  std::optional<std::size_t> followedLine_;
  QPointer<QVariantAnimation> scrolling_;
  QPointer<LibraryKeysFocus> focus_;
  std::size_t paintedRows_ = 0;
  std::vector<Observers::Token> tokens_;
};

}  // namespace quorvel
