/*
 * Decides whether a web address carries credentials and whether a host is plain or local. The
 * address checks first split out the authority by plain string search, as views into the caller's
 * text, then look at its user information or its host. The local check lower-cases the host, tests
 * known names, tries the text as an IPv6 and then an IPv4 literal, and falls back to whether it
 * holds a dot. No state is kept between calls.
 */
#include "QuorvelCore/Text/AddressChecks.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>

#include "QuorvelCore/Text/AsciiCharacters.h"

namespace quorvel {
namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isHexDigit(char c) { return AsciiCharacters::hexDigitValue(c).has_value(); }

struct Authority {
  std::optional<std::string_view> userInfo;
  std::string_view host;
};

// The authority of an address, when it has one: after the scheme and "//", up to the path, query or
// fragment. The user information ends at the last "@"; a bracketed host ends at its "]", any other at ":".
std::optional<Authority> authorityOf(std::string_view address) {
  std::string_view rest = address;
  // The scheme is optional: "//host/path" has an authority too, while "host:80" loses "host:" here
  // and then fails the "//" test.
  if (const auto colon = address.find(':'); colon != std::string_view::npos && colon > 0 && isAsciiLetter(address[0])) {
    const auto scheme = address.substr(0, colon);
    const bool isScheme = std::ranges::all_of(scheme, [](char c) {
      return isAsciiLetter(c) || AsciiCharacters::isDigit(c) || c == '+' || c == '-' || c == '.';
    });
    if (isScheme) rest = address.substr(colon + 1);
  }
  if (!rest.starts_with("//")) return std::nullopt;
  rest.remove_prefix(2);
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));

  Authority result;
  std::string_view hostAndPort = authority;
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
    result.userInfo = authority.substr(0, at);
    hostAndPort = authority.substr(at + 1);
  }
  if (hostAndPort.starts_with('[')) {
    const auto close = hostAndPort.find(']');
    result.host = close == std::string_view::npos ? hostAndPort : hostAndPort.substr(0, close + 1);
  } else {
    result.host = hostAndPort.substr(0, hostAndPort.find(':'));
  }
  return result;
}

// Escapes that are cut short or not hexadecimal stay as they are.
std::string lenientlyPercentDecoded(std::string_view text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must exist before they are read. Output is not scanned again, so "%2541" becomes
    // "%41" and not "A".
    if (text[i] == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2])) {
      result += static_cast<char>(*AsciiCharacters::hexDigitValue(text[i + 1]) * 16 +
                                  *AsciiCharacters::hexDigitValue(text[i + 2]));
      i += 2;
    } else {
      result += text[i];
    }
  }
  return result;
}

// The root locale keeps the result independent of the user's language; Turkish rules would turn
// "I" into a dotless letter and miss known names.
std::string lowerCased(std::string_view text) {
  auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  unicode.toLower(icu::Locale::getRoot());
  std::string result;
  unicode.toUTF8String(result);
  return result;
}

// `address` in host byte order.
bool isLocalIPv4(std::uint32_t address) {
  const auto firstByte = address >> 24;
  return firstByte == 0 || firstByte == 10 || firstByte == 127 || (address >> 16) == 0xA9FE ||
         (address >> 20) == 0xAC1 || (address >> 16) == 0xC0A8 || (address >> 28) == 0xE || address == 0xFFFFFFFF;
}

bool isLocalIPv6(const std::array<std::uint8_t, 16>& bytes) {
  const auto zeroUpTo = [&bytes](std::size_t end) {
    return std::all_of(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end), [](auto b) { return b == 0; });
  };
  if (zeroUpTo(15) && bytes[15] < 2) return true;
  if (zeroUpTo(10) && bytes[10] == 0xFF && bytes[11] == 0xFF) {
    return isLocalIPv4(std::uint32_t{bytes[12]} << 24 | std::uint32_t{bytes[13]} << 16 | std::uint32_t{bytes[14]} << 8 |
                       bytes[15]);
  }
  return bytes[0] == 0xFC || bytes[0] == 0xFD || (bytes[0] == 0xFE && (bytes[1] & 0xC0) == 0x80) || bytes[0] == 0xFF;
}

// The text before a "%" zone: the first non-empty piece between "%" signs, or the whole text.
std::string withoutZone(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    // Clamping to the size makes a missing "%" end the piece at the end of the text.
    const auto end = std::min(text.find('%', start), text.size());
    if (end > start) return std::string(text.substr(start, end - start));
    start = end + 1;
  }
  return std::string(text);
}

}  // namespace

bool WebAddress::hasCredentials(std::string_view address) {
  const auto authority = authorityOf(address);
  return authority && authority->userInfo.has_value();
}

bool WebAddress::isPlainHost(std::string_view host) {
  // Only a pair with something between it is removed; "[]" keeps its brackets and fails the
  // character test.
  if (host.size() > 2 && host.starts_with('[') && host.ends_with(']')) host = host.substr(1, host.size() - 2);
  if (host.empty()) return false;
  if (host.find(':') != std::string_view::npos) {
    return std::ranges::all_of(host, [](char c) { return isHexDigit(c) || c == ':'; });
  }
  return std::ranges::all_of(
      host, [](char c) { return isAsciiLetter(c) || AsciiCharacters::isDigit(c) || c == '-' || c == '.' || c == '_'; });
}

bool LocalNetwork::isLocal(std::string_view host) {
  std::string text = lowerCased(host.substr(0, host.find('\0')));
  if (text.starts_with('[') && text.ends_with(']')) text = text.substr(1, text.size() - 2);
  while (text.ends_with('.')) text.pop_back();
  if (text.empty()) return false;
  if (text == "localhost" || text.ends_with(".localhost") || text.ends_with(".local")) return true;

  std::array<std::uint8_t, 16> ipv6{};
  if (inet_pton(AF_INET6, withoutZone(text).c_str(), ipv6.data()) == 1) return isLocalIPv6(ipv6);
  in_addr ipv4{};
  if (inet_aton(text.c_str(), &ipv4) != 0) return isLocalIPv4(ntohl(ipv4.s_addr));
  return text.find('.') == std::string::npos;
}

bool LocalNetwork::isLocalAddress(std::string_view address) {
  const auto authority = authorityOf(address);
  // Decoding comes after the split, so an escaped "/" or "@" cannot move the host's bounds, yet
  // "%6Cocalhost" is still seen as "localhost".
  return authority && isLocal(lenientlyPercentDecoded(authority->host));
}

}  // namespace quorvel
