#pragma once
// The vocabulary of recording a live stream shown on a web page: the page, the request, the parts
// saved, the events of a running stream recording, its failures and what the person is told. Nothing
// records streams yet; the contracts fix what such a recorder will be made of.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"
#include "VideoRecorderModel/WebURL.h"

namespace quorvel {

struct LivestreamPage {
  WebURL url;
  std::optional<std::string> title;

  bool operator==(const LivestreamPage&) const = default;
};

// Reading the page the browser shows.
struct BrowserPageResult {
  enum class Kind {
    page,
    failed,
    safariNotRunning,
    windowNotFound,
    notAWebPage,
    notPermitted,
    consentRequired,
    timedOut
  };
  Kind kind = Kind::failed;
  // For page.
  std::optional<LivestreamPage> page;
  // For failed: how reading failed.
  std::int64_t code = 0;

  bool operator==(const BrowserPageResult&) const = default;
};

struct LivestreamRecordingRequest {
  WebURL pageURL;
  std::optional<std::string> title;
  std::filesystem::path libraryRoot;
  bool createsLibraryFolder = false;
  // The scheduled end.
  std::optional<std::chrono::system_clock::time_point> endsAt;
  // Reconnect after interruptions until the end.
  bool reconnectsUntilEnd = false;
  bool marksPicture = false;

  bool operator==(const LivestreamRecordingRequest&) const = default;
};

struct LivestreamSavedPart {
  std::filesystem::path url;
  double duration = 0;
  std::chrono::system_clock::time_point startedAt;
  std::string title;

  bool operator==(const LivestreamSavedPart&) const = default;
};

enum class LivestreamEndReason { requested, scheduledEnd, lowDiskSpace, streamEnded };

struct LivestreamFailure {
  enum class Kind {
    unsupportedAddress,
    noStreamFound,
    protectedStream,
    unsupportedCodec,  // with the codec's name
    httpStatus,        // with the status code
    streamOffline,
    badResponse,
    libraryUnavailable,  // with the path
    notEnoughFreeSpace,
    cannotWrite,  // with the reason
    notPlaced,    // with the path
  };
  Kind kind = Kind::badResponse;
  // The codec's name, the path or the reason.
  std::string text;
  std::int64_t httpStatus = 0;

  // Worth trying again: 408, 429 and 5xx answers, an offline stream, a bad response.
  bool isTemporary() const;
  // Temporary, or no stream yet.
  bool waitsForTheShow() const;

  auto operator<=>(const LivestreamFailure&) const = default;
};

struct LivestreamEvent {
  enum class Kind { recording, soundLeftOut, reconnecting, ending, partSaved, finished, finding, connected };
  Kind kind = Kind::finding;
  // For recording.
  double seconds = 0;
  // For soundLeftOut: the codec of the sound left out.
  std::string codec;
  // For reconnecting.
  std::int64_t attempt = 0;
  // For ending.
  LivestreamEndReason reason = LivestreamEndReason::requested;
  // For partSaved.
  std::optional<LivestreamSavedPart> part;
  // For finished: what ended it, if anything did.
  std::optional<LivestreamFailure> failure;

  bool operator==(const LivestreamEvent&) const = default;
};

enum class LivestreamCheck { found, notFound, protectedStream };

struct LivestreamProblem {
  enum class Kind {
    safariNotPermitted,
    safariUnavailable,
    noStream,
    protectedStream,
    offline,  // with whether parts were saved
    lowDiskSpace,
    writeFailed,           // with whether parts were saved
    notPlaced,             // with the path
    libraryFolderMissing,  // with the path
    diskFull,
  };
  Kind kind = Kind::noStream;
  bool saved = false;
  std::string path;

  // What the person is told when reading the browser's page did not give a page; nothing for a page.
  static std::optional<LivestreamProblem> from(const BrowserPageResult& result);
  static LivestreamProblem from(const LivestreamFailure& failure, bool saved);

  auto operator<=>(const LivestreamProblem&) const = default;
};

class BrowserPageReading {
 public:
  virtual ~BrowserPageReading() = default;

  // The page the browser shows in front.
  virtual Task<BrowserPageResult> frontPage() = 0;
  // Asks the person to let this app read the browser's pages.
  virtual Task<BrowserPageResult> requestAccess() = 0;
};

class LivestreamProbing {
 public:
  virtual ~LivestreamProbing() = default;

  virtual Task<Expected<LivestreamCheck, LivestreamFailure>> probe(WebURL pageURL) = 0;
};

class LivestreamHandle {
 public:
  virtual ~LivestreamHandle() = default;

  virtual AsyncStream<LivestreamEvent> events() = 0;
  virtual Task<void> stop(LivestreamEndReason reason) = 0;
  // Every part saved so far.
  virtual Task<std::vector<LivestreamSavedPart>> savedParts() = 0;
};

class LivestreamRecording {
 public:
  virtual ~LivestreamRecording() = default;

  virtual Task<Expected<std::shared_ptr<LivestreamHandle>, LivestreamFailure>> record(
      LivestreamRecordingRequest request) = 0;
};

}  // namespace quorvel
