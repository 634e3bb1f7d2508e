/*
 * Turns the separate readings of overlapping tiles into one text for the whole picture. Words, and
 * lines without words, become candidates in picture pixels; where tiles read the same spot, the
 * better copy wins by its flags and box. The survivors are gathered back into the lines their tile
 * read, put in reading order, and joined where a line ran across a seam. Each step relies on the
 * order the one before it leaves. Boxes become fractions of the picture only at the end.
 */
#include "Understanding/Text/TextTileMerger.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>

namespace quorvel::TextTileMerger {
namespace {

// A box in picture pixels.
struct Box {
  double minX = 0;
  double minY = 0;
  double maxX = 0;
  double maxY = 0;

  double centreX() const { return (minX + maxX) / 2; }
  double centreY() const { return (minY + maxY) / 2; }
  double height() const { return maxY - minY; }
  // Each side is held at 0 on its own; otherwise a box reversed in both directions would get a
  // positive area.
  double area() const { return std::max(maxX - minX, 0.0) * std::max(maxY - minY, 0.0); }
  bool spansY(double y) const { return y >= minY && y <= maxY; }

  Box united(const Box& other) const {
    return {std::min(minX, other.minX), std::min(minY, other.minY), std::max(maxX, other.maxX),
            std::max(maxY, other.maxY)};
  }
  // 0 unless the boxes overlap in both directions.
  double overlapArea(const Box& other) const {
    const double across = std::min(maxX, other.maxX) - std::max(minX, other.minX);
    const double down = std::min(maxY, other.maxY) - std::max(minY, other.minY);
    return across > 0 && down > 0 ? across * down : 0;
  }
};

Box boxOf(const PixelRect& rect) {
  return {static_cast<double>(rect.x), static_cast<double>(rect.y), static_cast<double>(rect.x + rect.width),
          static_cast<double>(rect.y + rect.height)};
}

// The reading's boxes are fractions of the tile's rect, not of the picture: in a tile at x 1000
// that is 800 wide, 0.25 becomes 1200.
Box inPicture(const NormalisedRect& box, const PixelRect& rect) {
  const double minX = static_cast<double>(rect.x) + box.x * static_cast<double>(rect.width);
  const double minY = static_cast<double>(rect.y) + box.y * static_cast<double>(rect.height);
  return {minX, minY, minX + box.width * static_cast<double>(rect.width),
          minY + box.height * static_cast<double>(rect.height)};
}

// One word, or one line without words, as read by one tile.
struct Candidate {
  // Indexes into the readings and that reading's lines; partsOf groups by this pair and uses it to
  // find the source line again.
  std::size_t tile = 0;
  std::size_t line = 0;
  std::string text;
  Box box;
  // Touches an inner edge of its tile, so the tile may have read only part of it.
  bool cut = false;
  // Its centre lies in its tile's own cell.
  bool own = false;
  // Reaches into another tile, which may have read it too.
  bool contested = false;
  bool isWholeLine = false;
};

// The surviving words of one line of one tile, and later a line joined from such parts.
struct Part {
  std::string text;
  Box box;
  double confidence = 0;
  std::vector<std::pair<std::string, Box>> words;
  // The tile of the rightmost part joined so far, which the next part must differ from.
  std::size_t lastTile = 0;
};

std::vector<Candidate> candidatesOf(const std::vector<TileReading>& readings, double width, double height) {
  std::vector<Candidate> candidates;
  for (std::size_t tile = 0; tile < readings.size(); ++tile) {
    const TileReading& reading = readings[tile];
    const Box frame = boxOf(reading.tile.rect);
    const auto add = [&](std::size_t line, const std::string& text, const NormalisedRect& box, bool isWholeLine) {
      Candidate candidate{.tile = tile,
                          .line = line,
                          .text = text,
                          .box = inPicture(box, reading.tile.rect),
                          .isWholeLine = isWholeLine};
      const Box& b = candidate.box;
      // Only edges inside the picture count. For a tile spanning x 1000 to 2000 in a picture 3000
      // wide, a box starting at 1001 is cut and one at 1003 is not; a tile starting at 0 never
      // cuts on its left.
      candidate.cut = (frame.minX > 0 && b.minX - frame.minX <= 2) ||
                      (frame.maxX < width && frame.maxX - b.maxX <= 2) ||
                      (frame.minY > 0 && b.minY - frame.minY <= 2) || (frame.maxY < height && frame.maxY - b.maxY <= 2);
      candidate.own = reading.tile.cell.contains(b.centreX(), b.centreY());
      // Tested against the tiles' read areas, which overlap, not their cells; one overlapping tile
      // is enough to stop.
      for (std::size_t other = 0; other < readings.size() && !candidate.contested; ++other) {
        candidate.contested = other != tile && b.overlapArea(boxOf(readings[other].tile.rect)) > 0;
      }
      candidates.push_back(std::move(candidate));
    };
    for (std::size_t line = 0; line < reading.lines.size(); ++line) {
      const RecognisedLine& source = reading.lines[line];
      if (source.words.empty()) {
        add(line, source.text, source.box, true);
      }
      for (const RecognisedWord& word : source.words) {
        add(line, word.text, word.box, false);
      }
    }
  }
  return candidates;
}

// Which of two copies of one word, read by different tiles, is the better.
bool beats(const Candidate& a, const Candidate& b) {
  // The tests run from strongest to weakest: whole before cut, then the tile's own cell, then the
  // larger box. The tile index settles full ties, so of two copies from different tiles exactly
  // one wins.
  if (a.cut != b.cut) return !a.cut;
  if (a.own != b.own) return a.own;
  if (a.box.area() != b.box.area()) return a.box.area() > b.box.area();
  return a.tile < b.tile;
}

// Decides from the flags and boxes alone, never from another candidate's decision, so the order in
// which candidates are settled does not matter.
bool isKept(const Candidate& a, const std::vector<Candidate>& candidates) {
  if (!a.contested) return true;
  bool hasRival = false;
  for (const Candidate& b : candidates) {
    if (!b.contested || b.tile == a.tile) continue;
    const double smaller = std::min(a.box.area(), b.box.area());
    // Measured against the smaller box, so a fragment lying inside a whole word counts as its
    // rival. Boxes of area 100 and 400 that share 50 give 0.5 and are rivals; a box without area
    // has none.
    if (!(smaller > 0) || a.box.overlapArea(b.box) / smaller < 0.5) continue;
    hasRival = true;
    if (!beats(a, b)) return false;
  }
  // Reaching this point with a rival means having beaten them all. Without one, a candidate is
  // dropped only when it is both cut and outside its tile's own cell.
  return hasRival || a.own || !a.cut;
}

std::string joined(const std::vector<std::pair<std::string, Box>>& words) {
  std::string text;
  for (const auto& [word, box] : words) {
    if (!text.empty()) text += ' ';
    text += word;
  }
  return text;
}

// Needs `kept` in the order candidatesOf made it, where the words of one line of one tile stand
// next to each other; each such run becomes one part.
std::vector<Part> partsOf(const std::vector<Candidate>& kept, const std::vector<TileReading>& readings) {
  std::vector<Part> parts;
  for (std::size_t first = 0; first < kept.size();) {
    std::size_t end = first + 1;
    while (end < kept.size() && kept[end].tile == kept[first].tile && kept[end].line == kept[first].line) ++end;
    const RecognisedLine& source = readings[kept[first].tile].lines[kept[first].line];
    Part part;
    part.box = kept[first].box;
    part.confidence = source.confidence;
    part.lastTile = kept[first].tile;
    if (kept[first].isWholeLine) {
      part.text = source.text;
    } else {
      for (std::size_t i = first; i < end; ++i) {
        part.box = part.box.united(kept[i].box);
        part.words.emplace_back(kept[i].text, kept[i].box);
      }
      // With every word kept, the line's own text is used, spacing included. If 3 of 5 words
      // survive, those 3 are joined by single spaces.
      part.text = part.words.size() == source.words.size() ? source.text : joined(part.words);
    }
    parts.push_back(std::move(part));
    first = end;
  }
  return parts;
}

// Holds when either box's vertical centre lies within the other, so a small box beside a tall one
// still shares its row.
bool shareRow(const Box& a, const Box& b) { return a.spansY(b.centreY()) || b.spansY(a.centreY()); }

// Top to bottom by rows, each row left to right.
void putInReadingOrder(std::vector<Part>& parts) {
  // Sharing a row is not transitive and so cannot serve as a sort order. Sorting by centre first
  // gives a consistent order, from which rows are then cut.
  std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) {
    if (a.box.centreY() != b.box.centreY()) return a.box.centreY() < b.box.centreY();
    return a.box.minX < b.box.minX;
  });
  const auto byLeftEdge = [](const Part& a, const Part& b) { return a.box.minX < b.box.minX; };
  for (auto rowStart = parts.begin(); rowStart != parts.end();) {
    // Each part is compared with the row's first, not its neighbour, so rows cannot drift
    // downwards. With boxes at y 0 to 20, 8 to 28 and 17 to 37, the third overlaps the second's
    // centre range but starts a new row.
    auto rowEnd =
        std::find_if(rowStart + 1, parts.end(), [&](const Part& part) { return !shareRow(rowStart->box, part.box); });
    std::stable_sort(rowStart, rowEnd, byLeftEdge);
    rowStart = rowEnd;
  }
}

// A line that ran across a seam comes out of two tiles as two pieces side by side on one row.
bool continues(const Part& earlier, const Part& later) {
  // Two parts from one tile stay apart, since that tile itself read them as separate lines.
  if (later.lastTile == earlier.lastTile || !shareRow(earlier.box, later.box)) return false;
  const double lineHeight = std::max({earlier.box.height(), later.box.height(), 0.0});
  const double gap = later.box.minX - earlier.box.maxX;
  // For a line height of 20 the gap may run from -10 to 30: pieces may overlap a little or stand
  // up to one and a half heights apart.
  return gap >= -0.5 * lineHeight && gap <= 1.5 * lineHeight;
}

std::vector<Part> joinSplitLines(std::vector<Part> parts) {
  std::vector<Part> lines;
  for (Part& part : parts) {
    // Only the line before is looked at, which is why the parts must already be in reading order.
    if (lines.empty() || !continues(lines.back(), part)) {
      lines.push_back(std::move(part));
      continue;
    }
    Part& line = lines.back();
    line.text += ' ' + part.text;
    line.box = line.box.united(part.box);
    // A joined line is only as sure as its weakest part: 0.9 and 0.6 give 0.6.
    line.confidence = std::min(line.confidence, part.confidence);
    std::move(part.words.begin(), part.words.end(), std::back_inserter(line.words));
    line.lastTile = part.lastTile;
  }
  return lines;
}

// In [0, 1]; NaN becomes 0.
double unitClamped(double value) { return value > 0 ? std::min(value, 1.0) : 0.0; }

NormalisedRect normalised(const Box& box, double width, double height) {
  const double x = unitClamped(box.minX / width);
  const double y = unitClamped(box.minY / height);
  // The right edge is held between x and 1, so the width is never negative. In a picture 1000
  // wide, a box from -50 to 200 gives x 0 and width 0.2; one from 1100 to 1200 gives x 1 and width
  // 0.
  const double right = std::min(box.maxX / width >= x ? box.maxX / width : x, 1.0);
  const double bottom = std::min(box.maxY / height >= y ? box.maxY / height : y, 1.0);
  return {x, y, right - x, bottom - y};
}

}  // namespace

RecognisedText merge(const std::vector<TileReading>& readings, std::int64_t width, std::int64_t height) {
  // The sizes are divisors in normalised, so a picture without pixels ends here with an empty
  // text.
  if (width <= 0 || height <= 0) return {};
  const auto w = static_cast<double>(width);
  const auto h = static_cast<double>(height);

  const std::vector<Candidate> candidates = candidatesOf(readings, w, h);
  std::vector<Candidate> kept;
  for (const Candidate& candidate : candidates) {
    // Judged against the full list rather than `kept`, and appended in order, which partsOf
    // depends on.
    if (isKept(candidate, candidates)) kept.push_back(candidate);
  }
  std::vector<Part> parts = partsOf(kept, readings);
  putInReadingOrder(parts);

  RecognisedText text;
  for (const Part& line : joinSplitLines(std::move(parts))) {
    RecognisedLine& out = text.lines.emplace_back();
    out.text = line.text;
    out.box = normalised(line.box, w, h);
    out.confidence = line.confidence;
    for (const auto& [word, box] : line.words) out.words.push_back({word, normalised(box, w, h)});
  }
  return text;
}

}  // namespace quorvel::TextTileMerger
