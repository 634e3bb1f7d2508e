#include "ProductUI/Models/Texts/TranscriptionTexts.h"

namespace quorvel::L10n::Transcription {

LocalizedText machineLabel() { return LocalizedText::make("Localizable", "transcript.machineLabel"); }

}  // namespace quorvel::L10n::Transcription
