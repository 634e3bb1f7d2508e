#pragma once
// Recognises the speech of a 16 kHz, 16-bit mono WAV file on this computer with PocketSphinx. Every
// call loads the model, feeds the file to a decoder of its own in pieces and ends an utterance
// wherever the decoder's voice detection hears the speech stop; nothing is kept between calls, so
// calls may run at the same time. The work notices the calling task's cancellation between pieces;
// loading the model cannot be stopped, so a cancellation meanwhile ends the call at once and leaves
// the loading to end by itself, its decoder unused.
#include <filesystem>
#include <string>

#include "QuorvelCore/Concurrency/Executor.h"
#include "UnderstandingLive/SpeechFileRecognising.h"
#include "UnderstandingLive/SpeechModel.h"

namespace quorvel {

class LiveSpeechFileRecogniser final : public SpeechFileRecognising {
 public:
  LiveSpeechFileRecogniser() : LiveSpeechFileRecogniser(SpeechModel::packaged()) {}
  // The work runs on the utility pool.
  explicit LiveSpeechFileRecogniser(SpeechModel model);
  // The work runs on `work`, which must outlive every call.
  LiveSpeechFileRecogniser(SpeechModel model, Executor& work) : model_(std::move(model)), work_(work) {}

  Task<SpeechAssetState> assetState(std::string forLanguage) override;
  // One run per recognised word, fillers and silences left out, with the word's time in the file.
  // `failed` with the errno value of a read error, or with EIO when the decoder cannot be made or
  // refuses the sound.
  Task<Expected<SpeechFileRecognition, UnderstandingError>> recognise(std::filesystem::path audioFileAt,
                                                                      std::string language) override;

 private:
  SpeechModel model_;
  Executor& work_;
};

}  // namespace quorvel
