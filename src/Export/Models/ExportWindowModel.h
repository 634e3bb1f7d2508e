#pragma once
// The model behind the export window. It shows one recording at a time: opens it through the exporter,
// shows it in the preview player, holds its export model (and through it the trim model), routes the
// window's keys, trim gestures and scrubbing to them, and reveals or shares the exported file. Content
// closed or replaced while its export runs cancels that export and keeps watching it (a leaving
// export) until it has ended, so that quitting can wait for it.
//
// On the main executor; made by make(). Closures given to the player, the export model and tasks hold
// the model weakly. Every opening, showing and closing is numbered: an opening's late result is
// dropped once another came in between.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Export/Contracts/ExportDestinationChoosing.h"
#include "Export/Contracts/ExportFolderLocating.h"
#include "Export/Contracts/ExportPlaying.h"
#include "Export/Contracts/ExportRevealing.h"
#include "Export/Contracts/ExportSharing.h"
#include "Export/Contracts/Exporting.h"
#include "Export/Models/ExportModel.h"
#include "Export/Models/ExportTrimKey.h"
#include "Export/Models/ExportWindowKey.h"
#include "Export/Models/ExportWindowPhase.h"
#include "Export/Values/ExportTrimEdge.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Observers.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

class ExportWindowModel final : public std::enable_shared_from_this<ExportWindowModel> {
 public:
  struct Services {
    std::shared_ptr<Exporting> exporter;
    std::shared_ptr<const ExportFolderLocating> folders;
    // May be null: movies then go to the default folder.
    std::shared_ptr<ExportDestinationChoosing> destination;
    std::shared_ptr<ExportPlaying> player;
    std::shared_ptr<ExportRevealing> revealer;
    std::shared_ptr<ExportSharing> sharer;
  };

  // Installs the player's event handler.
  static std::shared_ptr<ExportWindowModel> make(Executor& mainExecutor, Services services, ExportModel::Clock now,
                                                 std::optional<std::string> timeZone);
  ExportWindowModel(const ExportWindowModel&) = delete;
  ExportWindowModel& operator=(const ExportWindowModel&) = delete;

  const ExportWindowPhase& phase() const { return phase_; }
  // The open recording's export model; present exactly while ready.
  const std::shared_ptr<ExportModel>& exportModel() const { return export_; }
  // The recording open, being opened or unreadable.
  const std::optional<std::filesystem::path>& fileURL() const { return fileURL_; }
  bool isPlaying() const { return isPlaying_; }
  // False after the player could not show the recording.
  bool showsPicture() const { return showsPicture_; }
  // Nothing showed the exported file when Reveal was last asked, and the same file is still shown; false
  // again at the next Reveal, Export Again or closing.
  bool revealFailed() const { return revealFailed_; }
  // Nothing took the exported file when Share was last asked, and the same file is still shown; false
  // again at the next Share, Export Again or closing.
  bool shareFailed() const { return shareFailed_; }

  // Trimming is possible only while the person is choosing.
  bool canEdit() const;
  bool isExporting() const;
  const ExportedFile* exportedFile() const;
  // The playhead in seconds from the first cut point; 0 without a recording.
  double playheadSeconds() const;
  std::int64_t leavingExportCount() const { return static_cast<std::int64_t>(leaving_.size()); }

  std::function<void()> onDone;
  std::function<void(const ExportedFile&)> onExported;
  // Told after `phase`, `exportModel`, `fileURL`, `isPlaying`, `showsPicture`, `revealFailed` or
  // `shareFailed` changed.
  Observers::Token observe(Observers::Callback callback) { return observers_.add(std::move(callback)); }

  void open(const std::filesystem::path& recording, ExportFormat format);
  void showOpening(const std::filesystem::path& recording);
  void show(const ExportSource& source, ExportFormat format);
  void showFailure(const ExportError& error, const std::filesystem::path& recording);
  // The opening in flight has ended.
  Task<void> opened();

  void beginAdjusting(ExportTrimEdge edge);
  void move(ExportTrimEdge edge, double seconds);
  void endAdjusting();
  void step(ExportTrimEdge edge, std::int64_t by);
  bool handle(const ExportTrimKey& key, ExportTrimEdge edge);
  void scrub(double seconds);
  void keepEverything();
  void togglePlayback();

  void start();
  void cancel();
  void chooseAgain();
  void reveal();
  void share();
  bool handle(ExportWindowKey key);
  // Closes the window's content.
  void done();
  // Stops every export, the leaving ones included, and blocks for at most `seconds` in all; true when
  // all ended in time.
  bool cancelForQuit(double seconds) const;
  // Stops the current export and waits for it.
  Task<void> stopExport();

 private:
  ExportWindowModel(Executor& mainExecutor, Services services, ExportModel::Clock now,
                    std::optional<std::string> timeZone);

  void handleEvent(const ExportPlaybackEvent& event);
  void playedOut();
  void closeContent();
  void pauseForEdit();
  void showPlayheadFrame();
  void setPhase(ExportWindowPhase phase);
  void setExport(std::shared_ptr<ExportModel> model);
  void setFileURL(std::optional<std::filesystem::path> file);
  void setPlaying(bool playing);
  void setShowsPicture(bool shows);
  void setFailed(bool& field, bool failed);
  // Sets `failed` when told, while the exported file shown now is still shown.
  std::function<void()> failureWhileShown(bool ExportWindowModel::*failed);

  Executor& main_;
  const Services services_;
  const ExportModel::Clock now_;
  const std::optional<std::string> timeZone_;

  ExportWindowPhase phase_;
  std::shared_ptr<ExportModel> export_;
  std::optional<std::filesystem::path> fileURL_;
  bool isPlaying_ = false;
  bool showsPicture_ = true;
  bool revealFailed_ = false;
  bool shareFailed_ = false;
  std::optional<TaskHandle<void>> opening_;
  std::int64_t openingNumber_ = 0;
  std::map<Uuid, ExportJob> leaving_;
  Observers observers_;
};

}  // namespace quorvel
