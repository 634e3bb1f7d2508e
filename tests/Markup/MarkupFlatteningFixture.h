#pragma once
// A flattener over the in-memory store and sample pictures, with picture files in a build-tree folder
// for the cases that read a file's own bytes, and a main executor that runs tasks to their end.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "Markup/Doubles/FakeMarkupPictures.h"
#include "Markup/Doubles/InMemoryMarkupStore.h"
#include "Markup/Doubles/MarkupSamplePicture.h"
#include "Markup/Flattening/MarkupFlattener.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {

class MarkupFlatteningFixture : public ::testing::Test {
 protected:
  static constexpr MarkupPixelSize pictureSize{40, 20};

  // Runs `task` on the main executor until it has ended.
  template <class T>
  T finished(Task<T> task) {
    std::optional<T> result;
    auto handle = spawn(main, [&result, task = std::move(task)]() mutable -> Task<void> {
      auto running = std::move(task);
      result = co_await std::move(running);
    });
    while (!handle.isFinished()) {
      main.runUntilIdle();
      std::this_thread::yield();
    }
    return std::move(*result);
  }

  // The sample picture in a file format Qt writes: "PNG" or "JPEG".
  static std::string encodedSample(const char* format) {
    const auto image = MarkupSamplePicture::image(pictureSize.width, pictureSize.height);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image->save(&buffer, format)) ADD_FAILURE() << "Qt cannot write " << format;
    return bytes.toStdString();
  }

  // A picture file holding `bytes`, under `name` in the folder.
  std::filesystem::path pictureFile(const std::string& name, const std::string& bytes) {
    const auto file = folder / name;
    testing::writeFile(file, bytes);
    return file;
  }

  static MarkupDocument marked(MarkupPixelSize size = pictureSize) {
    MarkupDocument document(size);
    document.annotations.push_back({Uuid::random(), {MarkupBox{{2, 2, 10, 10}, MarkupColor::red, 2}}});
    return document;
  }

  MarkupOriginal original(const std::filesystem::path& file) const { return *pictures->picture(file); }

  testing::TemporaryFolder folder;
  ManualExecutor main;
  std::shared_ptr<InMemoryMarkupStore> store = std::make_shared<InMemoryMarkupStore>(main);
  std::shared_ptr<FakeMarkupPictures> pictures = std::make_shared<FakeMarkupPictures>(pictureSize, 2.0);
  std::shared_ptr<MarkupFlattener> flattener = std::make_shared<MarkupFlattener>(
      MarkupRenderer(MarkupInks([](MarkupColor) { return MarkupInk::fromHex(0x2040FF); })), store, pictures,
      ProductIdentity::placeholder());
};

}  // namespace quorvel
