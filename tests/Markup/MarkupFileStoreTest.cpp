/*
 * Checks where markup documents are filed, how they are found again and what is kept when
 * something goes wrong. A picture carries an identifier in an extended attribute, and its document
 * is filed under that identifier; a picture that cannot be tagged has its document filed under its
 * file name in by-name. Reading tries the identifier first and then the name. Saving settles the
 * identifier, moves aside a document it must not overwrite, writes or removes, and answers the
 * identifier used. The observed store passes calls on and reports the saves that succeeded.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Markup/Doubles/InMemoryMarkupTags.h"
#include "Markup/Store/ExtendedAttributeMarkupTags.h"
#include "Markup/Store/MarkupFileStore.h"
#include "Markup/Store/ObservedMarkupStore.h"
#include "QuorvelCore/Doubles/FaultInjectingFileSystemCalls.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

using ::quorvel::testing::namesIn;
using ::quorvel::testing::readFile;
using ::quorvel::testing::TemporaryFolder;
using ::quorvel::testing::writeFile;

// The size of the test picture. A save for it treats a filed document of another size as foreign.
const MarkupPixelSize storePicture{200, 100};

MarkupDocument markedDocument(MarkupPixelSize size = storePicture) {
  // The identifier is fixed so that two calls with the same size give equal documents and equal
  // bytes, which the comparisons below depend on.
  const MarkupAnnotation box{Uuid(Uuid::Bytes{7}), {MarkupBox{{10, 10, 50, 30}, MarkupColor::red, 4}}};
  return MarkupDocument(size, std::nullopt, {box});
}

std::string encodedOrEmpty(const MarkupDocument& document) { return document.encoded().value_or(""); }

// The identifier a save answered; a failed save fails the test.
std::optional<Uuid> savedUnder(const Expected<std::optional<Uuid>, MarkupStoreError>& saved) {
  EXPECT_TRUE(saved) << (saved ? "" : saved.error().reason());
  // An empty identifier is also a proper answer, given when a document is filed by name, so only
  // the expectation above tells a failure apart.
  return saved ? *saved : std::nullopt;
}

class MarkupFileStoreTest : public ::testing::Test {
 protected:
  // The markup folder is made in advance so that tests can list it or write into it before any
  // save.
  MarkupFileStoreTest() {
    writeFile(picture, "picture bytes");
    std::filesystem::create_directories(markup);
  }

  // Every store made here works through the same calls object, so a fault set later reaches stores
  // that already exist.
  MarkupFileStore storeWith(std::shared_ptr<MarkupItemTagging> tagging) {
    return MarkupFileStore([folder = markup] { return folder; }, std::move(tagging), calls);
  }

  std::filesystem::path itemDocument(const Uuid& id) const { return markup / (id.text() + ".json"); }

  // Declaration order matters: the paths are built from library and identity, the tags from
  // identity, and the store from markup, tags and calls, so it comes last.
  TemporaryFolder library;
  const ProductIdentity identity = ProductIdentity::placeholder();
  const std::filesystem::path markup = MarkupFileStore::folder(library.path(), identity);
  const std::filesystem::path picture = library / "Shot 1.png";
  // The picture's extension stays in the name, so Shot 1.png and Shot 1.jpg would not share a
  // document.
  const std::filesystem::path byName = markup / "by-name" / "Shot 1.png.json";
  const std::shared_ptr<ExtendedAttributeMarkupTags> tags =
      std::make_shared<ExtendedAttributeMarkupTags>(identity.logSubsystem());
  FaultInjectingFileSystemCalls calls;
  MarkupFileStore store = storeWith(tags);
};

TEST_F(MarkupFileStoreTest, FirstSaveTagsThePictureAndFilesUnderTheNewIdentifier) {
  EXPECT_EQ(markup.filename().string(), identity.hiddenFileStem() + "markup");
  EXPECT_EQ(markup.parent_path(), library.path());

  const auto saved = store.save(markedDocument(), picture, std::nullopt);
  ASSERT_TRUE(saved);
  ASSERT_TRUE(saved->has_value());
  EXPECT_EQ(tags->itemID(picture), **saved);
  EXPECT_EQ(namesIn(markup), std::vector<std::string>{(*saved)->text() + ".json"});
  EXPECT_EQ(readFile(itemDocument(**saved)), encodedOrEmpty(markedDocument()));
  // Only the owner may read or write the document.
  EXPECT_EQ(std::filesystem::status(itemDocument(**saved)).permissions(), std::filesystem::perms(0600));
  EXPECT_EQ(store.document(picture), markedDocument());
  EXPECT_EQ(store.identity(picture), **saved);
  // Tagging writes an attribute beside the contents; the picture's bytes must not change.
  EXPECT_EQ(readFile(picture), "picture bytes");

  // A by-name document from before the tag goes once the picture is saved under its identifier.
  std::filesystem::create_directories(byName.parent_path());
  writeFile(byName, encodedOrEmpty(markedDocument()));
  const MarkupDocument changed(storePicture, MarkupPixelRect{0, 0, 20, 20});
  // With an identifier passed in, the save files under it and answers the same one.
  EXPECT_EQ(savedUnder(store.save(changed, picture, **saved)), *saved);
  EXPECT_EQ(store.document(picture), changed);
  EXPECT_FALSE(std::filesystem::exists(byName));
}

TEST_F(MarkupFileStoreTest, RefusedTagFilesByName) {
  // The false makes these tags refuse every identifier, as a file system without extended
  // attributes would.
  MarkupFileStore untaggable = storeWith(std::make_shared<InMemoryMarkupTags>(false));
  EXPECT_EQ(savedUnder(untaggable.save(markedDocument(), picture, std::nullopt)), std::optional<Uuid>());
  EXPECT_EQ(readFile(byName), encodedOrEmpty(markedDocument()));
  EXPECT_EQ(untaggable.document(picture), markedDocument());
}

TEST_F(MarkupFileStoreTest, PictureGoneUnlessAnIdentityIsGiven) {
  const std::filesystem::path gone = library / "gone.png";
  // With no file to tag and no identifier given there is nothing to file under, so nothing is
  // written. Once an identifier is given, the picture need not exist.
  EXPECT_EQ(store.save(markedDocument(), gone, std::nullopt).error(), MarkupStoreError::pictureGone());
  EXPECT_TRUE(namesIn(markup).empty());
  const Uuid given = Uuid::random();
  EXPECT_EQ(savedUnder(store.save(markedDocument(), gone, given)), given);
  EXPECT_EQ(readFile(itemDocument(given)), encodedOrEmpty(markedDocument()));
}

TEST_F(MarkupFileStoreTest, ReadingFallsBackToTheByNameDocument) {
  const Uuid id = Uuid::random();
  ASSERT_TRUE(tags->setItemID(id, picture));
  EXPECT_EQ(store.document(picture), std::nullopt);
  std::filesystem::create_directories(byName.parent_path());
  // The other size only serves to tell the two documents apart: 300 x 300 comes from by-name, 200
  // x 100 from the identifier. Reading by name accepts it although the usual size differs.
  const MarkupDocument named = markedDocument({300, 300});
  writeFile(byName, encodedOrEmpty(named));
  // A document that cannot be parsed counts as absent when reading, so the by-name one is
  // answered.
  writeFile(itemDocument(id), "{ not json");
  EXPECT_EQ(store.document(picture), named);
  writeFile(itemDocument(id), encodedOrEmpty(markedDocument()));
  EXPECT_EQ(store.document(picture), markedDocument());
  // Beyond the bound a file is no document, and no such document is written.
  writeFile(itemDocument(id),
            encodedOrEmpty(markedDocument()) + std::string(MarkupFileStore::largestDocumentBytes, ' '));
  // The padding is spaces, which JSON allows at its end, so the size alone rules the file out.
  EXPECT_EQ(store.document(picture), named);
  // The text by itself already has the largest number of bytes, so the encoded document around it
  // must exceed the bound.
  const MarkupText huge{{1, 1}, std::string(MarkupFileStore::largestDocumentBytes, 'x'), MarkupColor::red, 20};
  EXPECT_EQ(store.save(MarkupDocument(storePicture, std::nullopt, {{Uuid::random(), {huge}}}), picture, id).error(),
            MarkupStoreError::failed(EFBIG));
  EXPECT_EQ(store.document(picture), named);
}

// Unreadable documents and those of another picture size are moved aside, never overwritten.
TEST_F(MarkupFileStoreTest, CorruptAndMismatchedDocumentsAreSetAside) {
  const Uuid id = Uuid::random();
  const std::filesystem::path filed = itemDocument(id);
  const std::string corrupt = "{\"version\": 1, \"picture\": ";
  const std::string mismatched = encodedOrEmpty(markedDocument({800, 600}));
  writeFile(filed, corrupt);
  // The picture has no tag in this test; the identifier passed in decides the file.
  ASSERT_TRUE(store.save(markedDocument(), picture, id));
  writeFile(filed, mismatched);
  ASSERT_TRUE(store.save(markedDocument(), picture, id));
  // The first file set aside gets no number and the second gets 2, so both old contents survive
  // side by side.
  EXPECT_EQ(readFile(filed.string() + ".unreadable"), corrupt);
  EXPECT_EQ(readFile(filed.string() + ".unreadable 2"), mismatched);
  EXPECT_EQ(readFile(filed), encodedOrEmpty(markedDocument()));
  // This only proposes the next free name and creates nothing, which is why three files are
  // counted below: the document and the two set aside.
  EXPECT_EQ(store.setAsideURL(filed), filed.string() + ".unreadable 3");

  // A document of the same size is simply replaced.
  const MarkupDocument cropped(storePicture, MarkupPixelRect{5, 5, 10, 10});
  ASSERT_TRUE(store.save(cropped, picture, id));
  EXPECT_EQ(namesIn(markup).size(), 3u);
  EXPECT_EQ(store.document(picture), std::nullopt);  // the picture carries no tag
  ASSERT_TRUE(tags->setItemID(id, picture));
  EXPECT_EQ(store.document(picture), cropped);
}

TEST_F(MarkupFileStoreTest, SetAsideNamesRunOutIntoIdentifiers) {
  const std::filesystem::path filed = markup / "A.json";
  writeFile(filed.string() + ".unreadable", "");
  // With the plain name and the numbers 2 to 999 taken, the next name has to end in an identifier.
  for (int number = 2; number <= 999; ++number) writeFile(filed.string() + ".unreadable " + std::to_string(number), "");
  const std::string last = store.setAsideURL(filed).filename().string();
  EXPECT_TRUE(last.starts_with("A.json.unreadable ")) << last;
  // What follows the last space must parse as an identifier; a number such as 1000 would not.
  EXPECT_TRUE(Uuid::parse(last.substr(std::string("A.json.unreadable ").size())));
}

// A link planted where a document goes is moved aside like any unreadable document; nothing is
// written through it.
TEST_F(MarkupFileStoreTest, PlantedLinkIsNeverFollowed) {
  const Uuid id = Uuid::random();
  writeFile(library / "elsewhere.txt", "keep");
  std::filesystem::create_symlink(library / "elsewhere.txt", itemDocument(id));
  ASSERT_TRUE(store.save(markedDocument(), picture, id));
  EXPECT_EQ(readFile(library / "elsewhere.txt"), "keep");
  // The link itself was renamed and is still a link, so its target was neither moved nor written.
  EXPECT_TRUE(std::filesystem::is_symlink(itemDocument(id).string() + ".unreadable"));
  EXPECT_EQ(readFile(itemDocument(id)), encodedOrEmpty(markedDocument()));
}

TEST_F(MarkupFileStoreTest, EmptySaveRemovesOnlyDocumentsOfItsPictureSize) {
  const Uuid id = Uuid::random();
  ASSERT_TRUE(tags->setItemID(id, picture));
  std::filesystem::create_directories(byName.parent_path());
  // Both places hold a document of the right size. An empty save has to clear both, or reading
  // would fall back to the by-name one and the removed markup would return.
  writeFile(itemDocument(id), encodedOrEmpty(markedDocument()));
  writeFile(byName, encodedOrEmpty(markedDocument()));
  std::vector<MarkupStoreChange> changes;
  ObservedMarkupStore observed(std::make_shared<MarkupFileStore>(store),
                               [&](const MarkupStoreChange& change) { changes.push_back(change); });
  EXPECT_EQ(savedUnder(observed.save(MarkupDocument(storePicture), picture, id)), id);
  EXPECT_TRUE(namesIn(markup / "by-name").empty());
  EXPECT_EQ(namesIn(markup), std::vector<std::string>{"by-name"});
  // The last value tells whether the picture has markup after the save: false here, since the
  // saved document is empty.
  EXPECT_EQ(changes, (std::vector<MarkupStoreChange>{{picture, id, false}}));

  // Markup made for another size, which the editor ignored on opening, survives an empty save aside.
  const std::string other = encodedOrEmpty(markedDocument({800, 600}));
  writeFile(itemDocument(id), other);
  writeFile(markup / "by-name" / "Shot 1.png.json", "not a document");
  // No identifier is passed, so the store takes it from the picture's tag and answers that one.
  EXPECT_EQ(savedUnder(store.save(MarkupDocument(storePicture), picture, std::nullopt)), id);
  EXPECT_EQ(readFile(itemDocument(id).string() + ".unreadable"), other);
  EXPECT_FALSE(std::filesystem::exists(itemDocument(id)));
  // The by-name file cannot be read, so nothing shows that it belongs to this picture size, and it
  // stays where it is.
  EXPECT_EQ(readFile(byName), "not a document");
}

TEST_F(MarkupFileStoreTest, ObservedStoreReportsSavesOnly) {
  std::vector<MarkupStoreChange> changes;
  auto tagsRefused = std::make_shared<InMemoryMarkupTags>(false);
  ObservedMarkupStore observed(std::make_shared<MarkupFileStore>(storeWith(tagsRefused)),
                               [&](const MarkupStoreChange& change) { changes.push_back(change); });
  // A save that fails must not be reported, so the list is still empty below.
  EXPECT_EQ(observed.save(markedDocument(), library / "gone.png", std::nullopt).error(),
            MarkupStoreError::pictureGone());
  EXPECT_TRUE(changes.empty());
  const Uuid given = Uuid::random();
  EXPECT_EQ(savedUnder(observed.save(markedDocument(), picture, std::nullopt)), std::optional<Uuid>());
  // An identifier that is passed in is used even though these tags refuse to be set.
  EXPECT_EQ(savedUnder(observed.save(markedDocument(), picture, given)), given);
  EXPECT_EQ(changes, (std::vector<MarkupStoreChange>{{picture, std::nullopt, true}, {picture, given, true}}));
  // The picture still has no tag, so this answer comes from the by-name document of the earlier
  // save.
  EXPECT_EQ(observed.document(picture), markedDocument());
}

TEST_F(MarkupFileStoreTest, FileSystemFailuresMapTheirErrno) {
  struct Case {
    FileSystemCallKind call;
    int error;
    MarkupStoreError expected;
  };
  const Uuid id = Uuid::random();
  writeFile(itemDocument(id), encodedOrEmpty(markedDocument()));
  // The new document differs from the filed one, so a write that got through despite the error
  // would show in the comparison below.
  const MarkupDocument changed(storePicture, MarkupPixelRect{1, 1, 5, 5});
  // The faults strike at different stages: creating the working file, syncing it and renaming it.
  // A full disk may show only at the sync, so that step has to report errors too.
  for (const Case& each : {Case{FileSystemCallKind::createExclusive, EACCES, MarkupStoreError::notPermitted()},
                           Case{FileSystemCallKind::createExclusive, EPERM, MarkupStoreError::notPermitted()},
                           Case{FileSystemCallKind::rename, EROFS, MarkupStoreError::notPermitted()},
                           Case{FileSystemCallKind::syncFile, ENOSPC, MarkupStoreError::diskFull()},
                           Case{FileSystemCallKind::createExclusive, EDQUOT, MarkupStoreError::diskFull()},
                           Case{FileSystemCallKind::createExclusive, EIO, MarkupStoreError::failed(EIO)}}) {
    SCOPED_TRACE(each.error);
    // Faults from the case before are cleared first, so that just one is active at a time.
    calls.clearFaults();
    calls.failWhen(each.call, each.error);
    EXPECT_EQ(store.save(changed, picture, id).error(), each.expected);
    // The previous document stays whole, and no temporary is left behind.
    EXPECT_EQ(readFile(itemDocument(id)), encodedOrEmpty(markedDocument()));
    // A working file left behind would show up as a second name here.
    EXPECT_EQ(namesIn(markup), std::vector<std::string>{id.text() + ".json"});
  }
  calls.clearFaults();
  calls.failWhen(FileSystemCallKind::makeDirectory, EACCES);
  // The folder has to be gone for the save to need makeDirectory at all.
  std::filesystem::remove_all(markup);
  EXPECT_EQ(store.save(changed, picture, id).error(), MarkupStoreError::notPermitted());
  // The test's own file operations do not go through the faulty calls, so the folder can be
  // restored while the fault is still set.
  std::filesystem::create_directories(markup);
  writeFile(itemDocument(id), encodedOrEmpty(markedDocument()));
  calls.clearFaults();
  calls.failWhen(FileSystemCallKind::unlink, EACCES);
  // An empty save removes the filed document, so this is the case in which unlink is needed.
  EXPECT_EQ(store.save(MarkupDocument(storePicture), picture, id).error(), MarkupStoreError::notPermitted());
  // The log code is not the errno carried inside: an error made with 0 still logs 4.
  EXPECT_EQ(MarkupStoreError::failed(0).logCode(), 4);
}

TEST_F(MarkupFileStoreTest, TaggerNeverReplacesAnIdentifier) {
  const Uuid first = Uuid::random();
  // Linux lets ordinary programs set attributes on files only in the user namespace, hence the
  // prefix.
  EXPECT_EQ(tags->attributeName(), "user." + identity.logSubsystem() + ".library-item");
  EXPECT_EQ(tags->itemID(picture), std::nullopt);
  EXPECT_TRUE(tags->setItemID(first, picture));
  EXPECT_FALSE(tags->setItemID(Uuid::random(), picture));
  EXPECT_EQ(tags->itemID(picture), first);
  // Flags of 0 let this call replace the existing value, which the tagger itself refuses to do.
  ASSERT_EQ(::setxattr(picture.c_str(), tags->attributeName().c_str(), "other", 5, 0), 0);
  // A value that is no identifier still occupies the attribute and is not replaced. Reading gives
  // none for it, so an empty answer does not mean that a tag can be set.
  EXPECT_FALSE(tags->setItemID(first, picture));
  EXPECT_EQ(tags->itemID(picture), std::nullopt);
  EXPECT_FALSE(tags->setItemID(first, library / "gone.png"));
}

}  // namespace
}  // namespace quorvel
