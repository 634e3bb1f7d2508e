// The settings' share of the help content: a package's line, and the hand-over of the screenshot keys.
#include "ProductUI/Models/Help/HelpContent.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ProductUI/Models/Texts/ShellTexts.h"

namespace quorvel {
namespace {

namespace Shell = L10n::Shell;
using Modifier = ShortcutKeys::Modifier;

const std::string handoverProduct = "Quorvel";
const std::string toolCaps = "Ctrl+Shift+Print";

TEST(HelpContent, HandoverIsDoneOnlyWithTheToolsKeys) {
  const std::vector<LocalizedText> stepsHere{Shell::handoverStep1(), Shell::handoverStep2(), Shell::handoverStep3(),
                                             Shell::handoverStep4Here(toolCaps)};
  struct Case {
    std::string name;
    std::optional<ShortcutKeys> capture;
    bool done;
  };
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
  EXPECT_EQ(HelpContent::handoverSteps(handoverProduct, false).back(), Shell::handoverStep4(handoverProduct, toolCaps));
}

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

}  // namespace
}  // namespace quorvel
