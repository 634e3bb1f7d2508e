#include "QuorvelCore/Text/AddressChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quorvel {
namespace {

using namespace std::literals;

TEST(WebAddress, CredentialsAreAnyUserInformationInTheAuthority) {
  const std::vector<std::pair<std::string_view, bool>> cases{
      {"https://user@example.com/", true},
      {"https://user:secret@example.com/", true},
      {"https://:secret@example.com/", true},
      {"https://@example.com/", true},
      {"HTTP://u%40x@example.com:8080/path", true},
      {"//user@example.com/", true},
      {"https://user@exa mple.com/", true},
      {"https://example.com/", false},
      {"https://example.com/path@elsewhere", false},
      {"https://example.com/?q=a@b#c@d", false},
      {"mailto:someone@example.com", false},
      {"example.com", false},
      {"", false},
  };
  for (const auto& [address, expected] : cases) {
    EXPECT_EQ(WebAddress::hasCredentials(address), expected) << address;
  }
}

TEST(WebAddress, PlainHostsAreAsciiNamesOrIPv6Literals) {
  const std::vector<std::pair<std::string_view, bool>> cases{
      {"example.com", true},
      {"my_host-1.local", true},
      {"10.0.0.1", true},
      {"[::1]", true},
      {"::1", true},
      {"FE80::aB", true},
      {"[]", false},
      {"", false},
      {"example.com:8080", false},
      {"[::1]:80", false},
      {"fe80::1%eth0", false},
      {"café.com", false},
      {"a b", false},
      {"[x]", true},
      {"[x", false},
      {"ex/ample", false},
  };
  for (const auto& [host, expected] : cases) {
    EXPECT_EQ(WebAddress::isPlainHost(host), expected) << host;
  }
}

TEST(LocalNetwork, JudgesNamesAndAddresses) {
  const std::vector<std::pair<std::string_view, bool>> cases{
      {"localhost", true},
      {"LOCALHOST", true},
      {"printer.local.", true},
      {"app.localhost", true},
      {"printer", true},
      {"127.1", true},
      {"2130706433", true},
      {"0x7f000001", true},
      {"10.0.0.1", true},
      {"172.16.0.1", true},
      {"172.31.255.255", true},
      {"192.168.1.20", true},
      {"169.254.10.1", true},
      {"0.0.0.0", true},
      {"224.0.0.251", true},
      {"239.255.255.250", true},
      {"255.255.255.255", true},
      {"[::1]", true},
      {"::", true},
      {"fe80::1%eth0", true},
      {"[FE80::1%25en0]", true},
      {"fd12:3456::1", true},
      {"ff02::1", true},
      {"::ffff:192.168.0.1", true},
      {"8.8.8.8", false},
      {"100.64.0.1", false},
      {"172.32.0.1", false},
      {"240.0.0.1", false},
      {"fec0::1", false},
      {"::2", false},
      {"::8.8.8.8", false},
      {"::ffff:8.8.8.8", false},
      {"2001:db8::1", false},
      {"example.com", false},
      {"example.com.", false},
      {"", false},
      {"...", false},
      {"[]", false},
      {"localhost.example.com", false},
  };
  for (const auto& [host, expected] : cases) {
    EXPECT_EQ(LocalNetwork::isLocal(host), expected) << host;
  }
}

TEST(LocalNetwork, HostIsJudgedAsFarAsANulWouldLetTheResolverRead) {
  EXPECT_TRUE(LocalNetwork::isLocal("localhost\0.example.com"sv));
  EXPECT_TRUE(LocalNetwork::isLocal("127.0.0.1\0.example.com"sv));
  EXPECT_FALSE(LocalNetwork::isLocal("\0localhost"sv));
}

TEST(LocalNetwork, AddressesAreJudgedByTheirHost) {
  const std::vector<std::pair<std::string_view, bool>> cases{
      {"http://localhost:8080/", true},
      {"https://user:pw@192.168.0.1/x", true},
      {"http://[::1]:3000/", true},
      {"http://[fe80::1%25eth0]/", true},
      {"http://127.0.0.1%00.example.com/", true},
      {"http://%6c%6f%63%61%6c%68%6f%73%74/", true},
      {"https://example.com@127.0.0.1/", true},
      {"https://127.0.0.1@example.com/", false},
      {"https://example.com/", false},
      {"https://example.com:443/localhost", false},
      {"file:///etc/passwd", false},
      {"not an address", false},
  };
  for (const auto& [address, expected] : cases) {
    EXPECT_EQ(LocalNetwork::isLocalAddress(address), expected) << address;
  }
}

}  // namespace
}  // namespace quorvel
