#pragma once
// The zoom the person asked for: a fixed factor (canvas points per point of the picture's own size),
// or as large as the viewport holds, never above the picture's own size.
namespace quorvel {

struct MarkupZoom {
  enum class Kind { scale, fit };
  Kind kind = Kind::fit;
  // Only for `scale`.
  double factor = 1;

  static MarkupZoom scale(double factor) { return {Kind::scale, factor}; }
  static MarkupZoom fit() { return {Kind::fit, 1}; }

  bool isFit() const { return kind == Kind::fit; }
  // Two fits are equal whatever factor they carry.
  bool operator==(const MarkupZoom& other) const {
    return kind == other.kind && (kind == Kind::fit || factor == other.factor);
  }
};

}  // namespace quorvel
