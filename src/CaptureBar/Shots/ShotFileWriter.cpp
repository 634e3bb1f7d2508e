/*
 * Saves encoded bytes as a dated picture file. One call of write creates the folder, fills and
 * flushes a hidden file there, then tries placement methods and name counters until one attempt
 * succeeds or the choices run out. The names are built by dateText and nameFor, which fileName
 * uses too, so a name asked for without writing follows the same rule. Errors of the file calls
 * come back as ShotFileError values, except a failed flush of the folder after placement, which is
 * only logged.
 */
#include "CaptureBar/Shots/ShotFileWriter.h"

#include <fmt/format.h>

#include <cerrno>
#include <string_view>
#include <utility>

#include "CaptureBar/CaptureBarModule.h"
#include "QuorvelCore/PosixHelpers.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/Text/Uuid.h"
#include "QuorvelCore/Time/CalendarFields.h"

namespace quorvel {
namespace {

// Folders get the usual permissions less the umask; placed files are readable by all.
constexpr mode_t folderMode = 0777;
constexpr mode_t fileMode = 0644;

// "2026-03-04 05.06.07" in the zone, or in the computer's zone, read afresh, when none is given. An
// instant the calendar cannot read counts as zeros.
std::string dateText(std::chrono::system_clock::time_point capturedAt, const std::optional<std::string>& zone) {
  // This only logs; the unknown name still goes to CalendarFields::of below.
  if (zone && !CalendarFields::isKnownZone(*zone)) {
    QuorvelCore::logger(CaptureBarModule::logCategory)
        ->warn("screenshot names: unknown time zone \"{}\", using UTC", *zone);
  }
  const CalendarFields fields = CalendarFields::of(capturedAt, zone).value_or(CalendarFields{});
  // Fixed widths with leading zeros make names sort by time as plain text: 9 o'clock is written
  // "09" and so comes before "10".
  return fmt::format("{:04}-{:02}-{:02} {:02}.{:02}.{:02}", fields.year, fields.month, fields.day, fields.hour,
                     fields.minute, fields.second);
}

std::string nameFor(std::string_view date, ScreenshotFormat format, std::int64_t counter) {
  // Counter 1 is the plain name, so the first duplicate is "Screenshot 2026-03-04 05.06.07
  // (2).png" and no file is ever numbered (1).
  const std::string suffix = counter >= 2 ? fmt::format(" ({})", counter) : std::string();
  return fmt::format("Screenshot {}{}.{}", date, suffix, fileExtension(format));
}

}  // namespace

// Only the address of `calls` is kept, so the object must outlive this writer and its copies.
ShotFileWriter::ShotFileWriter(std::shared_ptr<const ShotsFolderLocating> folder, ProductIdentity identity,
                               std::optional<std::string> timeZone, std::vector<Placement> placements,
                               WritesHidden writesHidden, const FileSystemCalls& calls)
    : folder(std::move(folder)),
      identity(std::move(identity)),
      timeZone(std::move(timeZone)),
      placements(std::move(placements)),
      writesHidden(std::move(writesHidden)),
      calls(&calls) {}

ShotFileWriter::WritesHidden ShotFileWriter::writingWithoutOverwriting(const FileSystemCalls& calls) {
  // The returned function holds a reference to `calls`, which must therefore live as long as the
  // function does.
  return [&calls](Bytes bytes, const std::filesystem::path& path) -> Expected<void, std::error_code> {
    auto file = calls.createExclusive(path, fileMode);
    if (!file) return unexpected(std::error_code(file.error(), std::generic_category()));
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (auto written = file->writeAll(data); !written) {
      return unexpected(std::error_code(written.error(), std::generic_category()));
    }
    // Closed by hand because some file systems report a failed write only at close; the error
    // would otherwise go unnoticed.
    if (auto closed = file->close(); !closed) {
      return unexpected(std::error_code(closed.error(), std::generic_category()));
    }
    return {};
  };
}

std::string ShotFileWriter::fileName(std::chrono::system_clock::time_point capturedAt, const std::string& timeZone,
                                     ScreenshotFormat format, std::int64_t counter) {
  return nameFor(dateText(capturedAt, timeZone), format, counter);
}

Expected<std::filesystem::path, ShotFileError> ShotFileWriter::write(Bytes bytes,
                                                                     std::chrono::system_clock::time_point capturedAt,
                                                                     ScreenshotFormat format) const {
  // Asked once per write, so the hidden file and the final name share one folder even if the
  // setting changes meanwhile. Renames and hard links work only within one file system.
  const std::filesystem::path folderPath = folder->shotsFolder();
  // A relative path would land wherever the process happens to run.
  if (!folderPath.is_absolute()) return unexpected(ShotFileError::folderUnavailable(EINVAL));
  if (const auto made = calls->makeFolders(folderPath, folderMode); !made) {
    const ShotFileError mapped = ShotFileError::fromPosixCode(made.error());
    // A missing permission keeps its own kind. Other errors become folderUnavailable with their
    // errno value, even ENOSPC, which fromPosixCode alone would call diskFull.
    if (mapped.kind == ShotFileError::Kind::folderNotWritable) return unexpected(mapped);
    return unexpected(ShotFileError::folderUnavailable(made.error()));
  }

  // The random part keeps writers that run at once from sharing a hidden file.
  const std::filesystem::path hidden = folderPath / (identity.hiddenFilePrefix(hiddenFileKind()) +
                                                     Uuid::random().text() + "." + std::string(fileExtension(format)));
  if (const auto written = writesHidden(bytes, hidden); !written) {
    calls->unlink(hidden);
    return unexpected(ShotFileError::fromWriting(written.error()));
  }
  // Placed first and flushed later, a picture could be empty under its final name after a power cut.
  if (const auto synced = calls->syncFile(hidden); !synced) {
    calls->unlink(hidden);
    return unexpected(ShotFileError::fromPosixCode(synced.error()));
  }

  // The date is the same for every counter.
  const std::string date = dateText(capturedAt, timeZone);
  // A copy, since methods are dropped only for this write and the next one starts again with the
  // full list.
  std::vector<Placement> methods = placements;
  std::int64_t counter = 1;
  // Each round changes either the method or the counter, never both. If exclusiveRename is
  // unsupported and the plain name is taken, the rounds are: rename with counter 1, link with
  // counter 1, link with counter 2, which places the file with " (2)".
  while (!methods.empty()) {
    const std::filesystem::path final = folderPath / nameFor(date, format, counter);
    const auto tried = ExclusivePlacement::attempt(methods.front(), hidden, final, *calls);
    if (!tried) {
      calls->unlink(hidden);
      return unexpected(ShotFileError::fromPosixCode(tried.error()));
    }
    switch (*tried) {
      case ExclusivePlacement::Outcome::placed:
        // The picture is in place either way; a failed flush of its name is only worth a warning.
        if (const auto synced = calls->syncFolder(folderPath); !synced) {
          QuorvelCore::logger(CaptureBarModule::logCategory)
              ->warn("screenshot folder not flushed: {}", POSIXHelpers::errnoText(synced.error()));
        }
        return final;
      case ExclusivePlacement::Outcome::unsupported:
        // The counter stays as it is, so the next method tries the same name.
        methods.erase(methods.begin());
        break;
      case ExclusivePlacement::Outcome::nameTaken:
        // Raised before the comparison, so 9999 is still tried and the write gives up when the
        // counter reaches 10000.
        if (++counter > maximumCounter) {
          calls->unlink(hidden);
          return unexpected(ShotFileError::noFreeName());
        }
        break;
    }
  }
  // Reached when no method is left: the list was empty from the start or each method proved
  // unsupported.
  calls->unlink(hidden);
  return unexpected(ShotFileError::writeFailed(ENOTSUP));
}

}  // namespace quorvel
