// The library's markup adapters over a real hand-off (in-memory markup, sample or real pictures), the
// live markup group's stream of stored changes, the follow-up that redraws thumbnails after the markup
// editor stored, and the library window the joins make with them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>

#include <map>
#include <memory>
#include <vector>

#include "Markup/HandOut/MarkupExportFiles.h"
#include "Markup/MarkupFlatteningFixture.h"
#include "Markup/Pictures/MarkupImageFileReader.h"
#include "ProductServices/Clipboard/LivePasteboard.h"
#include "CaptureBar/Doubles/FakeShotFiles.h"
#include "ProductServices/Composition/LibraryMarkupFollowUp.h"
#include "ProductServices/Composition/MarkupServices.h"
#include "ProductServices/Composition/ProductJoins.h"
#include "ProductServices/Shots/LiveShotsFolder.h"
#include "ProductServices/Library/AnnotatedLibraryThumbnailer.h"
#include "ProductServices/Library/LibraryMarkupHandOut.h"
#include "ProductUI/Models/Texts/Calendar.h"
#include "ProductUI/Models/Doubles/FakeLibraryBrowser.h"
#include "ProductUI/Models/Doubles/FakeLibraryFiles.h"
#include "ProductUI/Models/Doubles/FakeLibraryTrash.h"
#include "ProductUI/Models/Doubles/FakePasteboard.h"
#include "ProductUI/Thumbnails/Doubles/FakeLibraryThumbnails.h"
#include "RecorderDoubles.h"
#include "Understanding/Doubles/FakeScreenTextReader.h"
#include "Understanding/Doubles/FakeSpeechAssets.h"
#include "Understanding/Doubles/FakeTextRecogniser.h"
#include "Understanding/Doubles/FakeTranscriber.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Each call draws a new random identifier, so two items for the same file are still different
// items. The file need not exist.
LibraryItem markupItemOf(LibraryItemKind kind, const fs::path& file) {
  LibraryItem item;
  item.id = Uuid::random();
  item.kind = kind;
  item.fileURL = file;
  return item;
}

class LibraryMarkupAdaptersTest : public MarkupFlatteningFixture {
 protected:
  // A library window stopped as a test ends resumes the tasks it cancelled on the main executor, which
  // must run them before the fixture takes it down.
  void TearDown() override { main.runUntilIdle(); }

  // Runs `task` on the main executor until it has ended.
  void completed(Task<void> task) {
    // The wrapper turns a task without a result into one that gives a value for the helper to
    // return. The task is passed as a parameter and not captured, so the wrapping coroutine's own
    // frame holds it for as long as it runs.
    finished([](Task<void> running) -> Task<bool> {
      co_await std::move(running);
      co_return true;
    }(std::move(task)));
  }

  // Only the way pictures are read differs between tests. Each hand-off shares the fixture's store
  // and export files, so seeding the store with a document for a path is what makes that picture
  // count as annotated. All colours map to one ink, as no test here looks at colours.
  std::shared_ptr<MarkupShotHandOff> handOffOver(std::shared_ptr<MarkupPictureReading> reader) {
    auto over = std::make_shared<MarkupFlattener>(
        MarkupRenderer(MarkupInks([](MarkupColor) { return MarkupInk::fromHex(0xE5343A); })), store, std::move(reader),
        ProductIdentity::placeholder());
    return std::make_shared<MarkupShotHandOff>(MarkupExporter(std::move(over), files));
  }

  // Must stay above the export files, whose initialiser reads it.
  fs::path drag = folder / "markup-drag";
  std::shared_ptr<MarkupExportFiles> files = std::make_shared<MarkupExportFiles>(drag);
};

// A screenshot whose picture is gone cannot be flattened: the copy made for the one before is removed
// and nothing is handed out; the library's own files stay.
TEST_F(LibraryMarkupAdaptersTest, TheHandOutGivesFlattenedCopiesAndNoneWhenOneCannotBeMade) {
  LibraryMarkupHandOut handOut(handOffOver(std::make_shared<MarkupImageFileReader>()));
  const fs::path first = pictureFile("First.png", encodedSample("PNG"));
  const fs::path plain = pictureFile("Plain.png", encodedSample("PNG"));
  const fs::path movie = pictureFile("Movie.mov", "not read");
  const fs::path gone = folder / "Gone.png";
  // Two pictures get markup: one that exists and one whose file was never written. The plain
  // picture gets none, and the movie's text is no picture at all, so an attempt to flatten it
  // would show up as a failure.
  store->seed(marked(), first);
  store->seed(marked(), gone);

  const auto handed = finished(handOut.files({markupItemOf(LibraryItemKind::screenshot, first),
                                              markupItemOf(LibraryItemKind::recording, movie),
                                              markupItemOf(LibraryItemKind::screenshot, plain)}));
  ASSERT_TRUE(handed);
  ASSERT_EQ(handed->size(), 3u);
  EXPECT_EQ((*handed)[0].filename(), "First.png");
  // The copy keeps its picture's name and lies two levels below the drag folder, in a folder
  // between them. The answer follows the order of the items, with a copy only where there is
  // markup and the library's own path elsewhere.
  EXPECT_EQ((*handed)[0].parent_path().parent_path(), drag);
  EXPECT_EQ((*handed)[1], movie);
  EXPECT_EQ((*handed)[2], plain);
  // The whole list goes back, library originals included, so discarding has to tell its own copies
  // from the files it merely passed on.
  handOut.discard(*handed);
  EXPECT_FALSE(fs::exists((*handed)[0]));
  EXPECT_TRUE(fs::exists(movie) && fs::exists(plain) && fs::exists(first));

  // The order matters: the good screenshot comes before the missing one, so a copy has already
  // been made when the failure comes. One failure must turn the whole answer into nothing, not
  // into a shorter list.
  EXPECT_EQ(finished(handOut.files({markupItemOf(LibraryItemKind::recording, movie),
                                    markupItemOf(LibraryItemKind::screenshot, first),
                                    markupItemOf(LibraryItemKind::screenshot, gone)})),
            std::nullopt);
  EXPECT_TRUE(!fs::exists(drag) || fs::is_empty(drag)) << "the first copy is removed";
  EXPECT_TRUE(fs::exists(movie) && fs::exists(first));
}

TEST_F(LibraryMarkupAdaptersTest, AnAnnotatedScreenshotsThumbnailIsItsFlattenedPictureWithWhatItShows) {
  const auto plain = std::make_shared<FakeLibraryThumbnails>();
  const auto large = std::make_shared<FakeMarkupPictures>(MarkupPixelSize{4000, 3000}, 1.0);
  AnnotatedLibraryThumbnailer thumbnailer(plain, handOffOver(large));
  const fs::path cropped = folder / "Cropped.png";
  // The crop keeps the left half of a 4000 by 3000 picture: 2000 of 4000 pixels across and the
  // full height, which gives the visible part a width of 0.5 and a height of 1.
  store->seed(MarkupDocument({4000, 3000}, MarkupPixelRect{0, 0, 2000, 3000}), cropped);

  const auto small = finished(thumbnailer.thumbnail(markupItemOf(LibraryItemKind::screenshot, cropped), 512));
  ASSERT_TRUE(small);
  // The longer side is brought down to the limit: 3000 becomes 512, and 2000 * 512 / 3000 is
  // 341.3, so 341.
  EXPECT_EQ(small->image.size(), QSize(341, 512));
  EXPECT_EQ(small->image.format(), QImage::Format_ARGB32_Premultiplied);
  ASSERT_TRUE(small->markup);
  EXPECT_EQ(small->markup->visible, (NormalisedRect{0, 0, 0.5, 1}));
  // These are the sizes of the cropped picture at full scale, not of the small image made from it.
  EXPECT_EQ(small->markup->pixelWidth, 2000);
  EXPECT_EQ(small->markup->pixelHeight, 3000);

  // A limit of zero or less means no limit, so the crop comes back at its full 2000 by 3000.
  for (std::int64_t unlimited : {0, -1}) {
    const auto whole = finished(thumbnailer.thumbnail(markupItemOf(LibraryItemKind::screenshot, cropped), unlimited));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->image.size(), QSize(2000, 3000)) << unlimited;
  }
  EXPECT_TRUE(plain->requests().empty());

  // The plain thumbnail: other kinds, no markup, a picture that cannot be drawn.
  store->seed(marked({4000, 3000}), folder / "Movie.mov");
  // The movie has markup in the store and still gets the plain thumbnail, so the item's kind
  // decides before its markup does. The second item is a screenshot with nothing stored.
  const std::vector<LibraryItem> plainOnes{markupItemOf(LibraryItemKind::recording, folder / "Movie.mov"),
                                           markupItemOf(LibraryItemKind::screenshot, folder / "Unmarked.png")};
  for (const LibraryItem& item : plainOnes) {
    const auto thumbnail = finished(thumbnailer.thumbnail(item, 256));
    ASSERT_TRUE(thumbnail);
    EXPECT_FALSE(thumbnail->markup) << item.fileURL;
  }
  // The cropped picture still has its markup; only reading it fails from here on. The thumbnailer
  // has to fall back to the plain picture instead of giving none.
  large->failure = MarkupPictureError::unreadable;
  const LibraryItem unreadable = markupItemOf(LibraryItemKind::screenshot, cropped);
  const auto fallback = finished(thumbnailer.thumbnail(unreadable, 256));
  ASSERT_TRUE(fallback);
  EXPECT_FALSE(fallback->markup);
  // The plain thumbnailer is asked once for each of these three items, in this order, and not for
  // the annotated ones drawn earlier.
  EXPECT_EQ(plain->requests(), (std::vector<Uuid>{plainOnes[0].id, plainOnes[1].id, unreadable.id}));
}

// Each change redraws the listed item it names, else the item of its file, else its own identifier.
TEST_F(LibraryMarkupAdaptersTest, TheFollowUpRedrawsTheThumbnailOfTheChangedItem) {
  const LibraryItem listed = markupItemOf(LibraryItemKind::screenshot, "/l/Listed.png");
  const LibraryItem byFile = markupItemOf(LibraryItemKind::screenshot, "/l/ByFile.png");
  auto model = LibraryWindowModel::make(
      main, {}, nullptr, [] { return std::optional<std::string>(); }, Calendar::current(),
      [] { return std::chrono::system_clock::time_point(); });
  model->preset({listed, byFile}, LibraryWindowModel::Phase::ready);
  auto thumbnails =
      LibraryThumbnailCache::make(std::make_shared<FakeLibraryThumbnails>(), 1 << 20, 8, 1);
  auto [stream, feed] = AsyncStream<MarkupStoreChange>::make();
  const auto changes = std::make_shared<AsyncStream<MarkupStoreChange>>(std::move(stream));
  const TaskHandle<void> following = spawn(main, followMarkupChanges(changes, model, thumbnails));

  const Uuid unlisted = Uuid::random();
  // No change names this identifier, so its revision must stay at zero.
  const Uuid nowhere = Uuid::random();
  struct Case {
    const char* name;
    MarkupStoreChange change;
    // The expected revision of each item after the change. The cases share one cache and run in
    // order, so the counts add up: the listed item is at 1 after the first case and at 2 after the
    // third, and stays there.
    std::map<Uuid, std::int64_t> revisions;
  };
  // The first change carries one item's identifier and another item's file, and the identifier
  // wins. The second spells its path with an extra "/./", so files have to be matched as
  // normalised paths and not as plain text. The last has nothing to go by and must leave the
  // counts as they were.
  const std::vector<Case> cases{
      {"listed id", {"/l/ByFile.png", listed.id, true}, {{listed.id, 1}, {byFile.id, 0}}},
      {"unlisted id, listed file", {"/l/./ByFile.png", unlisted, true}, {{byFile.id, 1}, {unlisted, 0}}},
      {"no id, listed file", {"/l/Listed.png", std::nullopt, false}, {{listed.id, 2}}},
      {"neither: the change's id", {"/l/Other.png", unlisted, true}, {{unlisted, 1}}},
      {"neither and no id", {"/l/Other.png", std::nullopt, true}, {{listed.id, 2}, {byFile.id, 1}, {nowhere, 0}}},
  };
  for (const Case& c : cases) {
    feed.yield(c.change);
    main.runUntilIdle();
    for (const auto& [id, revision] : c.revisions) EXPECT_EQ(thumbnails->revision(id), revision) << c.name;
  }

  // The follow-up must not keep the window's model alive. Once the test lets go of it, one more
  // change wakes the waiting read, and the follow-up has to end there instead of redrawing.
  model.reset();
  feed.yield({"/l/Listed.png", listed.id, true});
  main.runUntilIdle();
  EXPECT_TRUE(following.isFinished()) << "the window is gone: the follow-up ends";
}

// The window the joins make: its commands, trash notices and thumbnails come from the work it is
// given.
TEST_F(LibraryMarkupAdaptersTest, TheJoinedLibraryWindowCarriesTheWork) {
  const ProductIdentity identity{"Joins App", "org.example.joins"};
  testing::RecorderDoubles recorder{main};
  const LibraryServices library(identity, LibraryEnvironment::scratch(
                                              identity, folder / "library",
                                              [] {
                                                return LibraryEnvironment::Recognisers{
                                                    std::make_shared<FakeTextRecogniser>(),
                                                    std::make_shared<FakeTranscriber>(),
                                                    std::make_shared<FakeScreenTextReader>(), nullptr};
                                              },
                                              std::make_shared<FakeSpeechAssets>()));
  const ProductJoins joins(
      main, main, library, recorder.recorder, [] {}, nullptr, ProductJoins::Patience{});
  // Filled by the two callbacks below through a reference, so it is declared before the work and
  // the window that hold them and outlives both.
  std::vector<std::string> notices;
  const auto opener = std::make_shared<FakeLibraryFiles>();
  const LibraryWork work{
      .annotator = opener,
      .exporter = opener,
      .handOff = handOffOver(std::make_shared<FakeMarkupPictures>(MarkupPixelSize{4000, 3000}, 1.0)),
      .shotCopier = std::make_shared<FakeShotFiles>(true),
      .pasteboard = std::make_shared<FakePasteboard>(),
      .changes = std::make_shared<AsyncStream<MarkupStoreChange>>(AsyncStream<MarkupStoreChange>::make().first),
      .fileWillLeave = [&notices](const fs::path& file) { notices.push_back("will leave " + file.string()); },
      .fileLeft = [&notices](const fs::path& file) { notices.push_back("left " + file.string()); },
  };
  // Refuses the file with this name and lets others go, which gives the test one trash that
  // succeeds and one that fails.
  const auto trash = std::make_shared<FakeLibraryTrash>(
      std::map<std::string, LibraryTrashError>{{"Locked.png", LibraryTrashError::notPermitted()}});
  const auto plain = std::make_shared<FakeLibraryThumbnails>();
  const std::shared_ptr<JoinedLibraryWindow> window =
      joins.makeLibraryWindow(opener, trash, plain, work, [] { return std::optional<std::string>("Ctrl+Shift+5"); });
  const std::shared_ptr<LibraryWindowModel> model = window->model();
  EXPECT_TRUE(model->showsAnnotate());
  EXPECT_TRUE(model->showsExport());
  // The window must hold the very stream it was given: the pointers are compared, not the
  // contents.
  EXPECT_EQ(window->changes(), work.changes);

  const LibraryItem annotated = markupItemOf(LibraryItemKind::screenshot, folder / "Annotated.png");
  const LibraryItem locked = markupItemOf(LibraryItemKind::screenshot, folder / "Locked.png");
  store->seed(MarkupDocument({4000, 3000}, MarkupPixelRect{0, 0, 2000, 3000}), annotated.fileURL);
  const auto thumbnail = finished(window->thumbnails()->thumbnail(annotated, 256));
  ASSERT_TRUE(thumbnail);
  EXPECT_TRUE(thumbnail->markup) << "drawn by the annotated thumbnailer";
  // The plain thumbnailer passed to the joins was never asked, so they must have put the annotated
  // one in front of it.
  EXPECT_TRUE(plain->requests().empty());

  model->preset({annotated, locked}, LibraryWindowModel::Phase::ready);
  for (const LibraryItem& item : {annotated, locked}) {
    model->select(item.id);
    // The request only prepares the trash and the confirmation carries it out, so the order of
    // these calls has to be kept.
    model->requestTrash();
    // To its end: after a trash the model looks at the library again.
    completed(model->confirmTrash());
  }
  // The first notice comes before the attempt and the second only after a success. Two items
  // therefore give three notices, with no "left" for the locked one.
  EXPECT_THAT(notices,
              ::testing::ElementsAre("will leave " + annotated.fileURL.string(), "left " + annotated.fileURL.string(),
                                     "will leave " + locked.fileURL.string()))
      << "a failed trash is not told as gone";
  // The services are stopped while the main executor can still be run, as their stopping is itself
  // a task that needs it.
  completed(library.runtime->stop());
}

// Starting follows the markup editor's changes once, until the window is stopped or released.
TEST_F(LibraryMarkupAdaptersTest, AJoinedLibraryWindowFollowsTheMarkupWhileStartedAndHeld) {
  // Builds a window in which only the stream varies. Most of the model's helpers are null, since
  // the test looks at nothing but the thumbnail revisions and whether the markup is followed.
  const auto makeWindow = [this](std::shared_ptr<AsyncStream<MarkupStoreChange>> changes) {
    return std::make_shared<JoinedLibraryWindow>(
        main,
        LibraryWindowModel::make(
            main,
            {.browser = std::make_shared<FakeLibraryBrowser>(std::vector<LibraryItem>{}),
             .revealer = nullptr,
             .copier = nullptr,
             .trash = nullptr,
             .annotator = nullptr,
             .exporter = nullptr,
             .handOut = nullptr},
            nullptr, [] { return std::optional<std::string>(); }, Calendar::current(),
            [] { return std::chrono::system_clock::time_point(); }),
        LibraryThumbnailCache::make(std::make_shared<FakeLibraryThumbnails>(), 1 << 20, 8, 1), std::move(changes));
  };
  const Uuid changed = Uuid::random();
  auto [stream, feed] = AsyncStream<MarkupStoreChange>::make();
  std::shared_ptr<JoinedLibraryWindow> window =
      makeWindow(std::make_shared<AsyncStream<MarkupStoreChange>>(std::move(stream)));
  window->start();
  // The second start must change nothing. One change then gives revision 1, and a single stop is
  // enough to end the following.
  window->start();
  EXPECT_TRUE(window->isFollowingMarkup());
  feed.yield({"/l/Changed.png", changed, true});
  main.runUntilIdle();
  EXPECT_EQ(window->thumbnails()->revision(changed), 1);
  window->stop();
  EXPECT_FALSE(window->isFollowingMarkup());
  feed.yield({"/l/Changed.png", changed, true});
  main.runUntilIdle();
  EXPECT_EQ(window->thumbnails()->revision(changed), 1) << "stopped, and a second start followed nothing";

  // A stream of its own keeps the first window's stop from having a say in what the second window
  // sees.
  auto [otherStream, otherFeed] = AsyncStream<MarkupStoreChange>::make();
  window = makeWindow(std::make_shared<AsyncStream<MarkupStoreChange>>(std::move(otherStream)));
  window->start();
  // Lets the follower start and wait on the stream, so that the release below meets one that is
  // really running.
  main.runUntilIdle();
  // The test holds on to the model and the cache, so only the window itself goes away. The
  // following has to end because of that, and not because the model is gone as in the follow-up's
  // own test.
  const std::shared_ptr<LibraryWindowModel> kept = window->model();
  const std::shared_ptr<LibraryThumbnailCache> thumbnails = window->thumbnails();
  window.reset();
  otherFeed.yield({"/l/Changed.png", changed, true});
  main.runUntilIdle();
  EXPECT_EQ(thumbnails->revision(changed), 0) << "the released window follows no more";
  // The model outlives its window here, so the test stops it itself. The drain in the teardown
  // then runs whatever that cancelled.
  kept->stop();
}

// A home of the test's own, where the live shots folder and its markup are.
class MarkupServicesHome {
 public:
  explicit MarkupServicesHome(const fs::path& home) {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      // The value is copied into a string at once, as the pointer from getenv may not survive the
      // changes made below.
      if (const char* value = std::getenv(name)) previous_.emplace_back(name, value);
    }
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
  }
  // The home is cleared first and then only the variables that had a value are put back, so one
  // that was unset before the test is unset again after it. The environment belongs to the whole
  // process, and later tests would otherwise see this home.
  ~MarkupServicesHome() {
    ::unsetenv("HOME");
    for (const auto& [name, value] : previous_) ::setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  // Holds just the variables that were set when the home was taken over. A missing entry means the
  // variable was unset, which is not the same as empty.
  std::vector<std::pair<std::string, std::string>> previous_;
};

TEST_F(LibraryMarkupAdaptersTest, AStoredDocumentIsOneChangeKeptUntilItIsRead) {
  // Made before the shots folder and the services, which find their places through the
  // environment, and so also destroyed after them.
  const MarkupServicesHome home(folder.path());
  const ProductIdentity identity = ProductIdentity::placeholder();
  const auto shots = std::make_shared<LiveShotsFolder>(identity);
  const MarkupServices services(identity, main, shots, std::make_shared<LivePasteboard>());
  // Stops the test before it creates or writes anything if the shots folder is not inside the
  // temporary home.
  ASSERT_TRUE(shots->shotsFolder().string().starts_with(folder.path().string()));
  fs::create_directories(shots->shotsFolder());
  const fs::path picture = shots->shotsFolder() / "Shot.png";
  testing::writeFile(picture, encodedSample("PNG"));

  // The document is saved before anybody reads the stream, so the change has to be kept until the
  // first read below.
  ASSERT_TRUE(services.flattener->store()->save(marked(), picture, std::nullopt));
  // What one read gives at once; a read that waits is cancelled, which ends the stream.
  const auto read = [&] {
    // There are three answers to tell apart: an empty outer value means the read has not come
    // back, an empty inner one means the stream has ended, and a full one is a change.
    const auto change = std::make_shared<std::optional<std::optional<MarkupStoreChange>>>();
    const TaskHandle<void> reading = spawn(main, [changes = services.changes, change]() -> Task<void> {
      *change = co_await changes->next();
    });
    main.runUntilIdle();
    // Copied before the cancelling below, which makes the waiting read return and may write to the
    // shared value. Read afterwards, "no answer yet" could look like an ended stream.
    const std::optional<std::optional<MarkupStoreChange>> answered = *change;
    if (!answered) {
      reading.cancel();
      main.runUntilIdle();
    }
    return answered;
  };
  const auto change = read();
  ASSERT_TRUE(change && *change);
  EXPECT_EQ((*change)->picture, picture);
  EXPECT_TRUE((*change)->hasMarkup);
  // This has to be the last read, since it finds nothing waiting and is cancelled, which ends the
  // stream.
  EXPECT_FALSE(read()) << "one save, one change";
}

}  // namespace
}  // namespace quorvel
