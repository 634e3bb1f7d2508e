/*
 * Translates the capture options to a flat map of settings and back. Writing covers every key;
 * reading starts from default options and replaces a field only when its value is present, of the
 * expected type and recognised. The two directions must agree on key and value type, or a saved
 * choice silently returns as its default. The timer and auto-hide enums are stored as their
 * numeric values, so changing an enumerator's number orphans what was saved under the old one.
 */
#include "CaptureBar/Settings/CaptureOptions.h"

namespace quorvel {
namespace {

template <class T>
std::optional<T> storedAs(const CaptureOptions::Stored& stored, std::string_view key) {
  const auto found = stored.find(key);
  if (found == stored.end()) return std::nullopt;
  // The type must match exactly, with no conversion: an integer 1 under a Boolean key counts as
  // missing.
  if (const T* value = std::get_if<T>(&found->second)) return *value;
  return std::nullopt;
}

}  // namespace

int seconds(SelfTimer timer) { return static_cast<int>(timer); }

SelfTimer next(SelfTimer timer) {
  switch (timer) {
    case SelfTimer::off:
      return SelfTimer::fiveSeconds;
    case SelfTimer::fiveSeconds:
      return SelfTimer::tenSeconds;
    case SelfTimer::tenSeconds:
      return SelfTimer::off;
  }
  return SelfTimer::off;
}

std::optional<SelfTimer> selfTimerFromSeconds(std::int64_t seconds) {
  // A plain cast would accept any number, so the known values are compared one by one: 5 gives
  // fiveSeconds, 7 gives nothing. A new enumerator must be added to this list, or its stored value
  // will not be read back.
  for (SelfTimer timer : {SelfTimer::off, SelfTimer::fiveSeconds, SelfTimer::tenSeconds}) {
    if (static_cast<std::int64_t>(timer) == seconds) return timer;
  }
  return std::nullopt;
}

int seconds(PreviewAutoHide autoHide) { return static_cast<int>(autoHide); }

std::optional<PreviewAutoHide> previewAutoHideFromSeconds(std::int64_t seconds) {
  for (PreviewAutoHide autoHide : {PreviewAutoHide::never, PreviewAutoHide::fiveSeconds, PreviewAutoHide::tenSeconds,
                                   PreviewAutoHide::thirtySeconds}) {
    if (static_cast<std::int64_t>(autoHide) == seconds) return autoHide;
  }
  return std::nullopt;
}

CaptureOptions::Stored CaptureOptions::stored() const {
  Stored values;
  values.emplace(Key::format, std::string(toString(format)));
  values.emplace(Key::includesWindowShadow, includesWindowShadow);
  values.emplace(Key::selfTimer, std::int64_t{seconds(selfTimer)});
  // Stored as a Boolean, so any value other than all is written as false and read back as the
  // default.
  values.emplace(Key::systemSound, systemSound == RecordingIntent::SystemSound::all);
  values.emplace(Key::microphone, microphone);
  values.emplace(Key::entry, entry.storedName());
  values.emplace(Key::previewAutoHide, std::int64_t{seconds(previewAutoHide)});
  return values;
}

CaptureOptions CaptureOptions::fromStored(const Stored& stored) {
  CaptureOptions options;
  if (const auto text = storedAs<std::string>(stored, Key::format)) {
    options.format = screenshotFormatFromString(*text).value_or(options.format);
  }
  // The fallback repeats the field's initialiser in the struct; the two must change together.
  options.includesWindowShadow = storedAs<bool>(stored, Key::includesWindowShadow).value_or(true);
  if (const auto count = storedAs<std::int64_t>(stored, Key::selfTimer)) {
    // An unknown count such as 7 leaves the default, off, in place.
    options.selfTimer = selfTimerFromSeconds(*count).value_or(options.selfTimer);
  }
  if (storedAs<bool>(stored, Key::systemSound).value_or(false)) options.systemSound = RecordingIntent::SystemSound::all;
  options.microphone = storedAs<bool>(stored, Key::microphone).value_or(false);
  if (const auto name = storedAs<std::string>(stored, Key::entry)) {
    options.entry = CaptureEntry::fromStoredName(*name).value_or(options.entry);
  }
  if (const auto count = storedAs<std::int64_t>(stored, Key::previewAutoHide)) {
    options.previewAutoHide = previewAutoHideFromSeconds(*count).value_or(options.previewAutoHide);
  }
  return options;
}

}  // namespace quorvel
