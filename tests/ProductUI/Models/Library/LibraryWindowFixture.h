#pragma once
// A library window model on a manual main executor over the in-memory browser, whose list requests a
// test can hold.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../LibrarySamples.h"
#include "QuorvelCore/Concurrency/HeldCalls.h"
#include "ProductUI/Models/Doubles/FakeLibraryBrowser.h"
#include "ProductUI/Models/Doubles/FakeLibraryFiles.h"
#include "ProductUI/Models/Doubles/FakeLibraryHandOut.h"
#include "ProductUI/Models/Doubles/FakeLibraryTrash.h"
#include "ProductUI/Models/Library/LibraryWindowModel.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {

// Passes every call to the in-memory browser, list requests through a gate.
class HeldListBrowser final : public LibraryBrowsing {
 public:
  explicit HeldListBrowser(std::shared_ptr<FakeLibraryBrowser> inner) : inner(std::move(inner)) {}

  Task<Expected<std::vector<LibraryItem>, LibraryIndexError>> items(std::int64_t limit) override {
    co_await gate.pass();
    co_return co_await inner->items(limit);
  }
  Task<std::optional<LibraryItem>> item(Uuid id) override { return inner->item(id); }
  Task<AsyncStream<LibraryChanges>> changes() override { return inner->changes(); }
  Task<void> lookAgain() override { return inner->lookAgain(); }

  std::shared_ptr<FakeLibraryBrowser> inner;
  HeldCalls gate;
};

class LibraryWindowFixture : public ::testing::Test {
 protected:
  // Items newest first, one a minute: the first is the newest.
  static std::vector<LibraryItem> minutes(std::size_t count, std::uint16_t firstNumber = 1,
                                          LibraryItemKind kind = LibraryItemKind::screenshot) {
    std::vector<LibraryItem> items;
    for (std::size_t index = 0; index < count; ++index) {
      items.push_back(samples::item(static_cast<std::uint16_t>(firstNumber + index), kind,
                                    now - 60 * static_cast<std::int64_t>(index + 1)));
    }
    return items;
  }

  // A model made again leaves no task waiting on the doubles of the one before.
  void make(const std::vector<LibraryItem>& items, std::shared_ptr<LibrarySearchModel> search = nullptr) {
    endDoubles();
    library = std::make_shared<FakeLibraryBrowser>(items);
    browser = std::make_shared<HeldListBrowser>(library);
    LibraryWindowModel::Services services{browser,
                                          files,
                                          files,
                                          trash,
                                          withOptionalServices ? files : nullptr,
                                          withOptionalServices ? files : nullptr,
                                          withOptionalServices ? handOut : nullptr};
    model = LibraryWindowModel::make(
        main, services, std::move(search), [] { return std::optional<std::string>(); }, Calendar{"UTC"},
        [] { return samples::at(now); });
  }

  void TearDown() override { endDoubles(); }

  // Held list requests go on and the change streams end, so that no task waits on the doubles.
  void endDoubles() {
    if (browser) browser->gate.releaseAll();
    if (library) library->finish();
    main.runUntilIdle();
  }

  void startAndSettle() {
    model->start();
    main.runUntilIdle();
  }

  std::vector<Uuid> allIDs() const {
    std::vector<Uuid> ids;
    for (const auto& item : model->all()) ids.push_back(item->id);
    return ids;
  }
  std::vector<Uuid> visibleIDs() const {
    std::vector<Uuid> ids;
    for (const auto& item : model->visible()) ids.push_back(item->id);
    return ids;
  }

  static constexpr std::int64_t now = 1'710'504'000;
  ManualExecutor main;
  std::shared_ptr<FakeLibraryBrowser> library;
  std::shared_ptr<HeldListBrowser> browser;
  std::shared_ptr<FakeLibraryFiles> files = std::make_shared<FakeLibraryFiles>();
  std::shared_ptr<FakeLibraryTrash> trash = std::make_shared<FakeLibraryTrash>();
  std::shared_ptr<FakeLibraryHandOut> handOut = std::make_shared<FakeLibraryHandOut>();
  bool withOptionalServices = true;
  std::shared_ptr<LibraryWindowModel> model;
};

}  // namespace quorvel
