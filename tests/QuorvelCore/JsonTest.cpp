/*
 * Pins down how Json writes nlohmann values as text, parses text back and converts single values
 * to C++ types. The dump tests compare output byte for byte, the parse tests check which texts are
 * turned away and with which error kind, and the read tests check that a value converts only from
 * a fitting type and within range. Failures come back as values: dump and parse give a result to
 * test before use, with a kind in its error, while the read functions give an empty optional. The
 * tests share no state.
 */
#include "QuorvelCore/Json/Json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using nlohmann::json;

TEST(Json, DumpIsCompactWithSortedKeysAndKeepsNonAsciiText) {
  // nlohmann takes a braced list for an object when its elements are pairs led by a string. Its
  // default object is a sorted map, so the keys given as zeta, alpha, text, d come out as alpha,
  // d, text, zeta.
  const json value = {{"zeta", 1}, {"alpha", {{"b", true}, {"a", nullptr}}}, {"text", "Café/α \"q\""}, {"d", 2.5}};
  EXPECT_EQ(Json::dump(value), R"({"alpha":{"a":null,"b":true},"d":2.5,"text":"Café/α \"q\"","zeta":1})");
  // {1, 2} stays an array, because its elements are not pairs led by a string. The empty array
  // stays on one line even in pretty form.
  EXPECT_EQ(Json::dump(json{{"b", json::array()}, {"a", {1, 2}}}, {.pretty = true}),
            "{\n  \"a\": [\n    1,\n    2\n  ],\n  \"b\": []\n}");
}

TEST(Json, EscapesSlashesOnlyInsideStrings) {
  // The backslash right before a slash must stay an escape of its own: "a\" then "/b".
  const json value = {{"url/key", "file:///tmp/a b"}, {"odd", "a\\/b"}, {"quote", "\"/\""}};
  const auto text = Json::dump(value, {.escapeSlashes = true});
  ASSERT_TRUE(text);
  // The value a\/b holds one backslash. It is written as two, and the slash then gets one of its
  // own, which makes three in a row. The slash in the key url/key is escaped as well, since keys
  // are strings too.
  EXPECT_EQ(*text, R"({"odd":"a\\\/b","quote":"\"\/\"","url\/key":"file:\/\/\/tmp\/a b"})");
  // In JSON \/ and / stand for the same character, so the escaped text reads back as the value it
  // came from.
  EXPECT_EQ(Json::parse(*text), value);
  EXPECT_EQ(Json::dump(value), R"({"odd":"a\\/b","quote":"\"/\"","url/key":"file:///tmp/a b"})");
}

TEST(Json, NumbersWithAFractionComeOutWithTheFewestDigitsThatReadBack) {
  struct Case {
    double number;
    const char* text;
  };
  // The cases lie on both sides of each change of notation: 123456789012345.6 is written out but
  // 1e15 takes an exponent, and 0.0001 is written out but 0.00001234 becomes 1.234e-05. 12.0 keeps
  // its .0, so that it reads back as a floating number, and -0.0 keeps its sign. The last two are
  // the smallest positive and the largest finite double.
  const std::vector<Case> cases = {
      {794293567.861157, "794293567.861157"},
      {794293567.3503458, "794293567.3503458"},
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {12.0, "12.0"},
      {-0.0, "-0.0"},
      {123456789012345.6, "123456789012345.6"},
      {1e15, "1e+15"},
      {-1.5e15, "-1.5e+15"},
      {0.0001, "0.0001"},
      {0.00001234, "1.234e-05"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
  };
  for (const Case& testCase : cases) {
    // Braces around a single number build an array of one element, hence the brackets in the
    // expected text.
    EXPECT_EQ(Json::dump(json{testCase.number}), std::string("[") + testCase.text + "]") << testCase.text;
  }
  // Integers, texts and keys that look like numbers keep their bytes.
  const json mixed = {{"1.50", "2.50e+01 -0.0"}, {"n", {-7, 18446744073709551615U, 0.30000000000000004}}};
  // 18446744073709551615 is the largest unsigned 64-bit integer and would be rounded on its way
  // through a double. 0.30000000000000004 needs all 17 digits, as fewer would read back as a
  // neighbouring double.
  EXPECT_EQ(Json::dump(mixed, {.pretty = true}),
            "{\n  \"1.50\": \"2.50e+01 -0.0\",\n  \"n\": [\n    -7,\n    18446744073709551615,\n"
            "    0.30000000000000004\n  ]\n}");
}

TEST(Json, DumpRefusesWhatItCannotWriteFaithfully) {
  for (const double number : {std::nan(""), std::numeric_limits<double>::infinity(), -HUGE_VAL}) {
    // The number sits in a list two objects deep, so a check of the top value alone would miss it.
    const json nested = {{"outer", {{"list", {1, number}}}}};
    auto text = Json::dump(nested);
    ASSERT_FALSE(text) << *text;
    EXPECT_EQ(text.error().kind, Json::Error::Kind::nonFiniteNumber);
  }
  // The byte 0xFF occurs nowhere in valid UTF-8.
  auto text = Json::dump(json{{"name", std::string("bad \xFF byte")}});
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error().kind, Json::Error::Kind::invalidText);
  EXPECT_EQ(text.error().reason(), "A text that is not valid UTF-8 cannot be written as JSON.");
}

TEST(Json, ParseRefusesMalformedAndTooDeepTexts) {
  // Numbers beyond a double's range included: the reader could not hold them.
  for (const std::string text :
       {"", "{", "{\"a\":1} x", "[1,]", "{'a':1}", "NaN", "\"\xFF\"", "1e999", "-1e999", "{\"a\":[1E400]}"}) {
    auto value = Json::parse(text);
    ASSERT_FALSE(value) << text;
    EXPECT_EQ(value.error().kind, Json::Error::Kind::malformed) << text;
    // The wording of the detail is left open; it just has to say something.
    EXPECT_FALSE(value.error().detail.empty());
  }

  // A depth of 2 gives [[]], so the texts are well formed and depth alone can be the reason to
  // refuse one.
  const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // The limit is inclusive: exactly maxDepth levels still parse.
  EXPECT_TRUE(Json::parse(nested(Json::maxDepth)));
  auto deep = Json::parse(nested(100'000));
  ASSERT_FALSE(deep);
  EXPECT_EQ(deep.error().kind, Json::Error::Kind::tooDeep);
  // Brackets inside strings are text, not nesting.
  EXPECT_TRUE(Json::parse("[\"" + std::string(1000, '[') + "\\\"\"]"));
}

TEST(Json, IntegersAreReadStrictly) {
  EXPECT_EQ(Json::readInteger<int>(json::parse("42")), 42);
  EXPECT_EQ(Json::readInteger<int>(json::parse("-7")), -7);
  // 2.0 and 1e3 are parsed as floating numbers, and pass because they have no fraction and fit the
  // type.
  EXPECT_EQ(Json::readInteger<int>(json::parse("2.0")), 2);
  EXPECT_EQ(Json::readInteger<int>(json::parse("1e3")), 1000);
  EXPECT_EQ(Json::readInteger<std::int64_t>(json::parse("-9223372036854775808")), INT64_MIN);
  EXPECT_EQ(Json::readInteger<std::uint64_t>(json::parse("18446744073709551615")), UINT64_MAX);
  EXPECT_EQ(Json::readInteger<std::uint8_t>(json::parse("255")), 255);

  struct Refused {
    const char* text;
    const char* why;
  };
  // An int ends at 2147483647 and -2147483648, so the two integer range cases miss it by one.
  // Floating values need their range checked before the conversion, because casting a double that
  // does not fit an int is undefined behaviour.
  for (const auto& [text, why] : std::vector<Refused>{{"1.5", "fraction"},
                                                      {"true", "bool"},
                                                      {"\"1\"", "text"},
                                                      {"null", "null"},
                                                      {"[1]", "array"},
                                                      {"2147483648", "past int"},
                                                      {"-2147483649", "below int"},
                                                      {"2147483648.0", "past int as float"},
                                                      {"1e300", "huge float"}}) {
    EXPECT_EQ(Json::readInteger<int>(json::parse(text)), std::nullopt) << why;
  }
  // A plain cast would wrap here, -1 to the largest unsigned value and 256 to 0.
  EXPECT_EQ(Json::readInteger<unsigned>(json::parse("-1")), std::nullopt);
  EXPECT_EQ(Json::readInteger<std::uint8_t>(json::parse("256")), std::nullopt);
  // 2^63 is the double nearest to INT64_MAX, and is already out of range.
  EXPECT_EQ(Json::readInteger<std::int64_t>(json::parse("9223372036854775807.0")), std::nullopt);
  // -2^63 is a power of two that a double holds exactly, and it is INT64_MIN itself, so the lower
  // end is in range where 2^63 is not.
  EXPECT_EQ(Json::readInteger<std::int64_t>(json::parse("-9223372036854775808.0")), INT64_MIN);
}

TEST(Json, TextsBooleansAndNumbersAreReadOnlyFromTheirOwnType) {
  EXPECT_EQ(Json::readText(json("a/b")), "a/b");
  EXPECT_EQ(Json::readText(json(1)), std::nullopt);
  EXPECT_EQ(Json::readText(json(nullptr)), std::nullopt);
  EXPECT_EQ(Json::readBool(json(false)), false);
  EXPECT_EQ(Json::readBool(json(0)), std::nullopt);
  EXPECT_EQ(Json::readBool(json("true")), std::nullopt);
  // An integer widens to a double, but a boolean or a text holding digits does not count as a
  // number.
  EXPECT_EQ(Json::readNumber(json(3)), 3.0);
  EXPECT_EQ(Json::readNumber(json(-0.25)), -0.25);
  EXPECT_EQ(Json::readNumber(json(true)), std::nullopt);
  EXPECT_EQ(Json::readNumber(json("3")), std::nullopt);
}

}  // namespace
}  // namespace quorvel
