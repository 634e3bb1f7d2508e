#pragma once
// The full-text table's own tokenizer ("unicode61" removing diacritics), taken from an open index
// connection, so that search terms and stored texts are cut and folded exactly as the table cuts them.
// Valid while the session it was made in lasts.
#include <functional>
#include <memory>
#include <string_view>

#include "LibraryIndex/Sql/DatabaseError.h"
#include "LibraryIndex/Sql/IndexSession.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

class TokenCutter {
 public:
  enum class Mode { query, document };

  // Gets a token's folded bytes and its start and end byte offsets in the text; answers whether to go on.
  using Visit = std::function<bool(std::string_view token, int start, int end)>;

  static Expected<TokenCutter, DatabaseError> make(IndexSession& session);

  TokenCutter(TokenCutter&&) noexcept;
  TokenCutter& operator=(TokenCutter&&) noexcept;
  ~TokenCutter();

  // Cuts the text, calling `visit` per token until it answers false. An empty text, or one longer than
  // the tokenizer takes (2,147,483,647 bytes), is not cut.
  Expected<void, DatabaseError> cut(std::string_view text, Mode mode, const Visit& visit) const;

 private:
  struct Instance;
  explicit TokenCutter(std::unique_ptr<Instance> instance);

  std::unique_ptr<Instance> instance_;
};

}  // namespace quorvel
