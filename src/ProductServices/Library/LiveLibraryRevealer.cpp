/*
 * Turns the paths into file URIs on the calling thread, then makes one blocking bus call from a
 * utility pool thread. Only a negative result goes on to the main executor, where the folder is
 * opened and, failing that, `failed` runs. The queued work holds copies of all it needs except the
 * executor, which it holds by reference: the revealer may be gone by then, the executor may not.
 */
#include "ProductServices/Library/LiveLibraryRevealer.h"

#include <systemd/sd-bus.h>

#include <QByteArray>
#include <QDesktopServices>
#include <QUrl>
#include <memory>
#include <string>
#include <utility>

#include "ProductServices/ProductServicesModule.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/Desktop/SdBus.h"
#include "QuorvelCore/Files/NativeFilePath.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

// A file manager started on demand may take a while to answer.
constexpr std::uint64_t revealCallTimeoutMicroseconds = 10'000'000;

// 0, or the negative errno of what failed.
int showItems(const std::vector<std::string>& uris) {
  sd_bus* rawBus = nullptr;
  const int opened = sd_bus_open_user(&rawBus);
  // Wrapped before the result is checked, so that the returns below need no cleanup of their own.
  const SdBus bus(rawBus);
  if (opened < 0) return opened;
  sd_bus_message* rawCall = nullptr;
  int result =
      sd_bus_message_new_method_call(bus.get(), &rawCall, "org.freedesktop.FileManager1",
                                     "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1", "ShowItems");
  const SdBusMessage call(rawCall);
  if (result < 0) return result;
  // From here on a negative result makes the later steps skip themselves, so the first error is
  // the one returned.
  result = sd_bus_message_open_container(call.get(), SD_BUS_TYPE_ARRAY, "s");
  for (const std::string& uri : uris) {
    if (result >= 0) result = sd_bus_message_append_basic(call.get(), SD_BUS_TYPE_STRING, uri.c_str());
  }
  if (result >= 0) result = sd_bus_message_close_container(call.get());
  // ShowItems takes two arguments, the URI array and then a startup identifier string, so the
  // message's signature is "ass".
  if (result >= 0) result = sd_bus_message_append(call.get(), "s", "");
  if (result < 0) return result;
  SdBusError error;
  result = sd_bus_call(bus.get(), call.get(), revealCallTimeoutMicroseconds, error.get(), nullptr);
  // A successful sd-bus call may give a positive number; it becomes 0, as the caller compares with
  // 0.
  return result < 0 ? result : 0;
}

}  // namespace

LiveLibraryRevealer::LiveLibraryRevealer(Executor& main, FolderOpening openFolder)
    : main_(main), openFolder_(std::move(openFolder)) {}

bool LiveLibraryRevealer::openWithDesktop(const std::filesystem::path& folder) {
  // Made from the path's bytes: a QString would turn a name that is not UTF-8 into another one.
  return QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray::fromStdString(fileUrlOf(folder))));
}

void LiveLibraryRevealer::revealInFileViewer(const std::vector<std::filesystem::path>& files,
                                             std::function<void()> failed) {
  // Nothing to show is no failure, so `failed` stays uncalled; the return also keeps
  // `files.front()` below valid.
  if (files.empty()) return;
  std::vector<std::string> uris;
  for (const std::filesystem::path& file : files) uris.push_back(fileUrlOf(file));
  // The captures are made during this call, while `files` is still there to refer to; the lambda
  // must not capture `files` itself by reference.
  globalExecutor(Priority::utility)
      .enqueue([uris = std::move(uris), folder = files.front().parent_path(), &main = main_, openFolder = openFolder_,
                failed = std::move(failed)]() mutable {
        const int result = showItems(uris);
        if (result == 0) return;
        QuorvelCore::logger(ProductServicesModule::logCategory)
            ->info("no file manager answered, so the folder is opened instead: code {}", -result);
        // Back to the main executor, because opening through Qt's desktop services belongs on the
        // main thread; `failed` is therefore called there too, and may be an empty function.
        main.enqueue([openFolder = std::move(openFolder), folder = std::move(folder), failed = std::move(failed)] {
          if (openFolder(folder)) return;
          QuorvelCore::logger(ProductServicesModule::logCategory)
              ->error("the folder could not be opened either, so nothing shows the files");
          if (failed) failed();
        });
      });
}

}  // namespace quorvel
