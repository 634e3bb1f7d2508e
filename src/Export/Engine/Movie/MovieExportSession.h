#pragma once
// Turns a stretch of an opened recording into an MP4 on a serial executor of its own: decodes the video
// from the key frame before the stretch, keeps the picture showing at its start (shown at time 0), scales
// to the encoded size and encodes H.264 or HEVC at the export's bit rate without B-frames; mixes the
// sound and the microphone at its gain and encodes AAC, once the sound alone was mixed, encoded and
// decoded back to find where the encoder would lift it to full scale (MovieSoundCheck), which the mix
// then lowers; writes the MP4 with its index at the front and the recording's display matrix. A last
// picture that the recording held for the final one and a half steps is repeated at the stretch's end
// minus one step. The last picture lasts one step of the recording, so the movie ends with the stretch,
// and a stretch of one picture or less still shows it.
//
// The work runs in bounded turns, each enqueued anew, so a cancel or a failure is seen within one turn.
// The first failure ends the whole export at once; on every failure and on cancel the staged file is
// removed. The result is delivered exactly once, on the session's executor; after it the session
// touches neither the recording nor the file.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Export/Engine/ExportCancellation.h"
#include "Export/Engine/ExportStall.h"
#include "Export/Engine/Movie/MovieExportPlan.h"
#include "Export/Engine/Movie/MovieOutputFile.h"
#include "Export/Values/ExportError.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

class MovieExportSession : public std::enable_shared_from_this<MovieExportSession> {
 public:
  using Result = Expected<MovieExportWritten, ExportError>;
  using Completion = std::move_only_function<void(Result)>;
  // Called on the session's executor with fractions that rise by at least 0.005 and stay below 1.
  using Progress = std::function<void(double)>;

  static std::shared_ptr<MovieExportSession> make(MovieExportPlan plan, std::string label,
                                                  std::shared_ptr<const ExportStall> stall, Progress progress,
                                                  MovieOutputFile::Creator create = MovieOutputFile::create);
  ~MovieExportSession();

  void start(Completion completion);
  // From any thread, any number of times, before, during or after the export.
  void cancel();

 private:
  struct Run;

  MovieExportSession(MovieExportPlan plan, std::string label, std::shared_ptr<const ExportStall> stall,
                     Progress progress, MovieOutputFile::Creator create);

  void setup();
  void turn();
  void report(std::int64_t sourceTimestamp);
  void deliver(Result result);

  MovieExportPlan plan_;
  SerialExecutor queue_;
  ExportCancellation cancellation_;
  std::shared_ptr<const ExportStall> stall_;
  Progress progress_;
  MovieOutputFile::Creator create_;
  // Only on the executor from here on.
  std::optional<Completion> completion_;
  std::unique_ptr<Run> run_;
  // The staged file was made by this session.
  bool staged_ = false;
  double lastFraction_ = 0;
};

}  // namespace quorvel
