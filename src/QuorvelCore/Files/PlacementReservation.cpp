/*
 * Writes and reads the text of a reservation record. nameLine and itemLine each make one finished
 * line, and parse takes them back in that order. A record whose second line is missing or
 * unreadable still gives its name, but then matches no item.
 */
#include "QuorvelCore/Files/PlacementReservation.h"

#include <charconv>

#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel::PlacementReservation {
namespace {

template <typename Number>
std::optional<Number> decimal(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The digits must fill the whole text: "12x", an empty text and a number too large for the type
  // all fail.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool isPlainComponent(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

const std::string& recordPrefix() {
  static const std::string prefix = ProductIdentity::current().hiddenFilePrefix({"reservation"});
  return prefix;
}

std::string nameLine(const std::string& reservedName) { return reservedName + "\n"; }

std::string itemLine(const struct stat& reserved) {
  return std::to_string(reserved.st_dev) + " " + std::to_string(reserved.st_ino) + "\n";
}

bool Record::reserved(const struct stat& status) const {
  // Both numbers are compared, since an inode number is unique only within its device.
  return device && inode && status.st_dev == *device && status.st_ino == *inode;
}

std::optional<Record> parse(std::string_view text) {
  const std::size_t feed = text.find('\n');
  // Without the line feed the name itself may be cut short, so nothing is taken from it.
  if (feed == std::string_view::npos) return std::nullopt;
  Record record{std::string(text.substr(0, feed)), std::nullopt, std::nullopt};
  if (!isPlainComponent(record.name)) return std::nullopt;
  // A second line cut short by a crash counts as missing.
  const std::string_view rest = text.substr(feed + 1);
  const std::size_t end = rest.find('\n');
  const std::size_t space = rest.find(' ');
  // A missing space is npos and so also counts as past the end. In "12 34\n" the space is at 2 and
  // the end at 5, which leaves two characters for the inode.
  if (end == std::string_view::npos || space >= end) return record;
  const auto device = decimal<dev_t>(rest.substr(0, space));
  const auto inode = decimal<ino_t>(rest.substr(space + 1, end - space - 1));
  // Kept as a pair or not at all.
  if (device && inode) {
    record.device = device;
    record.inode = inode;
  }
  return record;
}

}  // namespace quorvel::PlacementReservation
