/*
 * Builds picture files in memory from raw pixels and rewrites parts of them, so that tests can
 * have ordinary files as well as files that claim something other than what they hold. Pixels go
 * through libpng, libjpeg or libheif. The HEIF variants are then put together by hand: boxOf cuts
 * a box out of an encoded tile, codedAs and av1CodedAs change its coding, and heicItems lays out
 * items, properties and data around it, with heicGrid as a shorthand for the common case.
 */
#include "PictureFiles.h"

#include <gtest/gtest.h>
#include <libheif/heif.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <vector>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace quorvel::testing {
namespace {

// Rows of red, green, blue for the encoders that take that order.
std::vector<std::uint8_t> rgbRows(const PixelImage& image) {
  // Packed without row padding, so row y starts at byte 3 * width * y; jpegBytesInScans finds its
  // rows by that rule.
  std::vector<std::uint8_t> rgb;
  const std::uint8_t* bytes = image.bgra.bytes().data();
  for (std::int64_t y = 0; y < image.height; ++y) {
    for (std::int64_t x = 0; x < image.width; ++x) {
      const std::uint8_t* pixel = bytes + y * image.bytesPerRow + 4 * x;
      rgb.insert(rgb.end(), {pixel[2], pixel[1], pixel[0]});
    }
  }
  return rgb;
}

}  // namespace

std::string pngBytes(const PixelImage& image) {
  png_image description{};
  description.version = PNG_IMAGE_VERSION;
  description.width = static_cast<png_uint_32>(image.width);
  description.height = static_cast<png_uint_32>(image.height);
  description.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  // In bytes for 8-bit pictures.
  const auto rowStride = static_cast<png_int_32>(image.bytesPerRow);
  // With no memory given, libpng only works out how many bytes the file takes and puts that in
  // size. The second call then writes into a buffer of that length.
  if (!png_image_write_to_memory(&description, nullptr, &size, 0, image.bgra.bytes().data(), rowStride, nullptr)) {
    ADD_FAILURE() << "png: " << description.message;
    return {};
  }
  std::string bytes(size, '\0');
  png_image_write_to_memory(&description, bytes.data(), &size, 0, image.bgra.bytes().data(), rowStride, nullptr);
  bytes.resize(size);
  return bytes;
}

std::string jpegBytes(const PixelImage& image) { return jpegBytesInScans(image, JpegScans::baseline); }

std::string jpegBytesInScans(const PixelImage& image, JpegScans scans) {
  // Each entry codes one component over coefficients 0 to 63, the whole block, without successive
  // refinement, so the scans are sequential ones.
  static const std::array<jpeg_scan_info, 3> oneScanPerComponent = {
      jpeg_scan_info{1, {0}, 0, 63, 0, 0}, jpeg_scan_info{1, {1}, 0, 63, 0, 0}, jpeg_scan_info{1, {2}, 0, 63, 0, 0}};
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The error handler has to be in place before jpeg_create_compress, which already reports
  // through it. The standard one ends the process on a fatal error, so there is no failure path
  // below.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Starting from a null buffer, the library allocates one with malloc and leaves it to the caller
  // to free. buffer and size are valid only after jpeg_finish_compress.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(image.width);
  info.image_height = static_cast<JDIMENSION>(image.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so it is set first; they also reset quality and scans,
  // so those are chosen afterwards.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  if (scans == JpegScans::progressive) {
    jpeg_simple_progression(&info);
  } else if (scans == JpegScans::componentByComponent) {
    // The library keeps this pointer and reads the entries while compressing, so the array has to
    // outlive the calls below.
    info.scan_info = oneScanPerComponent.data();
    info.num_scans = static_cast<int>(oneScanPerComponent.size());
  }
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> rgb = rgbRows(image);
  // jpeg_write_scanlines moves next_scanline on, which ends the loop. In a picture 64 wide, row 2
  // starts at byte 3 * 64 * 2 = 384.
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = rgb.data() + 3 * image.width * info.next_scanline;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return bytes;
}

namespace {

// How encodedHeif codes the picture.
struct HeifCoding {
  heif_compression_format compression = heif_compression_HEVC;
  bool withAlpha = false;
  // 10 bits in 4:4:4 instead of 8 in 4:2:0.
  bool deep = false;
};

// Copies the pixels into a libheif image in the sample layout the coding asks for, encodes it and
// collects the file in a string. If the setup fails, the test is marked failed and the string
// stays empty. Callers set withAlpha or deep, not both: the alpha sample is written as one byte,
// deep samples as two.
std::string encodedHeif(const PixelImage& image, const HeifCoding& coding) {
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_image* picture = nullptr;
  std::string bytes;
  const auto width = static_cast<int>(image.width);
  const auto height = static_cast<int>(image.height);
  const heif_chroma chroma = coding.deep        ? heif_chroma_interleaved_RRGGBB_LE
                             : coding.withAlpha ? heif_chroma_interleaved_RGBA
                                                : heif_chroma_interleaved_RGB;
  // The first failure skips the rest, so picture may still be null at the releases below, which is
  // why they check.
  if (heif_context_get_encoder_for_format(context, coding.compression, &encoder).code != heif_error_Ok ||
      heif_image_create(width, height, heif_colorspace_RGB, chroma, &picture).code != heif_error_Ok ||
      heif_image_add_plane(picture, heif_channel_interleaved, width, height, coding.deep ? 10 : 8).code !=
          heif_error_Ok ||
      (coding.deep && heif_encoder_set_parameter_string(encoder, "chroma", "444").code != heif_error_Ok)) {
    ADD_FAILURE() << "no HEIC encoder";
  } else {
    // libheif chooses the row length, padding included, so rows are placed by stride and not by
    // width.
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(picture, heif_channel_interleaved, &stride);
    const std::uint8_t* bgra = image.bgra.bytes().data();
    for (int y = 0; y < height; ++y) {
      std::uint8_t* to = plane + y * stride;
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* pixel = bgra + y * image.bytesPerRow + 4 * x;
        for (const std::uint8_t sample : {pixel[2], pixel[1], pixel[0]}) {
          // Repeating the top two bits at the bottom maps 0 to 0 and 255 to 1023. 0xE0 becomes
          // 0x383, written as 83 03.
          if (coding.deep) {
            // The 8 bits widened to 10, little-endian.
            const auto wide = static_cast<std::uint16_t>(sample << 2 | sample >> 6);
            *to++ = static_cast<std::uint8_t>(wide);
            *to++ = static_cast<std::uint8_t>(wide >> 8);
          } else {
            *to++ = sample;
          }
        }
        if (coding.withAlpha) *to++ = pixel[3];
      }
    }
    heif_encoder_set_lossy_quality(encoder, 95);
    heif_context_encode_image(context, picture, encoder, nullptr, nullptr);
    heif_writer writer{};
    writer.writer_api_version = 1;
    // Captures nothing, so that it converts to a C function pointer; the string arrives as target,
    // the last argument of heif_context_write. Appending keeps earlier bytes if the library writes
    // in pieces.
    writer.write = [](heif_context*, const void* data, size_t size, void* target) {
      static_cast<std::string*>(target)->append(static_cast<const char*>(data), size);
      return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
    };
    heif_context_write(context, &writer, &bytes);
  }
  if (picture != nullptr) heif_image_release(picture);
  if (encoder != nullptr) heif_encoder_release(encoder);
  heif_context_free(context);
  return bytes;
}

}  // namespace

std::string heicBytes(const PixelImage& image) { return encodedHeif(image, {}); }

std::string heicBytesWithAlpha(const PixelImage& image) { return encodedHeif(image, {.withAlpha = true}); }

std::string avifBytes(const PixelImage& image) { return encodedHeif(image, {.compression = heif_compression_AV1}); }

std::string heicBytesDeep(const PixelImage& image) { return encodedHeif(image, {.deep = true}); }

// Changes its own copy of the bytes. What lacks PNG's signature is taken for a JPEG and has to
// hold one of the two frame markers.
std::string claimingSize(std::string bytes, std::uint32_t width, std::uint32_t height) {
  const auto put32 = [&](std::size_t at, std::uint32_t value) {
    // Most significant byte first: 40000 is 0x9C40 and is written as 00 00 9C 40.
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
  };
  if (bytes.starts_with("\x89PNG")) {
    // IHDR's data starts at 16; its check sum covers the chunk type and data, 17 bytes from 12.
    put32(16, width);
    put32(20, height);
    // Renewed after both sides are in place; with the old check sum a reader would refuse the
    // header as damaged before weighing the size it claims.
    put32(29, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17)));
    return bytes;
  }
  // JPEG: the frame header (FF C0 baseline, FF C2 progressive) holds the height, then the width, as
  // 16-bit numbers.
  std::size_t frame = bytes.find("\xFF\xC0");
  if (frame == std::string::npos) {
    frame = bytes.find("\xFF\xC2");
  }
  // The marker's two bytes, two of length and one of sample precision come before the height,
  // hence 5. Sides up to 65535 fit: 20000 is written as 4E 20.
  bytes[frame + 5] = static_cast<char>(height >> 8);
  bytes[frame + 6] = static_cast<char>(height);
  bytes[frame + 7] = static_cast<char>(width >> 8);
  bytes[frame + 8] = static_cast<char>(width);
  return bytes;
}

namespace {

// The lowest `bytes` bytes of value, the highest of them first: 300 in two bytes is 01 2C. Higher
// bits are dropped without notice, so callers choose a width that holds the value.
std::string bigEndian(std::uint64_t value, int bytes) {
  std::string field;
  for (int index = bytes - 1; index >= 0; --index) field += static_cast<char>(value >> (8 * index) & 0xFF);
  return field;
}

// The size counts its own four bytes and the type's four, so an empty box has size 8. The type has
// to be four characters long for that to hold.
std::string box(const std::string& type, const std::string& payload) {
  return bigEndian(8 + payload.size(), 4) + type + payload;
}

// The version fills the top byte and the flags the lower 24 bits of one field, which makes the
// header 12 bytes long.
std::string fullBox(const std::string& type, int version, int flags, const std::string& payload) {
  return box(type,
             bigEndian(static_cast<std::uint64_t>(version) << 24 | static_cast<std::uint64_t>(flags), 4) + payload);
}

// A box of the file, header included, found by its type.
std::string boxOf(const std::string& file, const std::string& type) {
  // Searches for the four letters instead of walking the nested boxes, so inner boxes are reached
  // directly, but the first match is taken wherever it stands.
  const std::size_t at = file.find(type);
  if (at == std::string::npos || at < 4) {
    // A caller that strips the header from this empty result with substr(8) gets
    // std::out_of_range.
    ADD_FAILURE() << "no " << type << " box";
    return {};
  }
  std::uint64_t size = 0;
  for (std::size_t index = at - 4; index < at; ++index) size = size << 8 | static_cast<std::uint8_t>(file[index]);
  return file.substr(at - 4, size);
}

}  // namespace

namespace {

// The bits of a unit's payload, without its emulation prevention bytes.
std::vector<bool> payloadBits(const std::string& unit) {
  std::vector<bool> bits;
  int zeros = 0;
  for (const char character : unit) {
    const auto byte = static_cast<std::uint8_t>(character);
    // A 3 after two zero bytes was inserted by the encoder: 00 00 03 01 stands for 00 00 01. The
    // count starts over because the next zeros form a new run.
    if (zeros >= 2 && byte == 3) {
      zeros = 0;
      continue;
    }
    zeros = byte == 0 ? zeros + 1 : 0;
    for (int bit = 7; bit >= 0; --bit) bits.push_back((byte >> bit & 1) != 0);
  }
  return bits;
}

// The reverse of payloadBits. Up to seven bits left over at the end are dropped, which is why
// recodedUnit pads to whole bytes first.
std::string unitOf(const std::vector<bool>& bits) {
  std::string unit;
  int zeros = 0;
  for (std::size_t at = 0; at + 8 <= bits.size(); at += 8) {
    std::uint8_t byte = 0;
    for (std::size_t bit = at; bit < at + 8; ++bit) byte = static_cast<std::uint8_t>(byte << 1 | (bits[bit] ? 1 : 0));
    // After two zeros, a byte of 0 to 3 could be taken for a start code or an inserted 3, so a 3
    // goes in between: 00 00 01 becomes 00 00 03 01.
    if (zeros >= 2 && byte <= 3) {
      unit += '\3';
      zeros = 0;
    }
    unit += static_cast<char>(byte);
    zeros = byte == 0 ? zeros + 1 : 0;
  }
  return unit;
}

// Writes an Exp-Golomb code: value + 1 in binary, led by one zero for each bit after its first. 3
// becomes 4, binary 100, and is written 00100.
void putExponential(std::vector<bool>& bits, std::uint32_t value) {
  // In 64 bits, as the largest 32-bit value plus 1 would wrap to 0.
  const std::uint64_t coded = std::uint64_t{value} + 1;
  int length = 0;
  while (coded >> (length + 1) != 0) ++length;
  bits.insert(bits.end(), static_cast<std::size_t>(length), false);
  for (int bit = length; bit >= 0; --bit) bits.push_back((coded >> bit & 1) != 0);
}

// The zeros tell the length: 00100 has two, so the code takes 2 * 2 + 1 = 5 bits. A set bit has to
// follow, as the search has no end of its own.
std::size_t skipExponential(const std::vector<bool>& bits, std::size_t at) {
  int zeros = 0;
  while (!bits[at + static_cast<std::size_t>(zeros)]) ++zeros;
  return at + 2 * static_cast<std::size_t>(zeros) + 1;
}

// Counts whole codes, not bits.
std::size_t skipBits(const std::vector<bool>& bits, std::size_t at, int exponentials) {
  for (int index = 0; index < exponentials; ++index) at = skipExponential(bits, at);
  return at;
}

// Reads the first set bit and as many after it as there were zeros, then takes off the 1 that
// putExponential adds: 00100 gives 4 - 1 = 3.
std::uint32_t exponentialAt(const std::vector<bool>& bits, std::size_t at) {
  int zeros = 0;
  while (!bits[at + static_cast<std::size_t>(zeros)]) ++zeros;
  std::uint32_t value = 0;
  for (int bit = 0; bit <= zeros; ++bit)
    value = value << 1 | (bits[at + static_cast<std::size_t>(zeros + bit)] ? 1 : 0);
  return value - 1;
}

// The sequence parameter set with another picture size, and sampling where asked. The encoder writes
// one layer, so the profile, tier and level take 96 bits after the 24 before them.
std::string recodedUnit(const std::string& unit, const Recoding& recoding) {
  // Finds where each field begins, then joins stretches of the old bits with newly coded fields.
  // New codes may differ in length and shift what follows, so the unit is rebuilt rather than
  // patched in place.
  const std::vector<bool> bits = payloadBits(unit);
  // The set's own ID starts at bit 120 and is passed over to reach the chroma format.
  const std::size_t chromaAt = skipExponential(bits, 16 + 8 + 96);
  const std::uint32_t chroma = exponentialAt(bits, chromaAt);
  // Format 3, which is 4:4:4, has one more bit after it, the flag for separate colour planes.
  const std::size_t sizeAt = skipExponential(bits, chromaAt) + (chroma == 3 ? 1 : 0);
  const std::size_t windowAt = skipBits(bits, sizeAt, 2);
  // The bit after width and height tells whether a conformance window of four offsets follows.
  const std::size_t depthAt = bits[windowAt] ? skipBits(bits, windowAt + 1, 4) : windowAt + 1;
  const std::size_t restAt = skipBits(bits, depthAt, 2);
  const auto part = [&](std::size_t from, std::size_t to) {
    return std::vector<bool>(bits.begin() + static_cast<std::ptrdiff_t>(from),
                             bits.begin() + static_cast<std::ptrdiff_t>(to));
  };
  std::vector<bool> rewritten = part(0, chromaAt);
  const auto append = [&](const std::vector<bool>& more) {
    rewritten.insert(rewritten.end(), more.begin(), more.end());
  };
  if (recoding.sampling) {
    putExponential(rewritten, static_cast<std::uint32_t>(recoding.sampling->first));
    if (recoding.sampling->first == 3) rewritten.push_back(false);
  } else {
    append(part(chromaAt, sizeAt));
  }
  putExponential(rewritten, recoding.width);
  putExponential(rewritten, recoding.height);
  append(part(windowAt, depthAt));
  if (recoding.sampling) {
    // Luma and chroma depth, each stored less 8: 10 bits gives 2, coded 011. The depth asked for
    // has to be at least 8.
    putExponential(rewritten, static_cast<std::uint32_t>(recoding.sampling->second - 8));
    putExponential(rewritten, static_cast<std::uint32_t>(recoding.sampling->second - 8));
  } else {
    append(part(depthAt, restAt));
  }
  // The rest up to its stop bit, which ends the payload again on a byte.
  std::size_t end = bits.size();
  while (!bits[end - 1]) --end;
  // The old filler zeros are left out because the shifted bits end elsewhere in their byte; the
  // stop bit is the last one set and is copied with the rest.
  append(part(restAt, end));
  while (rewritten.size() % 8 != 0) rewritten.push_back(false);
  return unitOf(rewritten);
}

}  // namespace

// Copies the configuration unit by unit and replaces or repeats the sequence parameter set on the
// way. The result is an hvcC box and an mdat box in a row, which heicItems takes apart again.
std::string codedAs(const std::string& tile, const Recoding& recoding) {
  const std::string configuration = boxOf(tile, "hvcC").substr(8);
  const auto byteAt = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<std::uint8_t>(configuration[at]));
  };
  // 22 bytes of profile and sampling, the count of arrays, then each array's unit type, count of units
  // and units, each led by its length. In the data, the picture parameter set follows the sequence one
  // again, as the decoder takes a picture's parameters from the sets before it.
  std::string rewritten = configuration.substr(0, 23);
  if (recoding.sampling) {
    // Monochrome, then luma and chroma depths less 8, under their reserved bits.
    rewritten[16] = static_cast<char>(0xFC);
    rewritten[17] = static_cast<char>(0xF8);
    rewritten[18] = static_cast<char>(0xF8);
  }
  std::string leading;
  std::size_t at = 23;
  for (std::size_t array = 0; array < byteAt(22); ++array) {
    // The low six bits are the unit type, 33 for the sequence parameter set and 34 for the picture
    // parameter set. The whole byte is copied below, so the bits above stay.
    const std::size_t type = byteAt(at) & 0x3F;
    const std::size_t units = byteAt(at + 1) << 8 | byteAt(at + 2);
    const int copies = type == 33 ? recoding.copies : 1;
    // The count has to match the units written: one set with copies at 3 gives 3.
    rewritten += configuration.substr(at, 1) + bigEndian(units * static_cast<std::size_t>(copies), 2);
    at += 3;
    for (std::size_t unit = 0; unit < units; ++unit) {
      std::string bytes = configuration.substr(at + 2, byteAt(at) << 8 | byteAt(at + 1));
      // Moves on by the old length, before bytes may be replaced by a set of another length.
      at += 2 + bytes.size();
      const std::string changed = type == 33 ? recodedUnit(bytes, recoding) : bytes;
      // Units are led by four bytes of length in the data, by two in the configuration. With
      // inData the configuration keeps the tile's set.
      if (recoding.inData && (type == 33 || type == 34)) leading += bigEndian(changed.size(), 4) + changed;
      if (!recoding.inData) bytes = changed;
      for (int copy = 0; copy < copies; ++copy) rewritten += bigEndian(bytes.size(), 2) + bytes;
    }
  }
  const std::string emptyUnits(4 * recoding.emptyUnits, '\0');
  return box("hvcC", rewritten) + box("mdat", emptyUnits + leading + boxOf(tile, "mdat").substr(8));
}

std::string av1CodedAs(const std::string& tile, std::uint32_t width, std::uint32_t height) {
  // A reduced still picture header: profile 0, a still picture, level 31, 16 bits for each side, then
  // the largest frame's sides less one; the colour configuration after them is never read.
  std::vector<bool> bits = {false, false, false, true, true, true, true, true, true, true};
  // How many bits each side takes, less one, in four bits: 15 stands for 16.
  for (const std::uint32_t value : {15U, 15U}) {
    for (int bit = 3; bit >= 0; --bit) bits.push_back((value >> bit & 1) != 0);
  }
  // Stored less one, so sides from 1 to 65536 fit: 64 is written as 63.
  for (const std::uint32_t value : {width - 1, height - 1}) {
    for (int bit = 15; bit >= 0; --bit) bits.push_back((value >> bit & 1) != 0);
  }
  bits.resize(bits.size() + 64, false);
  std::string header;
  for (std::size_t at = 0; at < bits.size(); at += 8) {
    std::uint8_t byte = 0;
    for (std::size_t bit = at; bit < at + 8; ++bit) byte = static_cast<std::uint8_t>(byte << 1 | (bits[bit] ? 1 : 0));
    header += static_cast<char>(byte);
  }
  // An OBU of type 1 with its size in one byte.
  const std::string obu = std::string(1, '\x0A') + static_cast<char>(header.size()) + header;
  // The av1C box stays the tile's, so the new limit is told by the data alone.
  return boxOf(tile, "av1C") + box("mdat", obu + boxOf(tile, "mdat").substr(8));
}

// Stops before mdat's size field, which stands four bytes ahead of its letters; coded has to hold
// such a box.
std::string configurationOf(const std::string& coded) { return coded.substr(0, coded.find("mdat") - 4); }

// Items are numbered from 1 by their place in the list. One pass collects entries, references and
// property associations; head wraps them together with the data locations. The mdat box holds the
// tile's data once, then the items' own data in list order.
std::string heicItems(const std::string& tile, const std::vector<HeicItem>& items) {
  const std::string tileData = boxOf(tile, "mdat").substr(8);
  const auto isCoded = [](const HeicItem& item) { return item.type == "hvc1" || item.type == "av01"; };
  // A coded picture's configurations, each essential to it: the tile's, or its own in their order.
  const auto configurationsOf = [&](const HeicItem& item) {
    if (item.coded.empty()) return std::vector<std::string>{boxOf(tile, item.type == "hvc1" ? "hvcC" : "av1C")};
    std::vector<std::string> boxes;
    // Walks the boxes by their size fields, so several configurations may stand before the data.
    for (std::string rest = configurationOf(item.coded); !rest.empty();) {
      std::size_t size = 0;
      for (std::size_t index = 0; index < 4; ++index) size = size << 8 | static_cast<std::uint8_t>(rest[index]);
      boxes.push_back(rest.substr(0, size));
      rest = rest.substr(size);
    }
    return boxes;
  };
  // The data an item has of its own: a derived item's, or a coded picture's own.
  const auto dataOf = [&](const HeicItem& item) {
    return item.coded.empty() ? item.data : boxOf(item.coded, "mdat").substr(8);
  };
  // Equal properties are one property, numbered in 16 bits.
  std::vector<std::string> properties;
  // Numbers start at 1, as 0 means no property. insert gives a fresh iterator because growing the
  // vector invalidates the old one.
  const auto propertyIndex = [&](const std::string& property) {
    auto found = std::find(properties.begin(), properties.end(), property);
    if (found == properties.end()) found = properties.insert(found, property);
    return static_cast<std::uint64_t>(found - properties.begin() + 1);
  };
  const auto count = static_cast<int>(items.size());
  // IDs of 16 bits, or of 32 in the boxes' later versions where there are more items than that holds.
  const int wide = items.size() > 0xFFFF ? 1 : 0;
  // The ID width and the box versions below both follow wide and have to agree, or a reader would
  // split the fields wrongly.
  const int idBytes = 2 + 2 * wide;
  std::string entries = bigEndian(items.size(), idBytes);
  std::string references;
  std::string associations = bigEndian(items.size(), 4);
  std::string derivedData;
  for (int id = 1; id <= count; ++id) {
    const HeicItem& item = items[static_cast<std::size_t>(id - 1)];
    // Flag 1 hides an item, so only the last is shown. The two zero bytes mean no protection, and
    // the final one ends an empty name.
    entries +=
        fullBox("infe", 2 + wide, id == count ? 0 : 1, bigEndian(id, idBytes) + bigEndian(0, 2) + item.type + '\0');
    if (!item.sources.empty()) {
      std::string to;
      for (const int source : item.sources) to += bigEndian(source, idBytes);
      references += box("dimg", bigEndian(id, idBytes) + bigEndian(item.sources.size(), 2) + to);
    }
    std::vector<std::uint64_t> indices;
    // The top bit marks a configuration essential, which leaves 15 bits for the property's number.
    if (isCoded(item)) {
      for (const std::string& configuration : configurationsOf(item))
        indices.push_back(0x8000 | propertyIndex(configuration));
    }
    indices.push_back(propertyIndex(fullBox("ispe", 0, 0, bigEndian(item.width, 4) + bigEndian(item.height, 4))));
    // Readers apply rotation, mirroring and crop in the order of association, so moving one of
    // these steps changes the picture shown. The 1 is a quarter turn anticlockwise.
    if (item.rotated) indices.push_back(propertyIndex(box("irot", bigEndian(1, 1))));
    // Axis 0, the vertical one.
    if (item.mirrored) indices.push_back(propertyIndex(box("imir", bigEndian(0, 1))));
    if (item.crop) {
      // Each a fraction of numerator and denominator; the offsets signed.
      const auto fraction = [](std::int64_t numerator) {
        // A negative offset keeps its two's complement bits: -3 is written FF FF FF FD, over a
        // denominator of 1.
        return bigEndian(static_cast<std::uint32_t>(numerator), 4) + bigEndian(1, 4);
      };
      indices.push_back(
          propertyIndex(box("clap", fraction(item.crop->width) + fraction(item.crop->height) +
                                        fraction(item.crop->horizontalOffset) + fraction(item.crop->verticalOffset))));
    }
    if (item.alphaOf != 0) {
      references += box("auxl", bigEndian(id, idBytes) + bigEndian(1, 2) + bigEndian(item.alphaOf, idBytes));
      indices.push_back(propertyIndex(fullBox("auxC", 0, 0, item.auxiliaryType + '\0')));
    }
    // One byte counts the properties; each number then takes two, as flag 1 of ipma says.
    associations += bigEndian(id, idBytes) + bigEndian(indices.size(), 1);
    for (const std::uint64_t index : indices) associations += bigEndian(index, 2);
  }
  std::string ipco;
  for (const std::string& property : properties) ipco += property;
  const auto head = [&](std::uint64_t dataAt) {
    // Offsets and lengths of four bytes, no base offset; one extent an item, none for an item without
    // data. Every picture coded as the tile shares its data.
    std::string locations;
    // Own data is packed after the tile's. With dataAt 1000 and 300 bytes of tile, a first grid of
    // 12 bytes lies at 1300 and the next item's data at 1312.
    std::uint64_t derivedAt = dataAt + tileData.size();
    for (const HeicItem& item : items) {
      // Version 2 gives each item its construction method, 0 for data in the file.
      locations +=
          bigEndian(static_cast<std::uint64_t>(&item - items.data() + 1), idBytes) + bigEndian(0, 2 + 2 * wide);
      const std::string data = dataOf(item);
      // These items point to the same bytes. They have to leave `data` empty: derivedData would
      // take it in, but derivedAt does not move on for it.
      if (isCoded(item) && item.coded.empty()) {
        locations += bigEndian(1, 2) + bigEndian(dataAt, 4) + bigEndian(tileData.size(), 4);
      } else if (data.empty()) {
        locations += bigEndian(0, 2);
      } else {
        locations += bigEndian(1, 2) + bigEndian(derivedAt, 4) + bigEndian(data.size(), 4);
        derivedAt += data.size();
      }
    }
    return box("ftyp", "heic" + bigEndian(0, 4) + "mif1heic") +
           fullBox(
               "meta", 0, 0,
               fullBox("hdlr", 0, 0, bigEndian(0, 4) + "pict" + std::string(13, '\0')) +
                   fullBox("pitm", wide, 0, bigEndian(count, idBytes)) +
                   fullBox("iloc", 2 * wide, 0, bigEndian(0x4400, 2) + bigEndian(items.size(), idBytes) + locations) +
                   fullBox("iinf", wide, 0, entries) + fullBox("iref", wide, 0, references) +
                   box("iprp", box("ipco", ipco) + fullBox("ipma", wide, 1, associations)));
  };
  for (const HeicItem& item : items) derivedData += dataOf(item);
  // The data follows the boxes before it, whose size does not depend on where it lies.
  return head(head(0).size() + 8) + box("mdat", tileData + derivedData);
}

std::vector<HeicItem> heicTiles(int count, std::uint32_t width, std::uint32_t height) {
  return std::vector<HeicItem>(static_cast<std::size_t>(count), HeicItem{"hvc1", width, height, {}, {}, false});
}

// A version of 0, then flag 1 for canvas sides of 32 bits. Rows and columns are stored less one in
// a byte each, so 1 to 256 fit: 2 × 3 starts 00 01 01 02.
std::string gridData(int rows, int columns, std::uint32_t width, std::uint32_t height) {
  return bigEndian(0, 1) + bigEndian(1, 1) + bigEndian(rows - 1, 1) + bigEndian(columns - 1, 1) + bigEndian(width, 4) +
         bigEndian(height, 4);
}

std::string heicGrid(const std::string& tile, int rows, int columns, std::uint32_t canvasWidth,
                     std::uint32_t canvasHeight, std::uint32_t width, std::uint32_t height) {
  // The tile's own size property: its version and flags, then its width and height.
  const std::string tileSize = boxOf(tile, "ispe").substr(12);
  const auto field = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t index = at; index < at + 4; ++index)
      value = value << 8 | static_cast<std::uint8_t>(tileSize[index]);
    return value;
  };
  std::vector<HeicItem> items = heicTiles(rows * columns, field(0), field(4));
  // The tiles come first, so 2 × 3 of them have the IDs 1 to 6; the grid, added last, gets 7 and
  // so becomes the primary picture.
  std::vector<int> tileIDs(items.size());
  std::iota(tileIDs.begin(), tileIDs.end(), 1);
  items.push_back({"grid", width, height, gridData(rows, columns, canvasWidth, canvasHeight), tileIDs, false});
  return heicItems(tile, items);
}

}  // namespace quorvel::testing
