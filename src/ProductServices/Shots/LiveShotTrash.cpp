#include "ProductServices/Shots/LiveShotTrash.h"

#include <cerrno>

#include "CaptureBar/Shots/ShotFileError.h"
#include "ProductServices/ProductServicesModule.h"
#include "QuorvelCore/Logging.h"

namespace quorvel {

Task<Expected<void, ShotTrashError>> LiveShotTrash::moveToTrash(std::filesystem::path file) {
  std::error_code ignored;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ignored))) {
    co_return unexpected(ShotTrashError::missing());
  }
  const auto trashed = trash_->trash(file);
  if (trashed) co_return Expected<void, ShotTrashError>();
  const int code = trashed.error().errorNumber;
  QuorvelCore::logger(ProductServicesModule::logCategory)->error("the Trash did not take a screenshot: code {}", code);
  if (ShotFileError::fromPosixCode(code).kind == ShotFileError::Kind::folderNotWritable) {
    co_return unexpected(ShotTrashError::notPermitted());
  }
  co_return unexpected(ShotTrashError::failed(code));
}

}  // namespace quorvel
