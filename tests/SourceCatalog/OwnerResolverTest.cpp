// Owner resolution over made-up processes: which application each process object lands in, how the
// sources are named, merged and ordered.
#include <gtest/gtest.h>

#include "SourceCatalog/Doubles/FakeProcessInfoProvider.h"
#include "SourceCatalog/OwnerResolver.h"

namespace quorvel {
namespace {

// These tests feed the resolver invented processes and applications through a fake provider and
// check which source each audio process object ends up in. The two builders here make the
// applications that can own sound and the objects to be placed; the fake supplies parents,
// executables and command names in between. The cases go through the ways of joining an
// application, by ancestry, by identifier and by the name of a web content helper, and then
// through what is left for a process that joins none. The last ones cover merging, sorting and the
// word search.
RunningAppInfo application(std::int32_t pid, std::string bundleID, std::string name, std::string folder = {}) {
  RunningAppInfo app{pid, std::move(bundleID), std::move(name)};
  // Without a folder the application has no bundle location, so a test that omits it cannot be
  // passing because of a matching path.
  if (!folder.empty()) app.bundleURL = folder;
  app.isRegular = true;
  return app;
}

AudioProcessInfo processObject(AudioObjectID id, std::int32_t pid, std::optional<std::string> bundleID = {},
                               bool output = false) {
  AudioProcessInfo info{id, pid, std::move(bundleID)};
  info.isRunningOutput = output;
  return info;
}

class OwnerResolverTest : public ::testing::Test {
 protected:
  // A new resolver is made for each call, so two calls in one test share only the provider's
  // processes and call counts.
  std::vector<AudioSource> resolve(const std::vector<AudioProcessInfo>& processes) {
    return OwnerResolver(provider_).resolve(processes);
  }
  AudioSource only(const std::vector<AudioSource>& sources) {
    EXPECT_EQ(sources.size(), 1U);
    return sources.front();
  }

  FakeProcessInfoProvider provider_;
};

TEST_F(OwnerResolverTest, NoProcessesStillReadTheApplicationsOnce) {
  EXPECT_TRUE(resolve({}).empty());
  // The applications are read once per resolve, even when there is nothing to place.
  EXPECT_EQ(provider_.calls().regularApplications, 1);
}

TEST_F(OwnerResolverTest, AHelperBesideItsApplicationJoinsItAndTheFlagsAreEitherMembers) {
  provider_.addApplication(application(100, "org.example.Browser", "Browser", "/opt/browser"));
  provider_.setProcess(200, {100, "/opt/browser/audio-helper", "audio-helper", std::nullopt});
  // The helper's object comes first in the input, yet the members below are in ascending order.
  // Only the helper plays, which is enough to set the output flag of the whole source.
  const auto source = only(resolve({processObject(9, 200, {}, true), processObject(4, 100)}));
  EXPECT_EQ(source.id, "org.example.Browser");
  EXPECT_EQ(source.displayName, "Browser");
  EXPECT_EQ(source.kind, AudioSourceKind::app);
  EXPECT_EQ(source.ownerPID, 100);
  EXPECT_EQ(source.memberObjectIDs, (std::vector<std::uint32_t>{4, 9}));
  EXPECT_EQ(source.memberPIDs, (std::vector<std::int32_t>{100, 200}));
  EXPECT_TRUE(source.isRunningOutput);
  EXPECT_FALSE(source.isRunningInput);
  // Here only the helper has an audio object; process 100 is known merely as an application and
  // still becomes the owner.
  EXPECT_EQ(resolve({processObject(9, 200)}).front().ownerPID, 100) << "the owner need not play itself";
}

// A chain 300 -> 301 -> ... where the application is the ancestor at `depth` (1 = the parent).
TEST_F(OwnerResolverTest, TheAncestorWalkStopsAfterEightStepsOrAtTheFirstProcess) {
  struct Case {
    int depth;
    std::optional<std::int32_t> stopper;
    bool joins;
  };
  // At depth 8 the walk goes 300, 301 and so on to 308, which is exactly eight parent lookups. At
  // depth 9 the application is 309, one lookup too far.
  for (const Case& each : {Case{8, std::nullopt, true}, Case{9, std::nullopt, false}, Case{3, 1, false}}) {
    FakeProcessInfoProvider provider;
    const std::int32_t appPID = 300 + each.depth;
    provider.addApplication(application(appPID, "org.example.Editor", "Editor", "/opt/editor"));
    for (std::int32_t pid = 300; pid < appPID; ++pid) {
      // With depth 3 the cut falls on 301, whose parent becomes 1 instead of 302, so the walk ends
      // before it can reach the application at 303.
      const bool cut = each.stopper && pid == 300 + each.depth - 2;
      // Only the starting process has an executable, and in every row it lies in the application's
      // folder. The rows that do not join therefore show that the folder alone is not enough, and
      // the joining row that ancestors without a path do not stop the walk.
      const auto executable = pid == 300 ? std::optional<std::string>("/opt/editor/worker") : std::nullopt;
      provider.setProcess(pid, {cut ? *each.stopper : pid + 1, executable, "worker", std::nullopt});
    }
    const auto sources = OwnerResolver(provider).resolve({processObject(1, 300)});
    EXPECT_EQ(sources.front().ownerPID == appPID, each.joins) << "depth " << each.depth;
    EXPECT_LE(provider.calls().parentPID, OwnerResolver::ancestorLimit);
  }
}

TEST_F(OwnerResolverTest, FoldersContainPathsWithOrWithoutPrivateAndTrailingSlashes) {
  struct Case {
    std::string path;
    std::string folder;
    bool inside;
  };
  // A leading /private is ignored on either side, and a folder contains itself. The match must end
  // at a path separator, which keeps /opt/appliance out of /opt/app, and an empty folder contains
  // nothing.
  for (const Case& each :
       {Case{"/private/opt/app/bin", "/opt/app", true}, Case{"/opt/app/bin", "/private/opt/app", true},
        Case{"/opt/app/bin", "/opt/app//", true}, Case{"/opt/app", "/opt/app", true},
        Case{"/opt/appliance/bin", "/opt/app", false}, Case{"/opt/app/bin", "", false}}) {
    EXPECT_EQ(OwnerResolver::liesInside(each.path, each.folder), each.inside) << each.path << " in " << each.folder;
  }
  // With nested bundles the outermost one counts, and a folder called just ".app" is no bundle.
  EXPECT_EQ(OwnerResolver::enclosingBundle("/Outer.app/Inner.app/bin/tool"), std::filesystem::path("/Outer.app"));
  EXPECT_EQ(OwnerResolver::enclosingBundle("/opt/.app/tool"), std::nullopt);
}

TEST_F(OwnerResolverTest, AnIdentifierJoinsTheLongestFamilyThatItContinuesAfterADot) {
  provider_.addApplication(application(10, "org.example", "Example"));
  provider_.addApplication(application(11, "org.example.Player", "Player"));
  provider_.addApplication(application(12, "org.example.Play", "Play"));
  // Both org.example and org.example.Player are followed by a dot here, and the longer one wins.
  // After org.example.Play comes "er", so that application is no candidate.
  EXPECT_EQ(only(resolve({processObject(1, 500, "org.example.Player.audio")})).ownerPID, 11);
  // After org.example.Player comes an "s", so the only family left is org.example, followed by
  // ".Players".
  const auto lookalike = only(resolve({processObject(1, 500, "org.example.Players")}));
  EXPECT_EQ(lookalike.ownerPID, 10) << "only a continuation after a dot counts";
}

TEST_F(OwnerResolverTest, AWebContentHelperGoesToTheApplicationItNamesBestOrStandsAlone) {
  const auto helper = [&](std::string name) {
    FakeProcessInfoProvider provider;
    provider.addApplication(application(20, "org.example.Mail", "Mail"));
    provider.addApplication(application(21, "org.example.Notes", "Notes"));
    RunningAppInfo web{600, std::string(OwnerResolver::webContentHelperPrefix) + "WebContent", std::move(name)};
    provider.setProcess(600, {std::nullopt, std::nullopt, std::nullopt, web});
    return OwnerResolver(provider).resolve({processObject(1, 600)}).front();
  };
  // Both applications are named as whole words, so the parentheses alone decide for Notes.
  EXPECT_EQ(helper("Web Content (Notes) for Mail").ownerPID, 21) << "parentheses are stronger";
  EXPECT_EQ(helper("Web Content for Mail").ownerPID, 20);
  // "Mail" is only the start of "Mailbox" and no whole word, so no application is named. The
  // source then takes its id from the process, although the helper's application info carries an
  // identifier.
  const AudioSource alone = helper("Web Content for Mailbox");
  EXPECT_EQ(alone.kind, AudioSourceKind::webKitHost);
  EXPECT_EQ(alone.id, "pid:600");
  EXPECT_EQ(alone.displayName, "Web Content for Mailbox");
}

TEST_F(OwnerResolverTest, ALoneProcessIsNamedByTheFirstFactItHas) {
  struct Case {
    std::optional<std::string> command;
    std::optional<std::string> executable;
    std::optional<std::string> bundleID;
    std::string name;
  };
  // "pipewire-pulse-" has exactly 15 characters, the longest a command name can be, so it may be
  // cut and the executable's name that continues it is used. "speech-dispatc" has 14 and is taken
  // as it is, though the executable continues it too. From an identifier the last part that is not
  // empty is used, so the trailing dot of "org..example.tool." still gives "tool".
  for (const Case& each : {
           Case{"pipewire-pulse-", "/usr/bin/pipewire-pulse-session", {}, "pipewire-pulse-session"},
           Case{"speech-dispatc", "/usr/bin/speech-dispatcher", {}, "speech-dispatc"},
           Case{"player", "/usr/bin/other", {}, "player"},
           Case{{}, "/usr/bin/other", {}, "other"},
           Case{{}, {}, "org..example.tool.", "tool"},
           Case{{}, {}, {}, "pid 700"},
       }) {
    FakeProcessInfoProvider provider;
    provider.setProcess(700, {std::nullopt, each.executable, each.command, std::nullopt});
    const auto source = OwnerResolver(provider).resolve({processObject(1, 700, each.bundleID)}).front();
    EXPECT_EQ(source.displayName, each.name);
    EXPECT_EQ(source.kind, AudioSourceKind::process);
    EXPECT_EQ(source.id, each.bundleID ? *each.bundleID : "pid:700");
  }
}

TEST_F(OwnerResolverTest, TheLowestObjectNamesTheSourceAndSourcesSortByNameThenOwner) {
  provider_.addApplication(application(30, "org.example.Zeta", "zeta"));
  provider_.setProcess(31, {std::nullopt, std::nullopt, "Alpha", std::nullopt});
  provider_.setProcess(32, {std::nullopt, std::nullopt, "alpha", std::nullopt});
  provider_.setProcess(33, {std::nullopt, std::nullopt, "alpha", std::nullopt});
  // Object 5 is resolved first and keys the source by its identifier; object 7 joins by that key.
  provider_.setProcess(40, {std::nullopt, std::nullopt, "first-name", std::nullopt});
  provider_.setProcess(41, {std::nullopt, std::nullopt, "second-name", std::nullopt});
  // The objects are passed out of order, so neither the merging nor the sorting can lean on the
  // order of the input.
  const auto sources =
      resolve({processObject(8, 30), processObject(3, 33), processObject(2, 32), processObject(1, 31),
               processObject(7, 41, "org.example.shared"), processObject(5, 40, "org.example.shared")});
  std::vector<std::string> names;
  std::vector<std::int32_t> owners;
  for (const auto& source : sources) {
    names.push_back(source.displayName);
    owners.push_back(source.ownerPID);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "alpha", "alpha", "first-name", "zeta"}));
  // The two sources named "alpha" tie and are ordered by owner, 32 before 33, though 33 came first
  // in the input. The shared source belongs to 40, the process of its lowest object.
  EXPECT_EQ(owners, (std::vector<std::int32_t>{31, 32, 33, 40, 30}));
  EXPECT_EQ(sources[3].memberObjectIDs, (std::vector<std::uint32_t>{5, 7}));
}

TEST(OwnerResolverWordsTest, AWholeWordHasNoLetterOrNumberBesideIt) {
  struct Case {
    std::string text;
    std::string word;
    bool found;
  };
  // In "Mailbox Mail" the first hit fails, so the search has to go on to the second. In "éMail"
  // the letter before the word takes two bytes in UTF-8, so looking at single ASCII characters
  // would wrongly accept it.
  for (const Case& each : {Case{"Web Content for Mail", "Mail", true}, Case{"Mailbox Mail", "Mail", true},
                           Case{"Mailbox", "Mail", false}, Case{"eMail", "Mail", false}, Case{"Mail2", "Mail", false},
                           Case{"für Mail, x", "Mail", true}, Case{"éMail", "Mail", false}}) {
    EXPECT_EQ(OwnerResolver::containsWholeWord(each.text, each.word), each.found) << each.text;
  }
}

}  // namespace
}  // namespace quorvel
