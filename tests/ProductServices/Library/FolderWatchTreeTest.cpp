/*
 * Makes changes in temporary folders and checks whether FolderWatchTree, which follows a folder
 * and its subfolders through inotify, reports them as concerning the library. A test starts the
 * tree, changes something and reads the events; the reading also adds or drops watches, so a later
 * step can depend on an earlier read. Times are passed in from a fixed start, which lets the retry
 * tests jump ahead without sleeping. Wrapped system calls stand in where the kernel has to refuse.
 */
#include <gtest/gtest.h>
#include <errno.h>
#include <sys/inotify.h>
#include <sys/xattr.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ProductServices/Library/FolderWatchTree.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::TemporaryFolder;
using testing::writeFile;

const FolderWatchTree::TimePoint start{100s};

// The kernel queues inotify events before the call that caused them returns, so each step's events
// are there to read at once.
struct WatchedLibrary {
  // The order of these members matters: the library folder is made inside the temporary one, and
  // the tree is given its path. On destruction the tree goes first, before the folders are
  // removed.
  TemporaryFolder temporary;
  fs::path library;
  FolderWatchTree tree;

  // The preparation runs before the tree exists, so what it creates is already there at the start
  // and is no change. A path in watchedAs makes the tree watch that one in place of the library
  // folder.
  explicit WatchedLibrary(const std::function<void(const fs::path&)>& prepare = {},
                          InotifyCalls calls = InotifyCalls::system(), const fs::path& watchedAs = {})
      : library(made(temporary / "Library", prepare)),
        tree({watchedAs.empty() ? library : watchedAs}, std::move(calls)) {}

  static fs::path made(fs::path folder, const std::function<void(const fs::path&)>& prepare) {
    fs::create_directory(folder);
    if (prepare) prepare(folder);
    return folder;
  }

  bool changedAfter(const std::function<void()>& change) {
    // The watches have to be in place before the change, as inotify reports nothing that happened
    // earlier.
    tree.start(start);
    change();
    return tree.readEvents(start);
  }
};

TEST(FolderWatchTreeTest, TellsChangesThatConcernTheLibraryOnly) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> prepare;
    std::function<void(const fs::path&)> change;
    bool told;
  };
  const auto nothing = [](const fs::path&) {};
  // Names that begin with a dot are hidden, and neither they nor what lies below them count. Tags
  // and permissions alter a file's attributes but not the library's content. A link to a folder
  // isn't followed, so its target outside stays unwatched.
  const Case cases[] = {
      {"a file in the folder", nothing, [](const fs::path& l) { writeFile(l / "a.png", "x"); }, true},
      {"a file in a subfolder", [](const fs::path& l) { fs::create_directories(l / "b" / "c"); },
       [](const fs::path& l) { writeFile(l / "b" / "c" / "a.png", "x"); }, true},
      {"a deletion", [](const fs::path& l) { writeFile(l / "a.png", "x"); },
       [](const fs::path& l) { fs::remove(l / "a.png"); }, true},
      {"a rename", [](const fs::path& l) { writeFile(l / "a.png", "x"); },
       [](const fs::path& l) { fs::rename(l / "a.png", l / "b.png"); }, true},
      {"a hidden file", nothing, [](const fs::path& l) { writeFile(l / ".index", "x"); }, false},
      {"inside a hidden folder", [](const fs::path& l) { fs::create_directory(l / ".markup"); },
       [](const fs::path& l) { writeFile(l / ".markup" / "a.json", "x"); }, false},
      {"a tag written", [](const fs::path& l) { writeFile(l / "a.png", "x"); },
       [](const fs::path& l) { ::setxattr((l / "a.png").c_str(), "user.test.tag", "1", 1, 0); }, false},
      {"a permission change", [](const fs::path& l) { writeFile(l / "a.png", "x"); },
       [](const fs::path& l) { fs::permissions(l / "a.png", fs::perms::owner_read); }, false},
      {"through a linked folder", [](const fs::path& l) { fs::create_directory(l / "elsewhere"); },
       [](const fs::path& l) { fs::create_directory_symlink(l / "elsewhere", l / "link"); }, true},
      {"in a linked folder's target outside",
       [](const fs::path& l) {
         // The parent is the temporary folder, so the target lies beside the library and not in
         // it.
         fs::create_directory(l.parent_path() / "outside");
         fs::create_directory_symlink(l.parent_path() / "outside", l / "link");
       },
       [](const fs::path& l) { writeFile(l.parent_path() / "outside" / "a.png", "x"); }, false},
  };
  for (const Case& c : cases) {
    WatchedLibrary watched(c.prepare);
    EXPECT_EQ(watched.changedAfter([&] { c.change(watched.library); }), c.told) << c.name;
  }
}

TEST(FolderWatchTreeTest, WatchesNewSubfoldersAndForgetsThoseMovedAway) {
  WatchedLibrary watched;
  const fs::path& library = watched.library;
  EXPECT_TRUE(watched.changedAfter([&] { fs::create_directories(library / "new"); }));
  // This is noticed only because the read above also put a watch on the new folder.
  writeFile(library / "new" / "a.png", "x");
  EXPECT_TRUE(watched.tree.readEvents(start)) << "a file in the new folder";

  fs::create_directories(library / ".hidden");
  EXPECT_FALSE(watched.tree.readEvents(start));
  writeFile(library / ".hidden" / "a.png", "x");
  EXPECT_FALSE(watched.tree.readEvents(start)) << "a new hidden folder is not watched";

  // An inotify watch stays with the folder itself and not with its path. It has to be removed on
  // the move, or the write to the folder's new place would still be told.
  fs::rename(library / "new", watched.temporary / "gone");
  EXPECT_TRUE(watched.tree.readEvents(start));
  writeFile(watched.temporary / "gone" / "b.png", "x");
  EXPECT_FALSE(watched.tree.readEvents(start)) << "a folder moved out of the library";
}

// The kernel drops events past its queue's length (16384 by default) and says only that it did: the
// tree is walked again, so a folder made while events were dropped is watched as well.
TEST(FolderWatchTreeTest, AnOverflowingQueueTellsAndWatchesTheTreeAnew) {
  WatchedLibrary watched;
  const fs::path& library = watched.library;
  watched.tree.start(start);
  // Nothing is read during the loop, so the events pile up. To pass 16384 a file has to cause more
  // than two: 7000 × 2 is 14,000, while 7000 × 3 is 21,000. The folder comes last, when the queue
  // is meant to be full.
  for (int index = 0; index < 7000; ++index) writeFile(library / (std::to_string(index) + ".png"), "x");
  fs::create_directory(library / "made while dropped");
  EXPECT_TRUE(watched.tree.readEvents(start));
  writeFile(library / "made while dropped" / "a.png", "x");
  EXPECT_TRUE(watched.tree.readEvents(start)) << "a file in the folder the dropped events named";
}

TEST(FolderWatchTreeTest, FollowsTheLibraryFolderAwayAndBack) {
  WatchedLibrary watched;
  const fs::path& library = watched.library;
  EXPECT_TRUE(watched.changedAfter([&] { fs::rename(library, watched.temporary / "Renamed"); }));
  // A new folder at the old path becomes the library, though it isn't the one that was watched at
  // first.
  fs::create_directory(library);
  EXPECT_TRUE(watched.tree.readEvents(start)) << "the folder appears again";
  writeFile(library / "a.png", "x");
  EXPECT_TRUE(watched.tree.readEvents(start)) << "a file in the folder that appeared";
  // The first folder lives on under another name, so a watch left on it would wrongly tell this
  // change.
  writeFile(watched.temporary / "Renamed" / "b.png", "x");
  EXPECT_FALSE(watched.tree.readEvents(start)) << "the renamed folder is no longer the library";
}

TEST(FolderWatchTreeTest, AwaitsAFolderThatDoesNotExistYetAtItsNearestAncestor) {
  const TemporaryFolder temporary;
  const fs::path library = temporary / "Pictures" / "Library";
  FolderWatchTree tree({library}, InotifyCalls::system());
  // A missing folder alone is nothing to tell at the start.
  EXPECT_FALSE(tree.start(start));
  fs::create_directory(temporary / "Other");
  EXPECT_FALSE(tree.readEvents(start)) << "a folder off the way";
  fs::create_directory(temporary / "Pictures");
  // Read for its effect: the wait has to move down to Pictures before the library is made in it.
  tree.readEvents(start);
  fs::create_directory(library);
  EXPECT_TRUE(tree.readEvents(start));
  writeFile(library / "a.png", "x");
  EXPECT_TRUE(tree.readEvents(start));
}

TEST(FolderWatchTreeTest, ResolvesFoldersAsTheKernelNamesThem) {
  const TemporaryFolder temporary;
  // The temporary path may itself contain links, so the expected paths are built on its real form.
  const fs::path real = fs::canonical(temporary.path());
  fs::create_directory(temporary / "real");
  fs::create_directory_symlink(temporary / "real", temporary / "link");
  // Covers the root, a link, a trailing slash and a path with "..". For a path that doesn't exist,
  // the part that does is resolved and the missing rest is kept as it stands.
  const std::pair<fs::path, fs::path> cases[] = {
      {"/", "/"},
      {temporary / "link", real / "real"},
      {temporary / "link" / "", real / "real"},
      {temporary / "link" / "missing" / "deeper", real / "real" / "missing" / "deeper"},
      {temporary / "real" / ".." / "link", real / "real"},
  };
  for (const auto& [folder, resolved] : cases) EXPECT_EQ(FolderWatchTree::resolved(folder), resolved) << folder;

  WatchedLibrary watched({}, InotifyCalls::system(), temporary / "link");
  EXPECT_TRUE(watched.changedAfter([&] { writeFile(temporary / "real" / "a.png", "x"); }))
      << "a folder reached through a link is watched at its real path";
}

TEST(FolderWatchTreeTest, TellsAtOnceAndThenEveryIntervalWhileTheKernelRefusesWatches) {
  const QuorvelCore::LogCapture log;
  bool refused = true;
  InotifyCalls calls = InotifyCalls::system();
  // Keeps a copy of the system's function to pass other calls on to. The flag is captured by
  // reference, so the test can lift the refusal later.
  calls.addWatch = [&, add = calls.addWatch](int instance, const char* path, std::uint32_t mask) {
    // Refuses the subfolder b alone, so the library folder itself is still watched.
    if (refused && std::string_view(path).ends_with("/b")) {
      // The error inotify gives when the user's limit of watches is reached.
      errno = ENOSPC;
      return -1;
    }
    return add(instance, path, mask);
  };
  WatchedLibrary watched([](const fs::path& l) { fs::create_directory(l / "b"); }, calls);
  FolderWatchTree& tree = watched.tree;

  // Changes in the refused folder would go unseen, so the tree tells right away to be on the sure
  // side.
  EXPECT_TRUE(tree.start(start)) << "told at once";
  EXPECT_EQ(tree.retryAt(), start + 30s);
  writeFile(watched.library / "a.png", "x");
  EXPECT_TRUE(tree.readEvents(start)) << "the folders that are watched still tell";
  EXPECT_FALSE(tree.retryIfDue(start + 29s));
  EXPECT_TRUE(tree.retryIfDue(start + 30s));
  // The next try is counted from this one: 30 s + 30 s = 60 s.
  EXPECT_EQ(tree.retryAt(), start + 60s);

  refused = false;
  // The try that succeeds tells too, since something may have changed in b while it had no watch.
  // After it no further try is planned.
  EXPECT_TRUE(tree.retryIfDue(start + 60s));
  EXPECT_EQ(tree.retryAt(), std::nullopt);
  writeFile(watched.library / "b" / "a.png", "x");
  EXPECT_TRUE(tree.readEvents(start + 61s)) << "watched once the kernel gave the watch";
  EXPECT_EQ(log.messages("ProductServices").size(), 1u) << "logged once";
}

TEST(FolderWatchTreeTest, TriesAgainWhenNoInotifyInstanceIsLeft) {
  InotifyCalls calls = InotifyCalls::system();
  // The first call finds 1 and is refused; the second finds 0 and gets a real instance.
  int refusals = 1;
  calls.init = [&, init = calls.init] {
    if (refusals-- > 0) {
      errno = EMFILE;
      return -1;
    }
    return init();
  };
  WatchedLibrary watched({}, calls);
  EXPECT_TRUE(watched.tree.start(start));
  // Without an instance there is no descriptor to wait on, and −1 says so.
  EXPECT_EQ(watched.tree.descriptor(), -1);
  EXPECT_TRUE(watched.tree.retryIfDue(start + 30s));
  writeFile(watched.library / "a.png", "x");
  // The retry must have set up the instance and the watches, or this file would go unnoticed.
  EXPECT_TRUE(watched.tree.readEvents(start + 30s));
}

}  // namespace
}  // namespace quorvel
