#pragma once
// A web address read by the generic syntax of URIs: scheme ":" ["//" authority] path ["?" query]
// ["#" fragment]. Only ASCII characters that the syntax allows are accepted, so an address the person
// pasted is either read whole or refused.
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

struct WebURL {
  std::string scheme;
  // Present exactly when the address has an authority ("//").
  std::optional<std::string> userInfo;
  std::optional<std::string> host;
  std::optional<std::string> port;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  static std::optional<WebURL> parse(std::string_view text);
  // The address written out again, as it was read.
  std::string absoluteString() const;

  bool operator==(const WebURL&) const = default;
};

}  // namespace quorvel
