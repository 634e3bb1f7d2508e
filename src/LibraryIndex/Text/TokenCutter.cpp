/*
 * Cuts text into words with SQLite's own FTS5 tokenizer instead of a copy of its rules. make()
 * asks the connection for the FTS5 interface table, looks up the tokenizer there and creates one
 * instance, which the cutter owns until it is destroyed. cut() then runs that instance over a
 * text, and a small C callback passes the tokens on to the caller's visitor.
 */
#include "LibraryIndex/Text/TokenCutter.h"

#include <sqlite3.h>

#include <array>
#include <limits>

namespace quorvel {
namespace {

constexpr const char* tokenizerName = "unicode61";

// The interface table of the full-text extension, handed out by the fts5() function as a pointer value.
Expected<fts5_api*, DatabaseError> extensionInterface(sqlite3* database) {
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v2(database, "SELECT fts5(?1)", -1, &statement, nullptr);
  if (code != SQLITE_OK) return unexpected(DatabaseError{code, sqlite3_errmsg(database)});
  fts5_api* api = nullptr;
  // The pointer type must read exactly "fts5_api_ptr": with another name fts5() sees a null
  // pointer and `api` stays null. The table's address is written into `api` during the step, so
  // the bind must come first.
  sqlite3_bind_pointer(statement, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
  code = sqlite3_step(statement);
  sqlite3_finalize(statement);
  if (code != SQLITE_ROW) return unexpected(DatabaseError{code, sqlite3_errmsg(database)});
  if (api == nullptr || api->iVersion < 2) return unexpected(DatabaseError{SQLITE_ERROR, "no full-text interface"});
  return api;
}

struct VisitContext {
  const TokenCutter::Visit* visit;
};

// SQLITE_DONE makes xTokenize stop early and comes back as its result, which cut() counts as
// success.
int onToken(void* context, int, const char* token, int length, int start, int end) {
  const auto* visitContext = static_cast<VisitContext*>(context);
  const std::string_view bytes(token, static_cast<std::size_t>(length < 0 ? 0 : length));
  return (*visitContext->visit)(bytes, start, end) ? SQLITE_OK : SQLITE_DONE;
}

}  // namespace

struct TokenCutter::Instance {
  fts5_tokenizer methods{};
  Fts5Tokenizer* tokenizer = nullptr;

  // Only the method table that created a tokenizer can delete it, so both live together here;
  // `tokenizer` stays null until xCreate succeeds.
  ~Instance() {
    if (tokenizer != nullptr) methods.xDelete(tokenizer);
  }
};

TokenCutter::TokenCutter(std::unique_ptr<Instance> instance) : instance_(std::move(instance)) {}
// The moves and the destructor are defaulted here because unique_ptr can delete an Instance only
// where that type is complete.
TokenCutter::TokenCutter(TokenCutter&&) noexcept = default;
TokenCutter& TokenCutter::operator=(TokenCutter&&) noexcept = default;
TokenCutter::~TokenCutter() = default;

Expected<TokenCutter, DatabaseError> TokenCutter::make(IndexSession& session) {
  auto api = extensionInterface(session.handle());
  if (!api) return unexpected(api.error());
  auto instance = std::make_unique<Instance>();
  void* context = nullptr;
  int code = (*api)->xFindTokenizer(*api, tokenizerName, &context, &instance->methods);
  if (code != SQLITE_OK) return unexpected(DatabaseError{code, "no unicode61 tokenizer"});
  std::array<const char*, 2> arguments = {"remove_diacritics", "2"};
  code = instance->methods.xCreate(context, arguments.data(), static_cast<int>(arguments.size()), &instance->tokenizer);
  if (code != SQLITE_OK) {
    // Keeps ~Instance from passing a tokenizer that was not made to xDelete.
    instance->tokenizer = nullptr;
    return unexpected(DatabaseError{code, "the unicode61 tokenizer could not be made"});
  }
  return TokenCutter(std::move(instance));
}

Expected<void, DatabaseError> TokenCutter::cut(std::string_view text, Mode mode, const Visit& visit) const {
  // The tokenizer takes its length as an int, so this test must precede the cast below.
  if (text.empty() || text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return {};
  VisitContext context{&visit};
  const int flags = mode == Mode::query ? FTS5_TOKENIZE_QUERY : FTS5_TOKENIZE_DOCUMENT;
  const int code = instance_->methods.xTokenize(instance_->tokenizer, &context, flags, text.data(),
                                                static_cast<int>(text.size()), onToken);
  if (code != SQLITE_OK && code != SQLITE_DONE)
    return unexpected(DatabaseError{code, "the text could not be cut into words"});
  return {};
}

}  // namespace quorvel
