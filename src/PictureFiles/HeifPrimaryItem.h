#pragma once
// The primary picture of a HEIF file as its boxes declare it, read before any decoder sees the file:
// every picture libheif builds on the way to it. A derived picture (a grid of tiles, an overlay, an
// identity that shows another picture as it is) is made from the pictures its "dimg" references name, a
// picture with transparency is decoded with its alpha picture, and libheif builds each of them at its own
// size, whatever the size property of the primary item says: a grid's and an overlay's canvas come from
// their own fields, a tile's size from its own property, and a coded picture's frame from the size its
// HEVC parameter sets or AV1 sequence header give.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace quorvel::HeifPrimaryItem {

struct Canvas {
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// How the HEVC pictures of the file are coded, the most demanding over every configuration and every
// sequence parameter set: chroma_format_idc (0 monochrome, 1 4:2:0, 2 4:2:2, 3 4:4:4) and the bit depth.
struct Sampling {
  int chromaFormat = 3;
  int bitDepth = 16;
};

enum class Kind { coded, grid, overlay, identity };

using ItemID = std::uint32_t;

struct Picture {
  Kind kind = Kind::coded;
  // A coded picture's size, each side the largest of what its size property and every sequence
  // parameter set or AV1 sequence header of its configurations and data give; a grid's or an overlay's
  // canvas; nothing for an identity, which is the picture of its source.
  Canvas size;
  // The size the picture comes out at before any rotation or crop: a coded picture's frame less its
  // conformance window (the largest over its parameter sets), a grid's or an overlay's canvas; nothing
  // for an identity.
  Canvas shown;
  // Rotated or cropped: libheif makes the transformed picture beside the one it comes from.
  bool copied = false;
  // An alpha picture, by its auxiliary type.
  bool alpha = false;
  // What a derived picture is made from, in the order of its references.
  std::vector<ItemID> sources;
  // The auxiliary pictures ("auxl" references to this one, its alpha among them), which libheif
  // decodes after this one while holding it.
  std::vector<ItemID> auxiliaries;
};

// The primary picture and every picture it is made from, each read once however often it is named.
struct PictureGraph {
  ItemID primary = 0;
  std::map<ItemID, Picture> pictures;
  // Nothing where a picture is coded otherwise than in HEVC.
  std::optional<Sampling> sampling;
};

// Nothing when the boxes are malformed, an item or its data cannot be found, a picture is of a type
// libheif does not build, the references form a cycle, the pictures reach deeper or number more than
// any camera writes, or an alpha picture comes out at another size than its picture: libheif would
// refuse that one only after decoding both.
std::optional<PictureGraph> read(std::span<const std::uint8_t> bytes);

}  // namespace quorvel::HeifPrimaryItem
