/*
 * Checks a constant table that pairs enum cases with raw texts or numbers, and the JSON reader
 * that looks values up in such a table. The two tables list the cases in opposite orders and leave
 * one out, which lets the tests tell table order from declaration order and see what an unlisted
 * case gives.
 */
#include "QuorvelCore/RawValueTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "QuorvelCore/Json/RawValueJson.h"

namespace quorvel {
namespace {

enum class Shade { light, dark, unset };

constexpr auto shadeTexts = rawValueTable<Shade>({{Shade::dark, "dark"}, {Shade::light, "Light"}});
constexpr auto shadeNumbers = rawValueTable<Shade, std::int64_t>({{Shade::light, 7}, {Shade::dark, -1}});

TEST(RawValueTable, ReadsBothWaysExactly) {
  // As a static_assert this also proves that the lookup works in a constant expression.
  static_assert(shadeTexts.raw(Shade::light) == "Light");
  EXPECT_EQ(shadeTexts.raw(Shade::dark), "dark");
  EXPECT_EQ(shadeTexts.value("Light"), Shade::light);
  EXPECT_EQ(shadeNumbers.raw(Shade::dark), -1);
  EXPECT_EQ(shadeNumbers.value(7), Shade::light);
  // Near misses in case, outer space and length: a text must match whole, with no trimming and no
  // prefix match.
  for (const char* other : {"light", "LIGHT", " dark", "dark ", "", "darker"}) {
    EXPECT_EQ(shadeTexts.value(other), std::nullopt) << other;
  }
  EXPECT_EQ(shadeNumbers.value(0), std::nullopt);
}

TEST(RawValueTable, ListsTheCasesInTableOrder) {
  EXPECT_EQ(shadeTexts.values(), (std::array{Shade::dark, Shade::light}));
}

TEST(RawValueTable, AValueOutsideTheTableReadsAsTheFirstCase) {
  EXPECT_EQ(shadeTexts.raw(Shade::unset), "dark");
  EXPECT_EQ(shadeNumbers.raw(Shade::unset), 7);
}

TEST(RawValueJson, ReadsTheRawTextAndRejectsAnythingElse) {
  EXPECT_EQ(RawValueJson::read(nlohmann::json("Light"), shadeTexts, "shade"), Shade::light);
  // The array holds a valid raw text but is not a string itself, so it is refused too.
  for (const nlohmann::json& other :
       {nlohmann::json("light"), nlohmann::json(0), nlohmann::json(nullptr), nlohmann::json::array({"dark"})}) {
    try {
      RawValueJson::read(other, shadeTexts, "shade");
      ADD_FAILURE() << other;
    } catch (const nlohmann::json::type_error& error) {
      // 302 is the JSON library's id for a wrong type; an unknown text is reported under it as
      // well.
      EXPECT_EQ(error.id, 302);
      EXPECT_NE(std::string(error.what()).find("unknown shade " + other.dump()), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace quorvel
