/*
 * Checks how typed reads of audio objects are built on raw property bytes and how failures are
 * worded, with an in-memory double standing in for the sound server. A test puts values, texts or
 * arrays on an object number and property address, or makes one kind of call fail, and then reads
 * them back through AudioObject, AudioDeviceInfo, AudioProcessInfo or AudioSystem. What a test
 * leaves unset matters as much as what it sets, since an absent property has to come back either
 * as an error or as a harmless default. Each test has a double of its own, so nothing carries over
 * between them, but inside a test later steps build on the values set earlier.
 */
#include "AudioHardware/AudioObject.h"

#include <gtest/gtest.h>

#include <limits>

#include "AudioHardware/AudioDeviceInfo.h"
#include "AudioHardware/AudioProcessInfo.h"
#include "AudioHardware/AudioSystem.h"
#include "AudioHardware/Doubles/InMemoryAudioHardware.h"

namespace quorvel {
namespace {

using Call = InMemoryAudioHardware::Call;
TEST(AudioHardwareErrorTest, DescribesTheOperationAndTheStatus) {
  // The operation is stored as a lower-case phrase, so that it can stand inside a longer text; the
  // description capitalises it when it opens the sentence.
  const AudioHardwareError unknown{AudioStatusCode::unknownProperty, "reading property 'nsrt' of audio object 73"};
  EXPECT_EQ(unknown.errorDescription(),
            "Reading property 'nsrt' of audio object 73 failed: the audio object has no such property (sound server "
            "error 'who?').");
  // A status whose four bytes are not printable characters is shown as a signed number instead of
  // a quoted code.
  EXPECT_EQ(AudioHardwareError({-50, "x"}).errorDescription(), "X failed with sound server error -50.");
  // With no operation given there is nothing to capitalise, so a general subject takes its place.
  EXPECT_TRUE(AudioHardwareError({-50, ""}).errorDescription().starts_with("A sound server call failed"));
  // The bytes are read from the highest down: 0x21 '!', 0x73 's', 0x69 'i', 0x7A 'z'. The next
  // value has the bytes 1 to 4, which are control characters, so it falls back to decimal.
  EXPECT_EQ(AudioHardwareError({0x2173697A, ""}).fourCharCode(), "!siz");
  EXPECT_EQ(AudioHardwareError({0x01020304, ""}).fourCharCode(), "16909060");
}

TEST(AudioHardwareErrorTest, FourCharacterCodesAndAddressTexts) {
  EXPECT_EQ(fourCharCode("nsrt"), 0x6E737274U);
  EXPECT_EQ(fourCharCodeString(0x6E737274), "nsrt");
  // A code needs exactly four characters: three or five give no value rather than a padded or cut
  // one.
  EXPECT_EQ(fourCharCode("nsr"), std::nullopt);
  EXPECT_EQ(fourCharCode("nsrtx"), std::nullopt);
  // Each character has to fit in one byte. U+0100 is one too large, while U+00E9 below fits as
  // 0xE9; it is characters that are counted, as both texts take five bytes in UTF-8.
  EXPECT_EQ(fourCharCode("ns\u0100t"), std::nullopt);
  EXPECT_EQ(fourCharCode("n\u00e9rt"), 0x6EE97274U);

  // The global scope and element 0 are the plain case and are left out of the text, so just what
  // differs from them is named.
  EXPECT_EQ(addressText(AudioObject::propertyAddress(AudioProperty::streams, AudioObjects::outputScope, 0)),
            "'stm#' (output scope)");
  EXPECT_EQ(addressText(AudioObject::propertyAddress(AudioProperty::streams, AudioObjects::wildcard,
                                                     AudioObjects::wildcardElement)),
            "'stm#' (any scope) (any element)");
  EXPECT_EQ(addressText(AudioObject::propertyAddress(AudioProperty::streams, AudioObjects::globalScope, 2)),
            "'stm#' (element 2)");
  // A selector or scope without a printable code is written in decimal: 0x01020304 is 16909060.
  EXPECT_EQ(addressText(AudioObject::propertyAddress(0x01020304, 0x01020305, 0)), "16909060 (scope 16909061)");
}

TEST(AudioObjectTest, ValuesOfTheWrongSizeAreRefused) {
  InMemoryAudioHardware hardware;
  hardware.setValue(73, AudioObject::propertyAddress(AudioProperty::nominalSampleRate), 48000.0);
  const AudioObject device(hardware, 73);
  EXPECT_EQ(device.propertyValue<double>(AudioProperty::nominalSampleRate), 48000.0);
  // The stored double takes 8 bytes and a UInt32 takes 4, so the read is refused instead of
  // returning half of the value.
  const auto wrong = device.propertyValue<std::uint32_t>(AudioProperty::nominalSampleRate);
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error(), (AudioHardwareError{AudioStatusCode::badPropertySize,
                                               "reading property 'nsrt' of audio object 73 as a 4-byte UInt32 (the "
                                               "property holds 8 bytes)"}));
  // The size is asked for before the value, so a failure there is reported as reading the size,
  // and the caller can tell the two steps apart.
  hardware.fail(Call::size, 73, AudioProperty::nominalSampleRate, AudioStatusCode::badObject);
  EXPECT_EQ(device.propertyValue<double>(AudioProperty::nominalSampleRate).error().operation,
            "reading the size of property 'nsrt' of audio object 73");
  // The failure set above is tied to one selector; this property was simply not set, which gives
  // its own status.
  EXPECT_EQ(device.propertyValue<double>(AudioProperty::bufferFrameSize).error().status,
            AudioStatusCode::unknownProperty);
}

TEST(AudioDeviceInfoTest, ReadsADeviceAndItsStreams) {
  InMemoryAudioHardware hardware;
  // The UID is there but holds no text, and the name is not set at all; both end as empty strings
  // in the result instead of failing the read.
  hardware.setText(5, AudioObject::propertyAddress(AudioProperty::deviceUID), std::nullopt);
  hardware.setValue(5, AudioObject::propertyAddress(AudioProperty::nominalSampleRate), 44100.0);
  hardware.setValue(5, AudioObject::propertyAddress(AudioProperty::bufferFrameSize), std::uint32_t{512});
  // Fractional limits are narrowed to whole frames inside the range: 15.5 goes up to 16 and 4096.9
  // down to 4096.
  hardware.setValue(5, AudioObject::propertyAddress(AudioProperty::bufferFrameSizeRange),
                    AudioValueRange{15.5, 4096.9});
  hardware.setValue(5, AudioObject::propertyAddress(AudioProperty::deviceIsAlive), std::uint32_t{1});
  hardware.setArray(5, AudioObject::propertyAddress(AudioProperty::streams, AudioObjects::outputScope),
                    std::vector<AudioObjectID>{9});
  const auto info = AudioDeviceInfo::read(hardware, 5);
  ASSERT_TRUE(info) << info.error().errorDescription();
  EXPECT_EQ(*info, (AudioDeviceInfo{5, "", "", 44100, 512, std::pair(16U, 4096U), true, false, true}));
  // No stream list was set for the input scope, which counts as zero streams and not as an error.
  EXPECT_EQ(AudioDeviceInfo::streamCount(hardware, 5, AudioObjects::inputScope), 0);
  EXPECT_EQ(AudioDeviceInfo::streamCount(hardware, 5, AudioObjects::outputScope), 1);

  // Ranges that give no usable pair of 32-bit frame counts: a negative minimum, an endless
  // maximum, 5e9 above the largest 32-bit number 4294967295, limits in the wrong order, and 10.2
  // to 10.8, which has no whole number in it (11 up to 10 after rounding).
  for (const AudioValueRange range :
       {AudioValueRange{-1, 5}, AudioValueRange{1, std::numeric_limits<double>::infinity()}, AudioValueRange{1, 5e9},
        AudioValueRange{6, 5}, AudioValueRange{10.2, 10.8}}) {
    EXPECT_EQ(AudioDeviceInfo::frameSizeRange(range), std::nullopt) << range.minimum << " " << range.maximum;
  }

  // The layout is a count followed by that many entries. The entries start at the header size,
  // which is why they are not simply copied in behind the count.
  std::vector<std::byte> layout(streamConfigurationHeaderSize + 2 * sizeof(AudioStreamBufferEntry));
  const std::uint32_t count = 2;
  const AudioStreamBufferEntry entries[] = {{2, 4096, 0}, {1, 2048, 0}};
  std::memcpy(layout.data(), &count, sizeof count);
  std::memcpy(layout.data() + streamConfigurationHeaderSize, entries, sizeof entries);
  hardware.setBytes(5, AudioObject::propertyAddress(AudioProperty::streamConfiguration, AudioObjects::inputScope),
                    layout);
  // The first number of each entry is what comes back, in the order of the entries.
  EXPECT_EQ(AudioDeviceInfo::streamConfiguration(hardware, 5, AudioObjects::inputScope),
            (std::vector<std::uint32_t>{2, 1}));
  // Sixteen zero bytes carry a count of zero, so the answer is an empty list and not a failure.
  hardware.setBytes(5, AudioObject::propertyAddress(AudioProperty::streamConfiguration, AudioObjects::inputScope),
                    std::vector<std::byte>(16));
  EXPECT_EQ(AudioDeviceInfo::streamConfiguration(hardware, 5, AudioObjects::inputScope), std::vector<std::uint32_t>{});
}

TEST(AudioProcessInfoTest, AProcessThatVanishesIsLeftOutAndOtherFailuresEndTheList) {
  InMemoryAudioHardware hardware;
  hardware.setArray(AudioObjects::systemObject, AudioObject::propertyAddress(AudioProperty::processObjectList),
                    std::vector<AudioObjectID>{40, 41, 42});
  // Object 41 is in the list but gets no properties, like a process that ended between the listing
  // and the reading of it.
  for (AudioObjectID id : {40U, 42U}) {
    hardware.setValue(id, AudioObject::propertyAddress(AudioProperty::processPID), static_cast<std::int32_t>(id * 10));
    hardware.setText(id, AudioObject::propertyAddress(AudioProperty::processBundleID),
                     id == 40 ? "org.example.player" : "");
    for (std::uint32_t selector : {AudioProperty::processIsRunning, AudioProperty::processIsRunningInput,
                                   AudioProperty::processIsRunningOutput}) {
      hardware.setValue(id, AudioObject::propertyAddress(selector), std::uint32_t{id == 40 ? 1U : 0U});
    }
  }
  const auto processes = AudioProcessInfo::readAll(hardware);
  ASSERT_TRUE(processes) << processes.error().errorDescription();
  // 41 is skipped and the order of the others kept. The empty bundle ID of 42 becomes no value, so
  // callers need not test for an empty string.
  EXPECT_EQ(*processes, (std::vector<AudioProcessInfo>{{40, 400, "org.example.player", true, true, true},
                                                       {42, 420, std::nullopt, false, false, false}}));

  // Object 40 can still be read, yet the whole list fails: a refusal is not taken for a process
  // that went away, as that would hide it from the caller.
  hardware.fail(Call::size, 42, AudioProperty::processPID, AudioStatusCode::permission);
  EXPECT_EQ(AudioProcessInfo::readAll(hardware).error().status, AudioStatusCode::permission);

  // The PID travels as the qualifier of the property. 400 has an answer of its own, and the plain
  // value 0 set next serves the other PIDs.
  hardware.setQualifiedValue(AudioObjects::systemObject,
                             AudioObject::propertyAddress(AudioProperty::translatePIDToProcessObject),
                             std::int32_t{400}, AudioObjectID{40});
  hardware.setValue(AudioObjects::systemObject,
                    AudioObject::propertyAddress(AudioProperty::translatePIDToProcessObject), AudioObjectID{0});
  EXPECT_EQ(*AudioSystem::processObject(hardware, 400), std::optional<AudioObjectID>(40));
  // Object 0 stands for no such process, so the call succeeds with an empty optional; an unknown
  // PID is not an error.
  EXPECT_EQ(*AudioSystem::processObject(hardware, 999), std::optional<AudioObjectID>());
}

}  // namespace
}  // namespace quorvel
