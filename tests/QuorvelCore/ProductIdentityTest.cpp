/*
 * Checks how an identity is resolved from an info dictionary and a bundle identifier, and how
 * other names are derived from it. The slug is the centre: hidden file names and thread names are
 * built on it, and the user agent falls back to it. The last test covers the compiled-in identity
 * that current() hands to every caller.
 */
#include "QuorvelCore/Product/ProductIdentity.h"
#include "QuorvelCore/Product/QuorvelCore.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace quorvel {
namespace {

ProductIdentity named(std::string name, std::string bundleID = "org.example.app") {
  return ProductIdentity{std::move(name), std::move(bundleID)};
}

TEST(ProductIdentity, ResolvesOnlyAUsableNameWithABundleIdentifier) {
  using Info = ProductIdentity::InfoDictionary;
  const auto placeholder = ProductIdentity::placeholder();
  const Info padded{{"ProductIdentityName", std::string("  My App ")}};
  // Blankness is checked without trimming: the stored name keeps its spaces, and it is slug() that
  // drops them.
  EXPECT_EQ(ProductIdentity::resolved(padded, "org.example.my"), (ProductIdentity{"  My App ", "org.example.my"}));

  struct Case {
    const char* what;
    std::optional<Info> info;
    std::optional<std::string> bundleID;
  };
  // Each case spoils one input and keeps the other usable, so the placeholder can have just one
  // cause.
  const std::vector<Case> cases{
      {"blank name", Info{{"ProductIdentityName", std::string(" \n\t ")}}, "org.example.my"},
      {"number as name", Info{{"ProductIdentityName", 3.0}}, "org.example.my"},
      {"name missing", Info{{"Other", std::string("x")}}, "org.example.my"},
      {"empty dictionary", Info{}, "org.example.my"},
      {"no dictionary", std::nullopt, "org.example.my"},
      {"no bundle identifier", padded, std::nullopt},
      {"empty bundle identifier", padded, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProductIdentity::resolved(c.info, c.bundleID), placeholder) << c.what;
  }
  EXPECT_EQ(placeholder.slug(), "product");
}

TEST(ProductIdentity, DerivesTheSlugFromTheWordsOfTheName) {
  struct Case {
    std::string name;
    std::string bundleID;
    std::string slug;
  };
  // Accents fall away, apostrophes vanish without splitting the word, and runs of other separators
  // become one hyphen, with none at the ends. Compatibility forms are taken apart first, so the
  // single character ½ gives 1-2, while ß has no such form and is dropped. A name that leaves
  // nothing falls back to the last part of the bundle identifier, and if that is empty too, to
  // app.
  const std::vector<Case> cases{
      {"  My App ", "org.example.my", "my-app"},
      {"Café Snap!", "org.example.c", "cafe-snap"},
      {"Bob's Recorder", "org.example.b", "bobs-recorder"},
      {"Bob\u2019s Recorder", "org.example.b", "bobs-recorder"},
      {"Screen_Grab 2", "org.example.s", "screen-grab-2"},
      {"Straße", "org.example.s", "strae"},
      {"スクリーン", "org.example.ScreenNote", "screennote"},
      {"スクリーン", "...", "app"},
      {"\uFF33\uFF4E\uFF41\uFF50", "org.example.x", "snap"},
      {"\u00BD", "org.example.x", "1-2"},
      {"--a  b--", "org.example.x", "a-b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(named(c.name, c.bundleID).slug(), c.slug) << c.name;
  }
}

TEST(ProductIdentity, DerivedNames) {
  const auto identity = named("  My App ", "org.example.my");
  EXPECT_EQ(identity.hiddenFileStem(), ".my-app-");
  EXPECT_EQ(identity.hiddenFilePrefix(ProductIdentity::HiddenFileKind::video()), ".my-app-video-");
  EXPECT_EQ(identity.hiddenFilePrefix(ProductIdentity::HiddenFileKind::exportKind()), ".my-app-export-");
  EXPECT_EQ(identity.label("capture.shots"), "org.example.my.capture.shots");
  EXPECT_EQ(named("My App").captureDeviceName(), "My App capture");
  EXPECT_EQ(named("My App").cornerMarkText(), "Clipped with My App");
  // The user agent joins the words and keeps their capitals, unlike the slug. The name in Japanese
  // letters leaves nothing to join, so the slug from the bundle identifier takes its place.
  EXPECT_EQ(named("My App").userAgent("1.5.0", "Linux"), "MyApp/1.5.0 (Linux)");
  EXPECT_EQ(named("Café Snap!").userAgent("1.5.0", "Linux"), "CafeSnap/1.5.0 (Linux)");
  EXPECT_EQ(named("スクリーン", "org.example.ScreenNote").userAgent("2", "Linux"), "screennote/2 (Linux)");
}

TEST(ProductIdentity, KernelThreadNamesFitLinuxAndKeepTheSlugsFirstCharacter) {
  struct Case {
    std::string name;
    std::string suffix;
    std::string expected;
  };
  // Linux allows 15 bytes. The suffix writer and its hyphen take 7, which leaves 8 for the slug:
  // screen-g. With elevenbytes 3 are left, my-, and the trailing hyphen is dropped. A longer
  // suffix is itself cut to 13 bytes, so that one character of the slug and the hyphen still fit;
  // of the two-byte letters, six go in, 14 bytes in all.
  const std::vector<Case> cases{
      {"My App", "writer", "my-app-writer"},
      {"Screen Grabber Pro", "writer", "screen-g-writer"},
      {"My App", "elevenbytes", "my-elevenbytes"},
      {"My App", "twentybytesofsuffixx", "m-twentybytesof"},
      // A suffix of two-byte letters is cut before a letter, never inside one.
      {"My App", "ééééééééé", "m-éééééé"},
  };
  for (const auto& c : cases) {
    const auto threadName = named(c.name).kernelThreadName(c.suffix);
    EXPECT_EQ(threadName, c.expected) << c.suffix;
    EXPECT_LE(threadName.size(), 15u);
  }
}

TEST(ProductIdentity, CurrentIsTheCompiledInIdentityForEveryThread) {
  // Sized up front, so that each thread can write to its own slot without a lock; the slots are
  // read after the joins.
  std::vector<const ProductIdentity*> seen(8);
  std::vector<std::thread> threads;
  for (auto& slot : seen) threads.emplace_back([&slot] { slot = &ProductIdentity::current(); });
  for (auto& thread : threads) thread.join();
  // Addresses are compared, not contents, which shows that all threads got the same object.
  for (const auto* identity : seen) EXPECT_EQ(identity, &ProductIdentity::current());
  EXPECT_EQ(ProductIdentity::current().name, "Quorvel");
  EXPECT_EQ(QuorvelCore::logSubsystem(), ProductIdentity::current().bundleID);
  EXPECT_EQ(QuorvelCore::userAgent(), "Quorvel/1.5.0 (Linux)");
}

}  // namespace
}  // namespace quorvel
