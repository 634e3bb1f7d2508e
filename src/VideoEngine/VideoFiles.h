#pragma once
// The file rules of recordings: the library folder that receives them, the hidden names of movies
// still being written, the readable name of a finished one, free space, removal of the engine's own
// files, placing into the library, and the journals. Stateless; any thread.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Files/FileSystemCalls.h"
#include "QuorvelCore/Text/Uuid.h"
#include "VideoEngine/VideoFileError.h"
#include "VideoEngine/VideoJournal.h"
#include "VideoRecorderModel/VideoSource.h"

namespace quorvel::VideoFiles {

inline constexpr std::string_view folderName = "Videos";
// Journals are small; anything larger in the journal folder was not written by the engine.
inline constexpr std::size_t maximumJournalBytes = 64 * 1024;

// The start of every movie that belongs to an unfinished recording: ".<product slug>-video-".
const std::string& temporaryPrefix();

// "<title> YYYY-MM-DD HH.MM.SS.<extension>": the source's display name cleaned to one short line, else
// "Window", "Screen recording" or "Area recording"; the wall time in the time zone with that ICU
// identifier, or the computer's when none; the whole made a portable file name of at most 255 bytes.
std::string fileName(const std::optional<VideoSource>& source, std::chrono::system_clock::time_point startedAt,
                     const std::optional<std::string>& timeZone, std::string_view fileExtension);
// The date and time part of that name.
std::string timestamp(std::chrono::system_clock::time_point date, const std::optional<std::string>& timeZone);

// Anything at the path, a link included.
bool exists(const std::filesystem::path& path);
// A folder at the path, also through a link (a library may live behind one).
bool folderExists(const std::filesystem::path& path);
// Removes a file the engine made: never a folder, never through a link (the link itself goes). Failures,
// a missing file included, are ignored.
void removeOwnFile(const std::filesystem::path& path);
// Free bytes of the volume that holds the path; none when it cannot be read.
std::optional<std::int64_t> availableBytes(const std::filesystem::path& path);
// Moves the movie into the library's "Videos" folder under the name or a free variant of it, never over
// an existing file; answers where it lies now.
Expected<std::filesystem::path, VideoFileError> place(const std::filesystem::path& movie,
                                                      const std::filesystem::path& libraryRoot,
                                                      const std::string& name);

std::filesystem::path journalURL(const Uuid& id, const std::filesystem::path& folder);
// Replaces the journal of the recording in one step, durably: written aside (0600), flushed, renamed
// over, the folder (made 0700 when missing) flushed.
Expected<void, VideoFileError> writeJournal(const VideoJournal& journal, const std::filesystem::path& folder,
                                            const FileSystemCalls& calls = FileSystemCalls::live());
// Failures, a missing file included, are ignored.
void removeJournal(const Uuid& id, const std::filesystem::path& folder);
// The readable journals of the folder, oldest start first, equal starts in listing order. Only regular
// files named "<their identifier in upper case>.json", not through a link and not over 64 KiB, are
// read; everything else is skipped, never deleted. A folder that cannot be listed lists as empty.
std::vector<VideoJournal> journals(const std::filesystem::path& folder);

}  // namespace quorvel::VideoFiles
