/*
 * Hands folder and part to the script as one request and wraps the scripted lines with the part
 * that was asked, so equal lines still come back under different parts.
 */
#include "Understanding/Doubles/FakeSeriesTextReader.h"

namespace quorvel {

const std::vector<ShownText>& FakeSeriesTextReader::sample() {
  static const std::vector<ShownText> lines{{"Notes for the week", 0, 30}, {"Water the plants", 31, 90}};
  return lines;
}

std::vector<std::int64_t> FakeSeriesTextReader::parts() const {
  std::vector<std::int64_t> parts;
  for (const Request& request : script_.requests()) parts.push_back(request.part);
  return parts;
}

Task<Expected<SeriesShownText, UnderstandingError>> FakeSeriesTextReader::readSeriesText(std::filesystem::path inFolder,
                                                                                         std::int64_t part) {
  auto lines = script_.answer({std::move(inFolder), part});
  // The script has recorded the request by now, so parts() also lists the parts whose read failed
  // or was cancelled.
  if (!lines) co_return unexpected(lines.error());
  co_return SeriesShownText{part, std::move(*lines)};
}

}  // namespace quorvel
