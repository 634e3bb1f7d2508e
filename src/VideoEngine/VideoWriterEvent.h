#pragma once
// What a movie writer reports to the recording engine while it writes.
#include <optional>
#include <string>
#include <utility>

#include "VideoAnalysis/ProtectedContentMonitor.h"
#include "VideoRecorderModel/VideoRecorderPhase.h"

namespace quorvel {

struct VideoWriterEvent {
  enum class Kind {
    // The picture turned protected or blank while sound played; the writer takes no more samples. Sent
    // at most once per writer.
    protectedContent,
    // The detector's judgement changed: a notice to show, or none when recording goes on normally.
    // Sent only when it differs from the last one sent.
    notice,
    // The writer failed and takes no more samples. Sent at most once, with the first failure's text.
    writerFailed,
  };
  Kind kind = Kind::notice;
  // For protectedContent.
  ProtectedContentMonitor::Detection detection;
  // For notice.
  std::optional<VideoRecorderNotice> notice;
  // For writerFailed.
  std::string detail;

  static VideoWriterEvent protectedContent(ProtectedContentMonitor::Detection detection) {
    return {Kind::protectedContent, std::move(detection), std::nullopt, {}};
  }
  static VideoWriterEvent noticeChanged(std::optional<VideoRecorderNotice> notice) {
    return {Kind::notice, {}, notice, {}};
  }
  static VideoWriterEvent writerFailed(std::string detail) {
    return {Kind::writerFailed, {}, std::nullopt, std::move(detail)};
  }

  bool operator==(const VideoWriterEvent&) const = default;
};

}  // namespace quorvel
