#pragma once
// Dragging library files out of the window: file URLs on the drag, copied by other applications and
// refused by our own drop targets, which recognise the private marker type.
#include <filesystem>
#include <functional>
#include <vector>

#include <QImage>
#include <QRectF>

class QWidget;

namespace quorvel {

inline constexpr char libraryDragMarkerType[] = "application/x-quorvel-library-drag";

// Starts a drag of the files from `source`, showing the picture (when there is one) in `frame`.
using LibraryDragStarter = std::function<void(QWidget& source, const std::vector<std::filesystem::path>& files,
                                              const QImage& picture, const QRectF& frame)>;

// The picture fitted into the bounds and centred on them; the bounds without a usable picture.
QRectF libraryDragFrame(const QImage& picture, const QRectF& bounds);

// The live drag through Qt.
void startLibraryFileDrag(QWidget& source, const std::vector<std::filesystem::path>& files, const QImage& picture,
                          const QRectF& frame);

}  // namespace quorvel
