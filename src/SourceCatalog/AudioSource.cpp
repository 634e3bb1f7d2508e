/*
 * Converts an audio source to and from its keyed JSON form and hashes it. Writing percent-encodes
 * the bundle path into a file address, which reading hands to `nativeFilePath` to get a path
 * again. The hash mixes in the same fields that equality compares, so a field added to the struct
 * has to be added to writing, reading and hashing together.
 */
#include "SourceCatalog/AudioSource.h"

#include <nlohmann/json.hpp>

#include "QuorvelCore/Files/NativeFilePath.h"
#include "QuorvelCore/HashCombine.h"
#include "QuorvelCore/Json/JsonFields.h"

namespace quorvel {
namespace {

// Plain range checks keep the answer independent of the locale, and bytes from 0x80 up are always
// escaped. The slash is let through so that path separators stay separators.
bool unreservedInFileUrl(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '-' ||
         byte == '.' || byte == '_' || byte == '~' || byte == '/';
}

std::string audioSourceFileUrl(const std::filesystem::path& path) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const unsigned char byte : path.string()) {
    if (unreservedInFileUrl(byte)) {
      url += static_cast<char>(byte);
    } else {
      url += '%';
      url += hex[byte >> 4];
      url += hex[byte & 0xF];
    }
  }
  return url;
}

// Each element is wrapped in a one-key object because `JsonFields::integer` reads by key; list
// entries thus go through the same integer reading as the single fields. An empty array gives an
// empty vector, while anything that is not an array throws.
template <class T>
std::vector<T> audioSourceMembers(const nlohmann::json& object, std::string_view key) {
  const nlohmann::json& list = JsonFields::member(object, key);
  if (!list.is_array()) {
    throw nlohmann::json::type_error::create(302, "\"" + std::string(key) + "\" must be an array", &list);
  }
  std::vector<T> members;
  for (const nlohmann::json& element : list) {
    const nlohmann::json wrapped = {{"element", element}};
    members.push_back(JsonFields::integer<T>(wrapped, "element"));
  }
  return members;
}

}  // namespace

void to_json(nlohmann::json& json, const AudioSource& source) {
  // Begins with a fresh object, so nothing `json` held before survives and an absent optional
  // leaves no key behind.
  json = nlohmann::json::object();
  json["id"] = source.id;
  json["displayName"] = source.displayName;
  if (source.bundleID) json["bundleID"] = *source.bundleID;
  json["ownerPID"] = source.ownerPID;
  if (source.bundleURL) json["bundleURL"] = audioSourceFileUrl(*source.bundleURL);
  json["kind"] = std::string(rawValue(source.kind));
  json["memberObjectIDs"] = source.memberObjectIDs;
  json["memberPIDs"] = source.memberPIDs;
  json["isRunningOutput"] = source.isRunningOutput;
  json["isRunningInput"] = source.isRunningInput;
}

void from_json(const nlohmann::json& json, AudioSource& source) {
  JsonFields::requireObject(json, "audio source");
  // Filled aside and moved into `source` at the end, so a throw halfway leaves the caller's value
  // as it was.
  AudioSource read;
  read.id = JsonFields::text(json, "id");
  read.displayName = JsonFields::text(json, "displayName");
  read.bundleID = JsonFields::optionalText(json, "bundleID");
  read.ownerPID = JsonFields::integer<std::int32_t>(json, "ownerPID");
  if (const auto url = JsonFields::optionalText(json, "bundleURL")) {
    auto path = nativeFilePath(*url);
    if (!path) throw nlohmann::json::type_error::create(302, "\"bundleURL\" must be a file address", &json);
    read.bundleURL = std::move(*path);
  }
  const std::string kind = JsonFields::text(json, "kind");
  const auto known = audioSourceKind(kind);
  if (!known) throw nlohmann::json::other_error::create(501, "\"kind\" names no source kind: " + kind, &json);
  read.kind = *known;
  read.memberObjectIDs = audioSourceMembers<std::uint32_t>(json, "memberObjectIDs");
  read.memberPIDs = audioSourceMembers<std::int32_t>(json, "memberPIDs");
  read.isRunningOutput = JsonFields::boolean(json, "isRunningOutput");
  read.isRunningInput = JsonFields::boolean(json, "isRunningInput");
  source = std::move(read);
}

}  // namespace quorvel

std::size_t std::hash<quorvel::AudioSource>::operator()(const quorvel::AudioSource& source) const noexcept {
  using quorvel::hashCombine;
  std::size_t seed = 0;
  hashCombine(seed, std::hash<std::string>{}(source.id));
  hashCombine(seed, std::hash<std::string>{}(source.displayName));
  hashCombine(seed, source.bundleID);
  hashCombine(seed, std::hash<std::int32_t>{}(source.ownerPID));
  // An absent address mixes in a fixed number, and the flag after it tells that case from a path
  // whose hash happens to be the same number.
  hashCombine(seed, source.bundleURL ? std::filesystem::hash_value(*source.bundleURL) : 0x5bd1e995ULL);
  hashCombine(seed, source.bundleURL ? 1 : 0);
  hashCombine(seed, std::hash<std::string_view>{}(quorvel::rawValue(source.kind)));
  // The length goes in before the members so that the border between the two lists counts. Objects
  // {1, 2} with process 3 feed 2, 1, 2, 1, 3, but object {1} with processes {2, 3} feeds 1, 1, 2,
  // 2, 3, taking an integer to hash to itself.
  hashCombine(seed, source.memberObjectIDs.size());
  for (const std::uint32_t id : source.memberObjectIDs) hashCombine(seed, id);
  hashCombine(seed, source.memberPIDs.size());
  for (const std::int32_t pid : source.memberPIDs) hashCombine(seed, std::hash<std::int32_t>{}(pid));
  hashCombine(seed, source.isRunningOutput ? 1 : 0);
  hashCombine(seed, source.isRunningInput ? 1 : 0);
  return seed;
}
