#include "AudioHardware/PropertyListener.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "AudioHardware/AudioObject.h"
#include "AudioHardware/Doubles/InMemoryAudioHardware.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Concurrency/RunTask.h"

namespace quorvel {
namespace {

using Addresses = std::vector<AudioObjectPropertyAddress>;
using Call = InMemoryAudioHardware::Call;
// What a listener's handler received, waited for with a bound.
class Deliveries {
 public:
  PropertyListener::Handler handler() {
    return [this](Addresses addresses) {
      std::lock_guard lock(mutex_);
      received_.push_back(std::move(addresses));
      changed_.notify_all();
    };
  }
  std::vector<Addresses> waitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, patience, [&] { return received_.size() >= count; });
    return received_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Addresses> received_;
};

TEST(PropertyListenerTest, RefusedSelectorsRegisterNothing) {
  InMemoryAudioHardware hardware;
  Deliveries deliveries;
  const auto none = PropertyListener::make(hardware, 1, {}, AudioObjects::globalScope, 0, deliveries.handler());
  EXPECT_EQ(none.error(), (AudioHardwareError{AudioStatusCode::illegalOperation,
                                              "registering a property listener on audio object 1 with no selectors"}));
  const auto overload =
      PropertyListener::make(hardware, 7, {AudioProperty::deviceIsAlive, AudioProperty::processorOverload},
                             AudioObjects::globalScope, 0, deliveries.handler());
  EXPECT_EQ(overload.error().operation,
            "registering a property listener for 'over' on audio object 7, which the sound server would call "
            "synchronously from its real-time thread");
  EXPECT_EQ(hardware.listenerCount(), 0U);
}

TEST(PropertyListenerTest, AFailedRegistrationTakesBackTheEarlierOnes) {
  InMemoryAudioHardware hardware;
  Deliveries deliveries;
  hardware.fail(Call::addListener, 7, AudioProperty::nominalSampleRate, AudioStatusCode::badObject);
  const auto made = PropertyListener::make(
      hardware, 7, {AudioProperty::deviceIsAlive, AudioProperty::nominalSampleRate, AudioProperty::bufferFrameSize},
      AudioObjects::outputScope, 0, deliveries.handler());
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error(),
            (AudioHardwareError{AudioStatusCode::badObject,
                                "adding a listener for property 'nsrt' (output scope) of audio object 7"}));
  EXPECT_EQ(hardware.listenerCount(), 0U);
}

TEST(PropertyListenerTest, EachTargetGetsOnlyTheAddressesItServes) {
  InMemoryAudioHardware hardware;
  Deliveries specific;
  Deliveries anyScope;
  auto listener =
      PropertyListener::make(hardware, 1, {AudioProperty::processObjectList, AudioProperty::defaultOutputDevice},
                             AudioObjects::globalScope, 0, specific.handler());
  auto wildcard = PropertyListener::make(hardware, 1, {AudioProperty::nominalSampleRate}, AudioObjects::wildcard, 0,
                                         anyScope.handler());
  ASSERT_TRUE(listener && wildcard);
  hardware.notify(1, {AudioObject::propertyAddress(AudioProperty::nominalSampleRate, AudioObjects::outputScope, 0)});
  hardware.notify(1, {AudioObject::propertyAddress(AudioProperty::processObjectList),
                      AudioObject::propertyAddress(AudioProperty::deviceIsAlive),
                      AudioObject::propertyAddress(AudioProperty::defaultOutputDevice)});
  EXPECT_EQ(specific.waitFor(2),
            (std::vector<Addresses>{{AudioObject::propertyAddress(AudioProperty::processObjectList)},
                                    {AudioObject::propertyAddress(AudioProperty::defaultOutputDevice)}}));
  EXPECT_EQ(anyScope.waitFor(1), (std::vector<Addresses>{{AudioObject::propertyAddress(
                                     AudioProperty::nominalSampleRate, AudioObjects::outputScope, 0)}}));

  (*listener)->cancel();
  (*listener)->cancel();
  EXPECT_EQ(hardware.listenerCount(), 1U);
  hardware.notify(1, {AudioObject::propertyAddress(AudioProperty::processObjectList)});
  hardware.notify(1, {AudioObject::propertyAddress(AudioProperty::nominalSampleRate, AudioObjects::inputScope, 0)});
  EXPECT_EQ(anyScope.waitFor(2).size(), 2U);
  EXPECT_EQ(specific.waitFor(2).size(), 2U);
}

TEST(PropertyListenerTest, ARegistrationTheServerKeepsStaysInert) {
  InMemoryAudioHardware hardware;
  Deliveries deliveries;
  hardware.fail(Call::removeListener, 1, AudioProperty::processObjectList, AudioStatusCode::notRunning);
  auto listener = PropertyListener::make(hardware, 1, {AudioProperty::processObjectList}, AudioObjects::globalScope, 0,
                                         deliveries.handler());
  ASSERT_TRUE(listener);
  listener->reset();
  EXPECT_EQ(hardware.listenerCount(), 1U);
  hardware.notify(1, {AudioObject::propertyAddress(AudioProperty::processObjectList)});
  // The server still calls the kept registration; only the live listener hears of the change.
  Deliveries later;
  auto next = PropertyListener::make(hardware, 1, {AudioProperty::processObjectList}, AudioObjects::globalScope, 0,
                                     later.handler());
  hardware.notify(1, {AudioObject::propertyAddress(AudioProperty::processObjectList)});
  EXPECT_EQ(later.waitFor(1).size(), 1U);
  EXPECT_EQ(deliveries.waitFor(0).size(), 0U);
}

Task<std::size_t> countUntilTheEnd(PropertyListener::Events events) {
  std::size_t count = 0;
  for (;;) {
    std::optional<Addresses> next = co_await events.next();
    if (!next) co_return count;
    ++count;
  }
}

TEST(PropertyListenerTest, AStreamEndsWithItsListenerAndItsListenerWithTheStream) {
  InMemoryAudioHardware hardware;
  SerialExecutor consumer("consumer");
  {
    auto streaming =
        PropertyListener::stream(hardware, 1, {AudioProperty::processObjectList}, AudioObjects::globalScope, 0);
    ASSERT_TRUE(streaming);
    auto counting = spawn(
        consumer, [events = std::move(streaming->events)]() mutable { return countUntilTheEnd(std::move(events)); });
    hardware.notify(1, {AudioObject::propertyAddress(AudioProperty::processObjectList)});
    streaming->listener.reset();
    EXPECT_LE(blockingWait(counting, patience), std::optional<std::size_t>(1));
    EXPECT_EQ(hardware.listenerCount(), 0U);
  }
  {
    auto streaming =
        PropertyListener::stream(hardware, 1, {AudioProperty::processObjectList}, AudioObjects::globalScope, 0);
    ASSERT_TRUE(streaming);
    EXPECT_EQ(hardware.listenerCount(), 1U);
    { PropertyListener::Events dropped = std::move(streaming->events); }
    EXPECT_EQ(hardware.listenerCount(), 0U);
  }
}

}  // namespace
}  // namespace quorvel
