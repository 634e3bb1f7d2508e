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
  // The next `size` bytes, as they are.
  std::span<const std::uint8_t> bytes(std::size_t size) {
    if (bytes_.size() - position_ < size) {
      failed = true;
      return {};
    }
    position_ += size;
    return bytes_.subspan(position_ - size, size);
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

// Where the item's data lies, extent by extent, in the file or in the meta box's own data.
std::optional<std::vector<std::span<const std::uint8_t>>> itemExtents(const Box& iloc, const Box* idat,
                                                                      std::span<const std::uint8_t> file,
                                                                      std::uint32_t id) {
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
    std::vector<std::span<const std::uint8_t>> data;
    for (std::uint64_t extent = 0; extent < extents && !fields.failed; ++extent) {
      fields.number(indexSize);
      const std::uint64_t offset = base + fields.number(offsetSize);
      const std::uint64_t length = fields.number(lengthSize);
      if (itemID != id) continue;
      const std::span<const std::uint8_t> source = method == 0       ? file
                                                   : idat != nullptr ? idat->payload
                                                                     : std::span<const std::uint8_t>{};
      if (method > 1 || offset > source.size()) return std::nullopt;
      const std::span<const std::uint8_t> from = source.subspan(static_cast<std::size_t>(offset));
      data.push_back(from.first(std::min<std::uint64_t>(length == 0 ? from.size() : length, from.size())));
    }
    if (itemID == id && !fields.failed) return data;
  }
  return std::nullopt;
}

// An item's data read from the start on, across its extents.
class ItemBytes {
 public:
  explicit ItemBytes(std::vector<std::span<const std::uint8_t>> extents) : extents_(std::move(extents)) {}

  // Up to `count` bytes; fewer at the end of the data.
  std::vector<std::uint8_t> take(std::size_t count) {
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < count && !atEnd()) {
      const std::span<const std::uint8_t> rest = extents_[extent_].subspan(position_);
      const std::size_t taken = std::min(rest.size(), count - bytes.size());
      bytes.insert(bytes.end(), rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(taken));
      skip(taken);
    }
    return bytes;
  }
  void skip(std::uint64_t count) {
    while (count > 0 && !atEnd()) {
      const std::uint64_t skipped = std::min<std::uint64_t>(count, extents_[extent_].size() - position_);
      position_ += static_cast<std::size_t>(skipped);
      count -= skipped;
    }
  }
  bool atEnd() {
    while (extent_ < extents_.size() && position_ == extents_[extent_].size()) {
      ++extent_;
      position_ = 0;
    }
    return extent_ == extents_.size();
  }

 private:
  std::vector<std::span<const std::uint8_t>> extents_;
  std::size_t extent_ = 0;
  std::size_t position_ = 0;
};

// The bits of an HEVC parameter set, its emulation prevention bytes taken out; a read past the end sets
// `failed` and gives 0.
class ParameterBits {
 public:
  explicit ParameterBits(std::span<const std::uint8_t> unit) {
    int zeros = 0;
    for (const std::uint8_t byte : unit) {
      if (zeros >= 2 && byte == 3) {
        zeros = 0;
        continue;
      }
      bytes_.push_back(byte);
      zeros = byte == 0 ? zeros + 1 : 0;
    }
  }

  std::uint64_t bits(int count) {
    std::uint64_t value = 0;
    for (int index = 0; index < count; ++index) {
      if (position_ >= 8 * bytes_.size()) {
        failed = true;
        return 0;
      }
      value = value << 1 | (bytes_[position_ / 8] >> (7 - position_ % 8) & 1);
      ++position_;
    }
    return value;
  }
  // An unsigned Exp-Golomb code.
  std::uint64_t exponential() {
    int zeros = 0;
    while (bits(1) == 0 && !failed) {
      if (++zeros > 31) failed = true;
    }
    return (std::uint64_t{1} << zeros) - 1 + bits(zeros);
  }

  bool failed = false;

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

constexpr int sequenceParameterSet = 33;
// Enough of a sequence parameter set to reach its picture size past the most sub-layers it can have.
constexpr std::size_t sequenceParameterSetHead = 256;

int unitType(std::span<const std::uint8_t> unit) { return unit.empty() ? -1 : unit[0] >> 1 & 0x3F; }

// The picture size a sequence parameter set gives, read from its unit header on.
std::optional<Canvas> sequenceSize(std::span<const std::uint8_t> unit) {
  ParameterBits bits(unit.first(std::min(unit.size(), sequenceParameterSetHead)));
  bits.bits(16 + 4);
  const auto subLayers = static_cast<int>(bits.bits(3));
  bits.bits(1);
  // The general profile, tier and level: 88 bits, then 8.
  bits.bits(48);
  bits.bits(48);
  std::vector<std::pair<bool, bool>> present;
  for (int layer = 0; layer < subLayers; ++layer) present.emplace_back(bits.bits(1) != 0, bits.bits(1) != 0);
  if (subLayers > 0) bits.bits(2 * (8 - subLayers));
  for (const auto& [profile, level] : present) {
    if (profile) {
      bits.bits(44);
      bits.bits(44);
    }
    if (level) bits.bits(8);
  }
  bits.exponential();
  if (bits.exponential() == 3) bits.bits(1);
  const auto width = static_cast<std::int64_t>(bits.exponential());
  const auto height = static_cast<std::int64_t>(bits.exponential());
  if (bits.failed) return std::nullopt;
  return Canvas{width, height};
}

// The larger of each side.
Canvas covering(const Canvas& one, const Canvas& other) {
  return {std::max(one.width, other.width), std::max(one.height, other.height)};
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
// A coded picture's data holds a few units; the bound keeps the walk through them short in any file.
constexpr std::size_t largestUnitCount = std::size_t{1} << 20;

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
    const Box* configuration = nullptr;
    if (const auto associated = items_.associations.find(id); associated != items_.associations.end()) {
      for (const std::size_t index : associated->second) {
        if (index >= items_.properties.size()) return std::nullopt;
        const Box& property = items_.properties[index];
        if (property.type == "irot" || property.type == "clap") picture.copied = true;
        if (property.type == "ispe") size = ispeSize(property);
        if (property.type == "hvcC") configuration = &property;
      }
    }
    if (type->second == "hvc1") {
      const std::optional<Canvas> coded = codedSize(id, configuration);
      if (!coded) return std::nullopt;
      size = covering(size.value_or(Canvas{}), *coded);
    }
    if (type->second == "hvc1" || type->second == "av01") {
      if (!size) return std::nullopt;
      picture.size = *size;
      return picture;
    }
    if (type->second == "grid" || type->second == "iovl") {
      picture.kind = type->second == "grid" ? Kind::grid : Kind::overlay;
      if (items_.iloc == nullptr) return std::nullopt;
      auto extents = itemExtents(*items_.iloc, items_.idat, items_.file, id);
      const auto canvas = extents ? canvasOf(picture.kind, ItemBytes(std::move(*extents)).take(20)) : std::nullopt;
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
  // The HEVC decoder makes its frame at the size its sequence parameter sets give, from the coding
  // configuration or from the data, whatever the size property says: the largest of them, or nothing
  // when one cannot be read. The data's units are each led by their length in four bytes, as libheif
  // hands them to the decoder.
  std::optional<Canvas> codedSize(std::uint32_t id, const Box* configuration) {
    Canvas size;
    if (configuration != nullptr) {
      // 22 bytes of profile and sampling, then arrays of units of one type.
      Fields fields(configuration->payload);
      fields.bytes(22);
      const std::uint64_t arrays = fields.number(1);
      for (std::uint64_t array = 0; array < arrays && !fields.failed; ++array) {
        fields.number(1);
        const std::uint64_t units = fields.number(2);
        for (std::uint64_t unit = 0; unit < units && !fields.failed; ++unit) {
          const std::span<const std::uint8_t> bytes = fields.bytes(fields.number(2));
          if (!fields.failed && !takeSequenceSize(bytes, size)) return std::nullopt;
        }
      }
      if (fields.failed) return std::nullopt;
    }
    if (items_.iloc == nullptr) return std::nullopt;
    auto extents = itemExtents(*items_.iloc, items_.idat, items_.file, id);
    if (!extents) return std::nullopt;
    ItemBytes data(std::move(*extents));
    while (!data.atEnd()) {
      const std::vector<std::uint8_t> lengthField = data.take(4);
      if (++units_ > largestUnitCount || lengthField.size() < 4) return std::nullopt;
      const std::uint64_t length = Fields(lengthField).number(4);
      const std::vector<std::uint8_t> head = data.take(std::min<std::uint64_t>(length, sequenceParameterSetHead));
      if (!takeSequenceSize(head, size)) return std::nullopt;
      data.skip(length - head.size());
    }
    return size;
  }

  // Widens `size` to a sequence parameter set's; false for one that cannot be read.
  static bool takeSequenceSize(std::span<const std::uint8_t> unit, Canvas& size) {
    if (unitType(unit) != sequenceParameterSet) return true;
    const std::optional<Canvas> sequence = sequenceSize(unit);
    if (sequence) size = covering(size, *sequence);
    return sequence.has_value();
  }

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
  std::size_t units_ = 0;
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
