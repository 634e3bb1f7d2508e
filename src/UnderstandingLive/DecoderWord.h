#pragma once
// The words PocketSphinx reports, as a transcript shows them.
#include <string_view>

namespace quorvel {

// The word as spoken, or nothing for the decoder's fillers and silences ("<s>", "</s>", "<sil>",
// "[NOISE]", "++NOISE++"). A pronunciation variant ("the(2)") is the word itself.
std::string_view spokenWord(std::string_view decoderWord);

}  // namespace quorvel
