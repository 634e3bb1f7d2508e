/*
 * Prepares a file drag and runs it until it ends. startLibraryFileDrag does this through Qt, while
 * startLayerFileDrag only takes the picture from the layer's parent and leaves the drag to the
 * starter it is given. libraryDragFrame is the geometry alone.
 */
#include "ProductUI/Widgets/Library/LibraryFileDrag.h"

#include <QByteArray>
#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

#include "QuorvelCore/Files/NativeFilePath.h"

namespace quorvel {

QRectF libraryDragFrame(const QImage& picture, const QRectF& bounds) {
  if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0 || bounds.width() <= 0 ||
      bounds.height() <= 0) {
    return bounds;
  }
  // The smaller ratio makes both sides fit: a 400 x 200 picture in bounds of 100 x 100 takes 0.25,
  // not 0.5, and is shown 100 x 50 with 25 free above and below. A picture smaller than the bounds
  // is enlarged.
  const double scale = std::min(bounds.width() / picture.width(), bounds.height() / picture.height());
  const QSizeF shown(picture.width() * scale, picture.height() * scale);
  return QRectF(bounds.center().x() - shown.width() / 2, bounds.center().y() - shown.height() / 2, shown.width(),
                shown.height());
}

Qt::DropAction startLayerFileDrag(QWidget& layer, const std::filesystem::path& file,
                                  const LibraryDragStarter& starter) {
  QWidget* handle = layer.parentWidget();
  // The layer is transparent, so its parent is grabbed, at the layer's geometry, which is in the
  // parent's coordinates. Without a parent the drag goes on with a null picture.
  const QImage picture = handle != nullptr ? handle->grab(layer.geometry()).toImage() : QImage();
  return starter(layer, std::vector<std::filesystem::path>{file}, picture, QRectF(layer.rect()));
}

Qt::DropAction startLibraryFileDrag(QWidget& source, const std::vector<std::filesystem::path>& files,
                                    const QImage& picture, const QRectF& frame) {
  auto* data = new QMimeData;
  QList<QUrl> urls;
  // Made from the paths' bytes: a QString would turn a name that is not UTF-8 into one that does not exist.
  for (const std::filesystem::path& file : files) {
    urls.push_back(QUrl::fromEncoded(QByteArray::fromStdString(fileUrlOf(file))));
  }
  data->setUrls(urls);
  data->setData(QString::fromLatin1(libraryDragMarkerType), QByteArray());
  auto* drag = new QDrag(&source);
  drag->setMimeData(data);
  if (!picture.isNull()) {
    drag->setPixmap(
        QPixmap::fromImage(picture.scaled(frame.size().toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  }
  // Copy is the one action offered, so a target is not invited to move the file away. Events run
  // during the call and may destroy `source`, so nothing may use it afterwards.
  return drag->exec(Qt::CopyAction, Qt::CopyAction);
}

}  // namespace quorvel
