/*
 * Builds one folded text per topic from the same blocks the help page shows, then matches queries
 * against it. Query and entries go through the same folding, which is what makes a plain substring
 * comparison enough. The index is a snapshot: when the facts change it has to be built again.
 */
#include "ProductUI/Models/Help/HelpSearch.h"

#include <algorithm>
#include <utility>

#include "ProductUI/Models/Help/HelpContent.h"
#include "ProductUI/Models/Settings/ShellTexts.h"
#include "QuorvelCore/Text/TextChecks.h"

namespace quorvel {
namespace {

// Words each block as the reader would see it; a shortcut adds its keys in three spellings, so
// that any of them finds it.
void appendWorded(std::vector<std::string>& texts, const HelpBlock& block) {
  switch (block.kind) {
    case HelpBlock::Kind::paragraph:
    case HelpBlock::Kind::heading:
    case HelpBlock::Kind::label:
      texts.push_back(block.text.resolved());
      return;
    case HelpBlock::Kind::steps:
      for (const LocalizedText& step : block.steps) texts.push_back(step.resolved());
      return;
    case HelpBlock::Kind::shortcut:
      texts.push_back(block.text.resolved());
      if (block.keys) {
        texts.push_back(block.keys->text());
        texts.push_back(L10n::Shell::keyCaps(*block.keys));
        texts.push_back(L10n::Shell::spoken(*block.keys));
      }
      return;
    case HelpBlock::Kind::licence:
      // Relies on a licence block carrying its record, as HelpBlock::licence() makes it.
      texts.push_back(HelpContent::line(*block.acknowledgement).resolved());
      return;
  }
}

// Words match anywhere and in any order, even inside a longer word: "cut" is found in "shortcut".
// An empty list of words matches everything.
bool holdsEvery(const std::string& folded, const std::vector<std::string>& words) {
  return std::ranges::all_of(words, [&folded](const std::string& word) {
    return folded.find(word) != std::string::npos;
  });
}

}  // namespace

HelpSearchEntry HelpSearchEntry::make(HelpTopic topic, std::string title, std::string_view text) {
  std::string foldedTitle = SeamText::folded(title);
  // The title is part of the page text, so a query with one word in the title and another in the
  // page still matches.
  std::string folded = SeamText::folded(title + " " + std::string(text));
  return {topic, std::move(title), std::move(folded), std::move(foldedTitle)};
}

std::vector<HelpSearchEntry> HelpSearch::index(const HelpFacts& facts) {
  std::vector<HelpSearchEntry> entries;
  for (const HelpTopic topic : allHelpTopics) {
    std::vector<std::string> texts;
    for (const HelpBlock& block : HelpContent::blocks(topic, facts)) appendWorded(texts, block);
    std::string page;
    for (const std::string& text : texts) {
      if (!page.empty()) page += ' ';
      page += text;
    }
    entries.push_back(HelpSearchEntry::make(topic, HelpContent::title(topic).resolved(), page));
  }
  return entries;
}

// Folding leaves each run of white space one space and none at the ends.
std::vector<std::string> HelpSearch::words(std::string_view query) {
  const std::string folded = SeamText::folded(query);
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < folded.size()) {
    // For "ab cd" the first space is at 2, giving "ab" and a new start at 3; then none is found,
    // the end becomes 5 and "cd" is the last word.
    const std::size_t end = std::min(folded.find(' ', start), folded.size());
    words.push_back(folded.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// Ranks by two lists instead of scores: title matches go ahead of page matches, each in the order
// of the entries. A query without words returns every topic in that order.
std::vector<HelpTopic> HelpSearch::topics(std::string_view query, const std::vector<HelpSearchEntry>& entries) {
  const std::vector<std::string> queryWords = words(query);
  std::vector<HelpTopic> titleMatches;
  std::vector<HelpTopic> pageMatches;
  for (const HelpSearchEntry& entry : entries) {
    if (queryWords.empty() || holdsEvery(entry.foldedTitle, queryWords)) {
      titleMatches.push_back(entry.topic);
    } else if (holdsEvery(entry.folded, queryWords)) {
      pageMatches.push_back(entry.topic);
    }
  }
  titleMatches.insert(titleMatches.end(), pageMatches.begin(), pageMatches.end());
  return titleMatches;
}

}  // namespace quorvel
