#pragma once
// The texts about transcripts of speech, in the default table "Localizable"; the library's views take
// them from here.
#include "ProductUI/Models/Texts/LocalizedText.h"

namespace quorvel::L10n::Transcription {

// Marks a transcript as made by machine.
LocalizedText machineLabel();
// Speech in a language that cannot be transcribed on this computer.
LocalizedText languageUnavailable();

}  // namespace quorvel::L10n::Transcription
