/*
 * Checks that property bytes are read as 32-bit numbers only when the property's format is 32.
 */
#include "ProductServices/X11/Xcb.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(XcbProperty, LongsAreTheWholeItemsOfAThirtyTwoBitValue) {
  EXPECT_EQ((Xcb::Property{XCB_ATOM_ATOM, 32, {}}.longs()), std::vector<std::uint32_t>{});
  // Nine bytes hold two whole items; the ninth is dropped.
  EXPECT_EQ((Xcb::Property{XCB_ATOM_CARDINAL, 32, {1, 0, 0, 0, 2, 0, 0, 0, 9}}.longs()),
            (std::vector<std::uint32_t>{1, 2}));
  EXPECT_EQ((Xcb::Property{XCB_ATOM_STRING, 8, {1, 0, 0, 0}}.longs()), std::vector<std::uint32_t>{});
}

}  // namespace
}  // namespace quorvel
