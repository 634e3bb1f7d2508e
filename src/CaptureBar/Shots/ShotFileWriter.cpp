#include "CaptureBar/Shots/ShotFileWriter.h"

#include <fmt/format.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cerrno>
#include <string_view>
#include <utility>

#include "CaptureBar/CaptureBarModule.h"
#include "QuorvelCore/Logging.h"
#include "QuorvelCore/PosixHelpers.h"
#include "QuorvelCore/Uuid.h"

namespace quorvel {
namespace {

// Folders get the usual permissions less the umask; placed files are readable by all.
constexpr mode_t folderMode = 0777;
constexpr mode_t fileMode = 0644;

std::unique_ptr<icu::TimeZone> zoneNamed(const std::string& identifier) {
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
  if (*zone == icu::TimeZone::getUnknown()) {
    QuorvelCore::logger(CaptureBarModule::logCategory)
        ->warn("screenshot names: unknown time zone \"{}\", using UTC", identifier);
    zone.reset(icu::TimeZone::getGMT()->clone());
  }
  return zone;
}

// "2026-03-04 05.06.07" in the zone. A component the calendar cannot give counts as 0.
std::string dateText(std::chrono::system_clock::time_point capturedAt, std::unique_ptr<icu::TimeZone> zone) {
  const auto milliseconds = std::chrono::floor<std::chrono::milliseconds>(capturedAt.time_since_epoch());
  UErrorCode status = U_ZERO_ERROR;
  icu::GregorianCalendar calendar(zone.release(), status);
  calendar.setTime(static_cast<UDate>(milliseconds.count()), status);
  const auto component = [&](UCalendarDateFields field) {
    UErrorCode fieldStatus = status;
    const std::int32_t value = calendar.get(field, fieldStatus);
    return U_FAILURE(fieldStatus) ? 0 : value;
  };
  return fmt::format("{:04}-{:02}-{:02} {:02}.{:02}.{:02}", component(UCAL_YEAR), component(UCAL_MONTH) + 1,
                     component(UCAL_DATE), component(UCAL_HOUR_OF_DAY), component(UCAL_MINUTE), component(UCAL_SECOND));
}

std::string nameFor(std::string_view date, ScreenshotFormat format, std::int64_t counter) {
  const std::string suffix = counter >= 2 ? fmt::format(" ({})", counter) : std::string();
  return fmt::format("Screenshot {}{}.{}", date, suffix, fileExtension(format));
}

}  // namespace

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
  return [&calls](Bytes bytes, const std::filesystem::path& path) -> Expected<void, std::error_code> {
    auto file = calls.createExclusive(path, fileMode);
    if (!file) return unexpected(std::error_code(file.error(), std::generic_category()));
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (auto written = file->writeAll(data); !written) {
      return unexpected(std::error_code(written.error(), std::generic_category()));
    }
    if (auto closed = file->close(); !closed) {
      return unexpected(std::error_code(closed.error(), std::generic_category()));
    }
    return {};
  };
}

std::string ShotFileWriter::fileName(std::chrono::system_clock::time_point capturedAt, const std::string& timeZone,
                                     ScreenshotFormat format, std::int64_t counter) {
  return nameFor(dateText(capturedAt, zoneNamed(timeZone)), format, counter);
}

Expected<std::filesystem::path, ShotFileError> ShotFileWriter::write(Bytes bytes,
                                                                     std::chrono::system_clock::time_point capturedAt,
                                                                     ScreenshotFormat format) const {
  const std::filesystem::path folderPath = folder->shotsFolder();
  // A relative path would land wherever the process happens to run.
  if (!folderPath.is_absolute()) return unexpected(ShotFileError::folderUnavailable(EINVAL));
  if (const auto made = calls->makeFolders(folderPath, folderMode); !made) {
    const ShotFileError mapped = ShotFileError::fromPosixCode(made.error());
    if (mapped.kind == ShotFileError::Kind::folderNotWritable) return unexpected(mapped);
    return unexpected(ShotFileError::folderUnavailable(made.error()));
  }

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

  // The date is the same for every counter. The computer's zone is read afresh at each write.
  std::unique_ptr<icu::TimeZone> zone =
      timeZone ? zoneNamed(*timeZone) : std::unique_ptr<icu::TimeZone>(icu::TimeZone::detectHostTimeZone());
  const std::string date = dateText(capturedAt, std::move(zone));
  std::vector<Placement> methods = placements;
  std::int64_t counter = 1;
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
        methods.erase(methods.begin());
        break;
      case ExclusivePlacement::Outcome::nameTaken:
        if (++counter > maximumCounter) {
          calls->unlink(hidden);
          return unexpected(ShotFileError::noFreeName());
        }
        break;
    }
  }
  calls->unlink(hidden);
  return unexpected(ShotFileError::writeFailed(ENOTSUP));
}

}  // namespace quorvel
