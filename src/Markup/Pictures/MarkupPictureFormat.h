#pragma once
// The encodings a marked-up picture is read and written in.
namespace quorvel {

enum class MarkupPictureFormat { png, jpeg, heic };

}  // namespace quorvel
