/*
 * Checks the life of a property listener: registration with the hardware, delivery of the changes
 * it asked for, and the end of both. An in-memory double holds the registrations and plays the
 * server through notify, while ListenerDeliveries collects what the handlers get. Deliveries may
 * come from another thread, so a test waits for the expected count before it compares, and the
 * number of registrations left on the double shows whether a listener cleaned up after itself. The
 * last test does the same for the stream form, where a coroutine takes the changes.
 */
#include "AudioHardware/PropertyListener.h"

#include <gtest/gtest.h>

#include "AudioHardware/AudioObject.h"
#include "AudioHardware/Doubles/InMemoryAudioHardware.h"
#include "ListenerDeliveries.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "Support/TaskEnd.h"

namespace quorvel {
namespace {

using Addresses = std::vector<AudioObjectPropertyAddress>;
using Call = InMemoryAudioHardware::Call;
using Deliveries = testing::ListenerDeliveries;

// Selectors that cannot be served are refused as a whole, with an error that names the reason.
TEST(PropertyListenerTest, RefusedSelectorsRegisterNothing) {
  InMemoryAudioHardware hardware;
  Deliveries deliveries;
  const auto none = PropertyListener::make(hardware, 1, {}, AudioObjects::globalScope, 0, deliveries.handler());
  EXPECT_EQ(none.error(), (AudioHardwareError{AudioStatusCode::illegalOperation,
                                              "registering a property listener on audio object 1 with no selectors"}));
  // The refused selector comes second, so the accepted one before it must not leave a registration
  // behind either.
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
  // The second of three registrations fails. By then the first is in place and has to be removed
  // again, or the server would go on calling for a listener the caller was not given.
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
  // Two selectors in one listener make two targets, each with its own deliveries.
  auto listener =
      PropertyListener::make(hardware, 1, {AudioProperty::processObjectList, AudioProperty::defaultOutputDevice},
                             AudioObjects::globalScope, 0, specific.handler());
  auto wildcard = PropertyListener::make(hardware, 1, {AudioProperty::nominalSampleRate}, AudioObjects::wildcard, 0,
                                         anyScope.handler());
  ASSERT_TRUE(listener && wildcard);
  // This concerns just the wildcard listener: its scope matches any scope, while the other did not
  // ask for this selector.
  hardware.notify(1, {AudioObject::propertyAddress(AudioProperty::nominalSampleRate, AudioObjects::outputScope, 0)});
  // One notification with three addresses. The middle one was asked for by nobody and must be
  // dropped, not passed on with its neighbours.
  hardware.notify(1, {AudioObject::propertyAddress(AudioProperty::processObjectList),
                      AudioObject::propertyAddress(AudioProperty::deviceIsAlive),
                      AudioObject::propertyAddress(AudioProperty::defaultOutputDevice)});
  ASSERT_TRUE(specific.waitFor(2)) << "the deliveries never came";
  // The single notification arrives as two deliveries of one address each, in the order the
  // selectors were given in.
  EXPECT_EQ(specific.received(),
            (std::vector<Addresses>{{AudioObject::propertyAddress(AudioProperty::processObjectList)},
                                    {AudioObject::propertyAddress(AudioProperty::defaultOutputDevice)}}));
  ASSERT_TRUE(anyScope.waitFor(1)) << "the delivery never came";
  // The handler gets the address that changed, with its real scope, and not the wildcard it
  // registered with.
  EXPECT_EQ(anyScope.received(), (std::vector<Addresses>{{AudioObject::propertyAddress(
                                     AudioProperty::nominalSampleRate, AudioObjects::outputScope, 0)}}));

  (*listener)->cancel();
  (*listener)->cancel();
  // Cancelling twice is allowed, and the second call must not take away the registration of the
  // other listener, which is the one left here.
  EXPECT_EQ(hardware.listenerCount(), 1U);
  // The change for the cancelled listener goes out first and the wildcard's last. Waiting for the
  // last one gives a wrong delivery of the first time to show up before the counts are compared.
  hardware.notify(1, {AudioObject::propertyAddress(AudioProperty::processObjectList)});
  hardware.notify(1, {AudioObject::propertyAddress(AudioProperty::nominalSampleRate, AudioObjects::inputScope, 0)});
  ASSERT_TRUE(anyScope.waitFor(2)) << "the delivery never came";
  EXPECT_EQ(anyScope.count(), 2U);
  EXPECT_EQ(specific.count(), 2U);
}

TEST(PropertyListenerTest, ARegistrationTheServerKeepsStaysInert) {
  InMemoryAudioHardware hardware;
  Deliveries deliveries;
  // Removal will fail, so the registration outlives its listener on the server's side.
  hardware.fail(Call::removeListener, 1, AudioProperty::processObjectList, AudioStatusCode::notRunning);
  auto listener = PropertyListener::make(hardware, 1, {AudioProperty::processObjectList}, AudioObjects::globalScope, 0,
                                         deliveries.handler());
  ASSERT_TRUE(listener);
  // Gives up the listener itself, without a call to cancel. The count below stays at 1 because the
  // removal was refused.
  listener->reset();
  EXPECT_EQ(hardware.listenerCount(), 1U);
  hardware.notify(1, {AudioObject::propertyAddress(AudioProperty::processObjectList)});
  // The server still calls the kept registration; only the live listener hears of the change.
  Deliveries later;
  auto next = PropertyListener::make(hardware, 1, {AudioProperty::processObjectList}, AudioObjects::globalScope, 0,
                                     later.handler());
  // Both registrations are called now, the kept one and the new one. A count of exactly 1 shows
  // that the change is not delivered twice, and the first handler stays silent through both
  // notifications.
  hardware.notify(1, {AudioObject::propertyAddress(AudioProperty::processObjectList)});
  ASSERT_TRUE(later.waitFor(1)) << "the delivery never came";
  EXPECT_EQ(later.count(), 1U);
  EXPECT_EQ(deliveries.count(), 0U);
}

// Takes the stream by value, so that the coroutine owns it for as long as it waits. An empty
// optional marks the end; until then each item counts as one delivery.
Task<std::size_t> countUntilTheEnd(PropertyListener::Events events) {
  std::size_t count = 0;
  for (;;) {
    std::optional<Addresses> next = co_await events.next();
    if (!next) co_return count;
    ++count;
  }
}

// The two halves of a stream end each other: without its listener the consumer must not wait for
// ever, and without its stream the listener must not stay registered.
TEST(PropertyListenerTest, AStreamEndsWithItsListenerAndItsListenerWithTheStream) {
  InMemoryAudioHardware hardware;
  SerialExecutor consumer("consumer");
  {
    auto streaming =
        PropertyListener::stream(hardware, 1, {AudioProperty::processObjectList}, AudioObjects::globalScope, 0);
    ASSERT_TRUE(streaming);
    // The events can be moved but are handed on from inside the lambda, which is why it is
    // mutable.
    auto counting = spawn(
        consumer, [events = std::move(streaming->events)]() mutable { return countUntilTheEnd(std::move(events)); });
    hardware.notify(1, {AudioObject::propertyAddress(AudioProperty::processObjectList)});
    streaming->listener.reset();
    // The listener goes right after the notification, so the change may or may not have reached
    // the stream by then. Both 0 and 1 are right; what counts is that the consumer ends.
    EXPECT_LE(testing::endedWith(counting, "the stream's consumer"), 1U);
    EXPECT_EQ(hardware.listenerCount(), 0U);
  }
  {
    auto streaming =
        PropertyListener::stream(hardware, 1, {AudioProperty::processObjectList}, AudioObjects::globalScope, 0);
    ASSERT_TRUE(streaming);
    // The registration has to be there first, or the zero after the drop would prove nothing.
    EXPECT_EQ(hardware.listenerCount(), 1U);
    { PropertyListener::Events dropped = std::move(streaming->events); }
    // The listener half is still held in streaming at this point, so it is the end of the stream
    // alone that took the registration away.
    EXPECT_EQ(hardware.listenerCount(), 0U);
  }
}

}  // namespace
}  // namespace quorvel
