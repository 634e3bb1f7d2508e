/*
 * Adds the transcription getters' calls to the shared list and checks which table their wording
 * comes from.
 */
#include "ProductUI/Models/Texts/TranscriptionTexts.h"

#include <gtest/gtest.h>

#include "GetterCalls.h"
#include "ProductUI/Models/Texts/TextTables.h"

namespace quorvel {
namespace {

const bool transcriptionCallsAdded = GetterCalls::add({
    {L10n::Transcription::machineLabel(), "Localizable", "transcript.machineLabel"},
    // No argument: the language is not named.
    {L10n::Transcription::languageUnavailable(), "Localizable", "transcription.unavailable.language"},
});

TEST(TranscriptionTexts, AreReadFromTheDefaultTableOnly) {
  // Puts the same key into a table named Transcription; the getter names Localizable, so even in
  // en_GB the misplaced wording must not appear.
  ASSERT_TRUE(TextTables::add("Transcription", "en_GB", R"({"transcript.machineLabel": "Misplaced"})"));
  EXPECT_EQ(L10n::Transcription::machineLabel().inLocale("en_GB").resolved(), "Machine transcript");
}

}  // namespace
}  // namespace quorvel
