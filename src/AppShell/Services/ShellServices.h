#pragma once
// The composition root of the running application: the live services and the joins between its
// features, each made on the main thread the first time it is needed and kept until the process ends.
// get…() makes the object when it is missing; peek…() only looks, for readers that must not bring an
// object into being (the quit steps). The windows are assembled over it, each in its own file.
#include <chrono>
#include <functional>
#include <memory>

#include "ProductUI/Models/Settings/LaunchReason.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Product/ProductIdentity.h"
#include "QuorvelCore/Settings/SettingsStorage.h"

namespace quorvel {

class ProductJoins;
class X11Connection;
struct LiveServices;

struct ShellStart {
  ProductIdentity identity;
  std::shared_ptr<X11Connection> connection;
  double pixelScale = 1;
  // The application's one settings store.
  std::shared_ptr<SettingsStorage> storage;
  Executor* main = nullptr;
  // Runs the library hand-in's queue and the launch's sweep.
  Executor* pool = nullptr;
  // Hidden files older than this are leftovers of an earlier run.
  std::chrono::system_clock::time_point launchedAt;
  // Asked when the quit sequence is done; ends the main loop.
  std::function<void()> endLoop;
  // A run the desktop started at login opens no window.
  LaunchReason reason = LaunchReason::person;
};

class ShellServices {
 public:
  explicit ShellServices(ShellStart start);
  ~ShellServices();
  ShellServices(const ShellServices&) = delete;
  ShellServices& operator=(const ShellServices&) = delete;

  const ShellStart& start() const { return start_; }
  Executor& main() const { return *start_.main; }

  LiveServices& getLiveServices();
  LiveServices* peekLiveServices() const { return liveServices_.get(); }
  ProductJoins& getProductJoins();
  ProductJoins* peekProductJoins() const { return productJoins_.get(); }

 private:
  ShellStart start_;
  std::unique_ptr<LiveServices> liveServices_;
  std::unique_ptr<ProductJoins> productJoins_;
};

}  // namespace quorvel
