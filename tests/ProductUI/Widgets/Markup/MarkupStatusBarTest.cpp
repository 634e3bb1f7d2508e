/*
 * Checks what the status bar says and which of its buttons work as the model moves between
 * captions, notices, busy states and storage problems. The bar is built once on the sample model
 * and must follow later changes by itself; the tests change the model and then read the label
 * text, its colour token and the button states. Storage failures are produced through the sample's
 * store.
 */
#include "ProductUI/Widgets/Markup/MarkupStatusBar.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "MarkupCanvasFixture.h"
#include "ProductUI/Models/Markup/MarkupTexts.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Look/TokenLabel.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

using Palette::Token;
using testing::markupMainExecutor;

class MarkupStatusBarTest : public ::testing::Test {
 protected:
  MarkupStatusBarTest() : sample(markupMainExecutor(), testing::markupLightInks(), {1000, 800}, 1) {}

  MarkupEditorModel& editor() { return *sample.model->editor(); }

  // A change that cannot be stored, and the Done that warns about it.
  void failToStore() {
    // The document needs at least one mark, because the first one is selected and deleted to make
    // the change. With the failure set beforehand, done cannot store it, so the editor stays open
    // and the next close goes without saving.
    sample.store->setFailure(MarkupStoreError::diskFull());
    editor().select(editor().document().annotations.front().id);
    ASSERT_TRUE(editor().deleteSelection());
    sample.model->done();
    ASSERT_TRUE(sample.model->closesWithoutSaving());
  }

  MarkupEditorSample sample;
  std::shared_ptr<MarkupEditorAnchors> anchors = std::make_shared<MarkupEditorAnchors>();
  MarkupStatusBar bar{markupMainExecutor(), sample.model, anchors};
};

// The cases share one bar and run in order, each building on the state before it, so their order
// matters. The crop is 300 by 200 at 10, 10, and the caption gives that size rather than the full
// 1000 by 800. Busy beats a notice, and a storage problem beats both.
TEST_F(MarkupStatusBarTest, TellsTheMostPressingThingInItsColour) {
  const MarkupDocument cropped(sample.pixelSize, MarkupPixelRect{10, 10, 300, 200},
                               MarkupEditorSample::everyKind(sample.pixelSize).annotations);
  const auto count = std::int64_t(cropped.annotations.size());
  struct Case {
    const char* name;
    std::function<void()> setUp;
    LocalizedText text;
    Token token;
  };
  const std::vector<Case> cases = {
      {"caption", [] {}, L10n::Markup::caption(1000, 800, 0), Token::textSecondary},
      {"a crop's size", [&] { sample.show(cropped); }, L10n::Markup::caption(300, 200, count), Token::textSecondary},
      {"saved", [&] { sample.model->show(MarkupWindowNotice::saved(), false); },
       L10n::Markup::notice(MarkupWindowNotice::saved()), Token::textSecondary},
      {"saved onto the original", [&] { sample.model->show(MarkupWindowNotice::savedOntoOriginal(), false); },
       L10n::Markup::notice(MarkupWindowNotice::savedOntoOriginal()), Token::error},
      {"busy over a notice", [&] { sample.model->show(MarkupWindowNotice::copied(), true); }, L10n::Markup::busy(),
       Token::textSecondary},
      {"a storage problem over all",
       [&] {
         // Shows the marked document again so that failToStore has a mark to delete. The notice
         // and busy flag set afterwards must not cover the problem.
         sample.show(cropped);
         failToStore();
         sample.model->show(MarkupWindowNotice::copied(), true);
       },
       L10n::Markup::saveProblemOnDone(MarkupStoreError::diskFull()), Token::error},
  };
  for (const Case& check : cases) {
    SCOPED_TRACE(check.name);
    check.setUp();
    EXPECT_EQ(bar.information()->text(), shown(check.text));
    EXPECT_EQ(bar.information()->token(), check.token);
  }
}

TEST_F(MarkupStatusBarTest, AfterTheWarningDoneReadsCloseAnyway) {
  sample.show(MarkupEditorSample::everyKind(sample.pixelSize));
  EXPECT_EQ(bar.doneButton()->label().title, shown(L10n::Markup::done()));
  failToStore();
  EXPECT_EQ(bar.doneButton()->label().title, shown(L10n::Markup::closeAnyway()));
  // The second Done closes despite the failed store, and with the editor gone the label returns to
  // its usual text.
  bar.doneButton()->click();
  EXPECT_FALSE(sample.model->editor());
  EXPECT_EQ(bar.doneButton()->label().title, shown(L10n::Markup::done()));
}

TEST_F(MarkupStatusBarTest, WithNothingOpenOnlyDoneWorks) {
  // The sample picture has neither marks nor a crop yet, so there is nothing to revert.
  EXPECT_FALSE(bar.revertButton()->isEnabled());
  sample.show(MarkupEditorSample::everyKind(sample.pixelSize));
  EXPECT_TRUE(bar.revertButton()->isEnabled());
  sample.model->done();
  // The busy flag is raised with no editor and no notice. The bar still has to show it, and Done
  // has to stay usable.
  sample.model->show(std::nullopt, true);
  for (const StyledButton* button :
       {bar.revertButton(), bar.copyButton(), bar.saveCopyButton(), bar.shareButton()}) {
    EXPECT_FALSE(button->isEnabled());
  }
  EXPECT_FALSE(bar.dragHandle()->isEnabled());
  EXPECT_TRUE(bar.doneButton()->isEnabled());
  EXPECT_EQ(bar.information()->text(), shown(L10n::Markup::busy()));
  EXPECT_EQ(anchors->share->parentWidget(), bar.shareButton());
}

}  // namespace
}  // namespace quorvel
