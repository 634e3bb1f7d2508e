/*
 * Reads placeholders in wordings through one shared tokenizer with two users of different
 * strictness. One lists the placeholders and refuses a malformed pattern; the other fills them in
 * and copies whatever it cannot read, so it returns a text for any pattern.
 */
#include "ProductUI/Models/Texts/TextPattern.h"

#include <optional>

#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel::TextPattern {

namespace {

struct Token {
  // Bytes of the pattern the token covers.
  std::size_t length = 0;
  // Set for "%%".
  bool literalPercent = false;
  // One-based position for "%n$...", zero for an ordered placeholder.
  std::size_t position = 0;
  PlaceholderType type = PlaceholderType::text;
};

// The token that begins with the "%" at `start`, if it is one.
std::optional<Token> tokenAt(std::string_view pattern, std::size_t start) {
  std::size_t index = start + 1;
  if (index < pattern.size() && pattern[index] == '%') return Token{2, true, 0, PlaceholderType::text};
  std::size_t position = 0;
  const std::size_t digitsStart = index;
  // Three digits at most keep the position below 1000; in "%1234$@" the fourth digit stands where
  // "$" is required, so it is no placeholder.
  while (index < pattern.size() && pattern[index] >= '0' && pattern[index] <= '9' && index - digitsStart < 3) {
    position = position * 10 + static_cast<std::size_t>(pattern[index] - '0');
    ++index;
  }
  if (index > digitsStart) {
    // Position zero is refused because zero in a token means an ordered placeholder. Digits
    // without "$" are refused too, so widths like "%5lld" are not supported.
    if (position == 0 || index >= pattern.size() || pattern[index] != '$') return std::nullopt;
    ++index;
  }
  const std::string_view rest = pattern.substr(index);
  if (rest.starts_with("@")) return Token{index + 1 - start, false, position, PlaceholderType::text};
  // The length counts from the "%": for "%2$lld" at the start, index is 3 and the length 6.
  if (rest.starts_with("lld")) return Token{index + 3 - start, false, position, PlaceholderType::integer};
  return std::nullopt;
}

// Copies valid scalars byte for byte, so only malformed parts of an argument change.
void appendValidUtf8(std::string& out, std::string_view text) {
  for (const auto& scalar : UnicodeText::scalars(text)) {
    if (scalar.value == UnicodeText::malformed) {
      out += "\xEF\xBF\xBD";
    } else {
      out += scalar.bytes;
    }
  }
}

}  // namespace

Expected<std::vector<Placeholder>, std::string> placeholders(std::string_view pattern) {
  std::vector<Placeholder> result;
  std::size_t next = 0;
  bool ordered = false;
  bool positional = false;
  for (std::size_t index = 0; index < pattern.size(); ++index) {
    if (pattern[index] != '%') continue;
    const auto token = tokenAt(pattern, index);
    if (!token) return unexpected("a \"%\" that starts no placeholder at byte " + std::to_string(index));
    // One less than the length, since the loop's own increment adds the last step.
    index += token->length - 1;
    if (token->literalPercent) continue;
    if (token->position == 0) {
      ordered = true;
      result.push_back({next++, token->type});
    } else {
      positional = true;
      // Positions are one-based in the pattern and zero-based in the result: "%2$lld" takes
      // argument 1.
      result.push_back({token->position - 1, token->type});
    }
  }
  // Checked after the whole pattern is read, so a stray "%" is reported before mixing is.
  if (ordered && positional) return unexpected(std::string("ordered and positional placeholders are mixed"));
  return result;
}

std::string filled(std::string_view pattern, const std::vector<TextArgument>& arguments) {
  std::string out;
  out.reserve(pattern.size() + 16);
  std::size_t next = 0;
  std::size_t index = 0;
  while (index < pattern.size()) {
    const std::size_t percent = pattern.find('%', index);
    if (percent == std::string_view::npos) {
      out += pattern.substr(index);
      break;
    }
    out += pattern.substr(index, percent - index);
    const auto token = tokenAt(pattern, percent);
    if (!token) {
      // Only the "%" is copied and reading resumes right behind it, so "100% sure" passes through
      // unchanged.
      out += '%';
      index = percent + 1;
      continue;
    }
    index = percent + token->length;
    if (token->literalPercent) {
      out += '%';
      continue;
    }
    // Only ordered placeholders advance the counter; "%1$@" can therefore appear twice and take
    // the same argument both times.
    const std::size_t argument = token->position == 0 ? next++ : token->position - 1;
    if (argument >= arguments.size()) continue;
    // The argument's own type decides how it is written, not the placeholder's: an integer given
    // to "%@" still prints as a number.
    if (const auto* text = std::get_if<std::string>(&arguments[argument])) {
      appendValidUtf8(out, *text);
    } else {
      out += std::to_string(std::get<std::int64_t>(arguments[argument]));
    }
  }
  return out;
}

}  // namespace quorvel::TextPattern
