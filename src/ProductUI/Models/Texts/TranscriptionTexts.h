#pragma once
// The texts about transcripts of speech, in the default table "Localizable". The same table holds the
// sentence for speech in a language that cannot be transcribed, "transcription.unavailable.language",
// which the library texts take by its key.
#include "ProductUI/Models/Texts/LocalizedText.h"

namespace quorvel::L10n::Transcription {

// Marks a transcript as made by machine.
LocalizedText machineLabel();

}  // namespace quorvel::L10n::Transcription
