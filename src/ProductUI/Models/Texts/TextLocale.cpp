/*
 * Supplies the current locale and the order in which table locales are tried. The order is worked
 * out once per locale and thread, then served from a map.
 */
#include "ProductUI/Models/Texts/TextLocale.h"

#include <unicode/locid.h>

#include <algorithm>
#include <map>

namespace quorvel::TextLocale {

// The base name leaves out keywords, such as a collation, that follow an "@".
std::string current() { return icu::Locale::getDefault().getBaseName(); }

namespace {

std::vector<std::string> parsedFallbacks(const std::string& locale) {
  const icu::Locale parsed(locale.c_str());
  std::vector<std::string> result;
  const auto add = [&result](std::string name) {
    // Skipping duplicates keeps "en_US" at "en_US", "en", while "sr_Latn_RS" gives "sr_Latn_RS",
    // "sr_Latn", "sr", "en".
    if (!name.empty() && std::find(result.begin(), result.end(), name) == result.end()) result.push_back(name);
  };
  if (!parsed.isBogus()) {
    add(parsed.getBaseName());
    const std::string language = parsed.getLanguage();
    if (!language.empty() && parsed.getScript()[0] != '\0') add(language + "_" + parsed.getScript());
    add(language);
  }
  add("en");
  return result;
}

}  // namespace

// Every text resolved asks for these, and a locale is parsed far more slowly than it is looked up.
const std::vector<std::string>& fallbacks(const std::string& locale) {
  // Being per thread, the map needs no lock. Entries are never erased and map nodes do not move,
  // so the returned reference lasts as long as the thread.
  thread_local std::map<std::string, std::vector<std::string>, std::less<>> known;
  auto found = known.find(locale);
  if (found == known.end()) found = known.emplace(locale, parsedFallbacks(locale)).first;
  return found->second;
}

}  // namespace quorvel::TextLocale
