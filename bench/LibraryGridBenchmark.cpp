// The library grid at 100,000 items: a relayout of its rows (against the same at 1,000), painting a
// 1280 × 800 view with every thumbnail held (against the same view over 1,000 items: the view's cost
// must not grow with the library), a thumbnail cache hit (against a plain hash-map find), and the
// search results taking an answer of 50 found items (against an answer of one).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <memory>
#include <unordered_map>

#include "ProductUI/Models/Library/LibraryGridLayout.h"
#include "ProductUI/Models/Search/LibrarySearchModel.h"
#include "ProductUI/Thumbnails/Doubles/LibraryThumbnailCacheSample.h"
#include "ProductUI/Widgets/Library/LibraryGridView.h"
#include "ProductUI/Widgets/Library/LibrarySearchResultsView.h"
#include "ProductUI/Widgets/Library/LibraryWindowSamples.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {
namespace {

// The item indexes are cut into half-open runs of `perDay`, the last one shortened by `std::min`
// when the items do not divide evenly; 100,000 items at 40 a day make 2,500 sections, 1,000 make
// 25. The size is read before the new section is added, so section n lies n days after the clock's
// epoch. `perDay` must be above zero, or `begin` would never advance.
std::vector<LibrarySection> daysOf(std::size_t items, std::size_t perDay) {
  std::vector<LibrarySection> sections;
  for (std::size_t begin = 0; begin < items; begin += perDay) {
    sections.push_back({std::chrono::system_clock::time_point(std::chrono::hours(24 * sections.size())),
                        LibraryDayTitle::today(), begin, std::min(items, begin + perDay)});
  }
  return sections;
}

template <std::size_t Items>
void relayout(benchmark::State& state) {
  const std::vector<LibrarySection> sections = daysOf(Items, 40);
  for (auto _ : state) {
    // A new layout is built in each pass, so the constructor's work over all sections is what is
    // timed; the sections themselves are made once, before the loop.
    LibraryGridLayout layout(sections, 1280, {20, 16});
    benchmark::DoNotOptimize(layout.contentHeight());
  }
}
BENCHMARK(relayout<100'000>)->Name("grid relayout 100k")->Unit(benchmark::kMillisecond);
BENCHMARK(relayout<1'000>)->Name("grid relayout 100k/reference")->Unit(benchmark::kMillisecond);

// The view near the end of the library, every thumbnail there already in the cache.
template <std::uint32_t Items>
void paintView(benchmark::State& state) {
  ManualExecutor main;
  const std::vector<LibraryItem> items = samples::sampleItems(Items, 40);
  auto model = samples::sampleWindowModel(main, items);
  // Only the last 200 items get thumbnails in the cache, as the grid is scrolled to its end.
  // `Items` must therefore be at least 200, which the smaller run of 1,000 meets.
  const std::vector<LibraryItem> tail(items.end() - 200, items.end());
  LibraryGridView grid(main, model, libraryThumbnailCacheSample(tail), true);
  grid.resize(1280, 800);
  grid.show();
  grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
  // Work queued on the manual executor by building, showing and scrolling the grid runs here, so
  // that it does not fall into the timed loop.
  main.runUntilIdle();
  // The image takes the viewport's own size, as scroll bars or a frame can leave less than 1280 ×
  // 800, and it is reused so that no pass pays for allocating it.
  QImage target(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    grid.viewport()->render(&target);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(paintView<100'000>)->Name("grid paint 1280x800")->Unit(benchmark::kMillisecond);
BENCHMARK(paintView<1'000>)->Name("grid paint 1280x800/reference")->Unit(benchmark::kMillisecond);

void cacheHit(benchmark::State& state) {
  const std::vector<LibraryItem> items = samples::sampleItems(512);
  auto cache = libraryThumbnailCacheSample(items);
  std::size_t index = 0;
  for (auto _ : state) {
    // The index walks through the 512 items and wraps round, so that successive look-ups ask for
    // different entries; `hashMapFind` walks in the same way.
    benchmark::DoNotOptimize(cache->cached(items[index++ % items.size()], 400));
  }
}
BENCHMARK(cacheHit)->Name("thumbnail cached hit");

void hashMapFind(benchmark::State& state) {
  const std::vector<LibraryItem> items = samples::sampleItems(512);
  std::unordered_map<Uuid, QImage> held;
  for (const LibraryItem& item : items) held.emplace(item.id, QImage(4, 3, QImage::Format_Grayscale8));
  std::size_t index = 0;
  for (auto _ : state) {
    // The find cannot miss, as the map was filled from the same items, so the result is used
    // without a check against `end()`. Only the look-up counts: the image is neither copied nor
    // read, which is why a 4 × 3 one will do.
    const auto found = held.find(items[index++ % items.size()].id);
    benchmark::DoNotOptimize(found->second);
  }
}
BENCHMARK(hashMapFind)->Name("thumbnail cached hit/reference");

// A search model answered with `groups` found items, each with two rows.
class AnsweringSearcher final : public LibrarySearching {
 public:
  explicit AnsweringSearcher(std::vector<SearchHit> hits) : hits_(std::move(hits)) {}
  // Query, filter and number are ignored and the stored hits are copied into each answer, so every
  // search yields the same result, however often it is asked.
  Task<Expected<std::vector<SearchHit>, LibraryIndexError>> search(std::string, LibraryFilter, std::int64_t) override {
    co_return hits_;
  }

 private:
  std::vector<SearchHit> hits_;
};

// One pass covers the whole way from a new query through the search and the model's update to the
// painted view. `Groups` sets the number of items, and each gives two hits: 50 groups make 100
// hits, one group makes two.
template <std::uint32_t Groups>
void resultsUpdate(benchmark::State& state) {
  ManualExecutor main;
  const std::vector<LibraryItem> items = samples::sampleItems(Groups);
  std::vector<SearchHit> hits;
  for (const LibraryItem& item : items) {
    hits.push_back({item, SearchSource::shotText, {{"invoice", std::nullopt, std::nullopt, {{0.1, 0.1, 0.2, 0.05}}}}});
    hits.push_back({item, SearchSource::shown, {{"total", 12.0, 14.0, {}}}});
  }
  auto search = LibrarySearchModel::make(main, std::make_shared<AnsweringSearcher>(hits), nullptr, 50);
  LibrarySearchResultsView results(main, search, libraryThumbnailCacheSample(items), Calendar{"UTC"}, 16,
                                   [](const LibrarySearchRow&) {});
  results.resize(1000, 700);
  results.show();
  QImage target(results.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  bool even = false;
  for (auto _ : state) {
    // The text alternates, starting with "total", so that each pass sets a query different from
    // the one before it; the searcher answers both alike.
    search->setQuery(even ? "invoice" : "total");
    even = !even;
    // The queued search and the updates that follow it run here, before the painting, so that the
    // view is drawn after the answer has been taken in.
    main.runUntilIdle();
    results.viewport()->render(&target);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(resultsUpdate<50>)->Name("search results 50 groups")->Unit(benchmark::kMillisecond);
BENCHMARK(resultsUpdate<1>)->Name("search results 50 groups/reference")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel
