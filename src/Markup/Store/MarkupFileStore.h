#pragma once
// Keeps each picture's markup document as a JSON file in a hidden folder of the library, never in the
// picture: filed under the picture's library item identifier (an untagged picture is tagged by its
// first save), and only where tagging is impossible under the picture's file name. A document that
// cannot be read, or that was made for another picture size, is never overwritten or deleted: it is
// moved aside to a free "<name>.unreadable" name. Documents are read without following a link and
// only up to a bound, written to a private temporary file that replaces the old one by rename. No
// state but the files; synchronous; callable from any thread.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>

#include "Markup/Store/MarkupItemTagging.h"
#include "Markup/Store/MarkupStoring.h"
#include "QuorvelCore/Files/FileSystemCalls.h"
#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {

class MarkupFileStore final : public MarkupStoring {
 public:
  // The markup folder, asked afresh by every operation; called from any thread.
  using Folder = std::function<std::filesystem::path()>;

  // Larger files are no document of ours.
  static constexpr std::size_t largestDocumentBytes = std::size_t{16} << 20;

  MarkupFileStore(Folder folder, std::shared_ptr<MarkupItemTagging> tags,
                  const FileSystemCalls& calls = FileSystemCalls::live());

  // The hidden markup folder inside a library folder.
  static std::filesystem::path folder(const std::filesystem::path& library, const ProductIdentity& identity);

  // <folder>/<identifier>.json, the identifier in upper case.
  std::filesystem::path documentURL(const Uuid& item) const;
  // <folder>/by-name/<the picture's file name>.json.
  std::filesystem::path documentURL(const std::filesystem::path& picture) const;
  // The document's name with ".unreadable" added when that is free, else the first free one of that
  // name followed by " 2" ... " 999", else by a space and a new identifier.
  std::filesystem::path setAsideURL(const std::filesystem::path& document) const;

  // The item document, else the by-name one, when it reads and decodes; of any picture size.
  std::optional<MarkupDocument> document(const std::filesystem::path& picture) const override;
  std::optional<Uuid> identity(const std::filesystem::path& picture) const override { return tags_->itemID(picture); }
  // An empty document removes the picture's documents of its picture size and sets aside those of
  // another size. Failures of the file system map their errno (MarkupStoreError::fromErrno);
  // `pictureGone` for markup of an untagged picture that no longer exists, `failed(0)` for a document
  // that cannot be encoded, `failed(EFBIG)` for one beyond the bound of reading.
  Expected<std::optional<Uuid>, MarkupStoreError> save(const MarkupDocument& document,
                                                       const std::filesystem::path& picture,
                                                       const std::optional<Uuid>& identity) override;

 private:
  bool exists(const std::filesystem::path& path) const;
  Expected<void, MarkupStoreError> setAside(const std::filesystem::path& document) const;
  // Removes a document made for `size`; sets aside one of another size; leaves alone what does not
  // read as a document.
  Expected<void, MarkupStoreError> clear(const std::filesystem::path& document, const MarkupPixelSize& size) const;
  Expected<void, MarkupStoreError> write(const std::string& bytes, const std::filesystem::path& document) const;

  Folder folder_;
  std::shared_ptr<MarkupItemTagging> tags_;
  const FileSystemCalls* calls_;
};

}  // namespace quorvel
