/*
 * Runs the trash move for a screenshot and translates each outcome into the result or error its
 * caller expects, without suspending in between.
 */
#include "ProductServices/Shots/LiveShotTrash.h"

#include "ProductServices/Files/TrashMove.h"

namespace quorvel {

Task<Expected<void, ShotTrashError>> LiveShotTrash::moveToTrash(std::filesystem::path file) {
  const TrashMove move = TrashMove::run(*trash_, file, "a screenshot");
  switch (move.kind) {
    case TrashMove::Kind::moved:
      co_return Expected<void, ShotTrashError>();
    case TrashMove::Kind::missing:
      co_return unexpected(ShotTrashError::missing());
    case TrashMove::Kind::notPermitted:
      co_return unexpected(ShotTrashError::notPermitted());
    case TrashMove::Kind::failed:
      break;
  }
  // Only the failed kind gets here, and it alone passes its code on.
  co_return unexpected(ShotTrashError::failed(move.code));
}

}  // namespace quorvel
