/*
 * Checks the texts made from errno values and that closeDescriptor hands on the result and errno
 * of close.
 */
#include "QuorvelCore/PosixHelpers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

namespace quorvel {
namespace {

TEST(POSIXHelpers, ErrnoTextIsTheCLibrarysMessage) {
  EXPECT_EQ(POSIXHelpers::errnoText(ENOENT), "No such file or directory");
  EXPECT_EQ(POSIXHelpers::errnoText(99999), "Unknown error 99999");
  EXPECT_EQ(PosixError{EACCES}.reason(), "Permission denied.");
}

TEST(POSIXHelpers, CloseDescriptorPassesCloseThrough) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  EXPECT_EQ(POSIXHelpers::closeDescriptor(ends[0]), 0);
  EXPECT_EQ(POSIXHelpers::closeDescriptor(ends[1]), 0);

  // Cleared first, so that the EBADF below can only come from closing the same end twice.
  errno = 0;
  EXPECT_EQ(POSIXHelpers::closeDescriptor(ends[1]), -1);
  EXPECT_EQ(errno, EBADF);
}

}  // namespace
}  // namespace quorvel
