/*
 * Builds the lookup key of a text from its arguments and later turns it into words. Resolving
 * walks the locale's fallbacks, takes the first table that has the key, picks a plural form and
 * fills in the arguments. Plural rules are shared by all threads behind a mutex.
 */
#include "ProductUI/Models/Texts/LocalizedText.h"

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "ProductUI/Models/Texts/TextLocale.h"
#include "ProductUI/Models/Texts/TextTables.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {

namespace {

// Plural rules by locale, made once each; PluralRules::select is safe to call from several threads.
const icu::PluralRules* pluralRules(const std::string& locale) {
  // The lock covers only the lookup. The returned pointer stays valid after it, because entries
  // are never erased and the rules sit on the heap.
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<icu::PluralRules>, std::less<>> rules;
  std::lock_guard lock(mutex);
  auto found = rules.find(locale);
  if (found == rules.end()) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::PluralRules> made(icu::PluralRules::forLocale(icu::Locale(locale.c_str()), status));
    // A failure is cached as null, which pluralCategory reads as "other".
    if (U_FAILURE(status)) made.reset();
    found = rules.emplace(locale, std::move(made)).first;
  }
  return found->second.get();
}

std::string pluralCategory(const std::string& locale, const std::vector<TextArgument>& arguments) {
  for (const auto& argument : arguments) {
    const auto* count = std::get_if<std::int64_t>(&argument);
    // Text arguments are skipped; the first integer alone decides, and later integers have no say
    // in the form.
    if (count == nullptr) continue;
    const auto* rules = pluralRules(locale);
    if (rules == nullptr) return "other";
    std::string category;
    // A double holds every count the interface shows exactly; beyond 2^53 every rule says "other".
    rules->select(static_cast<double>(*count)).toUTF8String(category);
    return category;
  }
  return "other";
}

const std::string& chosenForm(const TextTables::Wording& wording, const std::string& category) {
  if (wording.pluralForms.empty()) return wording.text;
  const auto form = wording.pluralForms.find(category);
  // Wordings with plural forms must include "other": it stands in for a category that has no form,
  // and at() throws without it.
  return form != wording.pluralForms.end() ? form->second : wording.pluralForms.at("other");
}

std::string placeholder(const TextArgument& argument) {
  return std::holds_alternative<std::int64_t>(argument) ? "%lld" : "%@";
}

}  // namespace

LocalizedText LocalizedText::make(std::string_view table, std::string_view fixedKey,
                                  std::vector<TextArgument> arguments) {
  std::string key(fixedKey);
  // With one integer argument, "library.search.more.many" becomes "library.search.more.many %lld",
  // so table keys must list the same types in the same order.
  for (const auto& argument : arguments) key += " " + placeholder(argument);
  return {std::move(key), std::string(table), TextLocale::current(), std::move(arguments)};
}

LocalizedText LocalizedText::inLocale(std::string newLocale) const {
  LocalizedText copy = *this;
  copy.locale = std::move(newLocale);
  return copy;
}

std::string LocalizedText::resolved() const {
  for (const auto& candidate : TextLocale::fallbacks(locale)) {
    const auto wording = TextTables::wording(table, candidate, key);
    if (!wording) continue;
    // The plural category follows the locale of the table that was found, not the one asked for. A
    // Polish text that falls back to English with a count of 3 needs the English "other", not the
    // Polish "few".
    return TextPattern::filled(chosenForm(*wording, pluralCategory(candidate, arguments)), arguments);
  }
  QuorvelCore::logger("ProductUI")->warn("no wording for {} in table {}", key, table);
  // The key carries its placeholders, so the fallback still shows the values:
  // "library.search.more.many 3".
  return TextPattern::filled(key, arguments);
}

}  // namespace quorvel
