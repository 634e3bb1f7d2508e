#include "PictureFiles/HeifPrimaryItem.h"

#include <algorithm>
#include <vector>

namespace quorvel::HeifPrimaryItem {
namespace {

// Big-endian fields read one after another; a read past the end sets `failed` and gives 0.
class Fields {
 public:
  explicit Fields(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint64_t number(std::size_t size) {
    if (size > 8 || bytes_.size() - position_ < size) {
      failed = true;
      return 0;
    }
    std::uint64_t value = 0;
    for (std::size_t index = 0; index < size; ++index) value = value << 8 | bytes_[position_++];
    return value;
  }
  std::string fourCC() {
    const std::uint64_t value = number(4);
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16 & 0xFF), static_cast<char>(value >> 8 & 0xFF),
            static_cast<char>(value & 0xFF)};
  }
  std::size_t remaining() const { return bytes_.size() - position_; }
  std::span<const std::uint8_t> rest() const { return bytes_.subspan(position_); }

  bool failed = false;

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

struct Box {
  std::string type;
  std::span<const std::uint8_t> payload;
};

// The boxes laid one after another in `bytes`; nothing when one runs past the end.
std::optional<std::vector<Box>> boxesIn(std::span<const std::uint8_t> bytes) {
  std::vector<Box> boxes;
  while (!bytes.empty()) {
    Fields fields(bytes);
    std::uint64_t size = fields.number(4);
    const std::string type = fields.fourCC();
    if (size == 1) size = fields.number(8);
    if (size == 0) size = bytes.size();
    const std::size_t header = bytes.size() - fields.remaining();
    if (fields.failed || size < header || size > bytes.size()) return std::nullopt;
    boxes.push_back({type, bytes.subspan(header, size - header)});
    bytes = bytes.subspan(size);
  }
  return boxes;
}

const Box* find(const std::vector<Box>& boxes, const std::string& type) {
  for (const Box& box : boxes) {
    if (box.type == type) return &box;
  }
  return nullptr;
}

std::optional<std::uint32_t> primaryID(const Box& pitm) {
  Fields fields(pitm.payload);
  const std::uint64_t version = fields.number(1);
  fields.number(3);
  const std::uint64_t id = fields.number(version == 0 ? 2 : 4);
  if (fields.failed) return std::nullopt;
  return static_cast<std::uint32_t>(id);
}

std::optional<std::string> itemType(const Box& iinf, std::uint32_t id) {
  Fields fields(iinf.payload);
  const std::uint64_t version = fields.number(1);
  fields.number(3);
  fields.number(version == 0 ? 2 : 4);
  if (fields.failed) return std::nullopt;
  const auto entries = boxesIn(fields.rest());
  if (!entries) return std::nullopt;
  for (const Box& infe : *entries) {
    if (infe.type != "infe") continue;
    Fields entry(infe.payload);
    const std::uint64_t entryVersion = entry.number(1);
    entry.number(3);
    if (entryVersion < 2) continue;
    const std::uint64_t entryID = entry.number(entryVersion == 2 ? 2 : 4);
    entry.number(2);
    const std::string type = entry.fourCC();
    if (entry.failed) return std::nullopt;
    if (entryID == id) return type;
  }
  return std::nullopt;
}

// The first `wanted` bytes of the item's data, from the file or from the meta box's own data.
std::optional<std::vector<std::uint8_t>> itemData(const Box& iloc, const Box* idat, std::span<const std::uint8_t> file,
                                                  std::uint32_t id, std::size_t wanted) {
  Fields fields(iloc.payload);
  const std::uint64_t version = fields.number(1);
  fields.number(3);
  const std::uint64_t sizes = fields.number(2);
  const std::size_t offsetSize = sizes >> 12;
  const std::size_t lengthSize = sizes >> 8 & 0xF;
  const std::size_t baseOffsetSize = sizes >> 4 & 0xF;
  const std::size_t indexSize = version == 1 || version == 2 ? sizes & 0xF : 0;
  const std::uint64_t items = fields.number(version < 2 ? 2 : 4);
  for (std::uint64_t item = 0; item < items && !fields.failed; ++item) {
    const std::uint64_t itemID = fields.number(version < 2 ? 2 : 4);
    const std::uint64_t method = version == 1 || version == 2 ? fields.number(2) & 0xF : 0;
    fields.number(2);
    const std::uint64_t base = fields.number(baseOffsetSize);
    const std::uint64_t extents = fields.number(2);
    std::vector<std::uint8_t> data;
    for (std::uint64_t extent = 0; extent < extents && !fields.failed; ++extent) {
      fields.number(indexSize);
      const std::uint64_t offset = base + fields.number(offsetSize);
      const std::uint64_t length = fields.number(lengthSize);
      if (itemID != id || data.size() >= wanted) continue;
      const std::span<const std::uint8_t> source = method == 0       ? file
                                                   : idat != nullptr ? idat->payload
                                                                     : std::span<const std::uint8_t>{};
      if (method > 1 || offset > source.size()) return std::nullopt;
      const std::span<const std::uint8_t> from = source.subspan(static_cast<std::size_t>(offset));
      const std::size_t taken =
          std::min<std::uint64_t>({length == 0 ? from.size() : length, from.size(), wanted - data.size()});
      data.insert(data.end(), from.begin(), from.begin() + static_cast<std::ptrdiff_t>(taken));
    }
    if (itemID == id && !fields.failed) return data;
  }
  return std::nullopt;
}

// A grid: version, flags, rows and columns less one, then the size in 16 or 32 bits as the flags say.
// An overlay: version, flags, four 16-bit fill colour components, then the size the same way.
bool readCanvas(Item& item, std::span<const std::uint8_t> data) {
  Fields fields(data);
  fields.number(1);
  const std::uint64_t flags = fields.number(1);
  if (item.type == "grid") {
    const std::uint64_t rows = fields.number(1) + 1;
    item.tiles = static_cast<std::int64_t>(rows * (fields.number(1) + 1));
  } else {
    fields.number(8);
  }
  const std::size_t size = (flags & 1) != 0 ? 4 : 2;
  const auto width = static_cast<std::int64_t>(fields.number(size));
  const auto height = static_cast<std::int64_t>(fields.number(size));
  item.canvas = Canvas{width, height};
  return !fields.failed;
}

// Every coded picture's configuration among the properties: an HEVC one gives its chroma format and bit
// depths in its 17th to 19th bytes; any other leaves the sampling unknown.
std::optional<Sampling> samplingOf(const std::vector<Box>& metaBoxes) {
  const Box* iprp = find(metaBoxes, "iprp");
  if (iprp == nullptr) return std::nullopt;
  const auto properties = boxesIn(iprp->payload);
  if (!properties) return std::nullopt;
  const Box* ipco = find(*properties, "ipco");
  if (ipco == nullptr) return std::nullopt;
  const auto configurations = boxesIn(ipco->payload);
  if (!configurations) return std::nullopt;
  std::optional<Sampling> sampling;
  for (const Box& box : *configurations) {
    if (box.type == "av1C") return std::nullopt;
    if (box.type != "hvcC") continue;
    if (box.payload.size() < 19) return std::nullopt;
    const int chroma = box.payload[16] & 3;
    const int depth = 8 + std::max(box.payload[17] & 7, box.payload[18] & 7);
    if (!sampling) sampling = Sampling{chroma, depth};
    sampling->chromaFormat = std::max(sampling->chromaFormat, chroma);
    sampling->bitDepth = std::max(sampling->bitDepth, depth);
  }
  return sampling;
}

}  // namespace

std::optional<Item> read(std::span<const std::uint8_t> bytes) {
  const auto top = boxesIn(bytes);
  if (!top) return std::nullopt;
  const Box* meta = find(*top, "meta");
  if (meta == nullptr || meta->payload.size() < 4) return std::nullopt;
  const auto boxes = boxesIn(meta->payload.subspan(4));
  if (!boxes) return std::nullopt;
  const Box* pitm = find(*boxes, "pitm");
  const Box* iinf = find(*boxes, "iinf");
  if (pitm == nullptr || iinf == nullptr) return std::nullopt;
  const auto id = primaryID(*pitm);
  if (!id) return std::nullopt;
  auto type = itemType(*iinf, *id);
  if (!type) return std::nullopt;
  Item item{std::move(*type), std::nullopt, 0, samplingOf(*boxes)};
  if (item.type != "grid" && item.type != "iovl") return item;
  const Box* iloc = find(*boxes, "iloc");
  if (iloc == nullptr) return std::nullopt;
  const auto data = itemData(*iloc, find(*boxes, "idat"), bytes, *id, 20);
  if (!data || !readCanvas(item, *data)) return std::nullopt;
  return item;
}

}  // namespace quorvel::HeifPrimaryItem
