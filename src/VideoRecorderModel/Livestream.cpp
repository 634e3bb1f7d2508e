/*
 * Decides which stream failures are worth another try and reduces browser results and stream
 * failures to the problem the person is told. Both mappings are pure functions of their arguments;
 * for a failure, whether parts were already saved can change the answer.
 */
#include "VideoRecorderModel/Livestream.h"

namespace quorvel {

bool LivestreamFailure::isTemporary() const {
  switch (kind) {
    case Kind::httpStatus:
      // 503 counts as temporary, 404 does not.
      return httpStatus == 408 || httpStatus == 429 || httpStatus >= 500;
    case Kind::streamOffline:
    case Kind::badResponse:
      return true;
    default:
      return false;
  }
}

bool LivestreamFailure::waitsForTheShow() const { return isTemporary() || kind == Kind::noStreamFound; }

std::optional<LivestreamProblem> LivestreamProblem::from(const BrowserPageResult& result) {
  using Result = BrowserPageResult::Kind;
  switch (result.kind) {
    case Result::page:
      return std::nullopt;
    case Result::failed:
    case Result::safariNotRunning:
    case Result::windowNotFound:
    case Result::timedOut:
      return LivestreamProblem{Kind::safariUnavailable, false, {}};
    case Result::notPermitted:
    case Result::consentRequired:
      return LivestreamProblem{Kind::safariNotPermitted, false, {}};
    case Result::notAWebPage:
      return LivestreamProblem{Kind::noStream, false, {}};
  }
  // Only a kind outside the enumeration gets here, and it is treated like a page: no problem to
  // tell.
  return std::nullopt;
}

LivestreamProblem LivestreamProblem::from(const LivestreamFailure& failure, bool saved) {
  using Failure = LivestreamFailure::Kind;
  switch (failure.kind) {
    case Failure::unsupportedAddress:
    case Failure::noStreamFound:
    case Failure::unsupportedCodec:
    case Failure::httpStatus:
    case Failure::badResponse:
      // Once parts are saved there evidently was a stream, so the same failure reads as the stream
      // going offline. A 404 gives noStream before the first part and offline with saved set after
      // it.
      return saved ? LivestreamProblem{Kind::offline, true, {}} : LivestreamProblem{Kind::noStream, false, {}};
    case Failure::streamOffline:
      return {Kind::offline, saved, {}};
    case Failure::protectedStream:
      // From here on, saved is passed along only for writeFailed, and the failure's text only
      // where it holds a path.
      return {Kind::protectedStream, false, {}};
    case Failure::notEnoughFreeSpace:
      return {Kind::diskFull, false, {}};
    case Failure::libraryUnavailable:
      return {Kind::libraryFolderMissing, false, failure.text};
    case Failure::cannotWrite:
      return {Kind::writeFailed, saved, {}};
    case Failure::notPlaced:
      return {Kind::notPlaced, false, failure.text};
  }
  return {Kind::noStream, false, {}};
}

}  // namespace quorvel
