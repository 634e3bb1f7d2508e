#pragma once
// Why a flattened picture could not be produced or written.
#include "Markup/Pictures/MarkupPictureError.h"
#include "Markup/Pictures/MarkupPictureFormat.h"
#include "Markup/Pictures/MarkupRenderError.h"
#include "Markup/Store/MarkupStoreError.h"

namespace quorvel {

struct MarkupExportError {
  enum class Kind {
    picture,   // opening the picture failed with `pictureError`
    render,    // drawing failed with `renderError`
    encoding,  // the encoder gave nothing for `format`
    file,      // writing failed with `storeError`
  };
  Kind kind = Kind::picture;
  MarkupPictureError pictureError = MarkupPictureError::missing;
  MarkupRenderError renderError = MarkupRenderError::noCanvas;
  MarkupPictureFormat format = MarkupPictureFormat::png;
  MarkupStoreError storeError;

  static MarkupExportError picture(MarkupPictureError error) { return {Kind::picture, error, {}, {}, {}}; }
  static MarkupExportError render(MarkupRenderError error) {
    return {Kind::render, {}, error, MarkupPictureFormat::png, {}};
  }
  static MarkupExportError encoding(MarkupPictureFormat format) {
    return {Kind::encoding, {}, MarkupRenderError::noCanvas, format, {}};
  }
  static MarkupExportError file(MarkupStoreError error) {
    return {Kind::file, {}, MarkupRenderError::noCanvas, MarkupPictureFormat::png, error};
  }

  bool operator==(const MarkupExportError&) const = default;
};

}  // namespace quorvel
