#pragma once
// A markup store that tells the rest of the application about every successful save: which picture,
// the item identifier it is filed under, and whether it now has markup. Failed saves pass their error
// through and tell nothing.
#include <functional>
#include <memory>

#include "Markup/Store/MarkupStoreChange.h"
#include "Markup/Store/MarkupStoring.h"

namespace quorvel {

class ObservedMarkupStore final : public MarkupStoring {
 public:
  // `changed` is called on the saving thread, once per successful save.
  using Changed = std::function<void(const MarkupStoreChange&)>;

  ObservedMarkupStore(std::shared_ptr<MarkupStoring> base, Changed changed)
      : base_(std::move(base)), changed_(std::move(changed)) {}

  std::optional<MarkupDocument> document(const std::filesystem::path& picture) const override {
    return base_->document(picture);
  }
  std::optional<Uuid> identity(const std::filesystem::path& picture) const override { return base_->identity(picture); }
  // The change names the identifier the base answered, or the given one when it answered none.
  Expected<std::optional<Uuid>, MarkupStoreError> save(const MarkupDocument& document,
                                                       const std::filesystem::path& picture,
                                                       const std::optional<Uuid>& identity) override;

 private:
  std::shared_ptr<MarkupStoring> base_;
  Changed changed_;
};

}  // namespace quorvel
