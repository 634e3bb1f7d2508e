/*
 * Asks ICU to detect the host's zone on each call, instead of taking ICU's cached default, and
 * returns its identifier.
 */
#include "ProductUI/Models/Texts/Calendar.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

namespace quorvel {

Calendar Calendar::current() {
  const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
  icu::UnicodeString identifier;
  zone->getID(identifier);
  std::string text;
  identifier.toUTF8String(text);
  return {text};
}

}  // namespace quorvel
