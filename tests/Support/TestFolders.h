#pragma once
// Where the running test or benchmark program's sources and build files lie, written into each program
// by the build (cmake/QuorvelModules.cmake). They are functions rather than definitions on the compiler's
// command line so that the batches of one checkout stay byte for byte those of another, and ccache can
// reuse them across clones.

namespace quorvel::testing {

// The folder of the program's list file in the source tree: its fixtures and case folders.
const char* testSourceFolder();
// The same folder in the build tree: pictures for a person to look at, temporary folders, journals.
const char* testBinaryFolder();

}  // namespace quorvel::testing
