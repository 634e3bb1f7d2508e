#include "QuorvelCore/Product/AcknowledgementRecord.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

Acknowledgement sampleAcknowledgement() {
  return Acknowledgement{.id = "fmt",
                         .name = "{fmt}",
                         .kind = Acknowledgement::Kind::library,
                         .licence = "MIT",
                         .source = "https://fmt.dev",
                         .appliesTo = {"logging", "texts"},
                         .text = "Permission is hereby granted"};
}

std::size_t hashOf(const Acknowledgement& acknowledgement) { return std::hash<Acknowledgement>{}(acknowledgement); }

TEST(Acknowledgement, KindRawValuesAreExactLowerCase) {
  ASSERT_EQ(Acknowledgement::allKinds.size(), 2u);
  EXPECT_EQ(Acknowledgement::allKinds[0], Acknowledgement::Kind::library);
  EXPECT_EQ(Acknowledgement::allKinds[1], Acknowledgement::Kind::model);
  for (const auto kind : Acknowledgement::allKinds) {
    EXPECT_EQ(Acknowledgement::kindFromRawValue(Acknowledgement::rawValue(kind)), kind);
  }
  EXPECT_EQ(Acknowledgement::rawValue(Acknowledgement::Kind::model), "model");
  for (const char* other : {"Library", "MODEL", " model", "", "models"}) {
    EXPECT_EQ(Acknowledgement::kindFromRawValue(other), std::nullopt) << other;
  }
}

TEST(Acknowledgement, VersionIsAbsentUnlessGiven) { EXPECT_EQ(sampleAcknowledgement().version, std::nullopt); }

TEST(Acknowledgement, EveryFieldTakesPartInEqualityAndHashing) {
  const auto original = sampleAcknowledgement();
  EXPECT_EQ(original, sampleAcknowledgement());
  EXPECT_EQ(hashOf(original), hashOf(sampleAcknowledgement()));

  std::vector<Acknowledgement> changed(8, original);
  changed[0].id = "fmtlib";
  changed[1].name = "fmt";
  changed[2].kind = Acknowledgement::Kind::model;
  changed[3].version = "10.0";
  changed[4].licence = "BSD";
  changed[5].source = "elsewhere";
  changed[6].appliesTo = {"texts", "logging"};
  changed[7].text = "";
  for (std::size_t i = 0; i < changed.size(); ++i) {
    EXPECT_NE(changed[i], original) << "field " << i;
    EXPECT_NE(hashOf(changed[i]), hashOf(original)) << "field " << i;
  }
}

TEST(Acknowledgement, AbsentAndEmptyVersionsDiffer) {
  auto withEmptyVersion = sampleAcknowledgement();
  withEmptyVersion.version = "";
  EXPECT_NE(withEmptyVersion, sampleAcknowledgement());
  EXPECT_NE(hashOf(withEmptyVersion), hashOf(sampleAcknowledgement()));
}

TEST(Acknowledgement, EntryBoundariesOfAppliesToMatterToTheHash) {
  auto joined = sampleAcknowledgement();
  joined.appliesTo = {"ab", "c"};
  auto moved = sampleAcknowledgement();
  moved.appliesTo = {"a", "bc"};
  EXPECT_NE(joined, moved);
  EXPECT_NE(hashOf(joined), hashOf(moved));
}

}  // namespace
}  // namespace quorvel
