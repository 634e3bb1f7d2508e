/*
 * Trashes one file and sorts the result into an outcome, leaving before the Trash is asked when
 * nothing lies at the path.
 */
#include "ProductServices/Files/TrashMove.h"

#include "CaptureBar/Shots/ShotFileError.h"
#include "ProductServices/ProductServicesModule.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {

TrashMove TrashMove::run(const FileTrashing& trash, const std::filesystem::path& file, std::string_view what) {
  std::error_code ignored;
  // A link counts as something: it is what gets trashed, not its target.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ignored))) return {Kind::missing, 0};
  const auto trashed = trash.trash(file);
  if (trashed) return {Kind::moved, 0};
  const int code = trashed.error().errorNumber;
  QuorvelCore::logger(ProductServicesModule::logCategory)->error("the Trash did not take {}: code {}", what, code);
  // ShotFileError decides which errno values mean a lack of rights, so that the sorting is not
  // repeated here.
  if (ShotFileError::fromPosixCode(code).kind == ShotFileError::Kind::folderNotWritable) {
    return {Kind::notPermitted, code};
  }
  return {Kind::failed, code};
}

}  // namespace quorvel
