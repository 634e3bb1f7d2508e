/*
 * Turns the bundle's optional text into one colour shared by the whole process.
 * adoptIdentityMark() finds the entry, has parsedHex() check it and stores the result;
 * identityMark() hands out a copy. Parsing and logging happen outside the lock.
 */
#include "ProductUI/Models/Look/PaletteIdentityMark.h"

#include <mutex>
#include <string>
#include <variant>

#include "QuorvelCore/Product/Logging.h"

namespace quorvel::Palette {
namespace {

// Every read and write of the mark holds this lock for one load or one store.
std::mutex markLock;
std::optional<std::uint32_t> adoptedMark;

std::optional<std::uint32_t> parsedHex(std::string_view text) {
  // The size is tested first, so front() is never called on an empty text.
  if (text.size() != 7 || text.front() != '#') return std::nullopt;
  std::uint32_t value = 0;
  for (const char digit : text.substr(1)) {
    std::uint32_t nibble = 0;
    if (digit >= '0' && digit <= '9') {
      nibble = static_cast<std::uint32_t>(digit - '0');
    } else if (digit >= 'a' && digit <= 'f') {
      nibble = static_cast<std::uint32_t>(digit - 'a' + 10);
    } else if (digit >= 'A' && digit <= 'F') {
      nibble = static_cast<std::uint32_t>(digit - 'A' + 10);
    } else {
      return std::nullopt;
    }
    // Appends four bits, the first digit ending up highest: "#FFE45C" grows from 0xF to 0xFF,
    // 0xFFE and at last 0xFFE45C. Six digits fill 24 bits, so nothing overflows.
    value = value << 4 | nibble;
  }
  return value;
}

}  // namespace

bool adoptIdentityMark(const ProductIdentity::InfoDictionary& infoDictionary) {
  const auto found = infoDictionary.find(identityMarkName);
  if (found == infoDictionary.end()) return false;
  // An entry that holds another type gives null here and ends in the same warning as a malformed
  // text.
  const auto* text = std::get_if<std::string>(&found->second);
  const auto mark = text != nullptr ? parsedHex(*text) : std::nullopt;
  if (!mark) {
    QuorvelCore::logger("ProductUI")->warn("the identity mark is not a colour \"#RRGGBB\", so marks keep their yellow");
    return false;
  }
  std::lock_guard lock(markLock);
  adoptedMark = mark;
  return true;
}

std::optional<std::uint32_t> identityMark() {
  std::lock_guard lock(markLock);
  return adoptedMark;
}

}  // namespace quorvel::Palette
