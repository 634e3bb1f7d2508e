/*
 * Checks how a stored markup document is drawn into its picture and handed out as encoded bytes.
 * The tests seed the fixture's in-memory store or its picture double, start a task on the
 * flattener or the session, and pass it to `finished`, which drives the main executor until the
 * task has ended. The flattener holds the same store and pictures as the test, so what a test
 * seeds or sets there decides what the next call sees. Failures come back in the result and are
 * read with `error()`.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "Markup/Flattening/MarkupSession.h"
#include "MarkupFlatteningFixture.h"
#include "PictureFiles/PictureDecoders.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

using MarkupFlattenerTest = MarkupFlatteningFixture;

// Judges the container by the bytes themselves, so a test can tell what was really encoded from
// what the result claims in its `format`. The span only views the string, which has to outlive the
// call.
std::optional<PictureDecoders::Format> flattenerTestFormatOf(const std::string& bytes) {
  return PictureDecoders::formatOf(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

TEST_F(MarkupFlattenerTest, OpeningKeepsOnlyADocumentOfThePicturesSize) {
  const MarkupDocument document = marked();
  store->seed(document, "/pictures/a.png");
  // This document was made for 800 by 600 while the picture is 40 by 20, so opening succeeds but
  // leaves the document out, just as for c.png, which has none stored.
  store->seed(marked({800, 600}), "/pictures/b.png");

  const auto fitting = finished(flattener->open("/pictures/a.png"));
  ASSERT_TRUE(fitting);
  EXPECT_EQ(fitting->document, document);
  EXPECT_EQ(fitting->original.info.pixelSize, pictureSize);
  const auto other = finished(flattener->open("/pictures/b.png"));
  ASSERT_TRUE(other);
  EXPECT_EQ(other->document, std::nullopt);
  const auto none = finished(flattener->open("/pictures/c.png"));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->document, std::nullopt);

  // The failure applies to both calls below, so it is set after the cases that need a readable
  // picture. `open` reports the picture's error as it is, while `flattened` wraps it in the export
  // error, which can also carry a render error.
  pictures->failure = MarkupPictureError::unreadable;
  EXPECT_EQ(finished(flattener->open("/pictures/a.png")).error(), MarkupPictureError::unreadable);
  EXPECT_EQ(finished(flattener->flattened("/pictures/a.png")).error(),
            MarkupExportError::picture(MarkupPictureError::unreadable));
}

// Nothing is stored for this path, so the result carries the original's image and shows the full
// 40 by 20 picture.
TEST_F(MarkupFlattenerTest, APictureWithoutMarkupIsTheOriginalImageItself) {
  const auto flattened = finished(flattener->flattened("/pictures/plain.png"));
  ASSERT_TRUE(flattened);
  EXPECT_FALSE(flattened->isChanged);
  EXPECT_EQ(flattened->image, flattened->original.image);
  EXPECT_EQ(flattened->shown, (MarkupRect{0, 0, 40, 20}));
}

TEST_F(MarkupFlattenerTest, ShownIsTheCropAsItWasClampedToThePicture) {
  struct Case {
    std::optional<MarkupPixelRect> crop;
    MarkupRect shown;
  };
  // The crop's edges are clamped, not its size. A crop from -10, -10 of 30 by 25 ends at 20, 15,
  // so 20 by 15 remains. One from 30, 5 of 50 by 50 would end at 80, 55 and is cut at 40, 20,
  // which leaves 10 by 15.
  const Case cases[] = {
      {MarkupPixelRect{10, 2, 20, 8}, {10, 2, 20, 8}},
      {MarkupPixelRect{-10, -10, 30, 25}, {0, 0, 20, 15}},
      {MarkupPixelRect{30, 5, 50, 50}, {30, 5, 10, 15}},
      {std::nullopt, {0, 0, 40, 20}},
  };
  // `flatten` takes the document and the original directly, so the store plays no part until the
  // end of this test.
  const MarkupOriginal picture = original("/pictures/a.png");
  for (const Case& each : cases) {
    MarkupDocument document = marked();
    document.crop = each.crop;
    const auto flattened = finished(flattener->flatten(document, picture));
    ASSERT_TRUE(flattened);
    EXPECT_TRUE(flattened->isChanged);
    EXPECT_EQ(flattened->shown, each.shown);
    // The image has to have exactly the size of the clamped crop, since `shown` tells where in the
    // picture it came from.
    EXPECT_EQ(flattened->image->width(), each.shown.width);
    EXPECT_EQ(flattened->image->height(), each.shown.height);
  }

  // A crop starting at 100, 100 shares nothing with a 40 by 20 picture. That is an error rather
  // than an empty image, and so is an original that was default-constructed.
  MarkupDocument outside(pictureSize, MarkupPixelRect{100, 100, 10, 10});
  EXPECT_EQ(finished(flattener->flatten(outside, picture)).error(), MarkupRenderError::nothingToDraw);
  EXPECT_EQ(finished(flattener->flatten(marked(), MarkupOriginal{})).error(), MarkupRenderError::nothingToDraw);
  store->seed(outside, "/pictures/a.png");
  EXPECT_EQ(finished(flattener->flattened("/pictures/a.png")).error(),
            MarkupExportError::render(MarkupRenderError::nothingToDraw));
}

TEST_F(MarkupFlattenerTest, FlatteningLogsThePixelsTheAnnotationsAndTheMilliseconds) {
  // The capture has to exist before flattening starts, as the message is written during it.
  QuorvelCore::LogCapture log;
  MarkupDocument document = marked();
  // Each call of `marked` makes a new random id, so the three annotations differ in id though they
  // look alike. The temporary document lives until the copy is made.
  document.annotations.push_back(marked().annotations[0]);
  document.annotations.push_back(marked().annotations[0]);
  ASSERT_TRUE(finished(flattener->flatten(document, original("/pictures/a.png"))));
  const auto messages = log.messages("Markup");
  ASSERT_EQ(messages.size(), 1u);
  // 800 is 40 times 20. The time taken differs from run to run, so only the text around it is
  // compared.
  EXPECT_TRUE(messages[0].starts_with("flattened 800 pixels, 3 annotations, ")) << messages[0];
  EXPECT_TRUE(messages[0].ends_with(" ms")) << messages[0];
}

TEST_F(MarkupFlattenerTest, ASessionHasTheEditorOfTheStoredDocumentOrNothing) {
  const MarkupDocument document = marked();
  store->seed(document, "/pictures/a.png");
  // The session gets the flattener and the main executor of the fixture, so its renderer must end
  // up with the same inks as the flattener's.
  auto session = finished(MarkupSession::open("/pictures/a.png", flattener, main, ProductIdentity::placeholder()));
  ASSERT_TRUE(session);
  EXPECT_EQ(session->model->document(), document);
  EXPECT_EQ(session->model->picture(), session->original.info);
  EXPECT_EQ(session->renderer.inks, flattener->renderer().inks);

  pictures->failure = MarkupPictureError::missing;
  EXPECT_EQ(finished(MarkupSession::open("/pictures/a.png", flattener, main, ProductIdentity::placeholder())).error(),
            MarkupPictureError::missing);
}

TEST_F(MarkupFlattenerTest, HasMarkupAsksTheStoredDocumentAlone) {
  // A stored document with neither annotations nor a crop counts as no markup, while a crop alone
  // is enough.
  store->seed(MarkupDocument(pictureSize), "/pictures/empty.png");
  store->seed(MarkupDocument(pictureSize, MarkupPixelRect{0, 0, 5, 5}), "/pictures/cropped.png");
  // The size is not compared here: this document counts as markup although `open` would leave it
  // out for a 40 by 20 picture.
  store->seed(marked({800, 600}), "/pictures/other-size.png");
  EXPECT_FALSE(finished(flattener->hasMarkup("/pictures/none.png")));
  EXPECT_FALSE(finished(flattener->hasMarkup("/pictures/empty.png")));
  EXPECT_TRUE(finished(flattener->hasMarkup("/pictures/cropped.png")));
  EXPECT_TRUE(finished(flattener->hasMarkup("/pictures/other-size.png")));
}

TEST_F(MarkupFlattenerTest, AnUnchangedPictureInItsOwnContainerIsHandedOutAsTheFilesBytes) {
  const std::string png = encodedSample("PNG");
  const auto file = pictureFile("Shot.png", png);
  // Without an asked format the target follows the file, here PNG, and the bytes must come back
  // identical, not merely as an equivalent picture.
  const auto same = finished(flattener->encoded(file, std::nullopt));
  ASSERT_TRUE(same);
  EXPECT_EQ(*same, (MarkupEncodedPicture{png, MarkupPictureFormat::png, false}));

  // Another container forces a new encoding. `isChanged` stays false because it speaks of markup,
  // not of the container.
  const auto asJpeg = finished(flattener->encoded(file, MarkupPictureFormat::jpeg));
  ASSERT_TRUE(asJpeg);
  EXPECT_EQ(asJpeg->format, MarkupPictureFormat::jpeg);
  EXPECT_FALSE(asJpeg->isChanged);
  EXPECT_EQ(flattenerTestFormatOf(asJpeg->data), PictureDecoders::Format::jpeg);
}

TEST_F(MarkupFlattenerTest, BytesAreReusedOnlyWhenTheFileHoldsTheTargetContainer) {
  // Named as a PNG, the name is all the reader double had to go by.
  const std::string gif("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 13);
  // The name says PNG but the content begins as a GIF. Handing the bytes out would label a GIF as
  // PNG, so the picture is encoded anew, still without counting as changed.
  const auto disguised = pictureFile("Shot.png", gif);
  const auto encoded = finished(flattener->encoded(disguised, std::nullopt));
  ASSERT_TRUE(encoded);
  EXPECT_EQ(encoded->format, MarkupPictureFormat::png);
  EXPECT_EQ(flattenerTestFormatOf(encoded->data), PictureDecoders::Format::png);
  EXPECT_FALSE(encoded->isChanged);

  // No file was written under this name, though the picture double still supplies an image. With
  // no bytes to reuse the flattener encodes instead of failing.
  const auto gone = finished(flattener->encoded(folder / "gone.png", std::nullopt));
  ASSERT_TRUE(gone);
  EXPECT_EQ(flattenerTestFormatOf(gone->data), PictureDecoders::Format::png);
}

TEST_F(MarkupFlattenerTest, AChangedPictureIsEncodedInTheAskedFormat) {
  const auto file = pictureFile("Shot.jpg", encodedSample("JPEG"));
  // Seeded under the full path of the file, which is the key `encoded` looks it up by. With markup
  // present the file's own bytes would lack the annotation and cannot be reused.
  store->seed(marked(), file);
  const auto encoded = finished(flattener->encoded(file, std::nullopt));
  ASSERT_TRUE(encoded);
  EXPECT_EQ(encoded->format, MarkupPictureFormat::jpeg);
  EXPECT_TRUE(encoded->isChanged);
  EXPECT_EQ(flattenerTestFormatOf(encoded->data), PictureDecoders::Format::jpeg);

  // This overload takes the document and original from the caller, and the asked PNG wins over the
  // file's .jpg name.
  const auto asPng = finished(flattener->encoded(marked(), original(file), MarkupPictureFormat::png));
  ASSERT_TRUE(asPng);
  EXPECT_TRUE(asPng->isChanged);
  EXPECT_EQ(flattenerTestFormatOf(asPng->data), PictureDecoders::Format::png);
}

}  // namespace
}  // namespace quorvel
