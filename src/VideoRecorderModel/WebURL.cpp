/*
 * Splits an address into its URI parts and joins them again. parse cuts from the outside in: the
 * scheme, then the fragment, the query, the authority and last the path, each from what the cut
 * before it left, so the order of the steps decides where a delimiter belongs. One disallowed
 * character refuses the whole address. Parts are stored as written, with percent escapes and
 * letter case untouched, and a part that is present but empty stays distinct from an absent one,
 * which absoluteString relies on.
 */
#include "VideoRecorderModel/WebURL.h"

#include <algorithm>

namespace quorvel {
namespace {

bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelimiter(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }

// Every character is one `allowed` says, or a "%" and two hexadecimal digits.
bool consistsOf(std::string_view text, bool (*allowed)(char)) {
  for (std::size_t index = 0; index < text.size(); ++index) {
    if (text[index] == '%') {
      // The length test comes first so that the digits are not read past the end: "%41" passes,
      // "%4" at the end is refused.
      if (index + 2 >= text.size() || !isHex(text[index + 1]) || !isHex(text[index + 2])) return false;
      index += 2;
    } else if (!allowed(text[index])) {
      return false;
    }
  }
  return true;
}

bool isUserInfoCharacter(char c) { return isUnreserved(c) || isSubDelimiter(c) || c == ':'; }
bool isRegNameCharacter(char c) { return isUnreserved(c) || isSubDelimiter(c); }
bool isPathCharacter(char c) { return isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '@' || c == '/'; }
bool isQueryCharacter(char c) { return isPathCharacter(c) || c == '?'; }
bool isLiteralCharacter(char c) { return isUnreserved(c) || isSubDelimiter(c) || c == ':'; }

bool validHost(std::string_view host) {
  if (host.starts_with('[')) {
    return host.size() >= 2 && host.ends_with(']') && consistsOf(host.substr(1, host.size() - 2), isLiteralCharacter);
  }
  return consistsOf(host, isRegNameCharacter);
}

}  // namespace

std::optional<WebURL> WebURL::parse(std::string_view text) {
  // The first colon ends the scheme, so "localhost:80/x" reads as the scheme "localhost" and the
  // path "80/x".
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || !isAlpha(text[0])) return std::nullopt;
  const std::string_view scheme = text.substr(0, colon);
  if (!std::all_of(scheme.begin(), scheme.end(),
                   [](char c) { return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.'; })) {
    return std::nullopt;
  }
  WebURL url;
  url.scheme = scheme;
  std::string_view rest = text.substr(colon + 1);

  // Cut before the query, since a "?" after the "#" belongs to the fragment: "a:b#c?d" has the
  // fragment "c?d" and no query.
  if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
    const std::string_view fragment = rest.substr(hash + 1);
    if (!consistsOf(fragment, isQueryCharacter)) return std::nullopt;
    url.fragment = fragment;
    rest = rest.substr(0, hash);
  }
  if (const std::size_t question = rest.find('?'); question != std::string_view::npos) {
    const std::string_view query = rest.substr(question + 1);
    if (!consistsOf(query, isQueryCharacter)) return std::nullopt;
    url.query = query;
    rest = rest.substr(0, question);
  }
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    // The path keeps its leading slash, or is empty when the authority runs to the end.
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    // The last "@" divides, so an earlier one falls into the user info, where it is refused.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
      const std::string_view userInfo = authority.substr(0, at);
      if (!consistsOf(userInfo, isUserInfoCharacter)) return std::nullopt;
      url.userInfo = userInfo;
      authority.remove_prefix(at + 1);
    }
    const std::size_t portColon = authority.rfind(':');
    // A colon with a "]" after it is inside a bracketed host: "[::1]" has no port, "[::1]:80" has
    // port 80.
    const bool hasPort =
        portColon != std::string_view::npos && authority.find(']', portColon) == std::string_view::npos;
    if (hasPort) {
      const std::string_view port = authority.substr(portColon + 1);
      if (!std::all_of(port.begin(), port.end(), isDigit)) return std::nullopt;
      url.port = port;
      authority = authority.substr(0, portColon);
    }
    if (!validHost(authority)) return std::nullopt;
    url.host = authority;
  }
  if (!consistsOf(rest, isPathCharacter)) return std::nullopt;
  url.path = rest;
  return url;
}

std::string WebURL::absoluteString() const {
  std::string text = scheme + ":";
  // User info and port are written only along with a host; parse never sets them without one.
  if (host) {
    text += "//";
    if (userInfo) text += *userInfo + "@";
    text += *host;
    if (port) text += ":" + *port;
  }
  text += path;
  if (query) text += "?" + *query;
  if (fragment) text += "#" + *fragment;
  return text;
}

}  // namespace quorvel
