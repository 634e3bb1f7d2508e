#pragma once
// Names of languages and locales as a person reads them, by ICU.
#include <string>

namespace quorvel::LocaleNames {

// The BCP 47 identifier of the current locale ("en-US").
std::string currentIdentifier();

// The name of the locale `identifier` (BCP 47 or ICU form) worded in `displayLocale`: "German
// (Switzerland)". An identifier whose language ICU cannot name comes back unchanged.
std::string displayName(const std::string& identifier, const std::string& displayLocale);

}  // namespace quorvel::LocaleNames
