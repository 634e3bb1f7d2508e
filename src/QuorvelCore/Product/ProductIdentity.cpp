/*
 * Reads the product's name and bundle identifier from compiled-in JSON and derives file names,
 * labels, thread names and a user agent from them. The identity is parsed once per process, and
 * resolved() accepts both values or falls back to the placeholder pair as a whole. Texts meant for
 * people carry the name unchanged, while slug() and userAgent() reduce it to ASCII words through
 * words() and joined(). Hidden file names and thread names build on slug(), so a change there
 * renames them too.
 */
#include "QuorvelCore/Product/ProductIdentity.h"

#include "QuorvelCore/HashCombine.h"
#include "QuorvelCore/Product/EmbeddedInfo.h"
#include "QuorvelCore/Text/GraphemeText.h"

#include <nlohmann/json.hpp>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace quorvel {
namespace {

// An empty text counts as blank, since the loop never runs. The index moves by whole code points,
// so a surrogate pair is tested as one character.
bool isBlank(std::string_view text) {
  icu::UnicodeString unicode =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  for (int32_t i = 0; i < unicode.length(); i = unicode.moveIndex32(i, 1)) {
    if (!u_isUWhiteSpace(unicode.char32At(i))) return false;
  }
  return true;
}

// Straight and curly apostrophes join as well, so "Don't" stays one word, "Dont".
bool joinsWord(UChar32 scalar) {
  const int8_t type = u_charType(scalar);
  return type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK || scalar == 0x27 ||
         scalar == 0x2019 || u_hasBinaryProperty(scalar, UCHAR_ALPHABETIC);
}

// The ASCII words of a text after compatibility decomposition: letters outside ASCII and marks join
// a word without adding to it; every other scalar separates words.
std::vector<std::string> words(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
  icu::UnicodeString source =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // Decomposition splits "é" into "e" and a mark, so "Café" gives "Cafe"; undecomposed, the whole
  // letter would drop out and leave "Caf". The instance is used only if it was obtained, and any
  // failure falls back to the text as it came.
  icu::UnicodeString decomposed = U_SUCCESS(status) ? nfkd->normalize(source, status) : source;
  if (U_FAILURE(status)) decomposed = source;

  std::vector<std::string> result;
  std::string word;
  for (int32_t i = 0; i < decomposed.length(); i = decomposed.moveIndex32(i, 1)) {
    const UChar32 scalar = decomposed.char32At(i);
    const bool asciiWordScalar = scalar <= 127 && (u_hasBinaryProperty(scalar, UCHAR_ALPHABETIC) ||
                                                   u_charType(scalar) == U_DECIMAL_DIGIT_NUMBER);
    if (asciiWordScalar) {
      word.push_back(static_cast<char>(scalar));
    } else if (!joinsWord(scalar)) {
      if (!word.empty()) result.push_back(std::move(word));
      // A moved-from string has an unspecified value, so it must be cleared before the next word
      // is collected.
      word.clear();
    }
  }
  if (!word.empty()) result.push_back(std::move(word));
  return result;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string result;
  for (const auto& part : parts) {
    if (!result.empty()) result += separator;
    result += part;
  }
  return result;
}

std::optional<ProductIdentity::InfoDictionary> embeddedInfoDictionary() {
  // With exceptions turned off, malformed JSON comes back as a discarded value, which is not an
  // object either, so one test covers both failures.
  auto json = nlohmann::json::parse(embeddedInfoJson(), nullptr, false);
  if (!json.is_object()) return std::nullopt;
  ProductIdentity::InfoDictionary dictionary;
  for (const auto& [key, value] : json.items()) {
    if (value.is_string()) {
      dictionary.emplace(key, value.get<std::string>());
    } else if (value.is_boolean()) {
      dictionary.emplace(key, value.get<bool>());
    } else if (value.is_number()) {
      // Integers become doubles too, so whole numbers beyond 2^53 may lose precision. Nulls,
      // arrays and nested objects are skipped.
      dictionary.emplace(key, value.get<double>());
    }
  }
  return dictionary;
}

}  // namespace

ProductIdentity ProductIdentity::placeholder() { return ProductIdentity{"Product", "com.example.product"}; }

const ProductIdentity::InfoDictionary& ProductIdentity::infoDictionary() {
  static const InfoDictionary dictionary = embeddedInfoDictionary().value_or(InfoDictionary{});
  return dictionary;
}

const ProductIdentity& ProductIdentity::current() {
  // Parses for itself instead of calling infoDictionary(), so neither static depends on the other
  // having been set up.
  static const ProductIdentity identity = [] {
    auto dictionary = embeddedInfoDictionary();
    std::optional<std::string> bundleIdentifier;
    if (dictionary) {
      auto found = dictionary->find(embeddedBundleIdentifierKey);
      // The kind is checked first because std::get throws when the variant holds another kind.
      if (found != dictionary->end() && std::holds_alternative<std::string>(found->second)) {
        bundleIdentifier = std::get<std::string>(found->second);
      }
    }
    return resolved(dictionary, bundleIdentifier);
  }();
  return identity;
}

ProductIdentity ProductIdentity::resolved(const std::optional<InfoDictionary>& infoDictionary,
                                          const std::optional<std::string>& bundleIdentifier) {
  // One missing half discards the other as well, so a real name is never paired with the
  // placeholder identifier.
  if (!infoDictionary || infoDictionary->empty() || !bundleIdentifier || bundleIdentifier->empty()) {
    return placeholder();
  }
  auto found = infoDictionary->find(infoDictionaryKey);
  if (found == infoDictionary->end()) return placeholder();
  const auto* name = std::get_if<std::string>(&found->second);
  if (name == nullptr || isBlank(*name)) return placeholder();
  return ProductIdentity{*name, *bundleIdentifier};
}

// Tries the words of the name, then those of the identifier's last non-empty component, then
// "app", so the result is never empty. "Mon Café 2" gives "mon-cafe-2"; a name written only in
// Chinese characters, under "com.example.product", gives "product".
std::string ProductIdentity::slug() const {
  auto parts = words(name);
  if (parts.empty()) {
    std::string lastComponent;
    std::string_view rest = bundleID;
    while (!rest.empty()) {
      const auto dot = rest.find('.');
      const auto component = rest.substr(0, dot);
      // Empty components are passed over, so "com.example." still yields "example".
      if (!component.empty()) lastComponent = component;
      rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
    }
    parts = words(lastComponent);
  }
  if (parts.empty()) return "app";
  std::string result = joined(parts, "-");
  std::ranges::transform(result, result.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

std::string ProductIdentity::hiddenFileStem() const { return "." + slug() + "-"; }

// The slug "product" and the kind "video" give ".product-video-".
std::string ProductIdentity::hiddenFilePrefix(const HiddenFileKind& kind) const {
  return hiddenFileStem() + kind.rawValue + "-";
}

std::string ProductIdentity::captureDeviceName() const { return name + " capture"; }

std::string ProductIdentity::cornerMarkText() const { return "Clipped with " + name; }

std::string ProductIdentity::label(std::string_view suffix) const { return bundleID + "." + std::string(suffix); }

std::string ProductIdentity::kernelThreadName(std::string_view suffix) const {
  constexpr std::size_t limit = 15;
  // The slug is ASCII, so its characters are bytes.
  const std::size_t budget = suffix.size() >= limit - 1 ? 1 : limit - 1 - suffix.size();
  // A cut can end on a dash: "product-app" cut to 8 bytes is "product-", which would double the
  // dash before the suffix.
  std::string head = slug().substr(0, budget);
  while (!head.empty() && head.back() == '-') head.pop_back();
  // The suffix may be too long or not ASCII, so the whole name is clipped once more, by
  // characters.
  return GraphemeText::prefixWithinBytes(head + "-" + std::string(suffix), limit);
}

std::string ProductIdentity::userAgent(std::string_view version, std::string_view platformName) const {
  // Words are run together with their case kept, so "Mon Café" gives "MonCafe". A name without
  // words leaves the token to the slug's own fallbacks.
  std::string token = joined(words(name), "");
  if (token.empty()) token = slug();
  return token + "/" + std::string(version) + " (" + std::string(platformName) + ")";
}

}  // namespace quorvel

std::size_t std::hash<quorvel::ProductIdentity>::operator()(const quorvel::ProductIdentity& identity) const noexcept {
  std::size_t seed = std::hash<std::string>{}(identity.name);
  quorvel::hashCombine(seed, std::hash<std::string>{}(identity.bundleID));
  return seed;
}
