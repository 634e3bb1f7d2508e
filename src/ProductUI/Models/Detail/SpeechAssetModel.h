#pragma once
// The state of the speech-recognition files behind their explainer: asks the speech-asset service for
// it, runs one installation at a time with its progress as a fraction, and reports the outcome as a
// phase. One instance serves every recording detail of the library window.
//
// Lives on the main executor; made by make(). An installation holds the model until it ends; its
// progress, reported from any thread, is applied on the main executor while the model lives.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ProductUI/Models/Detail/SpeechAssetPhase.h"
#include "ProductUI/Models/Observation/Observed.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "Understanding/Speech/SpeechAssetInstalling.h"

namespace quorvel {

class SpeechAssetModel final : public std::enable_shared_from_this<SpeechAssetModel> {
 public:
  // Run after every installation attempt, whatever its outcome.
  using AfterInstallation = std::function<Task<void>()>;

  // Without `reading` the state is asked of `assets`. No language means the service's default.
  static std::shared_ptr<SpeechAssetModel> make(Executor& mainExecutor, std::shared_ptr<SpeechAssetReading> reading,
                                                std::shared_ptr<SpeechAssetInstalling> assets,
                                                std::optional<std::string> language,
                                                AfterInstallation afterInstallation);

  Observed<SpeechAssetPhase>& phase() { return phase_; }
  const std::optional<std::string>& language() const { return language_; }
  // The explainer offers its button.
  bool explains() const;
  bool filesAreMissing() const;
  bool isRequesting() const { return isRequesting_; }

  // Asks for the state; does nothing during an installation, and drops an answer that comes back
  // during one.
  Task<void> refresh();
  // Starts an installation when the phase offers one and none runs; returns at once.
  void explainedButtonPressed();

 private:
  SpeechAssetModel(Executor& mainExecutor, std::shared_ptr<SpeechAssetReading> reading,
                   std::shared_ptr<SpeechAssetInstalling> assets, std::optional<std::string> language,
                   AfterInstallation afterInstallation);

  static Task<void> install(std::shared_ptr<SpeechAssetModel> self);
  void progressed(double fraction);

  Executor& main_;
  Observed<SpeechAssetPhase> phase_;
  std::optional<std::string> language_;
  std::shared_ptr<SpeechAssetReading> reading_;
  std::shared_ptr<SpeechAssetInstalling> assets_;
  AfterInstallation afterInstallation_;
  bool isRequesting_ = false;
};

}  // namespace quorvel
