#pragma once
// Vetting web addresses and host names that come from outside. Addresses are judged by their generic
// syntax alone (scheme ":" "//" [user-info "@"] host [":" port]), so that an address another parser
// would refuse still shows its credentials and its host to these checks.
#include <string_view>

namespace quorvel::WebAddress {

// True when the address's authority carries user information (a user name, a password, or an empty
// one before "@"); false when it carries none or has no authority.
bool hasCredentials(std::string_view address);

// True for a host made only of ASCII letters, digits, "-", "." and "_", or, when it holds ":", only of
// hexadecimal digits and ":" (an IPv6 literal, optionally in brackets). Ports, zones and non-ASCII
// letters are not plain.
bool isPlainHost(std::string_view host);

}  // namespace quorvel::WebAddress

namespace quorvel::LocalNetwork {

// True when the host names this computer or a local or private network: "localhost" and names under
// ".localhost" or ".local", loopback, unspecified, private, link-local, multicast and broadcast
// addresses (IPv4 in every form inet_aton reads, IPv6 with or without brackets and zone), and names
// without a dot. A host holding a NUL is judged by what stands before it, as the resolver would see it.
bool isLocal(std::string_view host);

// `isLocal` of the address's host, percent-decoded; an address without a host is not local.
bool isLocalAddress(std::string_view address);

}  // namespace quorvel::LocalNetwork
