/*
 * Drives the pane through the sample's model and checks which page it shows, what assistive tools
 * find in it, and what remains on the canvas when another picture comes. Tests that need the
 * keyboard or a click put the pane on screen first. The model and editor are then changed
 * directly, and the pane is expected to have followed by the next line, with no wait between.
 */
#include "ProductUI/Widgets/Markup/MarkupCanvasPane.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>

#include <algorithm>
#include <vector>

#include "MarkupCanvasFixture.h"
#include "ProductUI/Models/Markup/MarkupTexts.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

using testing::markupAnnotation;

class MarkupCanvasPaneTest : public testing::MarkupCanvasFixture {};

TEST_F(MarkupCanvasPaneTest, ShowsTheCanvasOnlyWhileAPictureIsEdited) {
  showPane({800, 600});
  EXPECT_EQ(pane.currentWidget(), pane.scrollArea());
  EXPECT_EQ(anchors->canvas, &canvas());

  sample.model->showOpening("/sample/next.png");
  EXPECT_EQ(pane.currentWidget(), pane.openingPage());
  // The canvas itself is still there behind the opening page; only its state is gone.
  EXPECT_FALSE(canvas().state().has_value());

  sample.model->done();
  EXPECT_EQ(pane.currentWidget(), pane.blankPage());
}

TEST_F(MarkupCanvasPaneTest, AFailedPictureShowsItsReasonAndCloseEndsTheEditor) {
  showPane({800, 600});
  bool finished = false;
  // Stands in for whoever owns the editor window, and records that the close button reached the
  // model's end of editing.
  sample.model->setOnDone([&](const std::optional<std::filesystem::path>&) { finished = true; });
  sample.model->show(MarkupPictureError::unreadable, "/sample/broken.png");
  ASSERT_EQ(pane.currentWidget(), pane.failurePage());
  EXPECT_EQ(pane.failureText()->text(), shown(L10n::Markup::failed(MarkupPictureError::unreadable)));
  QTest::mouseClick(pane.closeButton(), Qt::LeftButton);
  EXPECT_TRUE(finished);
  EXPECT_EQ(pane.currentWidget(), pane.blankPage());
}

TEST_F(MarkupCanvasPaneTest, TheScrollAreaSpeaksForTheCanvas) {
  const MarkupAnnotation box = markupAnnotation({MarkupBox{{100, 100, 200, 100}, MarkupColor::blue, 4}});
  sample.show(MarkupDocument({1000, 800}, std::nullopt, {box}));
  showPane({800, 600});
  // The select tool and a selected box give the summary its second sentence, so the value checked
  // below covers both the count and the selection.
  editor().choose(MarkupTool::select);
  editor().select(box.id);
  QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(pane.scrollArea());
  ASSERT_NE(spoken, nullptr);
  EXPECT_EQ(spoken->text(QAccessible::Name), shown(L10n::Markup::canvas()));
  EXPECT_EQ(spoken->text(QAccessible::Help), shown(L10n::Markup::canvasHelp()));
  EXPECT_EQ(spoken->text(QAccessible::Value).toStdString(), canvas().state()->summary);
  EXPECT_EQ(canvas().state()->summary,
            L10n::Markup::count(1).resolved() + ". " + L10n::Markup::selected(MarkupShapeKind::box, 1, 1).resolved());
}

// The objects of every element under `root`, depth first.
void collectAccessible(QAccessibleInterface& root, std::vector<QObject*>& objects) {
  for (int index = 0; index < root.childCount(); ++index) {
    QAccessibleInterface* child = root.child(index);
    // A fatal assertion returns from this call only, which is why the function returns nothing and
    // fills a list passed in.
    ASSERT_NE(child, nullptr);
    // Parent and child must agree on the position, or a tool walking the tree from a child would
    // lose its place.
    EXPECT_EQ(root.indexOfChild(child), index);
    objects.push_back(child->object());
    collectAccessible(*child, objects);
  }
}

// The root itself is not in the list, only what lies below it.
std::vector<QObject*> accessibleObjects(QWidget& root) {
  std::vector<QObject*> objects;
  collectAccessible(*QAccessible::queryAccessibleInterface(&root), objects);
  return objects;
}

// The painted canvas and the viewport holding it are no elements of their own beside the scroll area
// that speaks for them; the text being typed on the canvas is one, inside the scroll area.
TEST_F(MarkupCanvasPaneTest, OnlyTheScrollAreaSpeaksForTheCanvas) {
  showPane({800, 600});
  const auto holds = [](const std::vector<QObject*>& objects, const QObject* object) {
    return std::ranges::find(objects, object) != objects.end();
  };
  const std::vector<QObject*> tree = accessibleObjects(pane);
  EXPECT_TRUE(holds(tree, pane.scrollArea()));
  EXPECT_FALSE(holds(tree, &canvas()));
  EXPECT_FALSE(holds(tree, pane.scrollArea()->viewport()));

  editor().choose(MarkupTool::text);
  // Pressing on the canvas with the text tool opens the text view that the next tree has to
  // contain.
  editor().pointerDown({300, 300}, 1);
  ASSERT_NE(canvas().textView(), nullptr);
  // Read afresh, since the first list was made before the text view existed, and from the scroll
  // area, to show that the text lies inside it.
  const std::vector<QObject*> typing = accessibleObjects(*pane.scrollArea());
  EXPECT_TRUE(holds(typing, canvas().textView()));
  EXPECT_FALSE(holds(typing, &canvas()));
}

TEST_F(MarkupCanvasPaneTest, ACanvasKeptForTheNextPictureStartsAfresh) {
  showPane({800, 600});
  editor().choose(MarkupTool::text);
  editor().pointerDown({300, 300}, 1);
  // Makes sure there is an open text for the next picture to discard; otherwise the checks after
  // it would prove nothing.
  ASSERT_NE(canvas().textView(), nullptr);

  const MarkupAnnotation arrow = markupAnnotation({MarkupArrow{{1, 1}, {50, 50}, {}, 4}});
  sample.show(MarkupDocument({1000, 800}, std::nullopt, {arrow}));
  EXPECT_EQ(canvas().textView(), nullptr);
  // The keyboard focus goes back to the canvas when the text view that was being typed in goes
  // away.
  EXPECT_EQ(QApplication::focusWidget(), &canvas());

  editor().choose(MarkupTool::select);
  editor().select(arrow.id);
  // Taken after the selection, so that an announcement made for it is already counted and only the
  // next picture could add one.
  const int announced = canvas().announcements();
  // The same arrow twice is enough for a count of 2. The expected summary has no selection
  // sentence, so the selection must not carry over either.
  sample.show(MarkupDocument({1000, 800}, std::nullopt, {arrow, arrow}));
  // The next picture's first summary is not announced.
  EXPECT_EQ(canvas().state()->summary, L10n::Markup::count(2).resolved());
  EXPECT_EQ(canvas().announcements(), announced);
}

}  // namespace
}  // namespace quorvel
