/*
 * Pins down the markup document's JSON form: which bytes are written, what is read back, and what
 * is refused with which error. One sample document and a fixture file fix the format, while a
 * table of case folders covers input that must not be accepted. The rest checks comparison, lookup
 * by identifier and the visible part of the picture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "Markup/Document/MarkupDocument.h"
#include "MarkupEditorFixture.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/CaseFolders.h"
#include "Support/TestFolders.h"

namespace quorvel {
namespace {

// Dereferences without a check, so it is meant for literals known to be valid identifiers.
Uuid fixedId(std::string_view text) { return *Uuid::parse(text); }

// One annotation of each kind, ids given in lower case, a text holding "/" and a line break.
MarkupDocument allKinds() {
  // The golden file holds exactly this document, so a change to a value or to the order here needs
  // the same change there. The fractions used, such as 20.5 and 80.25, are exact in binary.
  return MarkupDocument(
      MarkupPixelSize{1000, 800}, std::nullopt,
      {
          {fixedId("0a1b2c3d-0000-4000-8000-00000000000a"), {MarkupArrow{{10, 20.5}, {110, 120}, MarkupColor::red, 4}}},
          {fixedId("0a1b2c3d-0000-4000-8000-00000000000b"), {MarkupBox{{5, 6, 70, 80.25}, MarkupColor::blue, 8}}},
          {fixedId("0a1b2c3d-0000-4000-8000-00000000000c"),
           {MarkupText{{300, 40}, "a/b \"c\"\nd", MarkupColor::white, 20}}},
          {fixedId("0a1b2c3d-0000-4000-8000-00000000000d"),
           {MarkupHighlight{{{1, 2}, {3.5, 4}}, MarkupColor::yellow, 16}}},
          {fixedId("0a1b2c3d-0000-4000-8000-00000000000e"), {MarkupPixelate{{400, 300, 120, 90}, 12}}},
      });
}

TEST(MarkupDocumentTest, WritesTheGoldenBytesAndReadsThemBack) {
  const auto written = allKinds().encoded();
  ASSERT_TRUE(written);
  // Compared byte for byte, so spacing, key order and number format belong to what is fixed here.
  EXPECT_EQ(*written, testing::readFile(std::filesystem::path(quorvel::testing::testSourceFolder()) / "Fixtures/AllKinds.json"));
  const auto read = MarkupDocument::decoded(*written);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, allKinds());
  // Encoding what was read must give the same bytes again, so loading and saving an untouched
  // document does not alter its file.
  EXPECT_EQ(read->encoded(), written);
}

TEST(MarkupDocumentTest, CropIsWrittenOnlyWhenThereIsOne) {
  // A crop of width 0 passes through writing and reading unchanged, whereas a picture of width 0
  // is refused in the cases below.
  MarkupDocument cropped(MarkupPixelSize{10, 10}, MarkupPixelRect{1, 2, 0, 4});
  const auto written = cropped.encoded();
  ASSERT_TRUE(written);
  EXPECT_NE(written->find("\"crop\""), std::string::npos);
  EXPECT_EQ(MarkupDocument::decoded(*written), cropped);
  // Without a crop the key is left out altogether, not written as null.
  EXPECT_EQ(MarkupDocument(MarkupPixelSize{10, 10}).encoded()->find("crop"), std::string::npos);
  const auto nullCrop = MarkupDocument::decoded(
      R"({"version": 1, "picture": {"width": 10, "height": 10}, "annotations": [], "crop": null})");
  ASSERT_TRUE(nullCrop);
  // Reading is more lenient than writing: a null crop is accepted and means the same as none.
  EXPECT_EQ(nullCrop->crop, std::nullopt);
  EXPECT_TRUE(nullCrop->isEmpty());
}

TEST(MarkupDocumentTest, RefusesWhatIsNotAVersionOneDocument) {
  using Error = MarkupDocumentError;
  // A folder name and the error its document must give. A version 2 document with a bad picture
  // still reports its version, so the version has to be judged before the rest of the content.
  struct Case {
    const char* folder;
    Error expected;
  };
  // One folder per case under Cases/MarkupDocument/, holding the document as the markup folder holds it
  // for a picture named Shot.png; to add a case, add its folder and a row here.
  const Case cases[] = {
      {"version-2", Error::unsupportedVersion(2)},
      {"version-2-with-a-bad-picture", Error::unsupportedVersion(2)},
      {"version-as-text", Error::malformed()},
      {"version-missing", Error::malformed()},
      {"not-json", Error::malformed()},
      {"array", Error::malformed()},
      {"empty-file", Error::malformed()},
      {"zero-width", Error::malformed()},
      {"negative-height", Error::malformed()},
      {"width-with-a-fraction", Error::malformed()},
      {"annotations-missing", Error::malformed()},
      {"crop-with-a-fraction", Error::malformed()},
      {"unknown-kind", Error::malformed()},
      {"unknown-color", Error::malformed()},
      {"id-not-a-uuid", Error::malformed()},
      {"block-with-a-fraction", Error::malformed()},
      {"arrow-without-its-start", Error::malformed()},
  };
  const std::filesystem::path caseFolders = std::filesystem::path(quorvel::testing::testSourceFolder()) / "Cases/MarkupDocument";
  testing::expectEveryCaseFolderListed(caseFolders, cases);
  for (const Case& each : cases) {
    SCOPED_TRACE(each.folder);
    const std::filesystem::path file = caseFolders / each.folder / "Shot.png.json";
    // Stops at a row without its file, which might otherwise pass for the wrong reason, as an
    // empty document is malformed too.
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    const auto read = MarkupDocument::decoded(testing::readFile(file));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), each.expected);
  }
  // 300 arrays inside one another, properly closed. Deep nesting must come back as an ordinary
  // error, like the other malformed input.
  const auto nested = MarkupDocument::decoded(std::string(300, '[') + std::string(300, ']'));
  ASSERT_FALSE(nested);
  EXPECT_EQ(nested.error(), Error::malformed());
}

TEST(MarkupDocumentTest, DropsKeysTheFormatDoesNotName) {
  const std::string bytes = R"({"version": 1, "extra": true, "picture": {"width": 10, "height": 10, "depth": 3},
    "annotations": [{"id": "0A1B2C3D-0000-4000-8000-00000000000C", "kind": "text", "width": 9,
    "origin": {"x": 1, "y": 2, "z": 3}, "text": "", "color": "green", "size": 14}]})";
  const auto read = MarkupDocument::decoded(bytes);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->annotations.size(), 1u);
  // The surplus z inside the point is ignored, and an empty text is accepted as a valid
  // annotation.
  EXPECT_EQ(std::get<MarkupText>(read->annotations[0].shape.value), (MarkupText{{1, 2}, "", MarkupColor::green, 14}));
  const std::string again = *read->encoded();
  EXPECT_EQ(again.find("extra"), std::string::npos);
  EXPECT_EQ(again.find("depth"), std::string::npos);
  EXPECT_EQ(again.find("\"z\""), std::string::npos);
  // Searched for together with its value, because the picture's own width of 10 is rightly written
  // under the same key.
  EXPECT_EQ(again.find("\"width\": 9"), std::string::npos);
}

TEST(MarkupDocumentTest, ANumberThatIsNotFiniteCannotBeWritten) {
  MarkupDocument document(MarkupPixelSize{10, 10}, std::nullopt, {markupArrow({std::nan(""), 0}, {1, 1})});
  // JSON has no way to write NaN or infinity, so encoding fails as a whole instead of leaving the
  // number out.
  EXPECT_EQ(document.encoded().error(), MarkupDocumentError::malformed());
  // NaN is unequal to itself, and the comparison of documents passes that on. A document holding
  // one therefore always looks changed.
  EXPECT_NE(document, document);
  document.annotations[0] = markupBox({0, 0, HUGE_VAL, 1});
  EXPECT_EQ(document.encoded().error(), MarkupDocumentError::malformed());
}

TEST(MarkupDocumentTest, LooksUpAnnotationsAndTheVisibleRect) {
  const MarkupAnnotation first = markupBox({0, 0, 1, 1});
  MarkupAnnotation twin = markupArrow({0, 0}, {1, 1});
  // Two annotations now share an identifier; the lookup below must return the one that comes
  // first.
  twin.id = first.id;
  const MarkupDocument document(MarkupPixelSize{100, 50}, std::nullopt, {first, twin});
  EXPECT_EQ(*document.annotation(first.id), first);
  // An unknown identifier gives a null pointer, so callers have to check before they dereference.
  EXPECT_EQ(document.annotation(Uuid::random()), nullptr);
  // Without a crop the whole picture is visible, starting at the origin; with one, the crop is
  // returned unchanged.
  EXPECT_EQ(document.visibleRect(), (MarkupRect{0, 0, 100, 50}));
  EXPECT_EQ(MarkupDocument(MarkupPixelSize{100, 50}, MarkupPixelRect{10, 20, 30, 40}).visibleRect(),
            (MarkupRect{10, 20, 30, 40}));
  EXPECT_FALSE(document.isEmpty());
}

}  // namespace
}  // namespace quorvel
