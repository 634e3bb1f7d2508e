#pragma once
// The help's pages are built in code from the texts and a few live facts. These are the parts the
// settings window shows as well: a package's one-line entry, and handing the desktop screenshot tool's
// keys over to the capture bar.
#include <optional>
#include <string_view>
#include <vector>

#include "ProductUI/Models/Settings/ShortcutKeys.h"
#include "ProductUI/Models/Texts/LocalizedText.h"
#include "QuorvelCore/AcknowledgementRecord.h"

namespace quorvel::HelpContent {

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
