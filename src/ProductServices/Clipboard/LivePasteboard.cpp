/*
 * Fills Qt's clipboard in two ways: `write` sets finished bytes, while `copy` sets a PromisedShot
 * that asks its picture for PNG data when Qt requests it. `copyPicture` and `copyShotFile` end in
 * `write`. The shared state tracks the promise last set, so that `keepPromise` can tell whether it
 * is still there and replace it with plain bytes.
 */
#include "ProductServices/Clipboard/LivePasteboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>
#include <string_view>
#include <variant>

#include "ProductServices/Clipboard/ShotFilePng.h"
#include "ProductServices/ProductServicesModule.h"
#include "QuorvelCore/Concurrency/Clocks.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/Files/NativeFilePath.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

const QString pngType = QStringLiteral("image/png");

// The MIME type of a picture's type identifier.
std::optional<QString> mimeTypeOf(std::string_view typeIdentifier) {
  if (typeIdentifier == "public.png") return pngType;
  if (typeIdentifier == "public.jpeg") return QStringLiteral("image/jpeg");
  if (typeIdentifier == "public.heic") return QStringLiteral("image/heic");
  if (typeIdentifier == "com.compuserve.gif") return QStringLiteral("image/gif");
  return std::nullopt;
}

// Null without an application object; callers test for it before touching the clipboard.
QClipboard* clipboard() { return qGuiApp != nullptr ? QGuiApplication::clipboard() : nullptr; }

// The clipboard's entry for a new screenshot: PNG on request, from the picture's own cache of its
// encodings. Qt deletes it when the clipboard lets it go, which releases the picture. Qt asks for the
// data on the main thread.
class PromisedShot final : public QMimeData {
 public:
  explicit PromisedShot(std::shared_ptr<const ShotPicture> picture) : picture_(std::move(picture)) {}

  // Copies the encoded bytes into Qt's own array, so the result stays valid after the promise and
  // its picture are gone. Used both for a paste and by `keepPromise`.
  std::optional<QByteArray> png() const {
    const auto encoded = picture_->encoded(ScreenshotFormat::png);
    if (!encoded) return std::nullopt;
    return QByteArray(reinterpret_cast<const char*>(encoded->data()), static_cast<qsizetype>(encoded->size()));
  }

  QStringList formats() const override { return {pngType}; }
  bool hasFormat(const QString& type) const override { return type == pngType; }

 protected:
  QVariant retrieveData(const QString& type, QMetaType) const override {
    if (type != pngType) return {};
    const auto start = HostClock::now();
    const std::optional<QByteArray> bytes = png();
    // A failed encoding gives the pasting program an invalid variant, hence no data, and logs
    // nothing.
    if (!bytes) return {};
    const std::chrono::duration<double, std::milli> took = HostClock::now() - start;
    QuorvelCore::logger(ProductServicesModule::logCategory)
        ->info("screenshot pasted: {} bytes handed over in {:.1f} ms", bytes->size(), took.count());
    return *bytes;
  }

 private:
  const std::shared_ptr<const ShotPicture> picture_;
};

}  // namespace

struct LivePasteboard::State {
  // Null once Qt deleted it: the clipboard went to another owner.
  QPointer<PromisedShot> promise;
};

LivePasteboard::LivePasteboard() : state_(std::make_unique<State>()) {}

LivePasteboard::~LivePasteboard() = default;

bool LivePasteboard::copyPicture(const std::string& bytes, std::string_view typeIdentifier) {
  return write({PasteboardImage{std::vector<std::uint8_t>(bytes.begin(), bytes.end()), std::string(typeIdentifier)}});
}

bool LivePasteboard::write(const std::vector<PasteboardItem>& items) {
  QClipboard* board = clipboard();
  if (board == nullptr) return false;
  // Cleared before the items are looked at, so each `return false` below leaves an empty clipboard
  // instead of the previous entry.
  board->clear();
  // Forgotten even if this write fails, so a later `keepPromise` cannot bring the old screenshot
  // back.
  state_->promise = nullptr;
  // An empty list is a plain request to clear, and succeeds.
  if (items.empty()) return true;

  // Owned here until the whole entry is built; a refused item frees what was gathered so far.
  auto data = std::make_unique<QMimeData>();
  QByteArray uris;
  QByteArray copiedFiles = "copy";
  bool hasText = false;
  for (const PasteboardItem& item : items) {
    if (const auto* image = std::get_if<PasteboardImage>(&item)) {
      const auto type = mimeTypeOf(image->typeIdentifier);
      // A second picture of the same type would overwrite the first, as the entry holds one value
      // for each type. A PNG beside a JPEG is accepted.
      if (!type || data->hasFormat(*type)) return false;
      data->setData(*type, QByteArray(reinterpret_cast<const char*>(image->bytes.data()),
                                      static_cast<qsizetype>(image->bytes.size())));
    } else if (const auto* text = std::get_if<PasteboardText>(&item)) {
      if (hasText) return false;
      hasText = true;
      data->setText(QString::fromStdString(text->text));
    } else {
      const std::filesystem::path& file = std::get<PasteboardFile>(item).file;
      if (!file.is_absolute()) return false;
      const QByteArray uri = QByteArray::fromStdString(fileUrlOf(file));
      // The same files go out in two layouts. For URIs A and B, `uris` becomes A, CRLF, B, CRLF,
      // while `copiedFiles` becomes "copy", A and B parted by single newlines with none at the
      // end.
      uris += uri + "\r\n";
      copiedFiles += "\n" + uri;
    }
  }
  // `copiedFiles` is never empty because of its leading "copy", so `uris` is the one to test for
  // whether there were files.
  if (!uris.isEmpty()) {
    data->setData(QStringLiteral("text/uri-list"), uris);
    data->setData(QStringLiteral("x-special/gnome-copied-files"), copiedFiles);
  }
  // Qt takes ownership here, so the pointer must be released and not used afterwards.
  board->setMimeData(data.release());
  return board->ownsClipboard();
}

bool LivePasteboard::copy(std::shared_ptr<const ShotPicture> picture) {
  QClipboard* board = clipboard();
  if (board == nullptr || !picture) return false;
  board->clear();
  state_->promise = nullptr;
  auto* promise = new PromisedShot(std::move(picture));
  board->setMimeData(promise);
  if (!board->ownsClipboard()) return false;
  // Recorded only once the clipboard is known to be ours. The QPointer does not own the promise;
  // Qt does.
  state_->promise = promise;
  return true;
}

// Converts first and writes last: the clipboard is cleared inside `write`, which is not reached
// when the conversion gives nothing. The task captures its own copy of the path.
Task<bool> LivePasteboard::copyShotFile(std::filesystem::path file) {
  auto convert = [file] { return ShotFilePng::pngBytes(file); };
  std::optional<std::vector<std::uint8_t>> png =
      co_await runOn(globalExecutor(Priority::userInitiated), std::move(convert));
  if (!png) co_return false;
  co_return write({PasteboardImage{std::move(*png), "public.png"}});
}

void LivePasteboard::keepPromise() {
  QClipboard* board = clipboard();
  PromisedShot* promise = state_->promise;
  // The promise may be alive yet no longer be the current entry, so both ownership and identity
  // are checked; otherwise newer contents would be overwritten.
  if (board == nullptr || promise == nullptr || !board->ownsClipboard() || board->mimeData() != promise) return;
  const std::optional<QByteArray> png = promise->png();
  // When encoding fails, the promise stays in place.
  if (!png) return;
  auto* plain = new QMimeData;
  plain->setData(pngType, *png);
  // Replaces the promise, which Qt may delete at once; `png` is a copy of its own and can still be
  // logged below.
  board->setMimeData(plain);
  state_->promise = nullptr;
  QuorvelCore::logger(ProductServicesModule::logCategory)
      ->info("screenshot kept on the pasteboard at quit: {} bytes, taken {}", png->size(), board->ownsClipboard());
}

}  // namespace quorvel
