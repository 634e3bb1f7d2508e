#pragma once
// The choices and the run of one opened recording's export: format, movie codec, picture size and
// microphone, GIF width and frame rate, the kept stretch (its own trim model), the GIF size estimate,
// the movie's save question, the progress of the running export and its outcome.
//
// On the main executor; made by make(). Three kinds of task run for it (the estimate, the save
// question, the follower of a job), at most one of each held; each holds the model weakly and does
// nothing once it is gone. Estimates are numbered: a result arrives only while its number is the
// newest. Dropping the model stops nothing: its owner calls abandon() first.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Export/Contracts/ExportDestinationChoosing.h"
#include "Export/Contracts/ExportFolderLocating.h"
#include "Export/Contracts/Exporting.h"
#include "Export/Models/ExportPhase.h"
#include "Export/Models/ExportTrimModel.h"
#include "Export/Values/ExportDestination.h"
#include "Export/Values/ExportEstimate.h"
#include "Export/Values/ExportJob.h"
#include "Export/Values/ExportKind.h"
#include "Export/Values/ExportSource.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Observers.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {

class ExportModel final : public std::enable_shared_from_this<ExportModel> {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // The microphone levels offered to the person.
  static constexpr std::array<double, 4> microphoneLevels{0.5, 1.0, 1.5, 2.0};

  // `destination` may be null: movies then go to the default folder. `now` may be called on any
  // thread; `timeZone` (an ICU identifier) names GIFs, none meaning the computer's zone. A GIF model
  // starts estimating at once.
  static std::shared_ptr<ExportModel> make(Executor& mainExecutor, ExportSource source,
                                           std::shared_ptr<Exporting> exporter,
                                           std::shared_ptr<const ExportFolderLocating> folders,
                                           std::shared_ptr<ExportDestinationChoosing> destination, ExportFormat format,
                                           Clock now, std::optional<std::string> timeZone);
  ExportModel(const ExportModel&) = delete;
  ExportModel& operator=(const ExportModel&) = delete;

  const ExportSource& source() const { return source_; }
  ExportTrimModel& trim() { return trim_; }
  const ExportTrimModel& trim() const { return trim_; }

  ExportFormat format() const { return format_; }
  void setFormat(ExportFormat format);
  ExportVideoCodec codec() const { return codec_; }
  void setCodec(ExportVideoCodec codec);
  ExportPictureSize size() const { return size_; }
  void setSize(ExportPictureSize size);
  bool includesMicrophone() const { return includesMicrophone_; }
  void setIncludesMicrophone(bool includes);
  double microphoneLevel() const { return microphoneLevel_; }
  // Held within 0...2; a value that is not a number becomes 1.
  void setMicrophoneLevel(double level);
  ExportGIFWidth gifWidth() const { return gifWidth_; }
  void setGIFWidth(ExportGIFWidth width);
  ExportGIFFrameRate gifFrameRate() const { return gifFrameRate_; }
  void setGIFFrameRate(ExportGIFFrameRate rate);
  // None turns the microphone track off and keeps the level; a level is stored and turns it on.
  void chooseMicrophone(std::optional<double> level);

  const ExportPhase& phase() const { return phase_; }
  const ExportSizeEstimate& estimate() const { return estimate_; }
  bool isChoosingDestination() const { return isChoosingDestination_; }
  // The running export.
  const std::optional<ExportJob>& job() const { return job_; }

  // Told once for each finished export.
  std::function<void(const ExportedFile&)> onExported;
  // Told after an observed value took a value different from before.
  Observers::Token observe(Observers::Callback callback) { return observers_.add(std::move(callback)); }

  bool offersMicrophone() const { return source_.hasMicrophone; }
  std::vector<ExportPictureSize> sizeChoices() const;
  std::vector<ExportGIFWidth> gifWidthChoices() const;
  ExportPixelSize outputSize() const;
  std::int64_t gifFrameCount() const;
  ExportKind kind() const;
  bool canStart() const { return phase_.isChoosing() && !isChoosingDestination_; }
  std::optional<double> chosenMicrophoneLevel() const;

  // Begins an export with the current choices; a movie asks for its destination first when a chooser
  // is given.
  void start();
  // Asks the running export to stop; the phase follows its outcome.
  void cancel();
  // Gives the model up for good: pending work is cancelled and the running export, asked to stop, is
  // returned.
  std::optional<ExportJob> abandon();
  // From a finished or failed export back to the choices.
  void chooseAgain();
  // Puts the model into a phase, and an estimate when one is given; an estimate in flight is dropped.
  void show(ExportPhase phase, std::optional<ExportSizeEstimate> estimate);
  // Stops the running export and blocks for at most `seconds`; true when it ended in time.
  bool cancelForQuit(double seconds) const;
  // Cancels every job and blocks the calling thread until all have ended or one deadline, `seconds`
  // from now, has passed; true when all ended in time. Needs no other thread's executor.
  static bool cancel(const std::vector<ExportJob>& jobs, double seconds);

  // The save question and the export that followed it have ended.
  Task<void> settled();
  // The estimate in flight has ended.
  Task<void> estimated();

 private:
  ExportModel(Executor& mainExecutor, ExportSource source, std::shared_ptr<Exporting> exporter,
              std::shared_ptr<const ExportFolderLocating> folders,
              std::shared_ptr<ExportDestinationChoosing> destination, ExportFormat format, Clock now,
              std::optional<std::string> timeZone);

  void reestimate();
  void begin(const ExportKind& kind, const ExportDestination& destination);
  void progressed(double fraction);
  void finished(const ExportOutcome& outcome);
  void setPhase(ExportPhase phase);
  void setEstimate(ExportSizeEstimate estimate);
  void setChoosingDestination(bool choosing);
  void cancelEstimate();
  // Stores a choice; true when it changed.
  template <class T>
  bool store(T& field, T value);

  Executor& main_;
  const ExportSource source_;
  ExportTrimModel trim_;
  ExportFormat format_;
  ExportVideoCodec codec_ = ExportVideoCodec::h264;
  ExportPictureSize size_ = ExportPictureSize::original;
  bool includesMicrophone_ = true;
  double microphoneLevel_ = 1.0;
  ExportGIFWidth gifWidth_;
  ExportGIFFrameRate gifFrameRate_ = ExportGIFFrameRate::fps10;
  ExportPhase phase_;
  ExportSizeEstimate estimate_;
  bool isChoosingDestination_ = false;

  const std::shared_ptr<Exporting> exporter_;
  const std::shared_ptr<const ExportFolderLocating> folders_;
  const std::shared_ptr<ExportDestinationChoosing> destination_;
  const Clock now_;
  const std::optional<std::string> timeZone_;

  std::optional<TaskHandle<void>> choosing_;
  std::optional<ExportJob> job_;
  std::optional<TaskHandle<void>> running_;
  std::optional<TaskHandle<void>> estimating_;
  std::int64_t estimateNumber_ = 0;
  bool isAbandoned_ = false;
  Observers observers_;
};

}  // namespace quorvel
