#include "Understanding/FileUrlText.h"

#include <string_view>
#include <system_error>

namespace quorvel {
namespace {

bool isPathCharacter(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-._~!$&'()*+,;=:@/").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string fileUrlText(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) absolute = path;
  constexpr std::string_view hexDigits = "0123456789ABCDEF";
  std::string text = "file://";
  for (const char c : absolute.native()) {
    const auto byte = static_cast<unsigned char>(c);
    if (isPathCharacter(byte)) {
      text += c;
    } else {
      text += '%';
      text += hexDigits[byte >> 4];
      text += hexDigits[byte & 0x0F];
    }
  }
  return text;
}

}  // namespace quorvel
