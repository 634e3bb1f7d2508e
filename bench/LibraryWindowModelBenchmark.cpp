// The library window's lists over an in-memory library of 100,000 items spread over three years.
// Loading is measured against copying the items into a list and a map by identifier, which any window
// must do; taking in a change against one stable sort of the whole list, which a window that re-sorted
// on every change would pay.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ProductUI/Models/Doubles/FakeLibraryBrowser.h"
#include "ProductUI/Models/Library/LibraryListOrder.h"
#include "ProductUI/Models/Library/LibraryWindowModel.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {
namespace {

constexpr std::size_t itemCount = 100'000;
const auto start = std::chrono::sys_days(std::chrono::year(2024) / 1 / 1);
const std::chrono::system_clock::time_point now = std::chrono::sys_days(std::chrono::year(2027) / 1 / 1);

Uuid idOf(std::size_t number) {
  Uuid::Bytes bytes{};
  for (std::size_t index = 0; index < 8; ++index) bytes[15 - index] = static_cast<std::uint8_t>(number >> (8 * index));
  return Uuid(bytes);
}

// About one capture every 16 minutes over three years, kinds mixed as a library holds them.
const std::vector<LibraryItem>& items() {
  static const std::vector<LibraryItem> made = [] {
    std::vector<LibraryItem> list(itemCount);
    for (std::size_t index = 0; index < list.size(); ++index) {
      list[index].id = idOf(index + 1);
      list[index].kind = static_cast<LibraryItemKind>(index % 4);
      list[index].fileURL = "/home/person/Pictures/Screenshot " + std::to_string(index) + ".png";
      list[index].createdAt = start + std::chrono::seconds(946 * index);
      if (index % 10 == 0) list[index].appName = "Text Editor";
    }
    return list;
  }();
  return made;
}

std::shared_ptr<LibraryWindowModel> makeModel(ManualExecutor& main, std::shared_ptr<FakeLibraryBrowser> browser) {
  LibraryWindowModel::Services services;
  services.browser = std::move(browser);
  return LibraryWindowModel::make(main, services, nullptr, nullptr, Calendar{"Europe/Berlin"}, [] { return now; });
}

void load(benchmark::State& state) {
  ManualExecutor main;
  const auto browser = std::make_shared<FakeLibraryBrowser>(items());
  // The in-memory library sorts its items once; a live store keeps them in order.
  benchmark::DoNotOptimize(browser->storedItems().size());
  for (auto _ : state) {
    const auto model = makeModel(main, browser);
    spawn(main, model->load());
    main.runUntilIdle();
    benchmark::DoNotOptimize(model->totalCount().get());
  }
}
// Five runs each, so that the first run's fresh memory pages weigh on neither side alone.
BENCHMARK(load)->Name("library load")->Iterations(5)->Unit(benchmark::kMillisecond);

void copyIntoListAndMap(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<LibraryItem> list(items().begin(), items().end());
    std::unordered_map<Uuid, LibraryItem> byID;
    byID.reserve(list.size());
    for (const auto& item : list) byID.emplace(item.id, item);
    benchmark::DoNotOptimize(byID.size());
  }
}
BENCHMARK(copyIntoListAndMap)->Name("library load/reference")->Iterations(5)->Unit(benchmark::kMillisecond);

// Each run changes `count` items spread over the list, alternately moving them a second later and back.
void apply(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  ManualExecutor main;
  const auto browser = std::make_shared<FakeLibraryBrowser>(items());
  const auto model = makeModel(main, browser);
  spawn(main, model->load());
  main.runUntilIdle();
  std::vector<std::size_t> picked;
  LibraryChanges changes;
  for (std::size_t index = 0; index < count; ++index) {
    picked.push_back(index * (itemCount / count));
    changes.updated.push_back(items()[picked.back()].id);
  }
  int turn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++turn;
    for (const std::size_t index : picked) {
      LibraryItem changed = items()[index];
      changed.createdAt += std::chrono::seconds(turn % 2);
      browser->put(changed);
    }
    state.ResumeTiming();
    spawn(main, model->apply(changes));
    main.runUntilIdle();
  }
  state.counters["requests"] =
      static_cast<double>(browser->itemRequestCount()) / static_cast<double>(state.iterations());
}
BENCHMARK(apply)->Name("library apply")->Arg(1)->Arg(8)->Arg(9)->Arg(500)->Arg(501)->Unit(benchmark::kMillisecond);

void stableSortOfTheList(benchmark::State& state) {
  std::vector<SharedLibraryItem> shared;
  for (const auto& item : items()) shared.push_back(std::make_shared<const LibraryItem>(item));
  std::reverse(shared.begin(), shared.end());
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<SharedLibraryItem> list = shared;
    state.ResumeTiming();
    std::stable_sort(list.begin(), list.end(), [](const SharedLibraryItem& a, const SharedLibraryItem& b) {
      return LibraryListOrder::comesBefore(*a, *b);
    });
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(stableSortOfTheList)->Name("library apply/1/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(stableSortOfTheList)->Name("library apply/8/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(stableSortOfTheList)->Name("library apply/9/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(stableSortOfTheList)->Name("library apply/500/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(stableSortOfTheList)->Name("library apply/501/reference")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel
