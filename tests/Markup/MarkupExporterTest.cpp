/*
 * Checks the three ways a picture is handed out: copied to the pasteboard, dragged out as a file,
 * and exported to a path. Each of these has a form that takes only the picture's path and uses the
 * markup stored for it, and a form that is given the document and the original. The flattener
 * supplies the picture, and the export files object does the writing. An unmarked picture whose
 * container already suits the purpose goes out with its own bytes; otherwise it is encoded anew.
 */
#include <gtest/gtest.h>

#include "Markup/Doubles/FakeMarkupFiles.h"
#include "Markup/Doubles/FakeMarkupPasteboard.h"
#include "Markup/HandOut/MarkupExportFiles.h"
#include "Markup/HandOut/MarkupExporter.h"
#include "Markup/Pictures/MarkupImageFileReader.h"
#include "MarkupFlatteningFixture.h"
#include "PictureFiles/PictureDecoders.h"

namespace quorvel {
namespace {

using testing::namesIn;
using testing::readFile;

std::optional<PictureDecoders::Format> exporterTestFormatOf(const std::string& bytes) {
  // The format is read from the bytes, so a file with a misleading name cannot fool the checks.
  // The span only borrows the string for the length of the call.
  return PictureDecoders::formatOf(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

class MarkupExporterTest : public MarkupFlatteningFixture {
 protected:
  std::filesystem::path drag = folder / "runtime" / "markup-drag";
  std::shared_ptr<MarkupExportFiles> files = std::make_shared<MarkupExportFiles>(drag);
  // files has to be declared before the exporter, which takes it when it is built.
  MarkupExporter exporter{flattener, files};
  std::shared_ptr<FakeMarkupPasteboard> pasteboard = std::make_shared<FakeMarkupPasteboard>();
};

TEST_F(MarkupExporterTest, CopyPutsPngOnTheClipboardAndTheFilesOwnBytesWhenUnchanged) {
  const std::string png = encodedSample("PNG");
  const auto plainPng = pictureFile("Shot.png", png);
  const auto plainJpeg = pictureFile("Shot.jpg", encodedSample("JPEG"));
  ASSERT_TRUE(finished(exporter.copy(plainPng, pasteboard)));
  ASSERT_TRUE(finished(exporter.copy(plainJpeg, pasteboard)));
  ASSERT_TRUE(finished(exporter.copy(marked(), original(plainPng), pasteboard)));
  ASSERT_EQ(pasteboard->copies.size(), 3u);
  // The unmarked PNG goes out byte for byte. The JPEG is encoded anew because the clipboard gets
  // PNG, and the marked PNG because its pixels differ.
  EXPECT_EQ(pasteboard->copies[0], std::make_pair(png, std::string("public.png")));
  EXPECT_EQ(exporterTestFormatOf(pasteboard->copies[1].first), PictureDecoders::Format::png);
  EXPECT_NE(pasteboard->copies[2].first, png);
  EXPECT_EQ(exporterTestFormatOf(pasteboard->copies[2].first), PictureDecoders::Format::png);

  // A pasteboard that refuses and a picture that cannot be had both end in a plain false.
  pasteboard->takes = false;
  EXPECT_FALSE(finished(exporter.copy(plainPng, pasteboard)));
  pasteboard->takes = true;
  pictures->failure = MarkupPictureError::missing;
  EXPECT_FALSE(finished(exporter.copy(plainPng, pasteboard)));
}

TEST_F(MarkupExporterTest, AnUnchangedPictureIsDraggedOutAsItsOwnFile) {
  const auto picture = pictureFile("Shot.png", encodedSample("PNG"));
  const auto dragged = finished(exporter.fileForDragOut(picture));
  ASSERT_TRUE(dragged);
  EXPECT_EQ(*dragged, picture);
  // A caller may pass back whatever path it was given, even the picture's own. The removal must
  // then do nothing.
  files->removeDragFile(*dragged);
  EXPECT_TRUE(std::filesystem::exists(picture));
  EXPECT_FALSE(std::filesystem::exists(drag));
}

TEST_F(MarkupExporterTest, AMarkedPictureIsDraggedOutUnderItsOwnNameInAFolderOfItsOwn) {
  const auto picture = folder / "Shot 1.heic";
  // The first drag below finds its document in the store, the second is handed the same one
  // directly.
  store->seed(marked(), picture);
  const auto first = finished(exporter.fileForDragOut(picture));
  const auto second = finished(exporter.fileForDragOut(marked(), original(picture)));
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(first->filename(), "Shot 1.heic");
  EXPECT_EQ(first->parent_path().parent_path(), drag);
  EXPECT_NE(first->parent_path(), second->parent_path());
  // The drawn copy keeps the .heic name, so it has to be encoded as HEIC as well.
  EXPECT_EQ(exporterTestFormatOf(readFile(*first)), PictureDecoders::Format::heic);

  files->removeDragFile(*first);
  EXPECT_EQ(namesIn(drag), std::vector<std::string>{second->parent_path().filename().string()});
}

TEST_F(MarkupExporterTest, ADragOutThatCannotBeWrittenFailsWithTheFileError) {
  const auto failing = std::make_shared<FakeMarkupFiles>();
  failing->setFailure(MarkupStoreError::diskFull());
  MarkupExporter writingNothing(flattener, failing);
  const auto dragged = finished(writingNothing.fileForDragOut(marked(), original(folder / "Shot.png")));
  ASSERT_FALSE(dragged);
  // The store error is wrapped as a file error, which keeps it apart from a picture that could not
  // be read.
  EXPECT_EQ(dragged.error(), MarkupExportError::file(MarkupStoreError::diskFull()));
}

TEST_F(MarkupExporterTest, AnExportIsWrittenInTheFormatItsExtensionNames) {
  const std::string jpeg = encodedSample("JPEG");
  const auto picture = pictureFile("Shot.jpg", jpeg);
  struct Case {
    const char* name;
    bool markedUp;
    PictureDecoders::Format format;
    bool sameBytes;
  };
  // Only the unmarked JPEG going to a JPEG name keeps its bytes. Upper and lower case in the
  // extension are alike, an extension with no format of its own here, .tiff, gives PNG, and
  // missing folders on the way are created.
  const Case cases[] = {
      {"copy.jpeg", false, PictureDecoders::Format::jpeg, true},
      {"copy.png", false, PictureDecoders::Format::png, false},
      {"new/folder/copy.JPG", true, PictureDecoders::Format::jpeg, false},
      {"copy.tiff", true, PictureDecoders::Format::png, false},
      {"copy.HEIF", true, PictureDecoders::Format::heic, false},
  };
  for (const Case& each : cases) {
    const auto destination = folder / "out" / each.name;
    const auto exported = each.markedUp ? finished(exporter.exportPicture(marked(), original(picture), destination))
                                        : finished(exporter.exportPicture(picture, destination));
    ASSERT_TRUE(exported) << each.name;
    const std::string written = readFile(destination);
    EXPECT_EQ(exporterTestFormatOf(written), each.format) << each.name;
    EXPECT_EQ(written == jpeg, each.sameBytes) << each.name;
  }
}

TEST_F(MarkupExporterTest, AnExportOntoThePictureItselfIsRefusedBeforeAnythingIsDrawn) {
  const std::string png = encodedSample("PNG");
  const auto picture = pictureFile("Shot.png", png);
  std::filesystem::create_directory(folder / "sub");
  std::filesystem::create_symlink(picture, folder / "link.png");
  const MarkupOriginal opened = original(picture);
  // Were the picture opened, the export would fail as unreadable instead.
  pictures->failure = MarkupPictureError::unreadable;
  // All four paths lead to the same file, so comparing them as text would miss three: the link,
  // the detour through sub and the single dot.
  for (const std::filesystem::path& destination :
       {picture, folder / "link.png", folder / "sub" / ".." / "Shot.png", folder / "." / "Shot.png"}) {
    EXPECT_EQ(finished(exporter.exportPicture(picture, destination)).error(),
              MarkupExportError::file(MarkupStoreError::notPermitted()))
        << destination;
    EXPECT_EQ(finished(exporter.exportPicture(marked(), opened, destination)).error(),
              MarkupExportError::file(MarkupStoreError::notPermitted()))
        << destination;
  }
  EXPECT_EQ(readFile(picture), png);
  // The link must still be a link; an export that replaced it with a file would leave the picture
  // whole and yet fail here.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.png"));
}

TEST_F(MarkupExporterTest, OnRealFilesTheContainerTheFileHoldsDecidesWhatIsReused) {
  // This exporter reads pictures from disk in place of the fixture's double, while it shares the
  // renderer, the store and the export files.
  MarkupExporter reading(
      std::make_shared<MarkupFlattener>(flattener->renderer(), store, std::make_shared<MarkupImageFileReader>(),
                                        ProductIdentity::placeholder()),
      files);
  const std::string png = encodedSample("PNG");
  // The file holds PNG under a .jpg name. Copying reuses its bytes because they are PNG already;
  // exporting to copy.jpg encodes anew although the two extensions agree.
  const auto misnamed = pictureFile("Shot.jpg", png);
  ASSERT_TRUE(finished(reading.copy(misnamed, pasteboard)));
  ASSERT_EQ(pasteboard->copies.size(), 1u);
  EXPECT_EQ(pasteboard->copies[0].first, png);
  ASSERT_TRUE(finished(reading.exportPicture(misnamed, folder / "copy.jpg")));
  EXPECT_EQ(exporterTestFormatOf(readFile(folder / "copy.jpg")), PictureDecoders::Format::jpeg);

  // The length is passed because the data holds zero bytes, at the first of which a plain C string
  // would end.
  const auto gif = pictureFile("Moving.png", std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 13));
  // Being unmarked is not enough to be dragged out as it is: the picture must also be readable.
  EXPECT_EQ(finished(reading.fileForDragOut(gif)).error(), MarkupExportError::picture(MarkupPictureError::unreadable));
  EXPECT_FALSE(finished(reading.copy(gif, pasteboard)));
}

TEST_F(MarkupExporterTest, FlattenedAndHasMarkupAnswerForTheStoredDocument) {
  const auto picture = folder / "Shot.png";
  // No document is stored yet, so the answer is false although the path itself is fine.
  EXPECT_FALSE(finished(exporter.hasMarkup(picture)));
  store->seed(marked(), picture);
  EXPECT_TRUE(finished(exporter.hasMarkup(picture)));
  const auto flattened = finished(exporter.flattened(picture));
  ASSERT_TRUE(flattened);
  EXPECT_TRUE(flattened->isChanged);
}

}  // namespace
}  // namespace quorvel
