/*
 * Files one markup document per picture under one of two names: the picture's identifier when it
 * has a tag or can be given one, otherwise its file name. Reading tries them in that order. Saving
 * encodes first, then makes the folder, moves aside an old file it must not replace, and only then
 * writes. Nothing is cached, so tags and files are looked up again by each operation. New bytes go
 * to a temporary file that is renamed into place, so a write that fails before the rename leaves
 * the file under the document's name as it was.
 */
#include "Markup/Store/MarkupFileStore.h"

#include <cerrno>
#include <string>
#include <utility>

#include "QuorvelCore/Files/BoundedFileRead.h"
#include "QuorvelCore/Files/ExclusivePlacement.h"

namespace quorvel {
namespace {

// Markup can hold what the person typed: only they may read it.
constexpr mode_t markupFolderMode = 0700;
constexpr mode_t markupDocumentMode = 0600;
constexpr int lastNumberedAside = 999;
// A name taken between choosing it and moving there makes the store choose again, this often.
constexpr int setAsideAttempts = 3;

// Missing, too large, unreadable and undecodable files all give none here; a caller that must tell
// a missing file from a bad one asks exists() as well.
std::optional<MarkupDocument> storedDocument(const std::filesystem::path& file) {
  const Expected<std::string, int> bytes = BoundedFileRead::wholeFile(file, MarkupFileStore::largestDocumentBytes);
  if (!bytes) return std::nullopt;
  Expected<MarkupDocument, MarkupDocumentError> decoded = MarkupDocument::decoded(*bytes);
  if (!decoded) return std::nullopt;
  // The move is spelled out because returning a dereferenced value would copy it.
  return std::move(*decoded);
}

std::filesystem::path withSuffix(std::filesystem::path path, const std::string& suffix) {
  path += suffix;
  return path;
}

}  // namespace

// Only the address of `calls` is kept, so the object must outlive the store.
MarkupFileStore::MarkupFileStore(Folder folder, std::shared_ptr<MarkupItemTagging> tags, const FileSystemCalls& calls)
    : folder_(std::move(folder)), tags_(std::move(tags)), calls_(&calls) {}

std::filesystem::path MarkupFileStore::folder(const std::filesystem::path& library, const ProductIdentity& identity) {
  return library / (identity.hiddenFileStem() + "markup");
}

std::filesystem::path MarkupFileStore::documentURL(const Uuid& item) const {
  return folder_() / (item.text() + ".json");
}

// The subfolder keeps these names apart from the identifier ones, so a picture whose own name
// looks like an identifier cannot land on another item's document.
std::filesystem::path MarkupFileStore::documentURL(const std::filesystem::path& picture) const {
  return folder_() / "by-name" / (picture.filename().string() + ".json");
}

// The answer is only a proposal, as the name can be taken before the move. For "a.json" it tries
// "a.json.unreadable", then "a.json.unreadable 2", counting from 2 because the plain name is the
// first.
std::filesystem::path MarkupFileStore::setAsideURL(const std::filesystem::path& document) const {
  const std::filesystem::path aside = withSuffix(document, ".unreadable");
  if (!exists(aside)) return aside;
  for (int number = 2; number <= lastNumberedAside; ++number) {
    std::filesystem::path numbered = withSuffix(aside, " " + std::to_string(number));
    if (!exists(numbered)) return numbered;
  }
  return withSuffix(aside, " " + Uuid::random().text());
}

std::optional<MarkupDocument> MarkupFileStore::document(const std::filesystem::path& picture) const {
  if (const std::optional<Uuid> item = tags_->itemID(picture)) {
    if (std::optional<MarkupDocument> filed = storedDocument(documentURL(*item))) return filed;
  }
  // Reached without a tag, and also when the tagged document is missing or does not decode, so
  // markup filed by name before the picture was tagged is still found.
  return storedDocument(documentURL(picture));
}

Expected<std::optional<Uuid>, MarkupStoreError> MarkupFileStore::save(const MarkupDocument& document,
                                                                      const std::filesystem::path& picture,
                                                                      const std::optional<Uuid>& identity) {
  const std::filesystem::path byName = documentURL(picture);
  const std::optional<Uuid> current = tags_->itemID(picture);
  // Tells whether the path still holds the picture being saved. With an identity the tag must
  // match it; without one the path only has to exist. If another file has taken over the name, its
  // by-name document must not be touched.
  const bool sameItem = identity ? identity == current : exists(picture);

  if (document.isEmpty()) {
    const std::optional<Uuid> item = identity ? identity : current;
    if (item) {
      // clear() succeeds on a missing file, so emptying a picture that never had markup is no
      // error.
      if (auto cleared = clear(documentURL(*item), document.picture); !cleared) return unexpected(cleared.error());
    }
    if (sameItem) {
      if (auto cleared = clear(byName, document.picture); !cleared) return unexpected(cleared.error());
    }
    return item;
  }

  const Expected<std::string, MarkupDocumentError> encoded = document.encoded();
  if (!encoded) return unexpected(MarkupStoreError::failed(0));
  // Written, it could never be read back: the save fails instead, and the previous document stays.
  if (encoded->size() > largestDocumentBytes) return unexpected(MarkupStoreError::failed(EFBIG));

  std::optional<Uuid> item = identity ? identity : current;
  if (!item) {
    if (!sameItem) return unexpected(MarkupStoreError::pictureGone());
    const Uuid made = Uuid::random();
    // Tagging also fails when something else tagged the file since `current` was read. Reading
    // again then adopts that identifier; if there is still none, the document is filed by name.
    item = tags_->setItemID(made, picture) ? std::optional<Uuid>(made) : tags_->itemID(picture);
  }
  const std::filesystem::path filed = item ? documentURL(*item) : byName;

  // The parent is the markup folder itself or its "by-name" subfolder, so this serves both ways of
  // filing.
  if (auto made = calls_->makeFolders(filed.parent_path(), markupFolderMode); !made) {
    return unexpected(MarkupStoreError::fromErrno(made.error()));
  }
  if (exists(filed)) {
    const std::optional<MarkupDocument> previous = storedDocument(filed);
    // A readable document of the same picture size is left in place for the rename to replace. If
    // moving the other kinds aside fails, the save ends before anything is written.
    if (!previous || previous->picture != document.picture) {
      if (auto aside = setAside(filed); !aside) return unexpected(aside.error());
    }
  }
  if (auto written = write(*encoded, filed); !written) return unexpected(written.error());
  // A by-name document left from before the picture was tagged: tidying it up may fail harmlessly.
  if (filed != byName && sameItem) static_cast<void>(clear(byName, document.picture));
  return item;
}

bool MarkupFileStore::exists(const std::filesystem::path& path) const { return calls_->linkStatus(path).has_value(); }

Expected<void, MarkupStoreError> MarkupFileStore::setAside(const std::filesystem::path& document) const {
  for (int attempt = 0; attempt < setAsideAttempts; ++attempt) {
    // An error ends the attempts at once; only a taken name leads to another round, which asks
    // setAsideURL() for a fresh one.
    const Expected<ExclusivePlacement::Outcome, int> placed =
        ExclusivePlacement::place(document, setAsideURL(document), *calls_);
    if (!placed) return unexpected(MarkupStoreError::fromErrno(placed.error()));
    if (*placed == ExclusivePlacement::Outcome::placed) return {};
  }
  return unexpected(MarkupStoreError::fromErrno(EEXIST));
}

Expected<void, MarkupStoreError> MarkupFileStore::clear(const std::filesystem::path& document,
                                                        const MarkupPixelSize& size) const {
  if (!exists(document)) return {};
  const std::optional<MarkupDocument> stored = storedDocument(document);
  // Such a file counts as no document when read, so there is no markup in it to remove.
  if (!stored) return {};
  if (stored->picture != size) return setAside(document);
  if (auto removed = calls_->unlink(document); !removed)
    return unexpected(MarkupStoreError::fromErrno(removed.error()));
  return {};
}

Expected<void, MarkupStoreError> MarkupFileStore::write(const std::string& bytes,
                                                        const std::filesystem::path& document) const {
  const std::filesystem::path folder = document.parent_path();
  // One fixed hidden name per document: a leftover of an interrupted write is replaced by the next one.
  const std::filesystem::path temporary = folder / ("." + document.filename().string() + ".writing");
  // Exclusive creation refuses an existing name, so a leftover has to go first. The result is
  // ignored because usually there is none.
  static_cast<void>(calls_->unlink(temporary));
  auto created = calls_->createExclusive(temporary, markupDocumentMode);
  if (!created) return unexpected(MarkupStoreError::fromErrno(created.error()));
  // Each step runs only if the one before it succeeded. The bytes are synced before the rename, so
  // that after a crash the document's name does not lead to half-written content.
  Expected<void, int> written = created->writeAll(bytes);
  if (written) written = created->close();
  if (written) written = calls_->syncFile(temporary);
  if (written) written = calls_->rename(temporary, document);
  if (!written) {
    static_cast<void>(calls_->unlink(temporary));
    return unexpected(MarkupStoreError::fromErrno(written.error()));
  }
  // Makes the rename itself last through a crash. An error here is reported although the new
  // document is already in place.
  if (auto synced = calls_->syncFolder(folder); !synced) return unexpected(MarkupStoreError::fromErrno(synced.error()));
  return {};
}

}  // namespace quorvel
