#pragma once
// The product's display name and bundle identifier, read once at run time, and every name the system
// leaves on disk or in the operating system derived from them. A build under another identity changes
// all of them at once.
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quorvel {

struct ProductIdentity {
  std::string name;
  std::string bundleID;

  // A kind word for hidden working files. Modules declare their own kinds beside the ones here.
  struct HiddenFileKind {
    std::string rawValue;
    bool operator==(const HiddenFileKind&) const = default;

    static HiddenFileKind video() { return {"video"}; }
    static HiddenFileKind exportKind() { return {"export"}; }
    static HiddenFileKind split() { return {"split"}; }
  };

  // One value of the bundle information; only text values can name the product.
  using InfoValue = std::variant<std::string, double, bool>;
  using InfoDictionary = std::map<std::string, InfoValue, std::less<>>;

  static constexpr std::string_view infoDictionaryKey = "ProductIdentityName";

  static ProductIdentity placeholder();
  // The identity of the running process, resolved from the compiled-in Info.json on first use.
  static const ProductIdentity& current();
  // The compiled-in bundle information the identity was read from; empty when it is unreadable.
  static const InfoDictionary& infoDictionary();
  static ProductIdentity resolved(const std::optional<InfoDictionary>& infoDictionary,
                                  const std::optional<std::string>& bundleIdentifier);

  std::string slug() const;
  std::string hiddenFileStem() const;
  std::string hiddenFilePrefix(const HiddenFileKind& kind) const;
  std::string captureDeviceName() const;
  std::string cornerMarkText() const;
  std::string label(std::string_view suffix) const;
  // At most 15 bytes, the longest name Linux keeps for a thread; never splits a character.
  std::string kernelThreadName(std::string_view suffix) const;
  std::string userAgent(std::string_view version, std::string_view platformName) const;
  const std::string& logSubsystem() const { return bundleID; }
  const std::string& libraryFolderName() const { return name; }
  const std::string& applicationSupportFolderName() const { return name; }

  bool operator==(const ProductIdentity&) const = default;
};

}  // namespace quorvel

template <>
struct std::hash<quorvel::ProductIdentity> {
  std::size_t operator()(const quorvel::ProductIdentity& identity) const noexcept;
};

template <>
struct std::hash<quorvel::ProductIdentity::HiddenFileKind> {
  std::size_t operator()(const quorvel::ProductIdentity::HiddenFileKind& kind) const noexcept {
    return std::hash<std::string>{}(kind.rawValue);
  }
};
