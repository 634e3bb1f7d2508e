/*
 * Runs the move on the utility pool and translates its result, kind by kind, into the library's
 * error type.
 */
#include "ProductServices/Library/LiveLibraryTrash.h"

#include "ProductServices/Files/TrashMove.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"

namespace quorvel {

Task<Expected<void, LibraryTrashError>> LiveLibraryTrash::moveToTrash(std::filesystem::path file) {
  // `file` lives in the coroutine's frame, which stays suspended until the work is done; the trash
  // object itself must outlive the task as well.
  auto work = [this, &file] { return TrashMove::run(*trash_, file, "an item"); };
  const TrashMove move = co_await runOn(globalExecutor(Priority::utility), std::move(work));
  switch (move.kind) {
    case TrashMove::Kind::moved:
      co_return Expected<void, LibraryTrashError>();
    case TrashMove::Kind::missing:
      co_return unexpected(LibraryTrashError::missing());
    case TrashMove::Kind::notPermitted:
      co_return unexpected(LibraryTrashError::notPermitted());
    // Shares the return after the switch, which carries the move's code.
    case TrashMove::Kind::failed:
      break;
  }
  co_return unexpected(LibraryTrashError::failed(move.code));
}

}  // namespace quorvel
