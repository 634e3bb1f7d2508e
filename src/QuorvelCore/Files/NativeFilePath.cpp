/*
 * Turns file addresses into paths and paths into file addresses. Reading works from the left: the
 * scheme is checked, the query and fragment are cut off, the host is judged and removed, and only
 * then are the escapes in what is left decoded. Each failure carries the whole address as it was
 * given, so that its message can quote it. Writing goes byte by byte and assumes no text encoding.
 */
#include "QuorvelCore/Files/NativeFilePath.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#include "QuorvelCore/Text/AsciiCharacters.h"

namespace quorvel {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // std::tolower is defined only for unsigned char values and EOF, hence the parameter types.
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Nothing when an escape is cut short or not hexadecimal, or when the path would hold a NUL byte,
// which no file-system call could take and which would silently shorten the path.
std::optional<std::string> percentDecoded(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // An escape needs three bytes from the "%" on: "%4" at the end leaves two and fails.
      if (text.size() - i < 3) return std::nullopt;
      auto high = AsciiCharacters::hexDigitValue(text[i + 1]);
      auto low = AsciiCharacters::hexDigitValue(text[i + 2]);
      if (!high || !low) return std::nullopt;
      // "%2F" gives 2 * 16 + 15 = 47, a "/". The loop's own step then passes the last digit.
      c = static_cast<char>(*high * 16 + *low);
      i += 2;
    }
    // Tested after decoding, so a raw NUL is caught as well as "%00".
    if (c == '\0') return std::nullopt;
    decoded.push_back(c);
  }
  return decoded;
}

}  // namespace

std::string FileUrlError::reason() const {
  switch (kind) {
    case Kind::notAFileUrl:
      return "“" + url + "” is not the address of a file.";
    case Kind::remoteHost:
      return "“" + url + "” names a file on another computer.";
    case Kind::malformed:
      break;
  }
  return "“" + url + "” is not a valid file address.";
}

Expected<std::filesystem::path, FileUrlError> nativeFilePath(std::string_view fileUrl) {
  auto fail = [&](FileUrlError::Kind kind) { return unexpected(FileUrlError{kind, std::string(fileUrl)}); };

  constexpr std::string_view scheme = "file:";
  if (fileUrl.size() < scheme.size() || !equalsIgnoringCase(fileUrl.substr(0, scheme.size()), scheme)) {
    return fail(FileUrlError::Kind::notAFileUrl);
  }
  std::string_view rest = fileUrl.substr(scheme.size());
  // Cut before decoding, so that an escaped "%3F" or "%23" stays part of the name.
  rest = rest.substr(0, rest.find_first_of("?#"));

  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const std::size_t pathStart = std::min(rest.find('/'), rest.size());
    const std::string_view host = rest.substr(0, pathStart);
    if (!host.empty() && !equalsIgnoringCase(host, "localhost")) return fail(FileUrlError::Kind::remoteHost);
    rest.remove_prefix(pathStart);
  }
  if (!rest.starts_with('/')) return fail(FileUrlError::Kind::malformed);

  auto path = percentDecoded(rest);
  if (!path) return fail(FileUrlError::Kind::malformed);
  return std::filesystem::path(std::move(*path));
}

std::string fileUrlOf(const std::filesystem::path& absolute, std::string_view alsoPlain) {
  constexpr std::string_view hexDigits = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char c : absolute.native()) {
    // Unsigned, because a negative char shifted right would index outside the digit table. Byte
    // 0xE9 gives digits 14 and 9, "%E9".
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = AsciiCharacters::isDigit(c) || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                       std::string_view("-._~/").find(c) != std::string_view::npos ||
                       alsoPlain.find(c) != std::string_view::npos;
    if (plain) {
      url += c;
    } else {
      url += '%';
      url += hexDigits[byte >> 4];
      url += hexDigits[byte & 0x0F];
    }
  }
  return url;
}

}  // namespace quorvel
