// The version read from the bundle information, and the About pane's one load of its list.
#include "ProductUI/Models/Settings/AboutSettingsModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ProductUI/Models/Settings/AppVersion.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {
namespace {

using Info = ProductIdentity::InfoDictionary;
using List = std::vector<Acknowledgement>;

// Both values are trimmed before they are used. A Build equal to the Version is dropped, so "2.1"
// with "2.1 " gives 2.1 alone. If Version is missing or blank, Build takes its place: blank with
// "57" gives version 57 and no build. Values that aren't strings, such as 2.1 and true, count as
// absent.
TEST(AppVersion, ReadsTheShortAndLongValues) {
  struct Case {
    Info info;
    AppVersion expected;
  };
  const std::vector<Case> cases{
      {{{"Version", "2.1"}, {"Build", "57"}}, {"2.1", "57"}},
      {{{"Version", "2.1"}, {"Build", "2.1"}}, {"2.1", std::nullopt}},
      {{{"Build", "57"}}, {"57", std::nullopt}},
      {{{"Version", " \n2.1\t"}, {"Build", "2.1 "}}, {"2.1", std::nullopt}},
      {{{"Version", "   "}, {"Build", "57"}}, {"57", std::nullopt}},
      {{{"Version", 2.1}, {"Build", true}}, {}},
      {{{"Version", "1.5.0"}}, {"1.5.0", std::nullopt}},
      {{}, {}},
  };
  for (const auto& [info, expected] : cases) {
    const auto read = AppVersion::fromInfo(info);
    EXPECT_EQ(read, expected) << read.version.value_or("-") << " / " << read.build.value_or("-");
  }
}

TEST(AppVersion, TheShippedInformationHasAVersion) {
  // Uses the dictionary that the product itself supplies instead of a sample, so a build without a
  // usable version fails here.
  EXPECT_TRUE(AppVersion::fromInfo(ProductIdentity::infoDictionary()).version.has_value());
}

class AboutSettingsModelTest : public ::testing::Test {
 protected:
  // The loader counts its start and then suspends until a test resumes the continuation kept in
  // waiting. A test therefore decides when the list arrives and can look at the model in between.
  std::shared_ptr<AboutSettingsModel> makeModel() {
    return AboutSettingsModel::make(main, "Quorvel", [this]() -> Task<List> {
      ++loads;
      co_return co_await withContinuation<List>([this](Continuation<List> answer) { waiting.push_back(answer); });
    });
  }

  ManualExecutor main;
  int loads = 0;
  std::vector<Continuation<List>> waiting;
  const List list{{.id = "sqlitecpp",
                   .name = "SQLiteCpp",
                   .kind = Acknowledgement::Kind::library,
                   .version = "3.2.1",
                   .licence = "MIT",
                   .source = "libsqlitecpp-dev",
                   .appliesTo = {},
                   .text = "Permission is hereby granted"}};
};

TEST_F(AboutSettingsModelTest, LoadsOnceForEveryShow) {
  const auto model = makeModel();
  int changes = 0;
  const auto token = model->acknowledgements().observe([&changes] { ++changes; });
  model->begin();
  main.runUntilIdle();
  // The first load is still waiting for its answer, so this begin must not start a second one.
  model->begin();
  main.runUntilIdle();
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_TRUE(model->isLoading());
  EXPECT_TRUE(model->acknowledgements().get().empty());

  waiting.front().resume(list);
  main.runUntilIdle();
  EXPECT_EQ(model->acknowledgements().get(), list);
  // The observer hears of the arriving list only; beginning a load leaves the list untouched.
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(model->hasLoaded());
  EXPECT_FALSE(model->isLoading());

  // A finished load counts as well, so showing the pane again leaves loads at 1.
  model->begin();
  main.runUntilIdle();
  EXPECT_EQ(loads, 1);
}

TEST_F(AboutSettingsModelTest, AReleasedModelDropsItsList) {
  auto model = makeModel();
  model->begin();
  main.runUntilIdle();
  ASSERT_EQ(waiting.size(), 1u);
  std::weak_ptr<AboutSettingsModel> released = model;
  model.reset();
  // The continuation in waiting still stands for an unfinished load, so the model can expire here
  // only if that load holds no shared pointer to it.
  EXPECT_TRUE(released.expired()) << "the load holds the model weakly";
  // The answer now comes after the model is gone. The resumed load must notice that and let the
  // list go; the test has only to run through.
  waiting.front().resume(list);
  main.runUntilIdle();
}

}  // namespace
}  // namespace quorvel
