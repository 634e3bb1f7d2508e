/*
 * Builds numbered library items and a ready window model over them. Identifiers, times and kinds
 * follow from an item's number alone, so two calls with the same arguments give equal items and a
 * test can know what a given index holds. The model takes the items as a preset and a fixed clock,
 * so nothing has to be loaded first.
 */
#pragma once
// Library window models filled with sample items for the library widgets' tests, in UTC.
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "ProductUI/Models/Library/LibraryWindowModel.h"
#include "QuorvelCore/Concurrency/Executor.h"

namespace quorvel::samples {

// 2024-03-15 12:00 UTC.
inline constexpr std::int64_t sampleNoon = 1'710'504'000;

// Bytes 12 to 14 hold the number's low 24 bits, so numbers below 16,777,216 never share an
// identifier. The other bytes wrap at 256: number 7 gives 7 * 37 = 259, stored as 3.
inline Uuid numberedID(std::uint32_t number) {
  Uuid::Bytes bytes{};
  bytes[0] = static_cast<std::uint8_t>(number * 37);
  bytes[5] = static_cast<std::uint8_t>(number * 11 + 3);
  bytes[10] = static_cast<std::uint8_t>(number * 5 + 1);
  bytes[12] = static_cast<std::uint8_t>(number >> 16);
  bytes[13] = static_cast<std::uint8_t>(number >> 8);
  bytes[14] = static_cast<std::uint8_t>(number);
  bytes[15] = static_cast<std::uint8_t>(number * 3 + 2);
  return Uuid(bytes);
}

// `count` items, newest first, `perDay` a day, the kinds taking turns: screenshots, a recording of
// 3,725 s, a GIF, a series of 12.
inline std::vector<LibraryItem> sampleItems(std::uint32_t count, std::uint32_t perDay = 7) {
  std::vector<LibraryItem> items;
  items.reserve(count);
  for (std::uint32_t number = 0; number < count; ++number) {
    LibraryItem item;
    item.id = numberedID(number);
    item.fileURL = "/library/Screenshot " + std::to_string(number) + ".png";
    // Number 8 at 7 a day is one day and one step back: 14 March, 11:50. `perDay` must not be 0,
    // and above 144 a day's last items would no longer be newer than the next day's first.
    item.createdAt = std::chrono::system_clock::time_point(std::chrono::seconds(
        sampleNoon - static_cast<std::int64_t>(number / perDay) * 86400 - (number % perDay) * 600));
    item.sizeBytes = 1000 + number;
    item.pixelWidth = 1600;
    item.pixelHeight = 1000;
    // Remainders 0 and 2 give screenshots, so of the first five items two are screenshots and the
    // others one of each kind.
    switch (number % 5) {
      case 1:
        item.kind = LibraryItemKind::recording;
        item.durationSeconds = 3725;
        break;
      case 3:
        item.kind = LibraryItemKind::gif;
        break;
      case 4:
        item.kind = LibraryItemKind::series;
        item.series = SeriesFacts{};
        item.series->screenshots = 12;
        break;
      default:
        item.kind = LibraryItemKind::screenshot;
    }
    items.push_back(std::move(item));
  }
  return items;
}

inline std::shared_ptr<LibraryWindowModel> sampleWindowModel(Executor& main, std::vector<LibraryItem> items,
                                                             LibraryWindowModel::Services services = {},
                                                             std::shared_ptr<LibrarySearchModel> search = nullptr) {
  auto model = LibraryWindowModel::make(
      main, std::move(services), std::move(search), [] { return std::optional<std::string>("Ctrl+Shift+5"); },
      Calendar{"UTC"}, [] { return std::chrono::system_clock::time_point(std::chrono::seconds(sampleNoon + 3600)); });
  // The model's clock stands an hour after the newest item, so that item is never in the future.
  model->preset(std::move(items), LibraryWindowModel::Phase::ready);
  return model;
}

}  // namespace quorvel::samples
