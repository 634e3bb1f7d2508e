#pragma once
// Why a picture could not be opened for markup.
namespace quorvel {

enum class MarkupPictureError { missing, unreadable };

}  // namespace quorvel
