/*
 * Turns a sound-server status into readable text. The description joins the operation as its
 * subject, an explanation from the table when the status is listed there, and the code itself,
 * which appears in either case so that an unlisted status can still be identified.
 */
#include "AudioHardware/AudioHardwareError.h"

#include <array>
#include <utility>

namespace quorvel {
namespace {

// The row count is part of the type, so a further row needs a larger number to compile.
constexpr std::array<std::pair<AudioStatus, const char*>, 13> reasons = {{
    {AudioStatusCode::noError, "no error was reported"},
    {AudioStatusCode::unspecified, "the audio system reported an unspecified failure"},
    {AudioStatusCode::unsupportedFormat, "the audio stream does not support this format"},
    {AudioStatusCode::notReady, "the audio object is not ready yet"},
    {AudioStatusCode::badPropertySize, "the property data has the wrong size"},
    {AudioStatusCode::illegalOperation, "this operation is not allowed right now"},
    {AudioStatusCode::unsupportedOperation, "the audio object does not support this operation"},
    {AudioStatusCode::unknownProperty, "the audio object has no such property"},
    {AudioStatusCode::notRunning, "the audio system is not running"},
    {AudioStatusCode::badStream, "the audio stream does not exist (any more)"},
    {AudioStatusCode::badDevice, "the audio device does not exist (any more)"},
    {AudioStatusCode::badObject, "the audio object does not exist (any more)"},
    {AudioStatusCode::permission, "the process does not have permission to do this"},
}};

}  // namespace

std::string AudioHardwareError::fourCharCode() const {
  // The unsigned view serves the character code only; the fallback prints the signed status, so
  // that negative numbers keep their sign.
  const auto code = static_cast<std::uint32_t>(status);
  return isPrintableCode(code) ? fourCharCodeString(code) : std::to_string(status);
}

std::optional<std::string> AudioHardwareError::reason() const {
  for (const auto& [code, text] : reasons) {
    if (code == status) return text;
  }
  return std::nullopt;
}

std::string AudioHardwareError::errorDescription() const {
  std::string subject = operation.empty() ? "A sound server call" : operation;
  // Only an ASCII lower-case letter is raised, so "reading property" becomes "Reading property"
  // and any other first byte stays as it is.
  if (!operation.empty() && subject[0] >= 'a' && subject[0] <= 'z')
    subject[0] = static_cast<char>(subject[0] - 'a' + 'A');
  const std::string code = codeText(static_cast<std::uint32_t>(status));
  if (const auto explained = reason())
    return subject + " failed: " + *explained + " (sound server error " + code + ").";
  return subject + " failed with sound server error " + code + ".";
}

}  // namespace quorvel
