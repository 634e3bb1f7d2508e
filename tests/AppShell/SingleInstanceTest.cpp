// The instance lock, and the lock together with the name on a bus of the test's own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDBusConnection>
#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <variant>

#include "AppShell/Services/AppShellModule.h"
#include "AppShell/SingleInstance.h"
#include "OffscreenApplication.h"
#include "QuorvelCore/PrivateBus.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/Eventually.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// The claim names its lock file after the bundle ID, so this one's lock is `org.example.lock.lock`
// in the folder given.
const std::string lockBundle = "org.example.lock";

// A claim in a session without a bus: the lock alone.
SingleInstance::Claim claimLock(const fs::path& folder, const std::string& bundleID) {
  // No connectToBus call uses this connection name, and a QDBusConnection made from an unknown
  // name is a disconnected one, so the claim has only the lock file in `folder` to go by.
  return SingleInstance::claim(bundleID, LaunchReason::person, QDBusConnection(QStringLiteral("quorvel.test.nobus")),
                               folder, [](const std::string&) {});
}

// Empty for a claim that was not refused, so an assertion can print it whatever the claim holds,
// and a search in it then finds nothing.
std::string refusal(const SingleInstance::Claim& claim) {
  const auto* refused = std::get_if<SingleInstance::Refused>(&claim);
  return refused != nullptr ? refused->reason : std::string();
}

TEST(SingleInstanceTest, TheFirstClaimHoldsTheLockUntilItGoes) {
  testing::TemporaryFolder folder;
  {
    // The claim has to be kept in a variable: the lock lasts as long as this object, and the end
    // of the block is what frees it for the last claim of the test.
    const SingleInstance::Claim first = claimLock(folder.path(), lockBundle);
    ASSERT_TRUE(std::holds_alternative<SingleInstance::First>(first)) << refusal(first);
    // The mask keeps the nine permission bits, so the file has to be exactly 0600, whatever the
    // special bits are.
    EXPECT_EQ(fs::status(folder / (lockBundle + ".lock")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // Both claims come from this one process, so the lock has to keep out a second holder within a
    // process too. A record lock of fcntl belongs to the whole process and alone would let this
    // claim through.
    EXPECT_TRUE(std::holds_alternative<SingleInstance::Second>(claimLock(folder.path(), lockBundle)));
  }
  EXPECT_TRUE(std::holds_alternative<SingleInstance::First>(claimLock(folder.path(), lockBundle)));
}

TEST(SingleInstanceTest, ALockThatIsALinkOrNotPrivateIsRefusedWithTheReason) {
  testing::TemporaryFolder folder;
  const fs::path lock = folder / (lockBundle + ".lock");
  testing::writeFile(folder / "elsewhere", "");
  // The target exists and is an ordinary file, so opening the lock through the link would work; it
  // is the link itself that must be refused.
  fs::create_symlink(folder / "elsewhere", lock);
  EXPECT_NE(refusal(claimLock(folder.path(), lockBundle)).find("is a link"), std::string::npos);

  // Takes away the link, not the file it points to.
  fs::remove(lock);
  // The mode is set by a separate chmod, which the umask does not touch: 0644 lets group and
  // others read, whatever umask the test runs under.
  testing::writeFile(lock, "");
  ::chmod(lock.c_str(), 0644);
  EXPECT_NE(refusal(claimLock(folder.path(), lockBundle)).find("open to other users"), std::string::npos);

  fs::remove(lock);
  // A directory can stand at the path but cannot serve as the lock file. Only the path is looked
  // for in the reason, not its wording.
  fs::create_directory(lock);
  EXPECT_NE(refusal(claimLock(folder.path(), lockBundle)).find(lock.string()), std::string::npos);
}

// Gives each test a bus daemon, a connection to it and an empty lock folder of its own. The
// members are built in the order declared and destroyed in reverse: the daemon needs its folder,
// and the connection needs the daemon's address and the name.
class SingleInstanceOnABus : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can count on a connected
  // bus.
  void SetUp() override { ASSERT_TRUE(bus.isConnected()) << "no dbus-daemon"; }
  // Qt keeps connections by name for the whole process. Without this, connectToBus in the next
  // test would hand back the connection to this test's daemon, which is gone by then.
  void TearDown() override { QDBusConnection::disconnectFromBus(busName); }

  SingleInstance::Claim claimOnBus(const std::string& bundleID) {
    return SingleInstance::claim(bundleID, LaunchReason::person, bus, runtime.path(), [](const std::string&) {});
  }
  // Uses the same folder as claimOnBus, so that both kinds of launch meet at one lock file.
  SingleInstance::Claim claimWithoutBus(const std::string& bundleID) { return claimLock(runtime.path(), bundleID); }
  // Asks the daemon itself rather than a claim. interface() is null on a connection that is not
  // connected, which SetUp has ruled out.
  bool nameIsOwned(const std::string& bundleID) const {
    return bus.interface()->isServiceRegistered(QString::fromStdString(bundleID)).value();
  }

  testing::TemporaryFolder busFolder;
  PrivateBus daemon{busFolder.path()};
  const QString busName = QStringLiteral("quorvel.test.instance");
  QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(daemon.address()), busName);
  testing::TemporaryFolder runtime;
};

TEST_F(SingleInstanceOnABus, TheFirstOnTheBusHoldsTheNameAndTheLockSoALaunchWithoutABusDoesNotRun) {
  const std::string bundleID = "org.example.both";
  const SingleInstance::Claim first = claimOnBus(bundleID);
  ASSERT_TRUE(std::holds_alternative<SingleInstance::First>(first)) << refusal(first);
  EXPECT_TRUE(nameIsOwned(bundleID));
  // A launch without a bus cannot see the name, so only the lock can make it the second.
  EXPECT_TRUE(std::holds_alternative<SingleInstance::Second>(claimWithoutBus(bundleID)));
}

TEST_F(SingleInstanceOnABus, ALaunchOnTheBusDoesNotRunBesideOneWithoutABus) {
  const std::string bundleID = "org.example.lockonly";
  const SingleInstance::Claim first = claimWithoutBus(bundleID);
  ASSERT_TRUE(std::holds_alternative<SingleInstance::First>(first)) << refusal(first);
  // Nobody owns the name yet, so again it is the lock that decides.
  EXPECT_TRUE(std::holds_alternative<SingleInstance::Second>(claimOnBus(bundleID)));
  EXPECT_FALSE(nameIsOwned(bundleID)) << "the launch that ended took no name";
}

// The later launch waits for the first instance's reply, which may need the main thread's event loop:
// it claims from a thread and a connection of its own.
TEST_F(SingleInstanceOnABus, APersonsSecondLaunchShowsTheFirstInstanceAndALoginLaunchEndsQuietly) {
  testing::offscreenApplication();
  const std::string bundleID = "org.example.shown";
  std::atomic<int> activations = 0;
  const SingleInstance::Claim first = SingleInstance::claim(bundleID, LaunchReason::person, bus, runtime.path(),
                                                            [&activations](const std::string&) { ++activations; });
  ASSERT_TRUE(std::holds_alternative<SingleInstance::First>(first)) << refusal(first);
  const QString laterName = QStringLiteral("quorvel.test.later");
  // The name must differ from `busName`, or connectToBus would return the first instance's own
  // connection.
  const QDBusConnection later = QDBusConnection::connectToBus(QString::fromStdString(daemon.address()), laterName);
  const auto launch = [&](LaunchReason reason) {
    std::future<SingleInstance::Claim> claiming = std::async(std::launch::async, [&] {
      return SingleInstance::claim(bundleID, reason, later, runtime.path(), [](const std::string&) {});
    });
    // wait_for with zero only looks whether the claim is done; each pass then handles events for
    // up to 20 ms. The loop ends only when the claim returns.
    while (claiming.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return claiming.get();
  };

  // The login launch has to go first: if it asked too, its activation would come before the
  // person's and the count below would be 2, not 1.
  EXPECT_TRUE(std::holds_alternative<SingleInstance::Second>(launch(LaunchReason::login)));
  EXPECT_TRUE(std::holds_alternative<SingleInstance::Second>(launch(LaunchReason::person)));
  // Activate is answered before it is acted on; a login launch's would have been acted on first.
  ASSERT_TRUE(testing::eventually([&] {
    QCoreApplication::processEvents();
    return activations > 0;
  })) << "the first instance was never asked to show itself";
  EXPECT_EQ(activations, 1) << "only the person's launch asks";
  QDBusConnection::disconnectFromBus(laterName);
}

// A bus that does not give the name says nothing of another instance: the launch goes on with the
// lock alone, which still keeps a second launch out, and the log says why. Without a runtime folder
// nothing would: that launch is refused with the bus's reason.
TEST(SingleInstanceTest, ANameTheBusRefusesLeavesTheLockAlone) {
  const std::string bundleID = "org.example.refused";
  testing::TemporaryFolder busFolder;
  // The rule forbids owning this one name only, so connecting still works and just the request for
  // the name fails.
  const PrivateBus daemon(busFolder.path(), "<deny own=\"" + bundleID + "\"/>");
  const QString busName = QStringLiteral("quorvel.test.refusing");
  const QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(daemon.address()), busName);
  ASSERT_TRUE(bus.isConnected()) << "no dbus-daemon";
  testing::TemporaryFolder runtime;
  const QuorvelCore::LogCapture log;
  {
    const SingleInstance::Claim first =
        SingleInstance::claim(bundleID, LaunchReason::person, bus, runtime.path(), [](const std::string&) {});
    ASSERT_TRUE(std::holds_alternative<SingleInstance::First>(first)) << refusal(first);
    // ElementsAre wants exactly one message, so this check comes before the further claims, which
    // may log in the same category.
    EXPECT_THAT(log.messages(AppShellModule::logCategory),
                ::testing::ElementsAre(::testing::HasSubstr("the session bus did not give the name " + bundleID)));
    EXPECT_TRUE(std::holds_alternative<SingleInstance::Second>(claimLock(runtime.path(), bundleID)));
    // AccessDenied is part of the D-Bus error's name, so finding it shows that the reason is the
    // bus's and not merely the lack of a folder.
    EXPECT_NE(
        refusal(SingleInstance::claim(bundleID, LaunchReason::person, bus, std::nullopt, [](const std::string&) {}))
            .find("AccessDenied"),
        std::string::npos);
  }
  QDBusConnection::disconnectFromBus(busName);
}

// Since refusal() is empty for any other outcome, a text that is not empty proves both the refusal
// and that it gives a reason.
TEST(SingleInstanceTest, WithoutABusAndWithoutARuntimeFolderTheClaimIsRefused) {
  EXPECT_NE(refusal(SingleInstance::claim("org.example.none", LaunchReason::person,
                                          QDBusConnection(QStringLiteral("quorvel.test.nobus")), std::nullopt,
                                          [](const std::string&) {})),
            "");
}

}  // namespace
}  // namespace quorvel
