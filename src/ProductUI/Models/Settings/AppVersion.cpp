/*
 * Reads the version and build texts from the info dictionary; a value that is missing, not a
 * string or only white space counts as absent.
 */
#include "ProductUI/Models/Settings/AppVersion.h"

#include <variant>

#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel {
namespace {

std::optional<std::string> infoText(const ProductIdentity::InfoDictionary& info, std::string_view key) {
  const auto found = info.find(key);
  if (found == info.end()) return std::nullopt;
  const auto* text = std::get_if<std::string>(&found->second);
  if (!text) return std::nullopt;
  const auto value = UnicodeText::trimmed(*text, &UnicodeText::isWhiteSpace);
  if (value.empty()) return std::nullopt;
  return std::string(value);
}

}  // namespace

AppVersion AppVersion::fromInfo(const ProductIdentity::InfoDictionary& info) {
  const auto shortValue = infoText(info, "Version");
  const auto longValue = infoText(info, "Build");
  // A build without a version moves to the first place. Version 1.2 with build 345 gives both,
  // while 1.2 with build 1.2 gives 1.2 once.
  if (!shortValue) return {longValue, std::nullopt};
  if (longValue == shortValue) return {shortValue, std::nullopt};
  return {shortValue, longValue};
}

}  // namespace quorvel
