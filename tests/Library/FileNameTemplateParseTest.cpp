/*
 * Checks how a file name pattern is parsed into path components, each a list of literal text and
 * field placeholders. A placeholder may have a padding width and a fallback, which is itself a
 * node list and can hold further placeholders. Parsing gives either a template or one error with a
 * character offset, and the error turns that offset into a sentence for the user. The field names
 * are covered too, since patterns, messages and JSON share their spelling.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Library/FileNameTemplate.h"

namespace quorvel {
namespace {

using Node = TemplateNode;

// On a parse error this records a failure with the reason and returns an empty list, so the
// caller's comparison fails too, without reading a value that is not there.
std::vector<std::vector<TemplateNode>> componentsOf(std::string_view pattern) {
  auto parsed = FileNameTemplate::parse(pattern);
  EXPECT_TRUE(parsed.has_value()) << pattern << ": " << (parsed ? "" : parsed.error().reason());
  return parsed ? parsed->components() : std::vector<std::vector<TemplateNode>>{};
}

TEST(FileNameTemplateParse, StandardTemplateIsTheParsedDefaultPattern) {
  const FileNameTemplate& standard = FileNameTemplate::standard();
  EXPECT_EQ(standard.pattern(), FileNameTemplate::defaultPattern);
  // The pattern is "{album_artist|{artist}}/{album}/{track:02} {title}". Its slashes make three
  // components, ":02" becomes the width 2, and the space between two placeholders is a literal
  // node of its own.
  const std::vector<std::vector<TemplateNode>> expected = {
      {Node::field(TemplateField::albumArtist, std::nullopt, std::vector{Node::field(TemplateField::artist)})},
      {Node::field(TemplateField::album)},
      {Node::field(TemplateField::track, 2), Node::literal(" "), Node::field(TemplateField::title)},
  };
  EXPECT_EQ(standard.components(), expected);
  EXPECT_EQ(standard.componentCount(), 3u);
  // Artist belongs to the set although it appears just inside a fallback.
  EXPECT_EQ(standard.fields(), (std::set{TemplateField::albumArtist, TemplateField::artist, TemplateField::album,
                                         TemplateField::track, TemplateField::title}));
  EXPECT_EQ(FileNameTemplate::parse(FileNameTemplate::defaultPattern), standard);
}

// In the genre case, "{{" gives a literal brace and "{year:04}" follows as a nested field. Of the
// four closing braces, the first ends year and the second ends genre; the last two form a literal
// "}" ahead of "b". Taking braces in pairs from the left would split them wrongly.
TEST(FileNameTemplateParse, LiteralsEscapesFormatsAndFallbacks) {
  EXPECT_EQ(componentsOf("{{x}}"), (std::vector<std::vector<Node>>{{Node::literal("{x}")}}));
  EXPECT_EQ(componentsOf("{track:05}"), (std::vector<std::vector<Node>>{{Node::field(TemplateField::track, 5)}}));
  // An empty fallback is a present but empty list, which is different from having no fallback at
  // all.
  EXPECT_EQ(componentsOf("{artist|}"),
            (std::vector<std::vector<Node>>{{Node::field(TemplateField::artist, std::nullopt, std::vector<Node>{})}}));
  // Inside a fallback "|" and ":" are text, "{{" is a brace, and the first "}" closes the placeholder.
  EXPECT_EQ(componentsOf("a{genre|x|y:{{{year:04}}}}b"),
            (std::vector<std::vector<Node>>{{
                Node::literal("a"),
                Node::field(TemplateField::genre, std::nullopt,
                            std::vector{Node::literal("x|y:{"), Node::field(TemplateField::year, 4)}),
                Node::literal("}b"),
            }}));
  // A brace that carries a combining mark is one character of ordinary text.
  EXPECT_EQ(componentsOf("{\u0301/x}\u0301"),
            (std::vector<std::vector<Node>>{{Node::literal("{\u0301")}, {Node::literal("x}\u0301")}}));

  // Fields are gathered at any depth and from all components: album sits two fallbacks deep, and
  // disc_count has an empty fallback.
  const auto nested = FileNameTemplate::parse("{title|{artist|{album}}}/{disc_count|}");
  ASSERT_TRUE(nested.has_value());
  EXPECT_EQ(nested->fields(),
            (std::set{TemplateField::title, TemplateField::artist, TemplateField::album, TemplateField::discCount}));
}

TEST(FileNameTemplateParse, EightNestedPlaceholdersParseAndANinthFails) {
  // Builds the given number of placeholders, each in the fallback of the one before, around a
  // single "x".
  auto nestedPattern = [](int depth) {
    std::string pattern;
    for (int i = 0; i < depth; ++i) pattern += "{title|";
    pattern += "x";
    for (int i = 0; i < depth; ++i) pattern += "}";
    return pattern;
  };
  EXPECT_TRUE(FileNameTemplate::parse(nestedPattern(8)).has_value());
  // Each "{title|" is 7 characters long, so the ninth placeholder starts at offset 8 * 7 = 56, and
  // the error points there and not at the outermost one.
  EXPECT_EQ(FileNameTemplate::parse(nestedPattern(9)).error(), TemplateError::nestingTooDeep(8 * 7));
}

struct ParseFailure {
  std::string pattern;
  TemplateError error;
};

// Offsets start at 0 and point at the cause: the opening brace for placeholder faults, the colon
// for format faults, the slash for a separator in a fallback. In "ab}}}" the braces at 2 and 3 are
// a literal pair, so the one at 4 is at fault. With "{artist|{title" the inner placeholder is
// reported, at 8. A missing closing brace comes ahead of a format fault, as "{title:02" shows. The
// flag and accented letter take 11 bytes in UTF-8 but count as 2 characters.
TEST(FileNameTemplateParse, ReportsTheFirstFaultAtItsCharacterOffset) {
  // A width is a 0 followed by one digit from 1 to 9, so "2", "00", "010" and "12" are all
  // refused. Field names match exactly, without trimming spaces or ignoring case. An empty
  // component at the end is reported at the pattern's length, 2 for "a/".
  const std::vector<ParseFailure> cases = {
      {"", TemplateError::emptyTemplate()},
      {"a/", TemplateError::emptyPathComponent(2)},
      {"/a", TemplateError::emptyPathComponent(0)},
      {"a//b", TemplateError::emptyPathComponent(2)},
      {"}", TemplateError::unmatchedClosingBrace(0)},
      {"ab}}}", TemplateError::unmatchedClosingBrace(4)},
      {"{", TemplateError::unterminatedPlaceholder(0)},
      {"{}", TemplateError::emptyPlaceholder(0)},
      {"{:02}", TemplateError::emptyPlaceholder(0)},
      {"{Title}", TemplateError::unknownField("Title", 0)},
      {"x{ title }", TemplateError::unknownField(" title ", 1)},
      {"{title:02}", TemplateError::formatOnTextField("title", 6)},
      {"{title:02", TemplateError::unterminatedPlaceholder(0)},
      {"{track:2}", TemplateError::invalidFormat("2", 6)},
      {"{track:00}", TemplateError::invalidFormat("00", 6)},
      {"{track:010}", TemplateError::invalidFormat("010", 6)},
      {"{track:0a}", TemplateError::invalidFormat("0a", 6)},
      {"{track:12}", TemplateError::invalidFormat("12", 6)},
      {"{track:}", TemplateError::invalidFormat("", 6)},
      {"{artist|a/b}", TemplateError::separatorInFallback(9)},
      {"{artist|x", TemplateError::unterminatedPlaceholder(0)},
      {"{artist|{title", TemplateError::unterminatedPlaceholder(8)},
      {"{artist/}", TemplateError::unterminatedPlaceholder(0)},
      {"{artist{title}}", TemplateError::unterminatedPlaceholder(0)},
      {"{artist:02|x}", TemplateError::formatOnTextField("artist", 7)},
      // Offsets count characters: a flag of two scalars and an accented letter are one each.
      {"\U0001F1E9\U0001F1EAe\u0301}", TemplateError::unmatchedClosingBrace(2)},
  };
  for (const auto& [pattern, error] : cases) {
    const auto parsed = FileNameTemplate::parse(pattern);
    // Must stop the test here, since reading the error of a successful parse is not allowed.
    ASSERT_FALSE(parsed.has_value()) << pattern;
    EXPECT_EQ(parsed.error(), error) << pattern << ": " << parsed.error().reason();
  }
}

TEST(TemplateError, ReasonsNameThePositionAndWhatToDo) {
  // Messages count positions from 1 while offsets count from 0, so offset 56 reads as position 57.
  // The full text is compared, so a new field or a changed nesting limit has to be reflected in
  // these sentences.
  const std::vector<std::pair<TemplateError, std::string>> cases = {
      {TemplateError::unterminatedPlaceholder(0),
       "The placeholder that starts at position 1 of the template is not closed with “}”."},
      {TemplateError::unmatchedClosingBrace(4),
       "The “}” at position 5 of the template does not close a placeholder. Write “}}” for a literal brace."},
      {TemplateError::emptyPlaceholder(2), "The placeholder at position 3 of the template has no field name."},
      {TemplateError::unknownField("Title", 0),
       "The template names an unknown field “Title” at position 1. Known fields: title, artist, album, "
       "album_artist, track, track_count, disc, disc_count, year, date, genre, source, recorded, time."},
      {TemplateError::formatOnTextField("title", 6),
       "The field “title” at position 7 is text, so it cannot have a number format; only track, track_count, "
       "disc, disc_count and year can be padded."},
      {TemplateError::invalidFormat("2", 6),
       "The number format “2” at position 7 is not supported; use :02 to pad to two digits (:01 to :09)."},
      {TemplateError::separatorInFallback(9),
       "The “/” at position 10 is inside a fallback; a fallback cannot create a folder."},
      {TemplateError::emptyPathComponent(2),
       "The template has an empty folder or file name at position 3; remove the extra “/”."},
      {TemplateError::nestingTooDeep(56),
       "The placeholder at position 57 is nested too deeply; use at most 8 placeholders inside each other."},
      {TemplateError::invalidExtension("a b"), "“a b” cannot be used as a file extension."},
      {TemplateError::emptyTemplate(),
       "The file name template is empty. Use for example “{album_artist|{artist}}/{album}/{track:02} {title}”."},
  };
  for (const auto& [error, reason] : cases) EXPECT_EQ(error.reason(), reason);
}

TEST(TemplateField, RawValuesNumericFieldsAndCoding) {
  ASSERT_EQ(allTemplateFields.size(), 14u);
  // Each field must survive the trip to text and back, or a pattern could not name it.
  for (TemplateField field : allTemplateFields) EXPECT_EQ(templateFieldFromString(toString(field)), field);
  EXPECT_EQ(templateFieldFromString("album_artist"), TemplateField::albumArtist);
  // The code's own spelling is not accepted, nor is a trailing space; the stored form is the one
  // with underscores.
  EXPECT_EQ(templateFieldFromString("albumArtist"), std::nullopt);
  EXPECT_EQ(templateFieldFromString("title "), std::nullopt);

  std::vector<TemplateField> numeric;
  for (TemplateField field : allTemplateFields) {
    if (isNumeric(field)) numeric.push_back(field);
  }
  // These are the fields that may take a padding width, in the order of the full field list.
  EXPECT_EQ(numeric, (std::vector{TemplateField::track, TemplateField::trackCount, TemplateField::disc,
                                  TemplateField::discCount, TemplateField::year}));

  EXPECT_EQ(nlohmann::json(TemplateField::trackCount).dump(), "\"track_count\"");
  EXPECT_EQ(nlohmann::json::parse("\"disc_count\"").get<TemplateField>(), TemplateField::discCount);
  // An unknown name throws when read from JSON, whereas the plain string lookup above returns
  // nothing.
  EXPECT_THROW((void)nlohmann::json::parse("\"Title\"").get<TemplateField>(), nlohmann::json::exception);
}

}  // namespace
}  // namespace quorvel
