/*
 * Checks the values that go into and come out of text recognition: pixel buffers, pictures to
 * recognise, boxes in the unit square, and recognised lines. The pixel tests pin which sizes count
 * as valid and when copies share memory. The text tests pin equality, hashing and joining, and the
 * JSON tests write values out, read them back and refuse malformed input. Two small builders,
 * image and line, fill in the rest so that a test names just the fields it is about.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <unordered_set>
#include <vector>

#include "QuorvelCore/Json/Json.h"
#include "Understanding/Pictures/PixelImage.h"
#include "Understanding/Text/RecognisedText.h"
#include "Understanding/Text/RecognitionImage.h"

namespace quorvel {
namespace {

// The buffer length is given apart from the sizes, so a test can make a buffer too short or too
// long for them.
PixelImage image(std::int64_t width, std::int64_t height, std::int64_t bytesPerRow, std::size_t bytes) {
  return PixelImage{width, height, bytesPerRow, PixelBytes(std::vector<std::uint8_t>(bytes, 0))};
}

TEST(PixelImage, Validity) {
  struct Case {
    std::int64_t width, height, bytesPerRow;
    std::size_t bytes;
    bool valid;
  };
  constexpr auto huge = std::numeric_limits<std::int64_t>::max();
  // A row needs at least width × 4 bytes and the buffer at least bytesPerRow × height, the last
  // row's padding included: 10 × 2 with rows of 48 needs 96 bytes, so 95 fails although the last
  // pixel ends at byte 88. Longer buffers pass. In the two rows with huge, width × 4 or
  // bytesPerRow × height does not fit 64 bits, so the check must not rely on a wrapped product.
  const std::vector<Case> cases = {
      {1, 1, 4, 4, true},    {1, 1, 3, 4, false},  {1, 1, 4, 3, false},       {0, 1, 4, 4, false},
      {1, 0, 4, 4, false},   {1, 1, 4, 100, true}, {10, 2, 48, 96, true},     {10, 2, 48, 95, false},
      {10, 2, 40, 80, true}, {-1, 1, 4, 4, false}, {huge, 1, huge, 4, false}, {1, huge, huge, 4, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(image(c.width, c.height, c.bytesPerRow, c.bytes).isValid(), c.valid)
        << c.width << "x" << c.height << " rows of " << c.bytesPerRow << " in " << c.bytes;
  }
}

TEST(PixelImage, EqualityComparesSizesAndEveryByteIncludingPadding) {
  PixelImage a = image(1, 2, 8, 16);
  PixelImage b = a;
  EXPECT_EQ(a, b);
  b.bgra.mutableBytes()[5] = 1;  // padding of the first row
  EXPECT_NE(a, b);
  // One surplus byte after the last row is enough to make two images differ.
  EXPECT_NE(image(1, 2, 8, 16), image(1, 2, 8, 17));
  // Both have 16 zero bytes in rows of 8, so only the width and height can tell them apart.
  EXPECT_NE(image(2, 1, 8, 16), image(1, 2, 8, 16));
}

TEST(PixelBytes, CopiesShareUntilOneChanges) {
  PixelBytes original(std::vector<std::uint8_t>{1, 2, 3, 4});
  PixelBytes copy = original;
  EXPECT_EQ(copy.bytes().data(), original.bytes().data());
  // Asking for mutable bytes while the buffer is shared gives copy a buffer of its own first,
  // which is why original still reads 1.
  copy.mutableBytes()[0] = 9;
  EXPECT_EQ(original.bytes()[0], 1);
  EXPECT_EQ(copy.bytes()[0], 9);
  // A sole owner changes its bytes in place.
  const std::uint8_t* before = copy.bytes().data();
  copy.mutableBytes()[1] = 8;
  EXPECT_EQ(copy.bytes().data(), before);
}

TEST(PixelBytes, BorrowedBytesAreReadInPlaceAndCopiedBeforeAChange) {
  auto frame = std::make_shared<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{5, 6, 7, 8});
  // A span owns nothing, so frame is passed beside it as the owner of the bytes.
  PixelBytes borrowed(std::span<const std::uint8_t>(*frame), frame);
  EXPECT_EQ(borrowed.bytes().data(), frame->data());
  // The change must land in a private copy, because the lender's vector still has to read 5
  // afterwards.
  borrowed.mutableBytes()[0] = 0;
  EXPECT_EQ((*frame)[0], 5);
  EXPECT_EQ(borrowed.bytes()[0], 0);
}

TEST(RecognitionImage, AFileNeverEqualsPixels) {
  EXPECT_EQ(RecognitionImage::file("/a.png"), RecognitionImage::file("/a.png"));
  EXPECT_NE(RecognitionImage::file("/a.png"), RecognitionImage::file("/b.png"));
  EXPECT_NE(RecognitionImage::file("/a.png"), RecognitionImage::pixels(image(1, 1, 4, 4)));
  EXPECT_EQ(RecognitionImage::pixels(image(1, 1, 4, 4)), RecognitionImage::pixels(image(1, 1, 4, 4)));
}

TEST(NormalisedRect, Validity) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    NormalisedRect rect;
    bool valid;
  };
  // The far edges may pass 1 by a rounding error only: 0.5 + 0.5000000005 is accepted, 0.5 + 0.51
  // is not. Empty sides, negative origins, NaN and infinity are refused, while a box that ends
  // exactly on the edge, 0.25 + 0.75, is valid.
  const std::vector<Case> cases = {
      {{0, 0, 1, 1}, true},
      {{0.5, 0, 0.5000000005, 1}, true},
      {{0.5, 0, 0.51, 1}, false},
      {{0, 0, 0, 1}, false},
      {{0, 0, 1, 0}, false},
      {{-0.1, 0, 0.5, 0.5}, false},
      {{0, -0.1, 0.5, 0.5}, false},
      {{nan, 0, 0.5, 0.5}, false},
      {{0, 0, infinity, 1}, false},
      {{0, 0, 0.5, nan}, false},
      {{0.25, 0.25, 0.5, 0.75}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.rect.isValid(), c.valid) << c.rect.x << " " << c.rect.y << " " << c.rect.width << " " << c.rect.height;
  }
}

TEST(NormalisedRect, EqualityAndHashByValue) {
  const NormalisedRect zero{0, 0, 1, 1};
  // Negative zero equals zero but has other bits, so a hash taken from the raw bits would break
  // the rule that equal values hash alike.
  const NormalisedRect negativeZero{-0.0, -0.0, 1, 1};
  EXPECT_EQ(zero, negativeZero);
  EXPECT_EQ(std::hash<NormalisedRect>{}(zero), std::hash<NormalisedRect>{}(negativeZero));
  const NormalisedRect withNaN{std::nan(""), 0, 1, 1};
  EXPECT_NE(withNaN, withNaN);
}

RecognisedLine line(std::string text, double confidence = 0.5, std::vector<RecognisedWord> words = {}) {
  return RecognisedLine{std::move(text), {0.1, 0.2, 0.3, 0.4}, confidence, std::move(words)};
}

TEST(RecognisedText, PlainTextJoinsLinesWithLineFeeds) {
  EXPECT_EQ(RecognisedText{}.plainText(), "");
  EXPECT_TRUE(RecognisedText{}.isEmpty());
  EXPECT_EQ((RecognisedText{{line("A"), line("B")}}).plainText(), "A\nB");
  EXPECT_FALSE((RecognisedText{{line("A")}}).isEmpty());
}

TEST(RecognisedText, EqualityComparesEveryFieldWithTextsByCanonicalEquivalence) {
  EXPECT_NE(line("A", 0.5), line("A", 0.6));
  EXPECT_NE(line("A", 0.5, {{"A", {0, 0, 1, 1}}}), line("A", 0.5));
  // The same é is written once as U+00E9 and once as e followed by the combining accent U+0301.
  // The bytes differ, yet line and word texts must compare and hash as equal.
  const RecognisedLine precomposed = line("caf\xC3\xA9", 0.5, {{"caf\xC3\xA9", {0, 0, 1, 1}}});
  const RecognisedLine decomposed = line("cafe\xCC\x81", 0.5, {{"cafe\xCC\x81", {0, 0, 1, 1}}});
  EXPECT_EQ(precomposed, decomposed);
  EXPECT_EQ(std::hash<RecognisedLine>{}(precomposed), std::hash<RecognisedLine>{}(decomposed));
  const std::unordered_set<RecognisedText> texts = {RecognisedText{{precomposed}}, RecognisedText{{decomposed}}};
  // The set keeps one entry only if equality and hash both treat the two spellings as the same.
  EXPECT_EQ(texts.size(), 1u);
}

TEST(RecognisedTextJson, WritesEveryKeyWordsIncluded) {
  const RecognisedText text{{line("Hi you", 1, {{"Hi", {0.1, 0.2, 0.1, 0.4}}}), line("x", 0)}};
  // Keys come out in alphabetical order, whole numbers keep a fraction (1.0, 0.0), and a line
  // without words still writes an empty array.
  EXPECT_EQ(Json::dump(nlohmann::json(text)).value(),
            R"({"lines":[{"box":{"height":0.4,"width":0.3,"x":0.1,"y":0.2},"confidence":1.0,"text":"Hi you",)"
            R"("words":[{"box":{"height":0.4,"width":0.1,"x":0.1,"y":0.2},"text":"Hi"}]},)"
            R"({"box":{"height":0.4,"width":0.3,"x":0.1,"y":0.2},"confidence":0.0,"text":"x","words":[]}]})");
  EXPECT_EQ(nlohmann::json(text).get<RecognisedText>(), text);
}

TEST(RecognisedTextJson, NotANumberIsRefusedWhenWritten) {
  const RecognisedLine unsure = line("A", std::numeric_limits<double>::quiet_NaN());
  // NaN has no JSON form, and nlohmann's own dump would write null in its place; Json::dump must
  // report an error instead.
  EXPECT_FALSE(Json::dump(nlohmann::json(unsure)).has_value());
}

TEST(RecognisedTextJson, ReadsLinesWithoutWordsAndAnyNumberForm) {
  const auto withoutWords =
      nlohmann::json::parse(R"({"text":"A","box":{"x":0,"y":0,"width":1,"height":1},"confidence":1,"extra":true})");
  // A missing words key means no words, the unknown key extra is ignored, and integers are
  // accepted where doubles are stored.
  EXPECT_EQ(withoutWords.get<RecognisedLine>(), (RecognisedLine{"A", {0, 0, 1, 1}, 1, {}}));
  auto nullWords = withoutWords;
  nullWords["words"] = nullptr;
  EXPECT_TRUE(nullWords.get<RecognisedLine>().words.empty());
  const auto exponent = nlohmann::json::parse(R"({"x":5e-1,"y":0,"width":0.25,"height":1E0})");
  EXPECT_EQ(exponent.get<NormalisedRect>(), (NormalisedRect{0.5, 0, 0.25, 1}));
}

TEST(RecognisedTextJson, RefusesMissingKeysAndWrongTypes) {
  // Each row breaks one thing: a missing key, a value of the wrong type, a box or word that is
  // incomplete, or an array where an object belongs. Only words may be left out, so no row relies
  // on its absence.
  const std::vector<std::string> lines = {
      R"({"text":"A","box":{"x":0,"y":0,"width":1,"height":1},"words":[]})",
      R"({"box":{"x":0,"y":0,"width":1,"height":1},"confidence":1})",
      R"({"text":"A","confidence":1})",
      R"({"text":"A","box":{"x":0,"y":0,"width":1},"confidence":1})",
      R"({"text":"A","box":{"x":0,"y":0,"width":1,"height":true},"confidence":1})",
      R"({"text":"A","box":{"x":0,"y":0,"width":1,"height":1},"confidence":"1"})",
      R"({"text":7,"box":{"x":0,"y":0,"width":1,"height":1},"confidence":1})",
      R"({"text":"A","box":{"x":0,"y":0,"width":1,"height":1},"confidence":1,"words":{}})",
      R"({"text":"A","box":{"x":0,"y":0,"width":1,"height":1},"confidence":1,"words":[{"text":"A"}]})",
      R"(["A"])",
  };
  for (const std::string& text : lines) {
    // Keep the rows well-formed JSON: a syntax error throws from the same exception family and
    // would satisfy this check without reaching the conversion.
    EXPECT_THROW(nlohmann::json::parse(text).get<RecognisedLine>(), nlohmann::json::exception) << text;
  }
  // Unlike words in a line, the lines key is required even when there is nothing to list.
  EXPECT_THROW(nlohmann::json::parse("{}").get<RecognisedText>(), nlohmann::json::exception);
}

}  // namespace
}  // namespace quorvel
