/*
 * Translates between locale identifiers and readable names through ICU. Identifiers are read as
 * BCP 47 tags first and as ICU names second, and failures end in a usable string: "und" for the
 * current locale, the identifier itself for a name.
 */
#include "ProductUI/Models/Texts/LocaleNames.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "ProductUI/Models/Texts/TextLocale.h"

namespace quorvel::LocaleNames {

namespace {

icu::Locale parsed(const std::string& identifier) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(identifier, status);
  // A tag can parse without error and still leave no language, so that case also gets the second
  // reading.
  if (U_FAILURE(status) || locale.isBogus() || locale.getLanguage()[0] == '\0') return icu::Locale(identifier.c_str());
  return locale;
}

}  // namespace

std::string currentIdentifier() {
  UErrorCode status = U_ZERO_ERROR;
  std::string tag = icu::Locale(TextLocale::current().c_str()).toLanguageTag<std::string>(status);
  return U_SUCCESS(status) ? tag : std::string("und");
}

std::string displayName(const std::string& identifier, const std::string& displayLocale) {
  const icu::Locale locale = parsed(identifier);
  const icu::Locale shownIn(displayLocale.c_str());
  if (locale.isBogus() || locale.getLanguage()[0] == '\0') return identifier;
  // ICU answers a language it has no name for with its code.
  icu::UnicodeString language;
  locale.getDisplayLanguage(shownIn, language);
  // The language is checked alone because the full name may still contain a translated region,
  // which would hide that the language has no name.
  if (language == icu::UnicodeString::fromUTF8(locale.getLanguage())) return identifier;
  icu::UnicodeString name;
  locale.getDisplayName(shownIn, name);
  std::string result;
  name.toUTF8String(result);
  return result;
}

}  // namespace quorvel::LocaleNames
