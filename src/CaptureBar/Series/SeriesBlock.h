#pragma once
// Why the capture bar refuses a series interval during one presentation: a recording or a series was
// already running when the bar opened. Choosing an interval then shows a notice instead.
namespace quorvel {

enum class SeriesBlock { recording, series };

}  // namespace quorvel
