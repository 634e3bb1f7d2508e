#include <gtest/gtest.h>

#include <QImage>

#include "Markup/Flattening/MarkupSession.h"
#include "MarkupFlatteningFixture.h"
#include "QuorvelCore/Logging.h"

namespace quorvel {
namespace {

using MarkupFlattenerTest = MarkupFlatteningFixture;

TEST_F(MarkupFlattenerTest, OpeningKeepsOnlyADocumentOfThePicturesSize) {
  const MarkupDocument document = marked();
  store->seed(document, "/pictures/a.png");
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

  pictures->failure = MarkupPictureError::unreadable;
  EXPECT_EQ(finished(flattener->open("/pictures/a.png")).error(), MarkupPictureError::unreadable);
  EXPECT_EQ(finished(flattener->flattened("/pictures/a.png")).error(),
            MarkupExportError::picture(MarkupPictureError::unreadable));
}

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
  const Case cases[] = {
      {MarkupPixelRect{10, 2, 20, 8}, {10, 2, 20, 8}},
      {MarkupPixelRect{-10, -10, 30, 25}, {0, 0, 20, 15}},
      {MarkupPixelRect{30, 5, 50, 50}, {30, 5, 10, 15}},
      {std::nullopt, {0, 0, 40, 20}},
  };
  const MarkupOriginal picture = original("/pictures/a.png");
  for (const Case& each : cases) {
    MarkupDocument document = marked();
    document.crop = each.crop;
    const auto flattened = finished(flattener->flatten(document, picture));
    ASSERT_TRUE(flattened);
    EXPECT_TRUE(flattened->isChanged);
    EXPECT_EQ(flattened->shown, each.shown);
    EXPECT_EQ(flattened->image->width(), each.shown.width);
    EXPECT_EQ(flattened->image->height(), each.shown.height);
  }

  MarkupDocument outside(pictureSize, MarkupPixelRect{100, 100, 10, 10});
  EXPECT_EQ(finished(flattener->flatten(outside, picture)).error(), MarkupRenderError::nothingToDraw);
  store->seed(outside, "/pictures/a.png");
  EXPECT_EQ(finished(flattener->flattened("/pictures/a.png")).error(),
            MarkupExportError::render(MarkupRenderError::nothingToDraw));
}

TEST_F(MarkupFlattenerTest, FlatteningLogsThePixelsTheAnnotationsAndTheMilliseconds) {
  QuorvelCore::LogCapture log;
  MarkupDocument document = marked();
  document.annotations.push_back(marked().annotations[0]);
  document.annotations.push_back(marked().annotations[0]);
  ASSERT_TRUE(finished(flattener->flatten(document, original("/pictures/a.png"))));
  const auto messages = log.messages("Markup");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].starts_with("flattened 800 pixels, 3 annotations, ")) << messages[0];
  EXPECT_TRUE(messages[0].ends_with(" ms")) << messages[0];
}

TEST_F(MarkupFlattenerTest, ASessionHasTheEditorOfTheStoredDocumentOrNothing) {
  const MarkupDocument document = marked();
  store->seed(document, "/pictures/a.png");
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
  store->seed(MarkupDocument(pictureSize), "/pictures/empty.png");
  store->seed(MarkupDocument(pictureSize, MarkupPixelRect{0, 0, 5, 5}), "/pictures/cropped.png");
  store->seed(marked({800, 600}), "/pictures/other-size.png");
  EXPECT_FALSE(finished(flattener->hasMarkup("/pictures/none.png")));
  EXPECT_FALSE(finished(flattener->hasMarkup("/pictures/empty.png")));
  EXPECT_TRUE(finished(flattener->hasMarkup("/pictures/cropped.png")));
  EXPECT_TRUE(finished(flattener->hasMarkup("/pictures/other-size.png")));
}

}  // namespace
}  // namespace quorvel
