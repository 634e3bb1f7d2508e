#pragma once
// A markup window model on doubles: sample pictures read behind a gate the test can close, the
// in-memory store, the real flattener and exporter writing into in-memory files, a clipboard, a save
// question the test answers, a sharer, and a manual main executor.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Markup/Doubles/FakeMarkupFiles.h"
#include "Markup/Doubles/FakeMarkupPasteboard.h"
#include "Markup/Doubles/FakeMarkupPictures.h"
#include "Markup/Doubles/FakeMarkupSharer.h"
#include "Markup/Doubles/InMemoryMarkupStore.h"
#include "MarkupGuiApplication.h"
#include "Markup/Window/MarkupWindowModel.h"
#include "BlockingGate.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {

// Sample pictures of one size, failing where told; reads wait while
// the gate is closed.
class GatedMarkupPictures final : public MarkupPictureReading {
 public:
  Expected<MarkupOriginal, MarkupPictureError> picture(const std::filesystem::path& file) const override {
    gate_.pass();
    std::lock_guard lock(mutex_);
    const auto failure = failures_.find(file);
    if (failure != failures_.end()) return unexpected(failure->second);
    return FakeMarkupPictures(pixelSize_, scale_).picture(file);
  }

  void setPicture(MarkupPixelSize pixelSize, double scale) {
    std::lock_guard lock(mutex_);
    pixelSize_ = pixelSize;
    scale_ = scale;
  }
  void fail(const std::filesystem::path& file, MarkupPictureError error) {
    std::lock_guard lock(mutex_);
    failures_.insert_or_assign(file, error);
  }
  void close() { gate_.close(); }
  void open() { gate_.open(); }
  void waitForArrival() const { gate_.waitForArrival(); }

 private:
  BlockingGate gate_;
  mutable std::mutex mutex_;
  MarkupPixelSize pixelSize_{1000, 800};
  double scale_ = 1;
  std::map<std::filesystem::path, MarkupPictureError> failures_;
};

// Hands writes on to the in-memory files; while holding, each write waits until the test releases its
// file.
class GatedMarkupFiles final : public MarkupFileWriting {
 public:
  explicit GatedMarkupFiles(std::shared_ptr<FakeMarkupFiles> files) : files_(std::move(files)) {}

  Expected<void, MarkupStoreError> write(const std::string& bytes, const std::filesystem::path& file) override {
    {
      std::unique_lock lock(mutex_);
      waiting_.push_back(file);
      changed_.notify_all();
      changed_.wait(lock, [&] { return !holding_ || released_.contains(file); });
      std::erase(waiting_, file);
    }
    return files_->write(bytes, file);
  }
  std::filesystem::path dragFile(std::string_view name) override { return files_->dragFile(name); }
  void removeDragFile(const std::filesystem::path& file) override { files_->removeDragFile(file); }

  void hold() {
    std::lock_guard lock(mutex_);
    holding_ = true;
  }
  void release(const std::filesystem::path& file) {
    {
      std::lock_guard lock(mutex_);
      released_.insert(file);
    }
    changed_.notify_all();
  }
  void releaseAll() {
    {
      std::lock_guard lock(mutex_);
      holding_ = false;
    }
    changed_.notify_all();
  }
  std::vector<std::filesystem::path> waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_;
  }

 private:
  const std::shared_ptr<FakeMarkupFiles> files_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool holding_ = false;
  std::set<std::filesystem::path> released_;
  std::vector<std::filesystem::path> waiting_;
};

// Holds every save question until the test answers it.
class ManualMarkupSaveLocation final : public MarkupSaveLocationChoosing {
 public:
  Task<std::optional<std::filesystem::path>> chooseSaveLocation(std::string suggestedName,
                                                                MarkupPictureFormat format) override {
    questions.emplace_back(std::move(suggestedName), format);
    co_return co_await withContinuation<std::optional<std::filesystem::path>>(
        [this](Continuation<std::optional<std::filesystem::path>> continuation) {
          pending.push_back(std::move(continuation));
        });
  }

  void answer(std::optional<std::filesystem::path> place) {
    ASSERT_FALSE(pending.empty());
    const Continuation<std::optional<std::filesystem::path>> first = pending.front();
    pending.erase(pending.begin());
    first.resume(std::move(place));
  }

  std::vector<std::pair<std::string, MarkupPictureFormat>> questions;
  std::vector<Continuation<std::optional<std::filesystem::path>>> pending;
};

class MarkupWindowFixture : public ::testing::Test {
 protected:
  // Sessions lay out texts with Qt's fonts.
  MarkupWindowFixture() { ensureMarkupGuiApplication(); }

  void TearDown() override {
    pictures->open();
    gatedFiles->releaseAll();
    while (!saveLocation->pending.empty()) saveLocation->answer(std::nullopt);
    model.reset();
    // The main executor goes with the fixture, so every task must have come back to it first: a save
    // holds the store through its editor's saver, an exporter's task its flattener and files.
    while (store.use_count() > storeHolders || flattener.use_count() > 1 || gatedFiles.use_count() > 1) {
      main.runUntilIdle();
      std::this_thread::yield();
    }
  }

  // Runs the main executor until the condition holds, the flattener's thread working meanwhile.
  void runUntil(const std::function<bool()>& condition) {
    while (!condition()) {
      main.runUntilIdle();
      std::this_thread::yield();
    }
  }
  template <class T>
  void runUntilFinished(const TaskHandle<T>& handle) {
    runUntil([&] { return handle.isFinished(); });
  }

  void openAndWait(const std::filesystem::path& file) {
    const auto opening = spawn(main, model->open(file));
    runUntilFinished(opening);
  }
  // Waits for the task's end on the main executor.
  template <class T>
  T resultOf(const TaskHandle<T>& handle) {
    std::optional<T> result;
    const auto reading = spawn(main, [&result, handle]() -> Task<void> {
      auto value = handle.value();
      result.emplace(co_await value);
    });
    runUntilFinished(reading);
    return std::move(*result);
  }
  std::optional<std::filesystem::path> flattenedFileNow() {
    return resultOf(spawn(main, [model = model] { return model->flattenedFile(); }));
  }
  // An arrow drawn with the arrow tool, in canvas points.
  void drawArrow(MarkupPoint from, MarkupPoint to) {
    model->pointerDown(from, 1);
    model->pointerDragged(to);
    model->pointerUp(to);
  }

  static constexpr const char* pictureA = "/pictures/a.png";
  static constexpr const char* pictureB = "/pictures/b.png";

  ManualExecutor main;
  std::shared_ptr<InMemoryMarkupStore> store = std::make_shared<InMemoryMarkupStore>(main);
  std::shared_ptr<GatedMarkupPictures> pictures = std::make_shared<GatedMarkupPictures>();
  std::shared_ptr<MarkupFlattener> flattener = std::make_shared<MarkupFlattener>(
      MarkupRenderer(MarkupInks([](MarkupColor) { return MarkupInk::fromHex(0x2040FF); })), store, pictures,
      ProductIdentity::placeholder());
  std::shared_ptr<FakeMarkupFiles> files = std::make_shared<FakeMarkupFiles>();
  std::shared_ptr<GatedMarkupFiles> gatedFiles = std::make_shared<GatedMarkupFiles>(files);
  std::shared_ptr<FakeMarkupPasteboard> pasteboard = std::make_shared<FakeMarkupPasteboard>();
  std::shared_ptr<ManualMarkupSaveLocation> saveLocation = std::make_shared<ManualMarkupSaveLocation>();
  std::shared_ptr<FakeMarkupSharer> sharer = std::make_shared<FakeMarkupSharer>();
  std::shared_ptr<MarkupWindowModel> model =
      MarkupWindowModel::make(main, flattener, MarkupExporter(flattener, gatedFiles), pasteboard, saveLocation, sharer,
                              ProductIdentity::placeholder());
  const long storeHolders = store.use_count();
};

}  // namespace quorvel
