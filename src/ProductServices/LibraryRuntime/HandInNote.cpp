/*
 * Translates a saved recording to and from its JSON note. `encoded` refuses what `decoded` could
 * not read back, and `decoded` checks every field before it fills a recording, so callers get a
 * whole one or none.
 */
#include "ProductServices/LibraryRuntime/HandInNote.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>

#include "QuorvelCore/Json/Json.h"

namespace quorvel::HandInNote {

namespace {

using NoteSeconds = std::chrono::duration<double>;

// Far beyond any recording's start, and within the system clock's nanoseconds (about 9.2e9 seconds).
constexpr double latestNoteStartSeconds = 9e9;

// Two levels: the outer optional is empty when the value is no readable text, the inner one when
// the key is absent or null. A caller must test the outer level before it looks at the inner.
std::optional<std::optional<std::string>> noteOptionalText(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return std::optional<std::string>();
  std::optional<std::string> text = Json::readText(*found);
  if (!text) return std::nullopt;
  return text;
}

}  // namespace

std::string fileName(const SavedRecordingFile& recording) {
  // For a recording without an identifier each call gives another name, so a caller that needs the
  // name again has to keep it.
  return recording.id.value_or(Uuid::random()).text() + std::string(extension);
}

std::optional<std::string> encoded(const SavedRecordingFile& recording) {
  const double startedAt = std::chrono::duration_cast<NoteSeconds>(recording.startedAt.time_since_epoch()).count();
  // JSON has no notation for NaN or infinity; the library would write null, which is no number
  // when read back.
  if (!std::isfinite(startedAt) || !std::isfinite(recording.durationSeconds)) return std::nullopt;
  // The ordered object keeps the keys in the order they are added below, where the plain one would
  // sort them.
  nlohmann::ordered_json note = nlohmann::ordered_json::object();
  if (recording.id) note["id"] = recording.id->text();
  note["file"] = recording.fileURL.string();
  note["startedAt"] = startedAt;
  note["durationSeconds"] = recording.durationSeconds;
  if (recording.appName) note["appName"] = *recording.appName;
  note["wasRecovered"] = recording.wasRecovered;
  std::string text;
  // `dump` throws on text that is not valid UTF-8, which a path or an application name may hold.
  try {
    text = note.dump();
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
  // In compact JSON a solidus can only stand inside a string.
  std::string escaped;
  // Room for sixteen escapes before the string has to grow; "/a/b" becomes "\/a\/b", which a JSON
  // parser reads as "/a/b" again.
  escaped.reserve(text.size() + 16);
  for (const char character : text) {
    if (character == '/') escaped += '\\';
    escaped += character;
  }
  return escaped;
}

std::optional<SavedRecordingFile> decoded(std::string_view bytes) {
  const auto parsed = Json::parse(bytes);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const nlohmann::json& note = *parsed;
  const auto field = [&note](const char* key) -> const nlohmann::json* {
    const auto found = note.find(key);
    return found == note.end() ? nullptr : &*found;
  };
  const nlohmann::json* file = field("file");
  const nlohmann::json* startedAt = field("startedAt");
  const nlohmann::json* duration = field("durationSeconds");
  const nlohmann::json* wasRecovered = field("wasRecovered");
  if (!file || !startedAt || !duration || !wasRecovered) return std::nullopt;

  SavedRecordingFile recording;
  const std::optional<std::string> path = Json::readText(*file);
  const std::optional<double> seconds = Json::readNumber(*startedAt);
  const std::optional<double> length = Json::readNumber(*duration);
  const std::optional<bool> recovered = Json::readBool(*wasRecovered);
  const auto id = noteOptionalText(note, "id");
  const auto appName = noteOptionalText(note, "appName");
  // For `id` and `appName` this tests the outer level only: absent passes, a wrong type does not.
  if (!path || !seconds || !length || !recovered || !id || !appName) return std::nullopt;
  if (std::abs(*seconds) > latestNoteStartSeconds) return std::nullopt;
  // A relative path would be taken from wherever the process happens to run.
  if (!std::filesystem::path(*path).is_absolute()) return std::nullopt;
  // An identifier that is present but malformed refuses the whole note instead of counting as
  // absent.
  if (*id) {
    const auto parsedID = Uuid::parse(**id);
    if (!parsedID) return std::nullopt;
    recording.id = *parsedID;
  }
  recording.fileURL = *path;
  // The fraction is cut to the clock's tick. Near 1.7e9 seconds neighbouring doubles lie about
  // 2.4e-7 apart, so a start comes back to within a microsecond, not to the nanosecond.
  recording.startedAt = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(NoteSeconds(*seconds)));
  recording.durationSeconds = *length;
  recording.appName = *appName;
  recording.wasRecovered = *recovered;
  return recording;
}

}  // namespace quorvel::HandInNote
