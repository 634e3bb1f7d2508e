/*
 * Parses a pattern by recursive descent in one pass from left to right. parsePattern splits the
 * top level at "/" into components; parsePlaceholder reads one placeholder and hands what follows
 * a "|" to parseFallback, which calls parsePlaceholder again for nested ones. They share the
 * reading position next_ and the count of open placeholders depth_. An error returns at once and
 * leaves both as they stand, so each pattern gets a new Parser.
 */
#include "Library/TemplateParser.h"
#include "QuorvelCore/Text/GraphemeText.h"

#include <cstddef>
#include <optional>
#include <string>

#include "Library/FileNameTemplate.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel::TemplateParser {
namespace {

using Nodes = std::vector<TemplateNode>;

// Walks the pattern character by character (extended grapheme clusters), so that offsets match
// what a person counts and a brace that carries a combining mark is ordinary text.
class Parser {
 public:
  explicit Parser(std::string_view pattern) : characters_(GraphemeText::characters(pattern)) {}

  Expected<std::vector<Nodes>, TemplateError> parsePattern() {
    if (characters_.empty()) return unexpected(TemplateError::emptyTemplate());
    std::vector<Nodes> finished;
    Nodes current;
    std::string pending;
    while (!atEnd()) {
      if (at("/")) {
        flush(pending, current);
        // Nothing stands before this "/": it leads the pattern or follows another one. "a//b"
        // fails with offset 2, the second slash.
        if (current.empty()) return unexpected(TemplateError::emptyPathComponent(next_));
        finished.push_back(std::move(current));
        current.clear();
        ++next_;
      } else if (atPair("{")) {
        // The doubled brace has to be tested before the single one. "{{{title}" therefore gives
        // the literal "{" and then a title field.
        pending += '{';
        next_ += 2;
      } else if (at("{")) {
        flush(pending, current);
        auto node = parsePlaceholder();
        if (!node) return unexpected(node.error());
        current.push_back(std::move(*node));
      } else if (atPair("}")) {
        pending += '}';
        next_ += 2;
      } else if (at("}")) {
        return unexpected(TemplateError::unmatchedClosingBrace(next_));
      } else {
        pending += characters_[next_++];
      }
    }
    flush(pending, current);
    // The pattern is not empty, so an empty last component means it ends with "/"; "a/" reports
    // offset 2.
    if (current.empty()) return unexpected(TemplateError::emptyPathComponent(characters_.size()));
    finished.push_back(std::move(current));
    return finished;
  }

 private:
  bool atEnd() const { return next_ >= characters_.size(); }
  bool at(std::string_view character) const { return !atEnd() && characters_[next_] == character; }
  bool atPair(std::string_view character) const {
    return next_ + 1 < characters_.size() && characters_[next_] == character && characters_[next_ + 1] == character;
  }

  static void flush(std::string& pending, Nodes& nodes) {
    // Empty text adds no node, which lets current.empty() stand for an empty component.
    if (pending.empty()) return;
    nodes.push_back(TemplateNode::literal(std::move(pending)));
    // A moved-from string has no specified content, so it is cleared before more text is added.
    pending.clear();
  }

  // Reads up to one of `stops`; answers none when "{", "/" or the end comes first.
  std::optional<std::string> readUntil(std::initializer_list<std::string_view> stops) {
    std::string text;
    // The stop character is left unread for the caller to examine. A "{" or "/" cannot be part of
    // a name or format, so "{title/x}" counts as an unclosed placeholder.
    while (!atEnd() && !at("{") && !at("/")) {
      for (std::string_view stop : stops) {
        if (at(stop)) return text;
      }
      text += characters_[next_++];
    }
    return std::nullopt;
  }

  Expected<TemplateNode, TemplateError> parsePlaceholder() {
    const std::size_t opening = next_;
    // depth_ holds the placeholders already open around this one. It goes down again only on
    // success, since a failure ends the whole parse.
    if (depth_ == FileNameTemplate::maximumNesting) return unexpected(TemplateError::nestingTooDeep(opening));
    ++depth_;
    ++next_;

    const std::optional<std::string> name = readUntil({":", "|", "}"});
    if (!name) return unexpected(TemplateError::unterminatedPlaceholder(opening));
    if (name->empty()) return unexpected(TemplateError::emptyPlaceholder(opening));
    const std::optional<TemplateField> field = templateFieldFromString(*name);
    if (!field) return unexpected(TemplateError::unknownField(*name, opening));

    std::optional<int> padWidth;
    if (at(":")) {
      const std::size_t colon = next_++;
      const std::optional<std::string> format = readUntil({"|", "}"});
      if (!format) return unexpected(TemplateError::unterminatedPlaceholder(opening));
      // Checked before the digits, so "{title:x}" is reported as a format on a text field, at
      // offset 6, and not as an invalid format.
      if (!isNumeric(*field)) return unexpected(TemplateError::formatOnTextField(*name, colon));
      // Exactly "0" and one digit from 1 to 9: "02" gives width 2, while "2", "00" and "002" are
      // refused.
      if (format->size() != 2 || (*format)[0] != '0' || (*format)[1] < '1' || (*format)[1] > '9') {
        return unexpected(TemplateError::invalidFormat(*format, colon));
      }
      padWidth = (*format)[1] - '0';
    }

    std::optional<Nodes> fallback;
    if (at("|")) {
      ++next_;
      auto parsed = parseFallback(opening);
      if (!parsed) return unexpected(parsed.error());
      fallback = std::move(*parsed);
    }

    // parseFallback stops in front of the "}" too, so the brace is consumed here with or without a
    // fallback.
    if (!at("}")) return unexpected(TemplateError::unterminatedPlaceholder(opening));
    ++next_;
    --depth_;
    return TemplateNode::field(*field, padWidth, std::move(fallback));
  }

  // Inside a fallback "}}" is no escape: the first "}" ends the fallback and closes its placeholder.
  Expected<Nodes, TemplateError> parseFallback(std::size_t opening) {
    Nodes nodes;
    std::string pending;
    while (!atEnd()) {
      // In "{artist|{album}}" the inner placeholder takes the first "}" and this test meets the
      // second, which belongs to artist. Reading "}}" as an escape would break such nesting.
      // "{year|}" returns an empty list.
      if (at("}")) {
        flush(pending, nodes);
        return nodes;
      }
      if (atPair("{")) {
        pending += '{';
        next_ += 2;
      } else if (at("{")) {
        flush(pending, nodes);
        auto node = parsePlaceholder();
        if (!node) return unexpected(node.error());
        nodes.push_back(std::move(*node));
      } else if (at("/")) {
        return unexpected(TemplateError::separatorInFallback(next_));
      } else {
        pending += characters_[next_++];
      }
    }
    return unexpected(TemplateError::unterminatedPlaceholder(opening));
  }

  std::vector<std::string_view> characters_;
  std::size_t next_ = 0;
  int depth_ = 0;
};

}  // namespace

Expected<std::vector<Nodes>, TemplateError> components(std::string_view pattern) {
  return Parser(pattern).parsePattern();
}

}  // namespace quorvel::TemplateParser
