#include "PictureFiles/HeifPrimaryItem.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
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

// Every item's type by its ID; entries before version 2 name no type and are left out.
std::optional<std::map<std::uint32_t, std::string>> itemTypes(const Box& iinf) {
  Fields fields(iinf.payload);
  const std::uint64_t version = fields.number(1);
  fields.number(3);
  fields.number(version == 0 ? 2 : 4);
  if (fields.failed) return std::nullopt;
  const auto entries = boxesIn(fields.rest());
  if (!entries) return std::nullopt;
  std::map<std::uint32_t, std::string> types;
  for (const Box& infe : *entries) {
    if (infe.type != "infe") continue;
    Fields entry(infe.payload);
    const std::uint64_t entryVersion = entry.number(1);
    entry.number(3);
    if (entryVersion < 2) continue;
    const auto id = static_cast<std::uint32_t>(entry.number(entryVersion == 2 ? 2 : 4));
    entry.number(2);
    std::string type = entry.fourCC();
    if (entry.failed) return std::nullopt;
    types.emplace(id, std::move(type));
  }
  return types;
}

// The items each derived item is made from, by its ID, over all of its "dimg" references.
std::optional<std::map<std::uint32_t, std::vector<std::uint32_t>>> derivations(const Box* iref) {
  std::map<std::uint32_t, std::vector<std::uint32_t>> sources;
  if (iref == nullptr) return sources;
  Fields fields(iref->payload);
  const std::size_t idSize = fields.number(1) == 0 ? 2 : 4;
  fields.number(3);
  if (fields.failed) return std::nullopt;
  const auto references = boxesIn(fields.rest());
  if (!references) return std::nullopt;
  for (const Box& reference : *references) {
    if (reference.type != "dimg") continue;
    Fields entry(reference.payload);
    std::vector<std::uint32_t>& to = sources[static_cast<std::uint32_t>(entry.number(idSize))];
    const std::uint64_t count = entry.number(2);
    for (std::uint64_t index = 0; index < count && !entry.failed; ++index) {
      to.push_back(static_cast<std::uint32_t>(entry.number(idSize)));
    }
    if (entry.failed) return std::nullopt;
  }
  return sources;
}

// The properties associated with each item, by its ID, as indices into the property container.
std::optional<std::map<std::uint32_t, std::vector<std::size_t>>> associations(const Box& ipma) {
  Fields fields(ipma.payload);
  const std::uint64_t version = fields.number(1);
  const std::size_t indexSize = (fields.number(3) & 1) != 0 ? 2 : 1;
  const std::uint64_t entries = fields.number(4);
  std::map<std::uint32_t, std::vector<std::size_t>> properties;
  for (std::uint64_t entry = 0; entry < entries && !fields.failed; ++entry) {
    std::vector<std::size_t>& indices = properties[static_cast<std::uint32_t>(fields.number(version < 1 ? 2 : 4))];
    const std::uint64_t count = fields.number(1);
    for (std::uint64_t association = 0; association < count && !fields.failed; ++association) {
      // The top bit marks the property essential; 0 is no property.
      const std::uint64_t index = fields.number(indexSize) & ((std::uint64_t{1} << (8 * indexSize - 1)) - 1);
      if (index > 0) indices.push_back(static_cast<std::size_t>(index - 1));
    }
  }
  if (fields.failed) return std::nullopt;
  return properties;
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
std::optional<Canvas> canvasOf(Kind kind, std::span<const std::uint8_t> data) {
  Fields fields(data);
  fields.number(1);
  const std::uint64_t flags = fields.number(1);
  fields.number(kind == Kind::grid ? 2 : 8);
  const std::size_t size = (flags & 1) != 0 ? 4 : 2;
  const auto width = static_cast<std::int64_t>(fields.number(size));
  const auto height = static_cast<std::int64_t>(fields.number(size));
  if (fields.failed) return std::nullopt;
  return Canvas{width, height};
}

// Every coded picture's configuration among the properties: an HEVC one gives its chroma format and bit
// depths in its 17th to 19th bytes; any other leaves the sampling unknown.
std::optional<Sampling> samplingOf(const std::vector<Box>& properties) {
  std::optional<Sampling> sampling;
  for (const Box& box : properties) {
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

// Derivations reach two or three deep in the files cameras write, and a grid has at most 256 x 256
// tiles; the bounds stop reference cycles and references that fan out again at every step.
constexpr int largestDepth = 8;
constexpr std::size_t largestPictureCount = std::size_t{1} << 17;

// The meta box's parts that say how a picture is made.
struct Items {
  std::span<const std::uint8_t> file;
  const Box* iloc = nullptr;
  const Box* idat = nullptr;
  std::map<std::uint32_t, std::string> types;
  std::map<std::uint32_t, std::vector<std::uint32_t>> sources;
  std::vector<Box> properties;
  std::map<std::uint32_t, std::vector<std::size_t>> associations;
};

class PictureReader {
 public:
  explicit PictureReader(const Items& items) : items_(items) {}

  std::optional<Picture> picture(std::uint32_t id, int depth) {
    const auto type = items_.types.find(id);
    if (depth > largestDepth || ++count_ > largestPictureCount || type == items_.types.end()) return std::nullopt;
    Picture picture;
    std::optional<Canvas> size;
    if (const auto associated = items_.associations.find(id); associated != items_.associations.end()) {
      for (const std::size_t index : associated->second) {
        if (index >= items_.properties.size()) return std::nullopt;
        const Box& property = items_.properties[index];
        if (property.type == "irot" || property.type == "clap") picture.copied = true;
        if (property.type == "ispe") size = ispeSize(property);
      }
    }
    if (type->second == "hvc1" || type->second == "av01") {
      if (!size) return std::nullopt;
      picture.size = *size;
      return picture;
    }
    if (type->second == "grid" || type->second == "iovl") {
      picture.kind = type->second == "grid" ? Kind::grid : Kind::overlay;
      if (items_.iloc == nullptr) return std::nullopt;
      const auto data = itemData(*items_.iloc, items_.idat, items_.file, id, 20);
      const auto canvas = data ? canvasOf(picture.kind, *data) : std::nullopt;
      if (!canvas) return std::nullopt;
      picture.size = *canvas;
    } else if (type->second == "iden") {
      picture.kind = Kind::identity;
    } else {
      return std::nullopt;
    }
    const auto sources = items_.sources.find(id);
    if (sources == items_.sources.end() || sources->second.empty()) return std::nullopt;
    for (const std::uint32_t source : sources->second) {
      auto sourcePicture = this->picture(source, depth + 1);
      if (!sourcePicture) return std::nullopt;
      picture.sources.push_back(std::move(*sourcePicture));
    }
    return picture;
  }

 private:
  static std::optional<Canvas> ispeSize(const Box& ispe) {
    Fields fields(ispe.payload);
    fields.number(4);
    const auto width = static_cast<std::int64_t>(fields.number(4));
    const auto height = static_cast<std::int64_t>(fields.number(4));
    if (fields.failed) return std::nullopt;
    return Canvas{width, height};
  }

  const Items& items_;
  std::size_t count_ = 0;
};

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
  const Box* iprp = find(*boxes, "iprp");
  if (pitm == nullptr || iinf == nullptr || iprp == nullptr) return std::nullopt;
  const auto id = primaryID(*pitm);
  const auto propertyBoxes = boxesIn(iprp->payload);
  if (!id || !propertyBoxes) return std::nullopt;
  const Box* ipco = find(*propertyBoxes, "ipco");
  const Box* ipma = find(*propertyBoxes, "ipma");
  if (ipco == nullptr || ipma == nullptr) return std::nullopt;

  Items items;
  items.file = bytes;
  items.iloc = find(*boxes, "iloc");
  items.idat = find(*boxes, "idat");
  auto types = itemTypes(*iinf);
  auto sources = derivations(find(*boxes, "iref"));
  auto properties = boxesIn(ipco->payload);
  auto associated = associations(*ipma);
  if (!types || !sources || !properties || !associated) return std::nullopt;
  items.types = std::move(*types);
  items.sources = std::move(*sources);
  items.properties = std::move(*properties);
  items.associations = std::move(*associated);

  auto picture = PictureReader(items).picture(*id, 0);
  if (!picture) return std::nullopt;
  return Item{std::move(*picture), samplingOf(items.properties)};
}

}  // namespace quorvel::HeifPrimaryItem
