/*
 * Gives store tests their surroundings and the helpers that act on them. The fixture builds its
 * folder paths, tags, file system calls and clock first and then a store from configuration(), so
 * a test can build further stores over the same folders and index file to act out a relaunch. The
 * store starts closed, and a test opens it through opened() or openIndex(). Helpers put dated
 * files and series folders on disk, the test hands their paths to the store, and a ChangeRecorder
 * made just before the step under test holds the broadcasts until taken() is called.
 */
#pragma once
// A library on disk for store tests: a pictures and a movies folder in a fresh temporary folder, item
// tags in memory, a clock the test sets, sidecar writes that a test can make fail, and a recorder of
// what the store broadcasts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "LibraryIndex/Doubles/InMemoryItemTags.h"
#include "LibraryIndex/Store/IsolatedLibraryStore.h"
#include "LibraryIndex/Items/LibraryDates.h"
#include "LibraryIndexPrinting.h"
#include "SampleItems.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "QuorvelCore/Doubles/FaultInjectingFileSystemCalls.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel::testing {

namespace fs = std::filesystem;
using Date = LibrarySidecar::Date;

// Joined with "index" in sidecarFile(), this names the hidden folder ".quorvel-index" that holds
// the sidecars of a library folder.
inline constexpr const char* stem = ".quorvel-";
inline constexpr const char* manifestName = ".quorvel-series.jsonl";

// 2025-03-14 09:26:53 UTC.
inline const Date epoch = Date(std::chrono::seconds(1741944413));

// Splits the date into whole seconds and a rest in nanoseconds: epoch plus 2 ms becomes 1741944413
// s and 2,000,000 ns. The split truncates toward zero, so it expects dates from 1970 on. A failed
// assertion leaves this helper but not the calling test.
inline void setModified(const fs::path& file, Date date) {
  const auto since = date.time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  const timespec stamp{
      static_cast<time_t>(seconds.count()),
      static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count())};
  const timespec times[2] = {stamp, stamp};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << file;
}

// One recognised line, "hello world".
inline RecognisedText wordsOnScreen() { return RecognisedText{{RecognisedLine{"hello world", {0, 0, 1, 1}, 0.9, {}}}}; }

inline UnderstandingJob jobFor(const Uuid& item, UnderstandingJobKind kind = UnderstandingJobKind::shotText,
                               std::optional<std::int64_t> part = std::nullopt) {
  UnderstandingJob job;
  job.id = Uuid::random();
  job.kind = kind;
  job.item = item;
  job.part = part;
  return job;
}

// Everything broadcast to one listener; taking the record ends the listening.
class ChangeRecorder {
 public:
  // Listening begins here, so changes made before the recorder exists are not in its record.
  explicit ChangeRecorder(IsolatedLibraryStore& store) {
    auto made = AsyncStream<LibraryChanges>::make();
    stream_.emplace(std::move(made.first));
    feed_.emplace(std::move(made.second));
    store.addListener(Uuid::random(), *feed_);
  }

  std::vector<LibraryChanges> taken() {
    // Finishing the feed lets next() come back empty after the last change; without it the loop
    // below would go on waiting.
    feed_->finish();
    ManualExecutor executor;
    auto drained = runUntilIdle(executor, [this]() -> Task<std::vector<LibraryChanges>> {
      std::vector<LibraryChanges> all;
      while (auto changes = co_await stream_->next()) all.push_back(std::move(*changes));
      co_return all;
    });
    return drained.value_or(std::vector<LibraryChanges>{});
  }

 private:
  std::optional<AsyncStream<LibraryChanges>> stream_;
  std::optional<AsyncStream<LibraryChanges>::Continuation> feed_;
};

class LibraryStoreFixture : public ::testing::Test {
 protected:
  LibraryStoreFixture() {
    fs::create_directories(pictures);
    fs::create_directories(movies);
  }

  // The clock and the file system calls refer back to this fixture: changing now moves the time
  // for every store built from here, and such a store must not outlive the fixture.
  LibraryStoreConfiguration configuration() {
    return LibraryStoreConfiguration{
        .folders = LibraryFolders(pictures, movies),
        .databaseFile = root / "Library.sqlite",
        .hiddenFileStem = stem,
        .tags = tags,
        .now = [this] { return now; },
        .seriesManifestName = std::string(manifestName),
        .fileSystemCalls = &calls,
    };
  }

  // The store of this library, opened.
  IsolatedLibraryStore& opened() {
    EXPECT_TRUE(store.openIndex());
    return store;
  }

  // The date is set after the contents, since writing would change it again. The default contents
  // are 6 bytes long, which the tests expect as the item's size.
  fs::path file(const fs::path& folder, const std::string& relative, const std::string& contents = "pixels",
                std::optional<Date> modified = std::nullopt) {
    const fs::path path = folder / relative;
    fs::create_directories(path.parent_path());
    writeFile(path, contents);
    setModified(path, modified.value_or(epoch));
    return path;
  }

  // A finished series of one picture whose manifest names the identifier.
  fs::path seriesFolder(const std::string& relative, const Uuid& id, double seconds = 7200, std::int64_t bytes = 4096) {
    const fs::path folder = pictures / relative;
    fs::create_directories(folder);
    writeFile(folder / "0001.png", "picture");
    writeFile(folder / manifestName,
              R"({"series":1,"id":")" + id.text() +
                  R"(","startedAt":"2025-03-14T09:00:00.000Z","interval":2,"pixelWidth":800,"pixelHeight":600})"
                  "\n"
                  R"({"at":0,"file":"0001.png"})"
                  "\n"
                  R"({"kept":1,"seconds":)" +
                  std::to_string(seconds) + R"(,"bytes":)" + std::to_string(bytes) +
                  R"(,"reason":"stopped","recovered":false})"
                  "\n");
    // Dated last for the same reason as in file(): writing the manifest would overwrite the date.
    setModified(folder / manifestName, epoch);
    return folder;
  }

  fs::path sidecarFile(LibraryFolder folder, const Uuid& id) const {
    return (folder == LibraryFolder::pictures ? pictures : movies) / (std::string(stem) + "index") /
           SidecarFolder::fileName(id);
  }

  // A tag moves with its file, as an extended attribute does.
  void moveTagged(const fs::path& from, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::rename(from, to);
    // The rename does not touch the tags kept in memory, so the identifier is set at the new path
    // by hand.
    if (const auto id = tags->itemID(from)) tags->setItemID(*id, to);
  }

  // Sidecar writes into that library folder fail as on a full disk.
  void failSidecarWritesIn(const fs::path& folder) {
    // The closing slash keeps a sibling whose name merely starts the same from matching. The
    // lambda holds its own copy of the prefix because it is called after this method has returned.
    const std::string prefix = folder.string() + "/";
    calls.failWhen(FileSystemCallKind::createExclusive, ENOSPC,
                   [prefix](const FileSystemCallRecord& call) { return call.path.string().starts_with(prefix); });
  }

  TemporaryFolder root;
  const fs::path pictures = root / "Pictures";
  const fs::path movies = root / "Movies";
  std::shared_ptr<InMemoryItemTags> tags = std::make_shared<InMemoryItemTags>();
  FaultInjectingFileSystemCalls calls;
  Date now = epoch + std::chrono::hours(1);
  // Declared last because configuration() reads the members above, which have to be initialised by
  // then.
  IsolatedLibraryStore store{configuration()};
};

}  // namespace quorvel::testing
