/*
 * Flattens a sidecar's texts into contents to be indexed, each a single string plus units that tie
 * a position in it to four numbers. Those numbers are a box for recognised text and times for
 * spoken and shown text. For each content a ContentBuilder takes the pieces in reading order
 * through add, and finish then hands the result over. Each series part forms its own content; the
 * other sources give at most one.
 */
#include "LibraryIndex/Database/IndexContent.h"
#include "QuorvelCore/Text/GraphemeText.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "LibraryIndex/Text/CharacterClasses.h"
#include "LibraryIndex/Text/IndexUnits.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel {
namespace {

// Whether every character of the piece begins with white space. A printable ASCII byte settles it
// without cutting the piece into characters: it begins a character, or follows a prepended mark,
// and neither is white space.
bool isBlankPiece(std::string_view piece) {
  // Bytes of non-ASCII characters fail this test whether char is signed or not, and go on to the
  // full check.
  if (std::ranges::any_of(piece, [](char byte) { return byte > ' ' && byte < '\x7f'; })) return false;
  return std::ranges::all_of(GraphemeText::characters(piece), CharacterClasses::isWhiteSpace);
}

class ContentBuilder {
 public:
  explicit ContentBuilder(SearchSource source) { content_.source = source; }

  void add(std::string_view piece, const std::array<double, 4>& values, bool endsLine) {
    std::string cleaned;
    cleaned.reserve(piece.size());
    for (const UnicodeText::Scalar& scalar : UnicodeText::scalars(piece)) {
      if (CharacterClasses::isControl(scalar.value)) {
        cleaned += ' ';
      } else {
        cleaned += scalar.bytes;
      }
    }
    // An empty piece is blank as well. Returning here adds neither a unit nor a separator.
    if (isBlankPiece(cleaned)) return;
    content_.text += separator_;
    // Taken after the separator and before the text, so it is the byte offset of the piece's first
    // character. "Hi" and "you" on one line become "Hi you", with starts 0 and 3.
    const auto start = static_cast<std::int64_t>(content_.text.size());
    IndexUnits::append(content_.units, start, values);
    content_.text += cleaned;
    separator_ = endsLine ? "\n" : " ";
  }

  // Only a content with some text becomes a row.
  void finish(std::vector<IndexContent>& contents) {
    // Moves the content out, so this has to be the last call on a builder.
    if (!content_.text.empty()) contents.push_back(std::move(content_));
  }

 private:
  IndexContent content_;
  std::string_view separator_;
};

void addShownLines(ContentBuilder& builder, const std::vector<ShownText>& lines) {
  for (const ShownText& line : lines) builder.add(line.text, {line.start, line.end, 0, 0}, true);
}

}  // namespace

std::vector<IndexContent> IndexContent::contents(const LibrarySidecar& sidecar) {
  std::vector<IndexContent> contents;
  if (sidecar.text) {
    ContentBuilder builder(SearchSource::shotText);
    for (const RecognisedLine& line : sidecar.text->lines) {
      // A line without words is indexed whole with its own box; otherwise the words supply both
      // text and boxes, and the last one ends the line.
      if (line.words.empty()) {
        const NormalisedRect& box = line.box;
        builder.add(line.text, {box.x, box.y, box.width, box.height}, true);
        continue;
      }
      for (std::size_t i = 0; i < line.words.size(); ++i) {
        const NormalisedRect& box = line.words[i].box;
        builder.add(line.words[i].text, {box.x, box.y, box.width, box.height}, i + 1 == line.words.size());
      }
    }
    builder.finish(contents);
  }
  if (sidecar.transcript) {
    // The second value is a duration here but an end time for shown lines, so a reader of the
    // units has to go by the source.
    ContentBuilder builder(SearchSource::spoken);
    for (const TranscriptWord& word : sidecar.transcript->words)
      builder.add(word.text, {word.start, word.duration, 0, 0}, false);
    builder.finish(contents);
  }
  if (sidecar.screenText) {
    ContentBuilder builder(SearchSource::shown);
    addShownLines(builder, sidecar.screenText->lines);
    builder.finish(contents);
  }
  if (sidecar.seriesText) {
    for (const SeriesShownText& part : sidecar.seriesText->parts) {
      ContentBuilder builder(SearchSource::series);
      addShownLines(builder, part.lines);
      builder.finish(contents);
    }
  }
  return contents;
}

}  // namespace quorvel
