#pragma once
// Dragging library files and shots out of our windows: file URLs on the drag, copied by other
// applications and refused by our own drop targets, which recognise the private marker type.
#include <filesystem>
#include <functional>
#include <vector>

#include <QImage>
#include <QRectF>

class QWidget;

namespace quorvel {

inline constexpr char libraryDragMarkerType[] = "application/x-quorvel-library-drag";

// Drags the files from `source`, showing the picture (when there is one) in `frame`, until they are
// dropped (the action the target took) or the drag is given up (Qt::IgnoreAction). `source` may be gone
// when it returns.
using LibraryDragStarter = std::function<Qt::DropAction(
    QWidget& source, const std::vector<std::filesystem::path>& files, const QImage& picture, const QRectF& frame)>;

// The picture fitted into the bounds and centred on them; the bounds without a usable picture.
QRectF libraryDragFrame(const QImage& picture, const QRectF& bounds);

// Drags the file from a transparent layer over a drag handle, showing the handle as drawn beneath it.
Qt::DropAction startLayerFileDrag(QWidget& layer, const std::filesystem::path& file, const LibraryDragStarter& starter);

// The live drag through Qt.
Qt::DropAction startLibraryFileDrag(QWidget& source, const std::vector<std::filesystem::path>& files,
                                    const QImage& picture, const QRectF& frame);

}  // namespace quorvel
