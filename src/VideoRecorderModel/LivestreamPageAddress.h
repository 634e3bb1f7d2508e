#pragma once
// The rules for a live-stream page address typed or pasted by the person. Hosts are judged by their
// text; whoever connects must check the resolved addresses again, on every redirect too.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "VideoRecorderModel/WebURL.h"

namespace quorvel::LivestreamPageAddress {

// In UTF-8 bytes of the absolute form.
inline constexpr std::size_t maximumBytes = 2048;

// Trimmed, without blanks inside, "https://" put in front when no scheme is given, then validated.
std::optional<WebURL> pasted(std::string_view text);
// An http or https address with a host, no credentials, a host that is not this computer or a local
// network, and at most maximumBytes once its fragment is removed; the address without its fragment.
std::optional<WebURL> validate(const WebURL& address);
// The host in lower case without a leading "www." (a host of just "www." stays whole).
std::optional<std::string> displayHost(const WebURL& address);

}  // namespace quorvel::LivestreamPageAddress
