#pragma once
// The help's pages, built in code from the texts and a few live facts, block by block. The settings
// window shows two of their parts as well: a package's one-line entry, and handing the desktop
// screenshot tool's keys over to the capture bar. Wherever a sentence names keys, it names them as this
// desktop writes key caps ("Ctrl+Shift+Print").
#include <optional>
#include <string_view>
#include <vector>

#include "ProductUI/Models/Help/HelpBlock.h"
#include "ProductUI/Models/Help/HelpFacts.h"
#include "ProductUI/Models/Help/HelpTopic.h"
#include "ProductUI/Models/Settings/ShortcutKeys.h"
#include "ProductUI/Models/Texts/LocalizedText.h"
#include "QuorvelCore/Product/AcknowledgementRecord.h"

namespace quorvel::HelpContent {

LocalizedText title(HelpTopic topic);
std::vector<HelpBlock> blocks(HelpTopic topic, const HelpFacts& facts);

// Name, version when known, and licence.
LocalizedText line(const Acknowledgement& acknowledgement);

// The capture shortcut is the desktop screenshot tool's keys.
bool handoverIsDone(const std::optional<ShortcutKeys>& capture);

struct Handover {
  LocalizedText sentence;
  // None once the hand-over is done.
  std::vector<LocalizedText> steps;

  bool operator==(const Handover&) const = default;
};

// `inSettings`: told inside the Shortcuts pane, where the shortcut is set, rather than in the help or
// the welcome window.
Handover handover(std::string_view productName, const std::optional<ShortcutKeys>& capture, bool inSettings);
std::vector<LocalizedText> handoverSteps(std::string_view productName, bool inSettings);

}  // namespace quorvel::HelpContent
