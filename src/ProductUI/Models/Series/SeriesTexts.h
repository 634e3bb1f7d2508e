#pragma once
// The texts of a series of screenshots: its status item, its controls and its notice card (table
// "Series").
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "CaptureBar/Series/SeriesInterval.h"
#include "ProductUI/Models/Series/SeriesIndicator.h"
#include "ProductUI/Models/Series/SeriesNotice.h"
#include "ProductUI/Models/Texts/LocalizedText.h"

namespace quorvel::L10n::Series {

// Indicator and controls.
LocalizedText indicatorTitle(const SeriesIndicator& indicator);
LocalizedText indicatorLabel(const SeriesIndicator& indicator);
LocalizedText indicatorHelp();
LocalizedText controlsTitle();
LocalizedText interval(SeriesInterval interval);
LocalizedText kept(std::int64_t screenshots);
LocalizedText unchanged(std::int64_t frames);
// The size of the kept pictures as a file size in the current locale.
LocalizedText saved(std::int64_t bytes);
// The time of day, in the current locale and the computer's time zone, by which the series stops.
LocalizedText endsBy(std::chrono::system_clock::time_point time);
LocalizedText later();
LocalizedText finishing();
LocalizedText stop();
LocalizedText stopHelp();

// Notices.
LocalizedText heading(SeriesNotice::Heading heading);
LocalizedText sentence(const SeriesNotice& notice, std::string_view productName);
// Only the reminder carries a note.
std::optional<LocalizedText> note(const SeriesNotice& notice);
LocalizedText action(SeriesNotice::Action action);

}  // namespace quorvel::L10n::Series
