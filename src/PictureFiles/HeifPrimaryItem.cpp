#include "PictureFiles/HeifPrimaryItem.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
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

// The pictures each picture is made from ("dimg") and the auxiliary pictures decoded with it ("auxl",
// which points from the auxiliary picture to the one it belongs to), by the picture's ID.
struct References {
  std::map<ItemID, std::vector<ItemID>> sources;
  std::map<ItemID, std::vector<ItemID>> auxiliaries;
};

std::optional<References> referencesIn(const Box* iref) {
  References found;
  if (iref == nullptr) return found;
  Fields fields(iref->payload);
  const std::size_t idSize = fields.number(1) == 0 ? 2 : 4;
  fields.number(3);
  if (fields.failed) return std::nullopt;
  const auto references = boxesIn(fields.rest());
  if (!references) return std::nullopt;
  for (const Box& reference : *references) {
    if (reference.type != "dimg" && reference.type != "auxl") continue;
    Fields entry(reference.payload);
    const auto from = static_cast<ItemID>(entry.number(idSize));
    const std::uint64_t count = entry.number(2);
    for (std::uint64_t index = 0; index < count && !entry.failed; ++index) {
      const auto to = static_cast<ItemID>(entry.number(idSize));
      if (reference.type == "dimg") {
        found.sources[from].push_back(to);
      } else {
        found.auxiliaries[to].push_back(from);
      }
    }
    if (entry.failed) return std::nullopt;
  }
  return found;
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

using Extents = std::vector<std::span<const std::uint8_t>>;

// Where each item's data lies, extent by extent, in the file or in the meta box's own data, read once for
// every item; nothing for an item whose data lies where it cannot be read.
std::optional<std::map<ItemID, std::optional<Extents>>> itemLocations(const Box& iloc, const Box* idat,
                                                                      std::span<const std::uint8_t> file) {
  Fields fields(iloc.payload);
  const std::uint64_t version = fields.number(1);
  fields.number(3);
  const std::uint64_t sizes = fields.number(2);
  const std::size_t offsetSize = sizes >> 12;
  const std::size_t lengthSize = sizes >> 8 & 0xF;
  const std::size_t baseOffsetSize = sizes >> 4 & 0xF;
  const std::size_t indexSize = version == 1 || version == 2 ? sizes & 0xF : 0;
  const std::uint64_t items = fields.number(version < 2 ? 2 : 4);
  std::map<ItemID, std::optional<Extents>> locations;
  for (std::uint64_t item = 0; item < items && !fields.failed; ++item) {
    const auto itemID = static_cast<ItemID>(fields.number(version < 2 ? 2 : 4));
    const std::uint64_t method = version == 1 || version == 2 ? fields.number(2) & 0xF : 0;
    fields.number(2);
    const std::uint64_t base = fields.number(baseOffsetSize);
    const std::uint64_t extents = fields.number(2);
    const std::span<const std::uint8_t> source = method == 0       ? file
                                                 : idat != nullptr ? idat->payload
                                                                   : std::span<const std::uint8_t>{};
    std::optional<Extents> data = method > 1 ? std::nullopt : std::optional<Extents>(Extents{});
    for (std::uint64_t extent = 0; extent < extents && !fields.failed; ++extent) {
      fields.number(indexSize);
      const std::uint64_t offset = base + fields.number(offsetSize);
      const std::uint64_t length = fields.number(lengthSize);
      if (!data) continue;
      if (offset > source.size()) {
        data.reset();
        continue;
      }
      const std::span<const std::uint8_t> from = source.subspan(static_cast<std::size_t>(offset));
      data->push_back(from.first(std::min<std::uint64_t>(length == 0 ? from.size() : length, from.size())));
    }
    // The first entry of an ID is the one a reader finds.
    locations.emplace(itemID, std::move(data));
  }
  if (fields.failed) return std::nullopt;
  return locations;
}

// An item's data read from the start on, across its extents.
class ItemBytes {
 public:
  explicit ItemBytes(Extents extents) : extents_(std::move(extents)) {}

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
  Extents extents_;
  std::size_t extent_ = 0;
  std::size_t position_ = 0;
};

enum class Coding { hevc, av1 };

// The bits of a parameter set or sequence header, an HEVC one's emulation prevention bytes taken out; a
// read past the end sets `failed` and gives 0.
class ParameterBits {
 public:
  ParameterBits(std::span<const std::uint8_t> unit, Coding coding) {
    int zeros = 0;
    for (const std::uint8_t byte : unit) {
      if (coding == Coding::hevc && zeros >= 2 && byte == 3) {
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
  std::uint64_t unsignedExpGolomb() {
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
// Enough of a sequence parameter set or header to reach its picture size and sampling past the most
// sub-layers or operating points it can have.
constexpr std::size_t sequenceHead = 512;

int unitType(std::span<const std::uint8_t> unit) { return unit.empty() ? -1 : unit[0] >> 1 & 0x3F; }

// What a coded picture's decoder makes its frame of: the largest size and the most demanding sampling
// over the parameter sets it is given.
struct Coded {
  Canvas size;
  // The frame less its conformance window, as the decoder gives it.
  Canvas shown;
  Sampling sampling{0, 8};
};

// The larger of each side.
Canvas covering(const Canvas& one, const Canvas& other) {
  return {std::max(one.width, other.width), std::max(one.height, other.height)};
}

Sampling widest(const Sampling& one, const Sampling& other) {
  return {std::max(one.chromaFormat, other.chromaFormat), std::max(one.bitDepth, other.bitDepth)};
}

void widen(Coded& coded, const Coded& by) {
  coded.size = covering(coded.size, by.size);
  coded.shown = covering(coded.shown, by.shown);
  coded.sampling = widest(coded.sampling, by.sampling);
}

// The picture size and sampling an HEVC sequence parameter set gives, read from its unit header on.
std::optional<Coded> sequenceParameters(std::span<const std::uint8_t> unit) {
  ParameterBits bits(unit.first(std::min(unit.size(), sequenceHead)), Coding::hevc);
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
  bits.unsignedExpGolomb();
  const std::uint64_t chroma = bits.unsignedExpGolomb();
  if (chroma == 3) bits.bits(1);
  const auto width = static_cast<std::int64_t>(bits.unsignedExpGolomb());
  const auto height = static_cast<std::int64_t>(bits.unsignedExpGolomb());
  // The conformance window's offsets left, right, top and bottom, in chroma samples.
  std::uint64_t window[4] = {};
  if (bits.bits(1) != 0) {
    for (std::uint64_t& offset : window) offset = bits.unsignedExpGolomb();
  }
  const std::uint64_t lumaDepth = 8 + bits.unsignedExpGolomb();
  const std::uint64_t chromaDepth = 8 + bits.unsignedExpGolomb();
  if (bits.failed || chroma > 3 || lumaDepth > 16 || chromaDepth > 16) return std::nullopt;
  const std::uint64_t across = chroma == 1 || chroma == 2 ? 2 : 1;
  const std::uint64_t down = chroma == 1 ? 2 : 1;
  // Read as they stand, the offsets may claim more than the frame: such a window leaves nothing shown.
  const auto less = [](std::int64_t side, std::uint64_t offsets) {
    return offsets >= static_cast<std::uint64_t>(std::max<std::int64_t>(side, 0))
               ? 0
               : side - static_cast<std::int64_t>(offsets);
  };
  const Canvas shown{less(width, across * (window[0] + window[1])), less(height, down * (window[2] + window[3]))};
  return Coded{{width, height}, shown, {static_cast<int>(chroma), static_cast<int>(std::max(lumaDepth, chromaDepth))}};
}

constexpr int av1SequenceHeader = 1;

// The largest frame an AV1 sequence header allows, read from the header's payload on; AV1 pictures are
// counted in full 16-bit planes, so the sampling is left at its least.
std::optional<Coded> av1SequenceParameters(std::span<const std::uint8_t> payload) {
  ParameterBits bits(payload.first(std::min(payload.size(), sequenceHead)), Coding::av1);
  bits.bits(3);
  bits.bits(1);
  if (bits.bits(1) != 0) {
    bits.bits(5);
  } else {
    bool decoderModel = false;
    std::uint64_t bufferDelayLength = 0;
    if (bits.bits(1) != 0) {
      // The timing information, then the decoder model's.
      bits.bits(32);
      bits.bits(32);
      if (bits.bits(1) != 0) bits.unsignedExpGolomb();
      decoderModel = bits.bits(1) != 0;
      if (decoderModel) {
        bufferDelayLength = bits.bits(5) + 1;
        bits.bits(32);
        bits.bits(10);
      }
    }
    const bool initialDisplayDelay = bits.bits(1) != 0;
    const std::uint64_t operatingPoints = bits.bits(5) + 1;
    for (std::uint64_t point = 0; point < operatingPoints && !bits.failed; ++point) {
      bits.bits(12);
      if (bits.bits(5) > 7) bits.bits(1);
      if (decoderModel && bits.bits(1) != 0) {
        bits.bits(static_cast<int>(bufferDelayLength));
        bits.bits(static_cast<int>(bufferDelayLength));
        bits.bits(1);
      }
      if (initialDisplayDelay && bits.bits(1) != 0) bits.bits(4);
    }
  }
  const auto widthBits = static_cast<int>(bits.bits(4) + 1);
  const auto heightBits = static_cast<int>(bits.bits(4) + 1);
  const auto width = static_cast<std::int64_t>(bits.bits(widthBits) + 1);
  const auto height = static_cast<std::int64_t>(bits.bits(heightBits) + 1);
  if (bits.failed) return std::nullopt;
  return Coded{{width, height}, {width, height}, {}};
}

// The units of an HEVC configuration or data, or the OBUs of an AV1 one, one at a time: a sequence
// parameter set or header widens what is coded, and one that cannot be read refuses the picture.
bool takeParameters(Coding coding, std::span<const std::uint8_t> unit, Coded& coded) {
  std::optional<Coded> parameters;
  if (coding == Coding::hevc) {
    if (unitType(unit) != sequenceParameterSet) return true;
    parameters = sequenceParameters(unit);
  } else {
    parameters = av1SequenceParameters(unit);
  }
  if (parameters) widen(coded, *parameters);
  return parameters.has_value();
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
    const Sampling configured{box.payload[16] & 3, 8 + std::max(box.payload[17] & 7, box.payload[18] & 7)};
    sampling = widest(sampling.value_or(configured), configured);
  }
  return sampling;
}

// Derivations reach two or three deep in the files cameras write, and a grid has at most 256 x 256
// tiles; the bounds stop references that fan out again at every step.
constexpr int largestDepth = 8;
constexpr std::size_t largestPictureCount = std::size_t{1} << 17;
// A coded picture's data holds a few units; the bound keeps the walk through them short in any file.
constexpr std::size_t largestUnitCount = std::size_t{1} << 20;

// The meta box's parts that say how a picture is made.
struct MetaParts {
  std::map<ItemID, std::string> types;
  std::map<ItemID, std::optional<Extents>> locations;
  References references;
  std::vector<Box> properties;
  std::map<ItemID, std::vector<std::size_t>> associations;
};

// Reads each picture once, by its ID, however many references name it, and each configuration and
// each run of data once, however many pictures share them: a file's references cannot make the
// reading repeat itself.
class PictureReader {
 public:
  explicit PictureReader(const MetaParts& parts) : parts_(parts) {}

  // How deep the pictures under `id` reach, itself counted; nothing when one cannot be read.
  std::optional<int> read(ItemID id, int depth) {
    if (const auto known = heights_.find(id); known != heights_.end()) {
      if (depth + known->second > largestDepth) return std::nullopt;
      return known->second;
    }
    const auto type = parts_.types.find(id);
    if (depth > largestDepth || type == parts_.types.end() || !reading_.insert(id).second ||
        heights_.size() + reading_.size() > largestPictureCount) {
      return std::nullopt;
    }
    std::optional<Picture> picture = made(id, type->second);
    if (!picture) return std::nullopt;
    int height = 1;
    for (const std::vector<ItemID>* named : {&picture->sources, &picture->auxiliaries}) {
      for (const ItemID next : *named) {
        const std::optional<int> below = read(next, depth + 1);
        if (!below) return std::nullopt;
        height = std::max(height, *below + 1);
      }
    }
    reading_.erase(id);
    heights_.emplace(id, height);
    graph.pictures.emplace(id, std::move(*picture));
    return height;
  }

  PictureGraph graph;
  // The most demanding sampling of every HEVC parameter set read.
  const Sampling& parameterSampling() const { return parameterSampling_; }

 private:
  std::optional<Picture> made(ItemID id, const std::string& type) {
    Picture picture;
    std::optional<Canvas> size;
    Coded coded;
    if (const auto associated = parts_.associations.find(id); associated != parts_.associations.end()) {
      for (const std::size_t index : associated->second) {
        if (index >= parts_.properties.size()) return std::nullopt;
        const Box& property = parts_.properties[index];
        if (property.type == "irot" || property.type == "clap") picture.copied = true;
        if (property.type == "auxC") picture.alpha = isAlphaType(property);
        if (property.type == "ispe") size = ispeSize(property);
        // libheif takes the first configuration; every one is counted.
        if ((property.type == "hvcC" && type == "hvc1") || (property.type == "av1C" && type == "av01")) {
          const std::optional<Coded> configured = configuration(index);
          if (!configured) return std::nullopt;
          widen(coded, *configured);
        }
      }
    }
    if (const auto auxiliaries = parts_.references.auxiliaries.find(id);
        auxiliaries != parts_.references.auxiliaries.end()) {
      picture.auxiliaries = auxiliaries->second;
    }
    if (type == "hvc1" || type == "av01") {
      const std::optional<Coded> inData = data(id, type == "hvc1" ? Coding::hevc : Coding::av1);
      if (!inData) return std::nullopt;
      widen(coded, *inData);
      if (type == "hvc1") parameterSampling_ = widest(parameterSampling_, coded.sampling);
      picture.size = covering(size.value_or(Canvas{}), coded.size);
      picture.shown = coded.shown;
      return picture;
    }
    if (type == "grid" || type == "iovl") {
      picture.kind = type == "grid" ? Kind::grid : Kind::overlay;
      const auto location = parts_.locations.find(id);
      if (location == parts_.locations.end() || !location->second) return std::nullopt;
      const auto canvas = canvasOf(picture.kind, ItemBytes(*location->second).take(20));
      if (!canvas) return std::nullopt;
      picture.size = *canvas;
      picture.shown = *canvas;
    } else if (type == "iden") {
      picture.kind = Kind::identity;
    } else {
      return std::nullopt;
    }
    const auto sources = parts_.references.sources.find(id);
    if (sources == parts_.references.sources.end() || sources->second.empty()) return std::nullopt;
    picture.sources = sources->second;
    return picture;
  }

  // An HEVC configuration holds 22 bytes of profile and sampling, then arrays of units of one type; an
  // AV1 one 4 bytes, then its OBUs.
  std::optional<Coded> configuration(std::size_t index) {
    const auto known = configurations_.find(index);
    if (known != configurations_.end()) return known->second;
    const Box& property = parts_.properties[index];
    std::optional<Coded> coded = Coded{};
    Fields fields(property.payload);
    if (property.type == "hvcC") {
      fields.bytes(22);
      const std::uint64_t arrays = fields.number(1);
      for (std::uint64_t array = 0; array < arrays && !fields.failed && coded; ++array) {
        fields.number(1);
        const std::uint64_t units = fields.number(2);
        for (std::uint64_t unit = 0; unit < units && !fields.failed && coded; ++unit) {
          const std::span<const std::uint8_t> bytes = fields.bytes(fields.number(2));
          if (++units_ > largestUnitCount || (!fields.failed && !takeParameters(Coding::hevc, bytes, *coded))) {
            coded.reset();
          }
        }
      }
    } else {
      fields.bytes(4);
      ItemBytes obus(Extents{fields.rest()});
      if (!fields.failed) coded = obusIn(obus);
    }
    if (fields.failed) coded.reset();
    configurations_.emplace(index, coded);
    return coded;
  }

  // The decoder makes its frame at the size its parameter sets give, from the configuration or from the
  // data, whatever the size property says. HEVC units are led by their length in four bytes, as libheif
  // hands them to the decoder.
  std::optional<Coded> data(ItemID id, Coding coding) {
    const auto location = parts_.locations.find(id);
    if (location == parts_.locations.end() || !location->second) return std::nullopt;
    std::vector<std::pair<const std::uint8_t*, std::size_t>> key;
    for (const std::span<const std::uint8_t> extent : *location->second) key.emplace_back(extent.data(), extent.size());
    const auto known = data_.find(key);
    if (known != data_.end()) return known->second;
    ItemBytes bytes(*location->second);
    std::optional<Coded> coded = coding == Coding::hevc ? hevcUnitsIn(bytes) : obusIn(bytes);
    data_.emplace(std::move(key), coded);
    return coded;
  }

  std::optional<Coded> hevcUnitsIn(ItemBytes& bytes) {
    Coded coded;
    while (!bytes.atEnd()) {
      const std::vector<std::uint8_t> lengthField = bytes.take(4);
      if (++units_ > largestUnitCount || lengthField.size() < 4) return std::nullopt;
      const std::uint64_t length = Fields(lengthField).number(4);
      const std::vector<std::uint8_t> head = bytes.take(std::min<std::uint64_t>(length, sequenceHead));
      if (!takeParameters(Coding::hevc, head, coded)) return std::nullopt;
      bytes.skip(length - head.size());
    }
    return coded;
  }

  // OBUs: a header byte with the type, a further byte where it says so, the payload's size in LEB128
  // where it says so (else the payload runs to the end).
  std::optional<Coded> obusIn(ItemBytes& bytes) {
    Coded coded;
    while (!bytes.atEnd()) {
      const std::vector<std::uint8_t> header = bytes.take(1);
      if (++units_ > largestUnitCount) return std::nullopt;
      const int type = header[0] >> 3 & 0xF;
      if ((header[0] & 4) != 0) bytes.skip(1);
      std::uint64_t size = std::numeric_limits<std::uint64_t>::max();
      if ((header[0] & 2) != 0) {
        size = 0;
        for (int index = 0;; ++index) {
          const std::vector<std::uint8_t> byte = bytes.take(1);
          if (byte.empty() || index == 8) return std::nullopt;
          size |= std::uint64_t{byte[0] & 0x7Fu} << (7 * index);
          if ((byte[0] & 0x80) == 0) break;
        }
      }
      if (type == av1SequenceHeader) {
        const std::vector<std::uint8_t> payload = bytes.take(std::min<std::uint64_t>(size, sequenceHead));
        if (!takeParameters(Coding::av1, payload, coded)) return std::nullopt;
        if (size != std::numeric_limits<std::uint64_t>::max()) bytes.skip(size - payload.size());
      } else {
        bytes.skip(size);
      }
    }
    return coded;
  }

  // HEVC's auxiliary type for alpha, and MPEG-B's that AV1 files use.
  static bool isAlphaType(const Box& auxC) {
    Fields fields(auxC.payload);
    fields.number(4);
    const std::span<const std::uint8_t> rest = fields.rest();
    const std::string type(rest.begin(), std::find(rest.begin(), rest.end(), std::uint8_t{0}));
    return !fields.failed &&
           (type == "urn:mpeg:hevc:2015:auxid:1" || type == "urn:mpeg:mpegB:cicp:systems:auxiliary:alpha");
  }

  static std::optional<Canvas> ispeSize(const Box& ispe) {
    Fields fields(ispe.payload);
    fields.number(4);
    const auto width = static_cast<std::int64_t>(fields.number(4));
    const auto height = static_cast<std::int64_t>(fields.number(4));
    if (fields.failed) return std::nullopt;
    return Canvas{width, height};
  }

  const MetaParts& parts_;
  std::map<ItemID, int> heights_;
  std::set<ItemID> reading_;
  std::map<std::size_t, std::optional<Coded>> configurations_;
  std::map<std::vector<std::pair<const std::uint8_t*, std::size_t>>, std::optional<Coded>> data_;
  std::size_t units_ = 0;
  Sampling parameterSampling_{0, 8};
};

// The size a picture comes out at, an identity's that of its source.
Canvas shownSize(const PictureGraph& graph, ItemID id) {
  const Picture& picture = graph.pictures.at(id);
  return picture.kind == Kind::identity ? shownSize(graph, picture.sources.front()) : picture.shown;
}

// libheif decodes an alpha picture whose size property matches its picture's, and only then refuses it
// when it comes out at another size.
bool alphaFitsItsPicture(const PictureGraph& graph) {
  for (const auto& [id, picture] : graph.pictures) {
    for (const ItemID auxiliary : picture.auxiliaries) {
      if (!graph.pictures.at(auxiliary).alpha) continue;
      const Canvas alpha = shownSize(graph, auxiliary);
      const Canvas shown = shownSize(graph, id);
      if (alpha.width != shown.width || alpha.height != shown.height) return false;
    }
  }
  return true;
}

}  // namespace

std::optional<PictureGraph> read(std::span<const std::uint8_t> bytes) {
  const auto top = boxesIn(bytes);
  if (!top) return std::nullopt;
  const Box* meta = find(*top, "meta");
  if (meta == nullptr || meta->payload.size() < 4) return std::nullopt;
  const auto boxes = boxesIn(meta->payload.subspan(4));
  if (!boxes) return std::nullopt;
  const Box* pitm = find(*boxes, "pitm");
  const Box* iinf = find(*boxes, "iinf");
  const Box* iprp = find(*boxes, "iprp");
  const Box* iloc = find(*boxes, "iloc");
  if (pitm == nullptr || iinf == nullptr || iprp == nullptr || iloc == nullptr) return std::nullopt;
  const auto id = primaryID(*pitm);
  const auto propertyBoxes = boxesIn(iprp->payload);
  if (!id || !propertyBoxes) return std::nullopt;
  const Box* ipco = find(*propertyBoxes, "ipco");
  const Box* ipma = find(*propertyBoxes, "ipma");
  if (ipco == nullptr || ipma == nullptr) return std::nullopt;

  auto types = itemTypes(*iinf);
  auto locations = itemLocations(*iloc, find(*boxes, "idat"), bytes);
  auto references = referencesIn(find(*boxes, "iref"));
  auto properties = boxesIn(ipco->payload);
  auto associated = associations(*ipma);
  if (!types || !locations || !references || !properties || !associated) return std::nullopt;
  const MetaParts parts{std::move(*types), std::move(*locations), std::move(*references), std::move(*properties),
                        std::move(*associated)};

  PictureReader reader(parts);
  if (!reader.read(*id, 0) || !alphaFitsItsPicture(reader.graph)) return std::nullopt;
  reader.graph.primary = *id;
  reader.graph.sampling = samplingOf(parts.properties);
  if (reader.graph.sampling) reader.graph.sampling = widest(*reader.graph.sampling, reader.parameterSampling());
  return std::move(reader.graph);
}

}  // namespace quorvel::HeifPrimaryItem
