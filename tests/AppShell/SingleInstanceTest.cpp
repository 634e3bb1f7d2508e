// The instance lock of sessions without a bus.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <variant>

#include "AppShell/SingleInstance.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

const std::string lockBundle = "org.example.lock";

std::string refusal(const SingleInstance::Claim& claim) {
  const auto* refused = std::get_if<SingleInstance::Refused>(&claim);
  return refused != nullptr ? refused->reason : std::string();
}

TEST(SingleInstanceTest, TheFirstClaimHoldsTheLockUntilItGoes) {
  testing::TemporaryFolder folder;
  {
    const SingleInstance::Claim first = SingleInstance::claimLock(folder.path(), lockBundle);
    ASSERT_TRUE(std::holds_alternative<SingleInstance::First>(first)) << refusal(first);
    EXPECT_EQ(fs::status(folder / (lockBundle + ".lock")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(std::holds_alternative<SingleInstance::Second>(SingleInstance::claimLock(folder.path(), lockBundle)));
  }
  EXPECT_TRUE(std::holds_alternative<SingleInstance::First>(SingleInstance::claimLock(folder.path(), lockBundle)));
}

TEST(SingleInstanceTest, ALockThatIsALinkOrNotPrivateIsRefusedWithTheReason) {
  testing::TemporaryFolder folder;
  const fs::path lock = folder / (lockBundle + ".lock");
  testing::writeFile(folder / "elsewhere", "");
  fs::create_symlink(folder / "elsewhere", lock);
  EXPECT_NE(refusal(SingleInstance::claimLock(folder.path(), lockBundle)).find("is a link"), std::string::npos);

  fs::remove(lock);
  testing::writeFile(lock, "");
  ::chmod(lock.c_str(), 0644);
  EXPECT_NE(refusal(SingleInstance::claimLock(folder.path(), lockBundle)).find("open to other users"),
            std::string::npos);

  fs::remove(lock);
  fs::create_directory(lock);
  EXPECT_NE(refusal(SingleInstance::claimLock(folder.path(), lockBundle)).find(lock.string()), std::string::npos);
}

}  // namespace
}  // namespace quorvel
