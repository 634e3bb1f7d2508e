#pragma once
// A text of the interface before it is worded: key, table, locale and arguments. Getters make one; a
// view resolves it when it shows it, in the text's own locale. Two texts are equal when all four are.
#include <string>
#include <string_view>
#include <vector>

#include "ProductUI/Models/Texts/TextPattern.h"

namespace quorvel {

struct LocalizedText {
  // The fixed part followed, for each argument, by a blank and its placeholder ("%lld" or "%@").
  std::string key;
  std::string table;
  // An ICU locale name.
  std::string locale;
  std::vector<TextArgument> arguments;

  // In the current locale, the key built from its fixed part and the arguments' types.
  static LocalizedText make(std::string_view table, std::string_view fixedKey,
                            std::vector<TextArgument> arguments = {});

  // The same text in another locale.
  LocalizedText inLocale(std::string locale) const;

  // The wording of the first table that holds the key along the locale's fallbacks (English last),
  // its plural form chosen by the first integer argument, the arguments put in. A key no table holds
  // reads as the key itself with the arguments put in.
  std::string resolved() const;

  bool operator==(const LocalizedText&) const = default;
};

}  // namespace quorvel
