/*
 * Translates changes to the job list into JSON lines and back, and does the file work around them.
 * Both `append` and `save` build their lines with lineObject and encodedLine, and `read` takes
 * them apart with decodedChange and folds them into a list with `apply`, so a new sort of change
 * needs all three of lineObject, decodedChange and `apply`. `append` does not look at how the file
 * ends: when `read` reports `endsInTheMiddle`, a `save` has to come first, or the next line would
 * run on from the unfinished one and the file would no longer decode.
 */
#include "Understanding/Jobs/UnderstandingJobJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "QuorvelCore/Files/BoundedFileRead.h"
#include "QuorvelCore/Files/FileDescriptor.h"
#include "QuorvelCore/Json/Json.h"
#include "QuorvelCore/Json/JsonFields.h"
#include "QuorvelCore/PosixHelpers.h"

namespace quorvel {
namespace {

using Entries = std::vector<UnderstandingJournalEntry>;

// The job journal holds file paths of the user's: nobody else needs to read it.
constexpr mode_t journalMode = 0600;
// As mkdir -p makes them: the umask decides.
constexpr mode_t folderMode = 0777;

// Seconds that are a whole number are written without a fraction ("789654321", not "789654321.0").
nlohmann::json shortestNumber(double value) {
  // The bound keeps the cast defined: from 2^63 on a double does not fit std::int64_t. Infinity
  // passes the first test but fails this one, and NaN fails the first.
  if (std::trunc(value) == value && std::fabs(value) < 0x1p63) return static_cast<std::int64_t>(value);
  return value;
}

nlohmann::json jobObject(const UnderstandingJob& job) {
  nlohmann::json object = job;
  // Replaces the double that to_json stored, which the library would print with ".0" even for
  // whole seconds.
  object["addedAt"] = shortestNumber(secondsSinceReferenceDate(job.addedAt));
  return object;
}

nlohmann::json entryObject(const UnderstandingJournalEntry& entry) {
  nlohmann::json object = {{"attempts", entry.attempts}, {"job", jobObject(entry.job)}};
  if (entry.waitingFor) object["waitingFor"] = *entry.waitingFor;
  return object;
}

nlohmann::json lineObject(const UnderstandingJobJournal::Change& change) {
  using Change = UnderstandingJobJournal::Change;
  if (const auto* put = std::get_if<Change::Put>(&change.what)) return {{"put", entryObject(put->entry)}};
  if (const auto* update = std::get_if<Change::Update>(&change.what)) {
    nlohmann::json object = {{"attempts", update->attempts}, {"id", update->id.text()}};
    if (update->waitingFor) object["waitingFor"] = *update->waitingFor;
    return {{"update", std::move(object)}};
  }
  // Neither of the other two alternatives, so it has to be a Remove; a fourth alternative would
  // make std::get throw here.
  return {{"remove", std::get<Change::Remove>(change.what).id.text()}};
}

// One line with its line feed.
Expected<std::string, UnderstandingJobJournal::WriteError> encodedLine(const nlohmann::json& object) {
  // JSON escapes line feeds inside strings and compact output adds none, so the one added below is
  // the only one in the line, and `read` can split on it.
  auto text = Json::dump(object, {.pretty = false, .escapeSlashes = true});
  // 0 marks a failure without an errno, which WriteError::reason turns into a different sentence.
  if (!text) return unexpected(UnderstandingJobJournal::WriteError{0});
  *text += '\n';
  return std::move(*text);
}

Expected<std::string, UnderstandingJobJournal::WriteError> headerLine() {
  return encodedLine({{"version", UnderstandingJobJournal::version}});
}

Uuid uuidMember(const nlohmann::json& object, std::string_view key) {
  auto uuid = Uuid::parse(JsonFields::text(object, key));
  // Thrown as a JSON exception so that decodedChange catches it together with missing keys and
  // wrong types.
  if (!uuid) throw nlohmann::json::type_error::create(302, uuid.error().reason(), &object);
  return *uuid;
}

std::optional<TranscriptionUnavailable> waitingForMember(const nlohmann::json& object) {
  const nlohmann::json* value = JsonFields::optionalMember(object, "waitingFor");
  if (value == nullptr) return std::nullopt;
  return value->get<TranscriptionUnavailable>();
}

UnderstandingJournalEntry decodedEntry(const nlohmann::json& object) {
  JsonFields::requireObject(object, "A journal entry");
  return {JsonFields::member(object, "job").get<UnderstandingJob>(), JsonFields::integer(object, "attempts"),
          waitingForMember(object)};
}

// The keys are looked at in the order put, update, remove; the first present one decides.
std::optional<UnderstandingJobJournal::Change> decodedChange(std::string_view line) {
  using Change = UnderstandingJobJournal::Change;
  auto parsed = Json::parse(line);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const nlohmann::json& object = *parsed;
  // A known key with contents that do not decode, such as {"put":{}}, throws and ends up as
  // nothing, the same as a line with none of the three keys.
  try {
    if (const nlohmann::json* put = JsonFields::optionalMember(object, "put")) {
      return Change::put(decodedEntry(*put));
    }
    if (const nlohmann::json* update = JsonFields::optionalMember(object, "update")) {
      JsonFields::requireObject(*update, "A journal update");
      return Change::update(uuidMember(*update, "id"), JsonFields::integer(*update, "attempts"),
                            waitingForMember(*update));
    }
    if (JsonFields::optionalMember(object, "remove") != nullptr) {
      return Change::remove(uuidMember(object, "remove"));
    }
  } catch (const nlohmann::json::exception&) {
  }
  return std::nullopt;
}

bool isHeader(std::string_view line) {
  auto parsed = Json::parse(line);
  if (!parsed || !parsed->is_object()) return false;
  const auto found = parsed->find("version");
  // A header with another version, or one that is not an integer, is refused, so such a file is
  // unreadable as a whole. Further keys beside it do no harm.
  return found != parsed->end() && Json::readInteger<std::int64_t>(*found) == UnderstandingJobJournal::version;
}

}  // namespace

std::string UnderstandingJobJournal::ReadError::reason() const {
  return "The list of waiting text and speech readings could not be read.";
}

std::string UnderstandingJobJournal::WriteError::reason() const {
  if (errorNumber == 0) return "The list of waiting text and speech readings holds a text that could not be written.";
  return "The list of waiting text and speech readings could not be written: " + POSIXHelpers::errnoText(errorNumber) +
         ".";
}

// The calls are kept as a pointer rather than a reference so that a journal can still be assigned.
UnderstandingJobJournal::UnderstandingJobJournal(std::filesystem::path file, const FileSystemCalls& calls)
    : file_(std::move(file)), calls_(&calls) {}

std::string UnderstandingJobJournal::temporaryPrefix() const { return file_.filename().string() + ".saving-"; }

std::filesystem::path UnderstandingJobJournal::setAsidePath() const {
  std::filesystem::path path = file_;
  // Added to the full name, not put in place of its extension: "jobs.json" becomes
  // "jobs.json.unreadable".
  path += ".unreadable";
  return path;
}

Expected<UnderstandingJobJournal::Contents, UnderstandingJobJournal::ReadError> UnderstandingJobJournal::read() const {
  const auto whole = BoundedFileRead::wholeFile(file_, largestReadableBytes);
  // ENOTDIR means that something on the way to the file is not a folder, so there is no file
  // either. Other failures, a file over the size limit included, must not pass for an empty list.
  if (!whole && (whole.error() == ENOENT || whole.error() == ENOTDIR)) return Contents{};
  if (!whole) return unexpected(ReadError{});
  const std::string& bytes = *whole;

  // The pieces are views into `bytes`, so they are good only as long as `whole` lives; the decoded
  // entries own their texts.
  std::vector<std::string_view> pieces;
  std::string_view rest = bytes;
  for (std::size_t feed = rest.find('\n'); feed != std::string_view::npos; feed = rest.find('\n')) {
    pieces.push_back(rest.substr(0, feed));
    rest.remove_prefix(feed + 1);
  }
  pieces.push_back(rest);
  // What follows the last line feed is always pushed as a piece. "a\nb\n" gives "a", "b" and an
  // empty one, which is dropped; "a\nb" gives "a" and "b", and the last line counts as unfinished.
  const bool endsWithLineFeed = pieces.back().empty();
  if (endsWithLineFeed) pieces.pop_back();
  // An empty file ends up here with no pieces and is an error, unlike a file that does not exist.
  if (pieces.empty() || !isHeader(pieces.front())) return unexpected(ReadError{});

  Contents contents;
  for (std::size_t index = 1; index < pieces.size(); ++index) {
    std::optional<Change> change = decodedChange(pieces[index]);
    if (!change) {
      // Only the last piece can be excused, and only without its line feed. If such a piece
      // decodes after all, it is applied like the others.
      const bool cutShort = index + 1 == pieces.size() && !endsWithLineFeed;
      if (!cutShort) return unexpected(ReadError{});
      continue;
    }
    apply(*change, contents.entries);
  }
  // Less one for the header: a header, one full line and one cut line are 3 pieces and count as 2
  // lines.
  contents.lines = static_cast<std::int64_t>(pieces.size()) - 1;
  contents.endsInTheMiddle = !endsWithLineFeed;
  return contents;
}

Expected<std::vector<UnderstandingJournalEntry>, UnderstandingJobJournal::ReadError> UnderstandingJobJournal::load()
    const {
  auto contents = read();
  if (!contents) return unexpected(contents.error());
  return std::move(contents->entries);
}

Expected<void, UnderstandingJobJournal::WriteError> UnderstandingJobJournal::save(const Entries& entries) const {
  // The whole text is built before the disk is touched, so an entry that cannot be encoded leaves
  // the old file as it was.
  auto text = headerLine();
  if (!text) return unexpected(text.error());
  for (const UnderstandingJournalEntry& entry : entries) {
    auto line = encodedLine(lineObject(Change::put(entry)));
    if (!line) return unexpected(line.error());
    *text += *line;
  }

  const std::filesystem::path folder = file_.parent_path();
  // A bare file name has no parent, and there is no folder to make.
  if (!folder.empty()) {
    if (auto made = calls_->makeFolders(folder, folderMode); !made) return unexpected(WriteError{made.error()});
  }

  // In the same folder because a rename replaces a file in one step only within one file system.
  // The random part keeps the name clear of leftovers from earlier saves.
  const std::filesystem::path temporary = folder / (temporaryPrefix() + Uuid::random().text());
  auto created = calls_->createExclusive(temporary, journalMode);
  if (!created) return unexpected(WriteError{created.error()});
  Expected<void, int> written = created->writeAll(*text);
  // Closed even after a failed write, but a close error is reported only when the write itself
  // succeeded, so the first failure wins.
  const Expected<void, int> closed = created->close();
  if (written && !closed) written = closed;
  // Flushed before the rename: otherwise a crash could leave the journal's name on a file whose
  // contents never reached the disk.
  if (written) written = calls_->syncFile(temporary);
  if (written) written = calls_->rename(temporary, file_);
  // Up to here the journal itself is unchanged, so removing the temporary file undoes everything
  // but a newly made folder.
  if (!written) {
    (void)calls_->unlink(temporary);
    return unexpected(WriteError{written.error()});
  }
  // Until the folder is flushed, a crash can bring back the old file, or none.
  if (auto synced = calls_->syncFolder(folder.empty() ? std::filesystem::path(".") : folder); !synced) {
    // The rename is done by now, so the file already holds the new entries although an error is
    // returned.
    return unexpected(WriteError{synced.error()});
  }
  return {};
}

Expected<void, UnderstandingJobJournal::WriteError> UnderstandingJobJournal::append(const Change& change) const {
  auto line = encodedLine(lineObject(change));
  if (!line) return unexpected(line.error());
  auto existing = calls_->linkStatus(file_);
  // Only a missing file is dealt with here; another error is left for the open below to meet and
  // report.
  if (!existing && existing.error() == ENOENT) {
    if (auto saved = save({}); !saved) return saved;
  }
  // There is no O_CREAT, so a file that vanishes in between is an error and not a new file without
  // a header. O_NOFOLLOW refuses a symbolic link in the file's place.
  const auto file = FileDescriptor::openAt(AT_FDCWD, file_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
  if (!file) return unexpected(WriteError{file.error()});
  // A failed close after a complete write changes nothing the queue could act on.
  if (auto written = file->writeAll(*line); !written) return unexpected(WriteError{written.error()});
  return {};
}

void UnderstandingJobJournal::setAside() const {
  // Both results are dropped: once the file is moved, `read` finds none and starts from an empty
  // list.
  const std::filesystem::path target = setAsidePath();
  (void)calls_->unlink(target);
  (void)calls_->rename(file_, target);
}

void UnderstandingJobJournal::apply(const Change& change, Entries& entries) {
  // The returned test holds only a reference to the id, which is part of `change` and so lives
  // through the whole call.
  const auto withId = [](const Uuid& id) {
    return [&id](const UnderstandingJournalEntry& entry) { return entry.job.id == id; };
  };
  if (const auto* put = std::get_if<Change::Put>(&change.what)) {
    const auto found = std::find_if(entries.begin(), entries.end(), withId(put->entry.job.id));
    // Replacing in place keeps the order: putting A, B and then A again gives the new A followed
    // by B.
    if (found != entries.end()) {
      *found = put->entry;
    } else {
      entries.push_back(put->entry);
    }
  } else if (const auto* update = std::get_if<Change::Update>(&change.what)) {
    const auto found = std::find_if(entries.begin(), entries.end(), withId(update->id));
    // An update for an id that is not in the list, such as one already removed, is passed over and
    // is no error.
    if (found != entries.end()) {
      found->attempts = update->attempts;
      found->waitingFor = update->waitingFor;
    }
  } else {
    std::erase_if(entries, withId(std::get<Change::Remove>(change.what).id));
  }
}

}  // namespace quorvel
