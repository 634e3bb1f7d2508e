/*
 * Checks which style controls the row shows for the tool or mark in play, and that pressing them
 * changes the editor. The fixture opens a document holding every kind of mark; a test selects one
 * or picks a tool, then reads the whole row as a single value or clicks a button and reads the
 * editor's style back. The row is never put on screen, so visibility is judged relative to it.
 * Crop controls are followed through a full cycle of dragging, applying and removing.
 */
#include "ProductUI/Widgets/Markup/MarkupStyleRow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MarkupCanvasFixture.h"
#include "ProductUI/Models/Markup/MarkupTexts.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Look/MarkupButtonStyles.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

using testing::markupMainExecutor;

// What the row shows, group by group.
struct RowShows {
  // The tests fill this struct by position, so the order of the fields matters: {everyColor,
  // false, true} means colours and sizes without weights.
  std::vector<MarkupColor> swatches;
  bool weights = false;
  bool sizes = false;
  bool editText = false;
  bool crop = false;
  // Comparing all groups at once makes a control that should have been hidden fail the test too.
  bool operator==(const RowShows&) const = default;
};

class MarkupStyleRowTest : public ::testing::Test {
 protected:
  MarkupStyleRowTest() : sample(markupMainExecutor(), testing::markupLightInks(), {1000, 800}, 1) {
    sample.show(MarkupEditorSample::everyKind(sample.pixelSize));
  }

  MarkupEditorModel& editor() { return *sample.model->editor(); }

  void selectKind(MarkupShapeKind kind) {
    for (const MarkupAnnotation& annotation : editor().document().annotations) {
      if (annotation.shape.kind() == kind) return editor().select(annotation.id);
    }
    FAIL() << "no annotation of that kind";
  }

  // A child of an unshown row never counts as visible by itself. This asks whether it would appear
  // if the row were shown.
  bool shows(const QWidget* widget) const { return widget->isVisibleTo(&row); }

  RowShows rowShows() const {
    RowShows seen;
    if (shows(row.colorLabel())) {
      for (const StyledButton* swatch : row.swatches()) {
        // Turns a palette token into a colour by its distance from markupRed: the token two places
        // after it becomes the colour with value 2. This needs the palette to list the markup
        // colours in the same order as the enum.
        seen.swatches.push_back(static_cast<MarkupColor>(
            Palette::index(static_cast<const MarkupSwatchButtonStyle&>(swatch->buttonStyle()).swatch()) -
            Palette::index(Palette::Token::markupRed)));
      }
    }
    // The first button speaks for its whole group.
    seen.weights = shows(row.weightButtons()[0]);
    seen.sizes = shows(row.sizeButtons()[0]);
    seen.editText = shows(row.editTextButton());
    seen.crop = shows(row.applyButton());
    return seen;
  }

  static bool isOn(const StyledButton* button) {
    return static_cast<const MarkupIconButtonStyle&>(button->buttonStyle()).isOn();
  }

  MarkupEditorSample sample;
  MarkupStyleRow row{sample.model};
};

const std::vector<MarkupColor> everyColor(allMarkupColors.begin(), allMarkupColors.end());

TEST_F(MarkupStyleRowTest, ShowsTheControlsOfWhatIsInPlay) {
  editor().choose(MarkupTool::select);
  EXPECT_EQ(rowShows(), RowShows{});
  selectKind(MarkupShapeKind::arrow);
  EXPECT_EQ(rowShows(), (RowShows{everyColor, true}));
  selectKind(MarkupShapeKind::pixelate);
  EXPECT_EQ(rowShows(), (RowShows{{}, true}));
  // Pixelate has weights but no colours, and its weight buttons carry a symbol of their own.
  EXPECT_EQ(row.weightButtons()[0]->label().symbol, "square.grid.4x3.fill");
  editor().choose(MarkupTool::text);
  EXPECT_EQ(rowShows(), (RowShows{everyColor, false, true}));
  selectKind(MarkupShapeKind::text);
  EXPECT_EQ(rowShows(), (RowShows{everyColor, false, true, true}));
  row.editTextButton()->click();
  ASSERT_TRUE(editor().textEdit());
  // Once the text is being edited, the button that starts editing goes away, while colours and
  // sizes remain.
  EXPECT_EQ(rowShows(), (RowShows{everyColor, false, true}));
  editor().choose(MarkupTool::crop);
  EXPECT_EQ(rowShows(), (RowShows{{}, false, false, false, true}));
  editor().choose(MarkupTool::select);
  EXPECT_FALSE(shows(row.applyButton()));
  EXPECT_FALSE(shows(row.cropSizeLabel()));
  sample.model->done();
  ASSERT_FALSE(sample.model->editor());
  EXPECT_EQ(rowShows(), RowShows{});
}

TEST_F(MarkupStyleRowTest, TheHighlighterOffersItsFiveColoursUnderTheirOwnKeys) {
  editor().choose(MarkupTool::highlighter);
  using enum MarkupColor;
  ASSERT_EQ(rowShows().swatches, (std::vector{yellow, green, orange, red, blue}));
  // The keys belong to the colours, not to the places: yellow comes first among the highlighter's
  // swatches but keeps key 3.
  const std::vector<std::string> keys = {"3", "4", "2", "1", "5"};
  for (std::size_t place = 0; place < keys.size(); ++place) {
    EXPECT_EQ(row.swatches()[place]->toolTip(),
              shown(L10n::Capture::withKey(L10n::Markup::color(rowShows().swatches[place]), keys[place])));
  }
}

TEST_F(MarkupStyleRowTest, PressingAnOptionChoosesItAndMarksItAlone) {
  selectKind(MarkupShapeKind::box);
  // The enum value serves as the index, which works here because a box offers the full colour list
  // in enum order.
  row.swatches()[static_cast<std::size_t>(MarkupColor::blue)]->click();
  row.weightButtons()[static_cast<std::size_t>(MarkupWeight::heavy)]->click();
  EXPECT_EQ(editor().currentColor(), MarkupColor::blue);
  EXPECT_EQ(editor().style().weight, MarkupWeight::heavy);
  for (std::size_t place = 0; place < row.swatches().size(); ++place) {
    const auto& style = static_cast<const MarkupSwatchButtonStyle&>(row.swatches()[place]->buttonStyle());
    EXPECT_EQ(style.isSelected(), place == static_cast<std::size_t>(MarkupColor::blue)) << place;
  }
  // Heavy is the third weight, so button 2 is on and button 0 is off.
  EXPECT_EQ(isOn(row.weightButtons()[0]), false);
  EXPECT_EQ(isOn(row.weightButtons()[2]), true);
  editor().choose(MarkupTool::text);
  row.sizeButtons()[static_cast<std::size_t>(MarkupTextSize::large)]->click();
  EXPECT_EQ(editor().style().textSize, MarkupTextSize::large);
  EXPECT_TRUE(isOn(row.sizeButtons()[2]));
  EXPECT_FALSE(isOn(row.sizeButtons()[1]));
}

TEST_F(MarkupStyleRowTest, RemoveIsOfferedOnlyWhenSomethingIsCutAway) {
  editor().choose(MarkupTool::crop);
  EXPECT_FALSE(row.removeButton()->isEnabled());
  EXPECT_EQ(row.cropSizeLabel()->text(), shown(L10n::Markup::cropSize(1000, 800)));
  // The press lands on the bottom right corner of the full picture. Dragging it to 100, 40 while
  // the opposite corner stays at 0, 0 leaves a crop of 100 by 40.
  editor().pointerDown({1000, 800}, 1);
  editor().pointerDragged({100, 40});
  ASSERT_EQ(editor().cropEdit(), (MarkupRect{0, 0, 100, 40}));
  // Remove becomes available during the drag, before anything is applied.
  EXPECT_TRUE(row.removeButton()->isEnabled());
  EXPECT_EQ(row.cropSizeLabel()->text(), shown(L10n::Markup::cropSize(100, 40)));
  editor().pointerUp({100, 40});
  row.applyButton()->click();
  ASSERT_TRUE(editor().hasCrop());
  // The crop tool is chosen again to show that an applied crop also counts as something cut away.
  editor().choose(MarkupTool::crop);
  EXPECT_TRUE(row.removeButton()->isEnabled());
  row.removeButton()->click();
  EXPECT_FALSE(editor().hasCrop());
  EXPECT_FALSE(row.removeButton()->isEnabled());
  EXPECT_EQ(row.cropSizeLabel()->text(), shown(L10n::Markup::cropSize(1000, 800)));
}

}  // namespace
}  // namespace quorvel
