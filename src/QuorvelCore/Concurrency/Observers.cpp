/*
 * Keeps callbacks in a shared list that tokens refer to weakly, so a token may outlive its
 * Observers. add() pairs each entry with an id, a token's reset() removes the entry by that id,
 * and notify() walks a copy of the list.
 */
#include "QuorvelCore/Concurrency/Observers.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace quorvel {

struct Observers::List {
  struct Entry {
    std::uint64_t id;
    Callback callback;
    // Tells a running notify(), whose copy still holds the erased entry, to skip it.
    bool removed = false;
  };
  std::vector<std::shared_ptr<Entry>> entries;
  // Incremented before use, so ids start at 1 and the 0 of an empty token matches no entry.
  std::uint64_t lastId = 0;

  void remove(std::uint64_t id) {
    const auto found =
        std::find_if(entries.begin(), entries.end(), [id](const auto& entry) { return entry->id == id; });
    if (found != entries.end()) {
      (*found)->removed = true;
      entries.erase(found);
    }
  }
};

Observers::Token::Token(Token&& other) noexcept : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}

Observers::Token& Observers::Token::operator=(Token&& other) noexcept {
  if (this != &other) {
    // Unregisters the observer held so far; overwriting its id first would leave it in the list
    // with no token to remove it.
    reset();
    list_ = std::move(other.list_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

Observers::Token::~Token() { reset(); }

void Observers::Token::reset() {
  if (std::shared_ptr<List> list = list_.lock()) {
    list->remove(id_);
  }
  list_.reset();
  id_ = 0;
}

Observers::Observers() : list_(std::make_shared<List>()) {}

Observers::~Observers() = default;

Observers::Token Observers::add(Callback callback) {
  const std::uint64_t id = ++list_->lastId;
  list_->entries.push_back(std::make_shared<List::Entry>(List::Entry{id, std::move(callback)}));
  return Token(list_, id);
}

void Observers::notify() const {
  // The copies keep each callback, and the list, alive while it runs, whatever it removes.
  const std::shared_ptr<List> list = list_;
  const std::vector<std::shared_ptr<List::Entry>> present = list->entries;
  for (const auto& entry : present) {
    if (!entry->removed) {
      entry->callback();
    }
  }
}

}  // namespace quorvel
