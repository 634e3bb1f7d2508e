#pragma once
// One element of a help page. Its texts stay unworded until a view shows them or the search indexes them.
#include <optional>
#include <utility>
#include <vector>

#include "ProductUI/Models/Settings/ShortcutKeys.h"
#include "ProductUI/Models/Texts/LocalizedText.h"
#include "QuorvelCore/Product/AcknowledgementRecord.h"

namespace quorvel {

struct HelpBlock {
  enum class Kind { paragraph, heading, label, steps, shortcut, licence };

  Kind kind = Kind::paragraph;
  // The paragraph's, heading's or label's text; the shortcut's name.
  LocalizedText text;
  // Numbered steps, in order.
  std::vector<LocalizedText> steps;
  // The shortcut's keys; none while no shortcut is registered.
  std::optional<ShortcutKeys> keys;
  // The licence's package.
  std::optional<Acknowledgement> acknowledgement;

  static HelpBlock paragraph(LocalizedText text) { return {Kind::paragraph, std::move(text), {}, {}, {}}; }
  static HelpBlock heading(LocalizedText text) { return {Kind::heading, std::move(text), {}, {}, {}}; }
  static HelpBlock label(LocalizedText text) { return {Kind::label, std::move(text), {}, {}, {}}; }
  static HelpBlock numberedSteps(std::vector<LocalizedText> steps) { return {Kind::steps, {}, std::move(steps), {}, {}}; }
  static HelpBlock shortcut(LocalizedText name, std::optional<ShortcutKeys> keys) {
    return {Kind::shortcut, std::move(name), {}, std::move(keys), {}};
  }
  static HelpBlock licence(Acknowledgement acknowledgement) {
    return {Kind::licence, {}, {}, {}, std::move(acknowledgement)};
  }

  bool operator==(const HelpBlock&) const = default;
};

}  // namespace quorvel
