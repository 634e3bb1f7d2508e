#pragma once
// The numbered variants of a file name ("Clip.mov", "Clip (2).mov", "Clip (3).mov"...) that a file
// takes when its own name is taken.
#include <string>
#include <string_view>

namespace quorvel {

// stem + " (number)" + "." + extension, the extension being the text after the last "." unless that
// "." begins the name or ends it ("archive.tar.gz" gives "archive.tar (2).gz", ".hidden" gives
// ".hidden (2)"). A stem too long for `maxUTF8Bytes` is cut between characters, and blanks the cut
// leaves at its end are dropped; a budget below one byte is taken as one byte.
std::string numberedName(std::string_view name, int number, int maxUTF8Bytes = 255);

}  // namespace quorvel
