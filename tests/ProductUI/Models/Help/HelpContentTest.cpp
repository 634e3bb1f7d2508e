// The help's pages as blocks from the live facts; a package's line; the hand-over of the screenshot keys.
#include "ProductUI/Models/Help/HelpContent.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ProductUI/Models/Settings/ShellTexts.h"

namespace quorvel {
namespace {

namespace Shell = L10n::Shell;
using Modifier = ShortcutKeys::Modifier;

const std::string handoverProduct = "Quorvel";
const std::string toolCaps = "Ctrl+Shift+Print";

// Runs the yes-or-no check and the text built from it over the same cases, so the two can't
// disagree: when done, one sentence and no steps; otherwise the reason and the steps.
TEST(HelpContent, HandoverIsDoneOnlyWithTheToolsKeys) {
  // The last step is the variant that handover gives when its third argument is true. The end of
  // this test checks the other variant, which also names the product.
  const std::vector<LocalizedText> stepsHere{Shell::handoverStep1(), Shell::handoverStep2(), Shell::handoverStep3(),
                                             Shell::handoverStep4Here(toolCaps)};
  struct Case {
    std::string name;
    std::optional<ShortcutKeys> capture;
    bool done;
  };
  // The keys count as taken over only on an exact match. The modifiers' order doesn't matter, so
  // shift then control still equals the tool's keys, but one modifier more makes it a different
  // shortcut. Having no shortcut at all is simply not done.
  const std::vector<Case> cases{
      {"the default shortcut", ShortcutKeys({Modifier::control, Modifier::shift}, "5"), false},
      {"no shortcut registered", std::nullopt, false},
      {"the tool's keys", ShortcutKeys({Modifier::shift, Modifier::control}, "Print"), true},
      {"the tool's key with another modifier",
       ShortcutKeys({Modifier::control, Modifier::shift, Modifier::option}, "Print"), false},
  };
  for (const auto& [name, capture, done] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(HelpContent::handoverIsDone(capture), done);
    const auto told = HelpContent::handover(handoverProduct, capture, true);
    if (done) {
      EXPECT_EQ(told.sentence, Shell::handoverDone(toolCaps));
      EXPECT_TRUE(told.steps.empty());
    } else {
      EXPECT_EQ(told.sentence, Shell::handoverWhy(handoverProduct));
      EXPECT_EQ(told.steps, stepsHere);
    }
  }
  // With false, the fourth step takes the product's name as well as the keys, because the reader
  // is not already in the place where the step is carried out.
  EXPECT_EQ(HelpContent::handoverSteps(handoverProduct, false).back(), Shell::handoverStep4(handoverProduct, toolCaps));
}

// A missing version selects a text of its own, so the line has no gap or empty brackets where the
// version would stand. The same record is used for both halves, with only the version removed in
// between.
TEST(HelpContent, PackageLineHasTheVersionWhenKnown) {
  Acknowledgement package{.id = "x264",
                          .name = "x264",
                          .kind = Acknowledgement::Kind::library,
                          .version = "0.164",
                          .licence = "GPL-2.0",
                          .source = "libx264-164",
                          .appliesTo = {},
                          .text = "GNU GENERAL PUBLIC LICENSE"};
  EXPECT_EQ(HelpContent::line(package), Shell::acknowledgementEntry("x264", "0.164", "GPL-2.0"));
  package.version.reset();
  EXPECT_EQ(HelpContent::line(package), Shell::acknowledgementEntryNoVersion("x264", "GPL-2.0"));
}

using BlockKind = HelpBlock::Kind;

// Reduces a page to the order of its block kinds, so a test can pin the page's shape without
// repeating its wording.
std::vector<BlockKind> kindsOf(const std::vector<HelpBlock>& blocks) {
  std::vector<BlockKind> kinds;
  for (const HelpBlock& block : blocks) kinds.push_back(block.kind);
  return kinds;
}

const Acknowledgement sqliteRecord{.id = "SQLiteCpp",
                                   .name = "SQLiteCpp",
                                   .kind = Acknowledgement::Kind::library,
                                   .version = "3.2.1",
                                   .licence = "MIT",
                                   .source = "",
                                   .appliesTo = {},
                                   .text = "Permission is hereby granted"};

// Starts with almost empty facts and fills them in step by step on the same object. Each page is
// read before and after its fact arrives, so the order of the assignments matters: a fact set
// earlier would change the counts expected for the shorter page.
TEST(HelpContent, PagesFollowTheFacts) {
  const std::vector<BlockKind> four(4, BlockKind::paragraph);
  HelpFacts facts;
  facts.productName = handoverProduct;
  EXPECT_EQ(kindsOf(HelpContent::blocks(HelpTopic::shots, facts)), four);
  EXPECT_EQ(kindsOf(HelpContent::blocks(HelpTopic::finding, facts)),
            (std::vector<BlockKind>{BlockKind::paragraph, BlockKind::paragraph, BlockKind::paragraph, BlockKind::label, BlockKind::label,
                               BlockKind::paragraph}));

  // Without the hours the page leaves out one paragraph instead of showing a blank number: 7
  // blocks become 8, and the new one stands at index 3.
  EXPECT_EQ(HelpContent::blocks(HelpTopic::series, facts).size(), 7u);
  facts.seriesHours = 24;
  const auto series = HelpContent::blocks(HelpTopic::series, facts);
  ASSERT_EQ(series.size(), 8u);
  EXPECT_EQ(series[3], HelpBlock::paragraph(Shell::series4(24)));

  // Unknown folders leave three blocks. Known ones add two paragraphs at the front, pictures
  // before movies, which gives five.
  EXPECT_EQ(HelpContent::blocks(HelpTopic::files, facts).size(), 3u);
  facts.folders = ShellFolders{"~/Pictures/Quorvel", "~/Videos/Quorvel/Videos"};
  const auto files = HelpContent::blocks(HelpTopic::files, facts);
  ASSERT_EQ(files.size(), 5u);
  EXPECT_EQ(files[0], HelpBlock::paragraph(Shell::filesPictures("~/Pictures/Quorvel")));
  EXPECT_EQ(files[1], HelpBlock::paragraph(Shell::filesMovies("~/Videos/Quorvel/Videos")));

  EXPECT_EQ(HelpContent::blocks(HelpTopic::acknowledgements, facts),
            std::vector<HelpBlock>{HelpBlock::paragraph(Shell::acknowledgementsIntro(handoverProduct))});
  // The copy keeps the same id and differs only in its version. Both must appear, in the order
  // given, so the page neither merges records by id nor drops one without a version.
  Acknowledgement unversioned = sqliteRecord;
  unversioned.version.reset();
  facts.acknowledgements = {sqliteRecord, unversioned};
  EXPECT_EQ(HelpContent::blocks(HelpTopic::acknowledgements, facts),
            (std::vector<HelpBlock>{HelpBlock::paragraph(Shell::acknowledgementsIntro(handoverProduct)),
                                    HelpBlock::licence(sqliteRecord), HelpBlock::licence(unversioned)}));

  // Runs last, when the facts are filled in, and covers each listed topic, so a topic added to the
  // list without a page fails here. The title must also come from the Shell table of texts.
  for (const HelpTopic topic : allHelpTopics) {
    SCOPED_TRACE(std::string(toString(topic)));
    EXPECT_FALSE(HelpContent::blocks(topic, facts).empty());
    EXPECT_EQ(HelpContent::title(topic).table, "Shell");
  }
}

// A GIF export lands beside the screenshots and an MP4 export where the save dialog points: the files
// page must not send a person to the recordings' folder for either.
TEST(HelpContent, FilesPageSaysWhereEachExportLands) {
  // The locale is fixed to English because the checks below look for English phrases; with the
  // machine's own language they would depend on where the test runs.
  const std::string pictures = Shell::filesPictures("~/Pictures/Quorvel").inLocale("en").resolved();
  const std::string movies = Shell::filesMovies("~/Videos/Quorvel/Videos").inLocale("en").resolved();
  EXPECT_NE(pictures.find("GIF exports are saved in ~/Pictures/Quorvel"), std::string::npos) << pictures;
  // The phrase sought is the general one without a folder, so it catches a sentence about any
  // export being saved in a fixed place, not just the GIF sentence moved here.
  EXPECT_EQ(movies.find("exports are saved in"), std::string::npos) << movies;
  EXPECT_NE(movies.find("MP4 export is saved where you choose"), std::string::npos) << movies;
}

TEST(HelpContent, ShortcutsPageShowsTheKeysAndTheHandOver) {
  const ShortcutKeys tool({Modifier::control, Modifier::shift}, "Print");
  const ShellShortcuts defaults = ShellShortcuts::defaults();
  struct Case {
    std::string name;
    ShellShortcuts shortcuts;
    bool done;
  };
  // Only the capture shortcut decides whether the hand-over is done. The last case keeps the
  // default search keys and still counts as done, while the empty pair still gets its two shortcut
  // rows.
  const std::vector<Case> cases{
      {"the defaults", defaults, false},
      {"none registered", {}, false},
      {"the tool's keys taken over", {tool, defaults.search}, true},
  };
  for (const auto& [name, shortcuts, done] : cases) {
    SCOPED_TRACE(name);
    HelpFacts facts;
    facts.productName = handoverProduct;
    facts.shortcuts = shortcuts;
    const auto page = HelpContent::blocks(HelpTopic::shortcuts, facts);
    // The order is part of the check, as whole pages are compared: both shortcuts, how to change
    // them, a further paragraph, then the hand-over's heading. Only what follows the heading
    // depends on the case.
    std::vector<HelpBlock> expected{HelpBlock::shortcut(Shell::shortcutCapture(), shortcuts.capture),
                                    HelpBlock::shortcut(Shell::shortcutSearch(), shortcuts.search),
                                    HelpBlock::paragraph(Shell::shortcutsChange()),
                                    HelpBlock::paragraph(Shell::shortcuts3()),
                                    HelpBlock::heading(Shell::handoverTitle(toolCaps))};
    if (done) {
      expected.push_back(HelpBlock::paragraph(Shell::handoverDone(toolCaps)));
    } else {
      expected.push_back(HelpBlock::paragraph(Shell::handoverWhy(handoverProduct)));
      // The steps form one numbered block, not one block each. This page uses the variant for
      // false, the one whose last step names the product.
      expected.push_back(HelpBlock::numberedSteps(HelpContent::handoverSteps(handoverProduct, false)));
    }
    EXPECT_EQ(page, expected);
  }
  const auto steps = HelpContent::handoverSteps(handoverProduct, false);
  ASSERT_EQ(steps.size(), 4u);
  // Looks into the resolved text, since comparing two text values built with the same arguments
  // would not show that the product's name really reaches the sentence.
  EXPECT_NE(steps[3].resolved().find(handoverProduct), std::string::npos);
}

}  // namespace
}  // namespace quorvel
