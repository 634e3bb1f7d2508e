#pragma once
// The plain text of a recording's pane as it is copied or saved: a label, an empty row, then one row per
// line stamped with its clock time; one line feed ends the text.
#include <string>
#include <vector>

#include "ProductUI/Models/Detail/TranscriptLine.h"
#include "Understanding/Speech/Transcript.h"
#include "Understanding/Text/ShownText.h"

namespace quorvel::LibraryTextOutput {

// `lines` are those made from `words`; a line reaching past the words keeps only the words there are.
std::string transcript(const std::string& label, const std::vector<TranscriptWord>& words,
                       const std::vector<TranscriptLine>& lines);
std::string screenText(const std::string& label, const std::vector<ShownText>& lines);

}  // namespace quorvel::LibraryTextOutput
