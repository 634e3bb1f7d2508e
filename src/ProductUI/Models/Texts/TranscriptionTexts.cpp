/*
 * Each function only names a table and a key; the wording itself is not written here.
 */
#include "ProductUI/Models/Texts/TranscriptionTexts.h"

namespace quorvel::L10n::Transcription {

LocalizedText machineLabel() { return LocalizedText::make("Localizable", "transcript.machineLabel"); }
LocalizedText languageUnavailable() { return LocalizedText::make("Localizable", "transcription.unavailable.language"); }

}  // namespace quorvel::L10n::Transcription
