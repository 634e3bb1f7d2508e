#pragma once
// The help's word search: one entry per topic holding its title and the worded text of its whole page,
// folded so that letter case, diacritics and full or half width do not matter in any language. A query
// finds a topic when each of its words lies somewhere in the folded page, inside a longer word too, in
// any order; topics whose title holds every word come first. Licence texts are never searched, only
// each package's line; a shortcut is found by its glyphs, its key caps and its words.
#include <string>
#include <string_view>
#include <vector>

#include "ProductUI/Models/Help/HelpFacts.h"
#include "ProductUI/Models/Help/HelpTopic.h"

namespace quorvel {

struct HelpSearchEntry {
  HelpTopic topic = HelpTopic::shots;
  // Worded in the current locale when the entry was made.
  std::string title;
  // The folded title, one space and the page's text.
  std::string folded;
  std::string foldedTitle;

  static HelpSearchEntry make(HelpTopic topic, std::string title, std::string_view text);

  bool operator==(const HelpSearchEntry&) const = default;
};

namespace HelpSearch {

// One entry per topic, in topic order.
std::vector<HelpSearchEntry> index(const HelpFacts& facts);
// The query folded and split at white space; none for a blank query.
std::vector<std::string> words(std::string_view query);
// Every topic, in order, for a query without words; else the matches, title matches first, each group in
// topic order.
std::vector<HelpTopic> topics(std::string_view query, const std::vector<HelpSearchEntry>& entries);

}  // namespace HelpSearch

}  // namespace quorvel
