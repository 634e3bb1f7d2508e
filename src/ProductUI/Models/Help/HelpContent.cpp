#include "ProductUI/Models/Help/HelpContent.h"

#include <string>

#include "ProductUI/Models/Texts/ShellTexts.h"

namespace quorvel::HelpContent {
namespace {

// The tool's keys as this desktop writes them.
std::string toolKeyCaps() { return L10n::Shell::keyCaps(ShortcutKeys::systemScreenshotTool.text()); }

}  // namespace

LocalizedText line(const Acknowledgement& acknowledgement) {
  if (!acknowledgement.version) {
    return L10n::Shell::acknowledgementEntryNoVersion(acknowledgement.name, acknowledgement.licence);
  }
  return L10n::Shell::acknowledgementEntry(acknowledgement.name, *acknowledgement.version, acknowledgement.licence);
}

bool handoverIsDone(const std::optional<ShortcutKeys>& capture) {
  return capture == ShortcutKeys::systemScreenshotTool;
}

Handover handover(std::string_view productName, const std::optional<ShortcutKeys>& capture, bool inSettings) {
  if (handoverIsDone(capture)) return {L10n::Shell::handoverDone(toolKeyCaps()), {}};
  return {L10n::Shell::handoverWhy(productName), handoverSteps(productName, inSettings)};
}

std::vector<LocalizedText> handoverSteps(std::string_view productName, bool inSettings) {
  const std::string keys = toolKeyCaps();
  return {L10n::Shell::handoverStep1(), L10n::Shell::handoverStep2(), L10n::Shell::handoverStep3(),
          inSettings ? L10n::Shell::handoverStep4Here(keys) : L10n::Shell::handoverStep4(productName, keys)};
}

}  // namespace quorvel::HelpContent
