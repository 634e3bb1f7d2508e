#pragma once
// Locales of the interface's texts, named by ICU locale names ("en_US", "de", "sr_Latn_RS").
#include <string>
#include <vector>

namespace quorvel::TextLocale {

// ICU's default locale, which follows the environment (LC_ALL, LC_MESSAGES, LANG) unless set.
std::string current();

// The tables' locales to look in, most specific first: the full locale, its language and script, its
// language, then "en". An unknown or empty locale reads English.
const std::vector<std::string>& fallbacks(const std::string& locale);

}  // namespace quorvel::TextLocale
