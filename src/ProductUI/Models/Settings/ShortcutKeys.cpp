/*
 * Builds a shortcut from a list of modifiers or from a key combination and renders it as glyphs.
 * Both public routes first bring the modifiers into declared order without repeats, then hand them
 * to the private constructor, which stores them unchanged. Equality and the hash compare the
 * modifiers in sequence, so they rely on that order.
 */
#include "ProductUI/Models/Settings/ShortcutKeys.h"

#include <algorithm>
#include <utility>

#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "QuorvelCore/HashCombine.h"

namespace quorvel {
namespace {

using Modifier = ShortcutKeys::Modifier;

// Walks the fixed list rather than the given one, which sorts and drops repeats in one pass:
// {shift, control, shift} becomes control, shift.
std::vector<Modifier> inDeclaredOrder(std::initializer_list<Modifier> given) {
  std::vector<Modifier> ordered;
  for (const Modifier modifier : ShortcutKeys::allModifiers) {
    if (std::ranges::find(given, modifier) != given.end()) ordered.push_back(modifier);
  }
  return ordered;
}

// The table's rows follow the order of allModifiers; reordering them would make shortcuts built
// from combinations unequal to the same ones built from lists.
std::vector<Modifier> combinationModifiers(KeyCombination::Modifiers flags) {
  using Flags = KeyCombination::Modifiers;
  const std::pair<Modifier, Flags> flagOf[] = {
      {Modifier::control, Flags::control},
      {Modifier::option, Flags::option},
      {Modifier::shift, Flags::shift},
      {Modifier::command, Flags::command},
  };
  std::vector<Modifier> ordered;
  for (const auto& [modifier, flag] : flagOf) {
    if (flags.contains(flag)) ordered.push_back(modifier);
  }
  return ordered;
}

}  // namespace

const ShortcutKeys ShortcutKeys::systemScreenshotTool({Modifier::control, Modifier::shift}, "Print");

std::string_view ShortcutKeys::symbol(Modifier modifier) {
  switch (modifier) {
    case Modifier::control:
      return "⌃";
    case Modifier::option:
      return "⌥";
    case Modifier::shift:
      return "⇧";
    case Modifier::command:
      return "⌘";
  }
  return {};
}

// Neither sorts nor removes repeats: callers pass modifiers already in order.
ShortcutKeys::ShortcutKeys(std::vector<Modifier> modifiers, std::string key)
    : modifiers_(std::move(modifiers)), key_(std::move(key)) {}

ShortcutKeys::ShortcutKeys(std::initializer_list<Modifier> modifiers, std::string key)
    : ShortcutKeys(inDeclaredOrder(modifiers), std::move(key)) {}

ShortcutKeys::ShortcutKeys(const KeyCombination& combination, std::string key)
    : ShortcutKeys(combinationModifiers(combination.modifiers), std::move(key)) {}

// The name is stored as a finished string, so the label keeps the wording it had at construction.
ShortcutKeys::ShortcutKeys(const KeyCombination& combination, const KeyName& name)
    : ShortcutKeys(combination, L10n::Capture::keyName(name)) {}

std::vector<std::string> ShortcutKeys::caps() const {
  std::vector<std::string> caps;
  for (const Modifier modifier : modifiers_) caps.emplace_back(symbol(modifier));
  caps.push_back(key_);
  return caps;
}

std::string ShortcutKeys::text() const {
  std::string text;
  for (const auto& cap : caps()) text += cap;
  return text;
}

}  // namespace quorvel

std::size_t std::hash<quorvel::ShortcutKeys>::operator()(const quorvel::ShortcutKeys& keys) const noexcept {
  // Uses the same two fields as operator==, so equal shortcuts hash alike.
  std::size_t seed = keys.modifiers().size();
  for (const auto modifier : keys.modifiers()) quorvel::hashCombine(seed, static_cast<std::size_t>(modifier));
  quorvel::hashCombine(seed, std::hash<std::string>{}(keys.key()));
  return seed;
}
