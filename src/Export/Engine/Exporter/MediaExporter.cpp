/*
 * Reads a recording's facts, estimates a GIF's size and runs exports, all over one Shared state
 * that copies of the exporter and running tasks hold together. Recordings are opened on the serial
 * work queue through the listings. An export then goes through perform: checks of folder and
 * space, a staged file written as GIF or movie, and the placing of that file. Plans and sessions
 * point at the opened movie in the waiting coroutine's frame, so that frame must stay until the
 * writing has ended.
 */
#include "Export/Engine/Exporter/MediaExporter.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <string>
#include <system_error>
#include <utility>

#include "Export/Engine/ExportCancellation.h"
#include "Export/Engine/ExportMovieListings.h"
#include "Export/Engine/ExportOpenedMovie.h"
#include "Export/Engine/Exporter/ExportFailureReason.h"
#include "Export/Engine/GIF/GIFExportPlan.h"
#include "Export/Engine/Movie/MovieExportSession.h"
#include "Export/Placer/ExportFilePlacer.h"
#include "Export/Plan/ExportPlan.h"
#include "Library/FreeSpace.h"
#include "MovieFiles/MovieContainer.h"
#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/Clocks.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/Product/ProcessMemory.h"

namespace quorvel {
namespace {

using ExporterOpening = Expected<ExportOpenedMovie, ExportError>;

ExportError exporterError(ExportError::Kind kind) { return ExportError::of(kind); }

double exporterSecondsSince(ContinuousClock::time_point start) {
  return std::chrono::duration<double>(ContinuousClock::now() - start).count();
}

// The kept stretch of a recording: from the boundary showing at the trim's start to the one ending it.
struct ExporterStretch {
  ExportTime first;
  ExportTime end;
  double seconds = 0;
};

// Snaps the requested trim to the recording's frame boundaries, so the length is that of the
// frames kept, not of the trim asked for: boundaries at 1.0 s and 3.5 s give 2.5 s.
ExporterStretch exporterStretch(const ExportRequest& request, const ExportSource& facts) {
  const ExportFrameRange kept = facts.cuts.kept(request.trim);
  const ExportTime first = facts.cuts.boundary(kept.first);
  const ExportTime end = facts.cuts.boundary(kept.end);
  return {first, end, end.seconds() - first.seconds()};
}

// The plan keeps a bare pointer to `movie`, and so do its copies in queued work; the movie has to
// outlive them all.
GIFExportPlan exporterGIFPlan(const ExportOpenedMovie& movie, const ExporterStretch& stretch,
                              const ExportGIFOptions& options) {
  GIFExportPlan plan;
  plan.movie = &movie;
  plan.first = stretch.first;
  plan.end = stretch.end;
  plan.size = ExportPlan::gifSize(movie.storedSize(), options.width);
  plan.frameRate = options.frameRate;
  plan.frameCount = ExportPlan::gifFrameCount(stretch.seconds, options.frameRate);
  plan.framesPerPart = ExportPlan::gifFramesPerPart(plan.size);
  return plan;
}

// The written movie's video lasts the stretch, give or take two steps.
Expected<void, ExportError> exporterCheckMovie(const std::filesystem::path& file, double seconds, double step) {
  // Shared by all the checks below, so the log shows -3 whether the file does not open, has no
  // video, states no duration or has the wrong one.
  const auto broken = unexpected(ExportError::failed(-3));
  const auto movie = MovieContainer::open(file);
  if (!movie) return broken;
  AVFormatContext* format = movie->format();
  const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (video < 0) return broken;
  const AVStream* stream = format->streams[video];
  if (stream->duration == AV_NOPTS_VALUE) return broken;
  const double duration = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
  // With a step of 1/30 s the tolerance is about 0.068 s, so a 10 s stretch passes from about
  // 9.932 to 10.068 s. Written as a negated "within", the test also fails a duration that is not a
  // number.
  if (!(std::abs(duration - seconds) <= 2 * step + 0.001)) return broken;
  return {};
}

}  // namespace

// Held by shared_ptr so that a running task keeps the queue and settings after the exporter itself
// is gone. Members are initialised in declaration order, so identity has to stay ahead of placer
// and work, which read it; they use this->identity because the parameter of that name has been
// moved from.
struct MediaExporter::Shared {
  Shared(ProductIdentity identity, AvailableBytes available, std::shared_ptr<ExportMovieListings> listings)
      : identity(std::move(identity)),
        placer(this->identity),
        availableBytes(std::move(available)),
        listings(std::move(listings)),
        work(this->identity.label("export.work")) {}

  // Runs `work` on the work queue with a cancellation flag that this task's cancellation sets.
  template <class T, class Work>
  Task<T> blocking(Work work) {
    // Owned by both the handler and the queued closure, so it is there for whichever of them ends
    // last.
    auto cancellation = std::make_shared<ExportCancellation>();
    CancellationHandler onCancel([cancellation] { cancellation->cancel(); });
    auto submit = [this, cancellation, work = std::move(work)](Continuation<T> caller) mutable {
      // A cancel does not take the work off the queue: it still gets its turn and has to look at
      // the flag itself. The caller resumes only with the work's result, which is why the work may
      // use what lives in the caller's frame.
      this->work.enqueue(
          [cancellation, work = std::move(work), caller]() mutable { caller.resume(work(*cancellation)); });
    };
    co_return co_await withContinuation<T>(std::move(submit));
  }

  Task<ExporterOpening> open(std::filesystem::path url) {
    std::error_code error;
    // A folder or other special file counts as missing too. The error_code overload reports a
    // failed lookup as false instead of throwing.
    if (url.empty() || !std::filesystem::is_regular_file(url, error)) {
      co_return unexpected(exporterError(ExportError::Kind::sourceMissing));
    }
    // Resolved before queueing, so a later change of the working directory cannot point the work
    // at another file.
    url = std::filesystem::absolute(url, error);
    auto load = [listings = this->listings, url](const ExportCancellation& cancellation) {
      return listings->open(url, cancellation);
    };
    co_return co_await blocking<ExporterOpening>(std::move(load));
  }

  using Report = std::function<void(double)>;
  using Written = Expected<ExportedFile, ExportError>;

  Task<Written> perform(ExportRequest request, Report report, ContinuousClock::time_point started);

  ProductIdentity identity;
  ExportFilePlacer placer;
  AvailableBytes availableBytes;
  const std::shared_ptr<ExportMovieListings> listings;
  std::shared_ptr<const ExportStall> stall;
  ProgressTap progressTap;
  SerialExecutor work;
};

// Runs one export from opening to placing. `opened` stays in this frame to the end, since the GIF
// plan and the movie session both read through a pointer to it.
Task<MediaExporter::Shared::Written> MediaExporter::Shared::perform(ExportRequest request, Report report,
                                                                    ContinuousClock::time_point started) {
  auto opened = co_await open(request.source);
  if (!opened) co_return unexpected(opened.error());
  const ExportOpenedMovie& movie = *opened;
  const ExporterStretch stretch = exporterStretch(request, movie.facts());
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::absolute(request.folder, error);

  if (auto prepared = placer.prepare(folder); !prepared) co_return unexpected(prepared.error());
  // Asked with the effective user and group, as opening a file would be; plain access() goes by
  // the real ones.
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0) {
    co_return unexpected(exporterError(ExportError::Kind::folderNotWritable));
  }
  const std::int64_t expected =
      ExportPlan::expectedBytes(request.kind, movie.facts().pixelSize, movie.facts().framesPerSecond, stretch.seconds);
  if (const auto missing = ExportPlan::missingBytes(expected, availableBytes(folder))) {
    co_return unexpected(ExportError::notEnoughSpace(*missing));
  }
  // The last look at cancellation before a file is staged; up to here a return has nothing to
  // discard.
  if (isCancelled()) co_return unexpected(exporterError(ExportError::Kind::cancelled));

  const std::string extension(request.kind.fileExtension());
  const ExportStagedFile staged = placer.stage(folder, extension);
  ExportPixelSize pixelSize;
  std::int64_t frames = 0;
  double duration = 0;
  if (const ExportGIFOptions* options = request.kind.gif()) {
    const GIFExportPlan plan = exporterGIFPlan(movie, stretch, *options);
    auto write = [plan, file = staged.url, report](const ExportCancellation& cancellation) {
      return plan.writeFile(file, cancellation, report);
    };
    const auto written = co_await blocking<Expected<GIFExportWritten, ExportError>>(std::move(write));
    // A cancel can arrive after the last picture was written, so a finished file is discarded as
    // well when the task is cancelled by then.
    if (!written || isCancelled()) {
      placer.discard(staged);
      co_return unexpected(written ? exporterError(ExportError::Kind::cancelled) : written.error());
    }
    pixelSize = plan.size;
    frames = written->frames;
    // The playing time of the GIF itself, from its pictures and their whole-centisecond delay,
    // which can differ from the stretch: 25 pictures of 10 centiseconds last 2.5 s.
    duration = static_cast<double>(frames) * delayCentiseconds(options->frameRate) / 100.0;
  } else {
    const ExportMovieOptions& movieOptions = *request.kind.movie();
    MovieExportPlan plan{&movie,       stretch.first,
                         stretch.end,  movie.facts().frames.stepSeconds(),
                         movieOptions, ExportPlan::movieSize(movie.facts().pixelSize, movieOptions.size),
                         staged.url};
    pixelSize = plan.size;
    // Copied out, like the size above, because the plan is moved into the session on the next line
    // while the check after writing still needs the step.
    const double step = plan.step;
    auto session = MovieExportSession::make(std::move(plan), identity.label("export.movie"), stall, report);
    // In place before the session starts, so a cancel during the start still reaches it. The
    // handler holds the session by shared_ptr.
    CancellationHandler onCancel([session] { session->cancel(); });
    auto begin = [session](Continuation<MovieExportSession::Result> caller) {
      session->start([caller](MovieExportSession::Result result) { caller.resume(std::move(result)); });
    };
    const auto written = co_await withContinuation<MovieExportSession::Result>(std::move(begin));
    // Stays a success when nothing was written. The error reported is the session's own first,
    // then a failed check, then the cancellation.
    Expected<void, ExportError> checked;
    if (written) checked = exporterCheckMovie(staged.url, stretch.seconds, step);
    if (!written || !checked || isCancelled()) {
      placer.discard(staged);
      if (!written) co_return unexpected(written.error());
      co_return unexpected(!checked ? checked.error() : exporterError(ExportError::Kind::cancelled));
    }
    frames = written->frames;
    duration = stretch.seconds;
  }

  // From here on the function no longer looks at cancellation: a cancel that comes during placing
  // does not undo it.
  auto placed = placer.place(staged, folder, request.baseName, extension, request.replaces, request.source);
  if (!placed) co_return unexpected(placed.error());
  // Asked without throwing, because the export is already in place: a size that cannot be read is
  // given as 0 rather than failing the run.
  const auto bytes = std::filesystem::file_size(*placed, error);
  co_return ExportedFile{*placed,
                         request.kind,
                         error ? 0 : static_cast<std::int64_t>(bytes),
                         pixelSize,
                         frames,
                         duration,
                         exporterSecondsSince(started)};
}

MediaExporter::MediaExporter(ProductIdentity identity, AvailableBytes availableBytes,
                             std::shared_ptr<ExportMovieListings> listings) {
  if (!availableBytes) {
    availableBytes = [](const std::filesystem::path& folder) { return FreeSpace::availableBytes(folder); };
  }
  if (!listings) listings = std::make_shared<ExportMovieListings>();
  shared_ = std::make_shared<Shared>(std::move(identity), std::move(availableBytes), std::move(listings));
}

// Takes effect for movie sessions made afterwards; perform hands the stall over when it makes one.
// It is stored without a lock, so set it before starting exports.
void MediaExporter::setStall(std::shared_ptr<const ExportStall> stall) { shared_->stall = std::move(stall); }

void MediaExporter::setProgressTap(ProgressTap tap) { shared_->progressTap = std::move(tap); }

Task<Expected<ExportSource, ExportError>> MediaExporter::source(std::filesystem::path url) {
  // A copy of its own, because the task may outlive the exporter it was started on.
  const std::shared_ptr<Shared> shared = shared_;
  auto opened = co_await shared->open(std::move(url));
  if (!opened) co_return unexpected(opened.error());
  co_return opened->facts();
}

// A movie request gets an empty success, not an error, and its source is not even opened.
Task<Expected<std::optional<ExportEstimate>, ExportError>> MediaExporter::estimate(ExportRequest request) {
  const ExportGIFOptions* options = request.kind.gif();
  if (options == nullptr) co_return std::nullopt;
  const std::shared_ptr<Shared> shared = shared_;
  const ContinuousClock::time_point started = ContinuousClock::now();
  auto opened = co_await shared->open(request.source);
  if (!opened) co_return unexpected(opened.error());
  // Points into `opened`, which this frame keeps while it waits for the estimate below.
  const GIFExportPlan plan = exporterGIFPlan(*opened, exporterStretch(request, opened->facts()), *options);
  auto run = [plan](const ExportCancellation& cancellation) { return plan.estimate(cancellation); };
  const auto estimate = co_await shared->blocking<Expected<ExportEstimate, ExportError>>(std::move(run));
  if (!estimate) co_return unexpected(estimate.error());
  QuorvelCore::logger("Export")->info("a GIF's size estimated: {} bytes for {} pictures from {}, in {:.3f} s",
                                      estimate->bytes, estimate->frameCount, estimate->sampledFrames,
                                      exporterSecondsSince(started));
  co_return *estimate;
}

ExportJob MediaExporter::exportRecording(ExportRequest request) {
  auto [progress, feed] = ExportJob::makeProgress();
  auto run = [shared = shared_, feed = std::move(feed), request = std::move(request)]() -> Task<ExportOutcome> {
    const ContinuousClock::time_point started = ContinuousClock::now();
    // Taken once per run, so a tap set later leaves a running export alone.
    const ProgressTap tap = shared->progressTap;
    Shared::Report report = [tap, feed](double fraction) {
      if (tap) tap(fraction);
      feed.yield(ExportProgress{fraction});
    };
    // Request and report go in as copies, since both are used again once the run has ended.
    ExportOutcome outcome = co_await shared->perform(request, report, started);
    const std::string extension(request.kind.fileExtension());
    if (outcome) {
      // Sent only once the file is placed; a GIF's own progress stops at 0.99 until then.
      report(1.0);
      QuorvelCore::logger("Export")->info("exported as {}: {} bytes, {} pictures, {:.3f} s of movie in {:.3f} s",
                                          extension, outcome->bytes, outcome->frameCount, outcome->duration,
                                          outcome->workSeconds);
    } else {
      QuorvelCore::logger("Export")->info("an export as {} ended without a file after {:.3f} s: reason {}", extension,
                                          exporterSecondsSince(started), exportFailureReason(outcome.error()));
    }
    // Done for failures too, and after the last report, so that a reader of the progress is not
    // left waiting.
    feed.finish();
    // The coders' threads have ended: the free pages their arenas keep of the pictures go back.
    ProcessMemory::trimFreePages();
    co_return outcome;
  };
  return ExportJob(std::move(progress), spawn(globalExecutor(), std::move(run)));
}

}  // namespace quorvel
