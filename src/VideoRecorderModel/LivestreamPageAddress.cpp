/*
 * Decides which page addresses are accepted for a live stream and how their host is shown.
 * pasted() tidies typed text and parses it, then hands over to validate(), which holds the
 * acceptance rules and also serves addresses that are already parsed. A refusal is an empty
 * optional without a reason.
 */
#include "VideoRecorderModel/LivestreamPageAddress.h"

#include <algorithm>
#include <cctype>

#include "QuorvelCore/Text/AddressChecks.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel::LivestreamPageAddress {
namespace {

std::string lowerCased(std::string_view text) {
  std::string lower(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // bytes above 127 can be as plain char.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace

std::optional<WebURL> pasted(std::string_view text) {
  const std::string_view trimmed = UnicodeText::trimmed(text, UnicodeText::isWhiteSpace);
  if (trimmed.empty()) return std::nullopt;
  for (const UnicodeText::Scalar& scalar : UnicodeText::scalars(trimmed)) {
    // White space left after trimming lies inside the text, so it is refused instead of being
    // joined up.
    if (UnicodeText::isWhiteSpace(scalar.value)) return std::nullopt;
  }
  // A bare host gets https. Text that names another scheme keeps it, and validate() then turns it
  // away.
  const std::string full =
      trimmed.find("://") == std::string_view::npos ? "https://" + std::string(trimmed) : std::string(trimmed);
  const std::optional<WebURL> address = WebURL::parse(full);
  if (!address) return std::nullopt;
  return validate(*address);
}

std::optional<WebURL> validate(const WebURL& address) {
  const std::string scheme = lowerCased(address.scheme);
  if (scheme != "http" && scheme != "https") return std::nullopt;
  if (!address.host || address.host->empty()) return std::nullopt;
  // Credentials are looked for in the parsed user info and again in the whole address text.
  if (address.userInfo || WebAddress::hasCredentials(address.absoluteString())) return std::nullopt;
  if (LocalNetwork::isLocal(*address.host) || LocalNetwork::isLocalAddress(address.absoluteString())) {
    return std::nullopt;
  }
  // Works on a copy, and drops the fragment before measuring so that it does not count towards the
  // limit. Exactly maximumBytes still passes.
  WebURL kept = address;
  kept.fragment.reset();
  if (kept.absoluteString().size() > maximumBytes) return std::nullopt;
  return kept;
}

std::optional<std::string> displayHost(const WebURL& address) {
  if (!address.host || address.host->empty()) return std::nullopt;
  std::string host = lowerCased(*address.host);
  if (host.size() >= 5 && host.starts_with("www.")) host.erase(0, 4);
  return host;
}

}  // namespace quorvel::LivestreamPageAddress
