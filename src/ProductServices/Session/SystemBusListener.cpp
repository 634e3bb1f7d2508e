/*
 * Opens system bus connections, checks who sent a signal, and serves one connection on its own
 * thread. serve lets sd-bus dispatch until nothing is pending, then sleeps in poll on the bus and
 * on an eventfd. The destructor writes to that eventfd, which wakes the poll, and joins the
 * thread. Match callbacks run on the serving thread, so whatever they call there holds up the
 * signals behind them.
 */
#include "ProductServices/Session/SystemBusListener.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>

#include "ProductServices/ProductServicesModule.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

// sd-bus gives an absolute CLOCK_MONOTONIC deadline in microseconds.
int systemBusPollTimeout(std::uint64_t deadline) {
  if (deadline == UINT64_MAX) return -1;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const std::uint64_t nowMicroseconds =
      static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000;
  if (deadline <= nowMicroseconds) return 0;
  // Rounded up so that poll does not wake just short of the deadline and spin: 1500 microseconds
  // left give 2 ms. The cap of one minute keeps the value within int and costs only another turn
  // of the loop.
  return static_cast<int>(std::min<std::uint64_t>((deadline - nowMicroseconds + 999) / 1000, 60'000));
}

}  // namespace

SystemBusOpening openSystemBus(std::uint64_t callTimeoutMicroseconds) {
  sd_bus* raw = nullptr;
  const int opened = sd_bus_open_system(&raw);
  SdBus bus(raw);
  if (opened < 0) return {nullptr, opened};
  sd_bus_set_method_call_timeout(bus.get(), callTimeoutMicroseconds);
  return {std::move(bus), 0};
}

bool sentByOwnerOf(sd_bus_message* message, const char* name) {
  // The sender is a unique connection name such as ":1.42", so the well-known name has to be
  // resolved to its owner before the two can be compared. That takes a blocking call to the bus
  // daemon.
  const char* sender = sd_bus_message_get_sender(message);
  if (sender == nullptr) return false;
  SdBusError error;
  sd_bus_message* raw = nullptr;
  if (sd_bus_call_method(sd_bus_message_get_bus(message), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus", "GetNameOwner", error.get(), &raw, "s", name) < 0)
    return false;
  const SdBusMessage reply(raw);
  const char* owner = nullptr;
  return sd_bus_message_read(reply.get(), "s", &owner) >= 0 && owner != nullptr && std::string_view(owner) == sender;
}

std::unique_ptr<SystemBusListener> SystemBusListener::start(SdBus bus, const char* threadName, std::string followed) {
  FileDescriptor stop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!stop.isOpen()) {
    QuorvelCore::logger(ProductServicesModule::logCategory)->error("{} are not followed: code {}", followed, errno);
    return nullptr;
  }
  auto listener = std::make_unique<SystemBusListener>(std::move(bus), std::move(stop), std::move(followed));
  listener->thread_ = std::thread([raw = listener.get(), name = std::string(threadName)] {
    // Linux takes at most 15 characters here; a longer name is refused and the thread keeps its
    // old one.
    pthread_setname_np(pthread_self(), name.c_str());
    raw->serve();
  });
  return listener;
}

SystemBusListener::SystemBusListener(SdBus bus, FileDescriptor stop, std::string followed)
    : bus_(std::move(bus)), stop_(std::move(stop)), followed_(std::move(followed)) {}

SystemBusListener::~SystemBusListener() {
  const std::uint64_t one = 1;
  // Nothing reads the counter back, so the eventfd stays readable and the stop is seen even if the
  // thread was not in poll at this moment.
  [[maybe_unused]] const ssize_t written = ::write(stop_.get(), &one, sizeof one);
  if (thread_.joinable()) thread_.join();
}

void SystemBusListener::serve() {
  while (true) {
    int result = sd_bus_process(bus_.get(), nullptr);
    if (result > 0) continue;
    if (result >= 0) {
      std::uint64_t deadline = UINT64_MAX;
      sd_bus_get_timeout(bus_.get(), &deadline);
      // The events and the deadline are asked for on each turn, since processing can change both.
      std::array<pollfd, 2> descriptors{
          {{stop_.get(), POLLIN, 0},
           {sd_bus_get_fd(bus_.get()), static_cast<short>(sd_bus_get_events(bus_.get())), 0}}};
      result = ::poll(descriptors.data(), descriptors.size(), systemBusPollTimeout(deadline));
      if (descriptors[0].revents != 0) return;
      if (result >= 0 || errno == EINTR) continue;
      result = -errno;
    }
    // Reached when sd-bus or poll fails: the thread ends, while the object stays valid until its
    // owner lets it go.
    QuorvelCore::logger(ProductServicesModule::logCategory)
        ->error("{} are no longer followed: code {}", followed_, -result);
    return;
  }
}

}  // namespace quorvel
