// Files anyone may put in a library folder under a movie's name, played through the real player: each is
// refused, or played with nothing read but its own picture and sound. No other file is opened, no
// address is connected to, no subtitle is drawn, and no configuration or script of the player's is read.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EventLoopWaits.h"
#include "Players/CountingMovie.h"
#include "ProductUI/Widgets/Library/MoviePicture.h"
#include "ProductUI/Widgets/Library/MoviePlayer.h"
#include "QuorvelCore/Files/FileDescriptor.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/OffscreenApplication.h"
#include "Support/Patience.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Every opening and reading of the files in the folders watched, as the paths opened or read.
class Untouched {
 public:
  Untouched() : watch_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

  void watch(const fs::path& folder) {
    const int added = ::inotify_add_watch(watch_.get(), folder.c_str(), IN_OPEN | IN_ACCESS);
    ASSERT_GE(added, 0) << folder;
    folders_[added] = folder;
  }

  std::vector<fs::path> touched() const {
    std::vector<fs::path> paths;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t got = ::read(watch_.get(), buffer, sizeof buffer);
      if (got <= 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        const auto folder = folders_.find(event->wd);
        const fs::path where = folder == folders_.end() ? fs::path("?") : folder->second;
        paths.push_back(event->len > 0 ? where / event->name : where);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return paths;
  }

 private:
  FileDescriptor watch_;
  std::map<int, fs::path> folders_;
};

// An address on this computer that takes connections and never answers.
class SilentAddress {
 public:
  SilentAddress() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool listening = ::bind(socket_.get(), reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                           ::listen(socket_.get(), 8) == 0 &&
                           ::getsockname(socket_.get(), reinterpret_cast<sockaddr*>(&address), &length) == 0;
    EXPECT_TRUE(listening) << errno;
    port_ = ntohs(address.sin_port);
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
  }
  // Whether anything connected: the system completes a connection before it is accepted.
  bool connected() const {
    const FileDescriptor accepted(::accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    return accepted.isOpen();
  }

 private:
  FileDescriptor socket_;
  std::uint16_t port_ = 0;
};

// A ZIP archive holding `contents` under `name`, stored as it is.
std::string storedZip(const std::string& name, const std::string& contents) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char byte : contents) {
    crc ^= static_cast<std::uint8_t>(byte);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc = ~crc;
  const auto size = static_cast<std::uint32_t>(contents.size());
  const auto nameSize = static_cast<std::uint16_t>(name.size());
  std::string zip;
  const auto put = [&zip](std::uint32_t value, int bytes) {
    for (int index = 0; index < bytes; ++index) zip.push_back(static_cast<char>((value >> (8 * index)) & 0xFF));
  };
  // Version 2.0, no flags, stored, 1 January 1980, the check sum and both sizes, the name's length.
  const auto entry = [&] {
    put(20, 2), put(0, 2), put(0, 2), put(0, 2), put(0x21, 2), put(crc, 4), put(size, 4), put(size, 4);
    put(nameSize, 2), put(0, 2);
  };
  put(0x04034B50, 4);
  entry();
  zip += name + contents;
  const auto directory = static_cast<std::uint32_t>(zip.size());
  put(0x02014B50, 4), put(20, 2);
  entry();
  put(0, 2), put(0, 2), put(0, 2), put(0, 4), put(0, 4);
  zip += name;
  const auto directorySize = static_cast<std::uint32_t>(zip.size()) - directory;
  put(0x06054B50, 4), put(0, 2), put(0, 2), put(1, 2), put(1, 2), put(directorySize, 4), put(directory, 4), put(0, 2);
  return zip;
}

// A black movie in a Matroska file whose default subtitle track covers the middle of every picture with
// a white box, in a font attached to the file.
void writeSubtitledMovie(const fs::path& movie, const fs::path& scratch) {
  const fs::path subtitles = scratch / "Box.ass";
  testing::writeFile(subtitles,
                     "[Script Info]\nScriptType: v4.00+\nPlayResX: 320\nPlayResY: 240\n\n[V4+ Styles]\n"
                     "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
                     "Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, "
                     "Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
                     "Style: Box,DejaVu Sans,160,&H00FFFFFF,&H00FFFFFF,&H00FFFFFF,&H00FFFFFF,1,0,0,0,100,100,0,0,"
                     "3,40,0,5,0,0,0,1\n\n[Events]\n"
                     "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                     "Dialogue: 0,0:00:00.00,0:00:10.00,Box,,0,0,0,,MM\n");
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "color=black:s=320x240:r=10:d=2", "-i",
                          QString::fromStdString(subtitles.string()), "-attach",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "-metadata:s:2",
                          "mimetype=application/x-truetype-font", "-map", "0:v", "-map", "1:s", "-c:v", "libx264",
                          "-pix_fmt", "yuv420p", "-c:s", "ass", "-disposition:s:0", "default", "-f", "matroska",
                          QString::fromStdString(movie.string())});
  ASSERT_TRUE(ffmpeg.waitForFinished(testing::patienceMs)) << "the movie maker hung";
  ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
}

// A home folder that holds the player's configuration, which turns every picture over to its negative,
// and a script of its own, in each place the player would look.
struct PlayerHome {
  explicit PlayerHome(const fs::path& home) : home(home) {
    for (const fs::path& folder : {home / ".config" / "mpv", home / ".mpv"}) {
      fs::create_directories(folder / "scripts");
      testing::writeFile(folder / "mpv.conf", "vf=negate\n");
      testing::writeFile(folder / "scripts" / "note.lua", "mp.msg.warn('a script in the home folder ran')\n");
      folders.push_back(folder);
      folders.push_back(folder / "scripts");
    }
  }

  fs::path home;
  std::vector<fs::path> folders;
};

// An environment variable set for the life of the object.
class EnvironmentValue {
 public:
  EnvironmentValue(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvironmentValue() {
    if (previous_) {
      ::setenv(name_, previous_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  EnvironmentValue(const EnvironmentValue&) = delete;
  EnvironmentValue& operator=(const EnvironmentValue&) = delete;

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

// How far a movie got: refused, or ready with its first picture drawn.
struct Opening {
  bool failed = false;
  bool ready = false;
  QImage picture;
};

// The file opened on a player, which is dropped once it refused the file or drew its first picture. A
// dropped player ends later, on a thread of its own: the opening is told once it has ended, so that the
// files it read and the addresses it connected to while ending are among those the test then looks at.
Opening openOnThePlayer(const fs::path& file) {
  Opening opening;
  MoviePicture picture;
  MoviePlayer::Handlers handlers;
  handlers.ready = [&opening](double) { opening.ready = true; };
  handlers.failed = [&opening] { opening.failed = true; };
  handlers.pictured = [&picture] { picture.redraw(); };
  {
    MoviePlayer player(file, std::move(handlers));
    picture.setSource(&player);
    testing::processEventsUntil([&] { return opening.failed || (opening.ready && !picture.image().isNull()); });
    opening.picture = picture.image().copy();
    picture.setSource(nullptr);
  }
  EXPECT_TRUE(testing::processEventsUntil([] { return MoviePlayer::ending() == 0; })) << "the player never ended";
  return opening;
}

int brightest(const QImage& picture) {
  int most = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) most = std::max(most, qGray(picture.pixel(x, y)));
  }
  return most;
}

class UntrustedMoviesTest : public ::testing::Test {
 protected:
  UntrustedMoviesTest() {
    fs::create_directories(library_);
    fs::create_directories(elsewhere_);
    testing::writeCountingMovie(elsewhere_ / "Elsewhere.mov", 5, 0.2);
  }

  std::unique_ptr<QApplication> app_ = testing::offscreenApplication("ProductServicesTests");
  testing::TemporaryFolder folder_;
  fs::path library_ = folder_ / "Library";
  fs::path elsewhere_ = folder_ / "Elsewhere";
  SilentAddress address_;
};

TEST_F(UntrustedMoviesTest, ListsReferencesAndArchivesAreRefusedAndNothingTheyNameIsRead) {
  const std::string local = (elsewhere_ / "Elsewhere.mov").string();
  const std::string remote = address_.url("movie.mov");
  struct Case {
    const char* name;
    std::string contents;
  };
  const Case cases[] = {
      {"M3U", "#EXTM3U\n" + remote + "\n" + local + "\n"},
      {"PLS", "[playlist]\nFile1=" + remote + "\nFile2=" + local + "\nNumberOfEntries=2\nVersion=2\n"},
      {"EDL", "# mpv EDL v0\n" + local + ",0,1\n" + remote + ",0,1\n"},
      {"ffconcat", "ffconcat version 1.0\nfile '" + remote + "'\nfile '" + local + "'\n"},
      {"HLS", "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:1.0,\n" +
                  remote + "\n#EXTINF:1.0,\n" + local + "\n#EXT-X-ENDLIST\n"},
      {"CUE", "FILE \"" + local + "\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"},
      {"SMIL", "<smil><body><video src=\"" + remote + "\"/><video src=\"file://" + local + "\"/></body></smil>\n"},
      {"ZIP", storedZip("Inside.mov", testing::readFile(elsewhere_ / "Elsewhere.mov"))},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    const fs::path file = library_ / (std::string(each.name) + ".mov");
    testing::writeFile(file, each.contents);
    Untouched elsewhere;
    elsewhere.watch(elsewhere_);
    const Opening opening = openOnThePlayer(file);
    EXPECT_TRUE(opening.failed) << "it played";
    EXPECT_EQ(elsewhere.touched(), std::vector<fs::path>{}) << "another file was read";
    EXPECT_FALSE(address_.connected()) << "an address it names was connected to";
  }
}

TEST_F(UntrustedMoviesTest, AMovieWithSubtitlesAndAFontUnderAMoviesNamePlaysItsPictureAlone) {
  const fs::path movie = library_ / "Recording.mp4";
  writeSubtitledMovie(movie, elsewhere_);
  const Opening opening = openOnThePlayer(movie);
  ASSERT_TRUE(opening.ready) << "it did not play";
  EXPECT_LT(brightest(opening.picture), 40) << "a subtitle was drawn";
}

TEST_F(UntrustedMoviesTest, APlayerConfigurationAndScriptInTheHomeFolderAreNotRead) {
  const PlayerHome home(folder_ / "Home");
  const EnvironmentValue homeFolder("HOME", home.home.string());
  const EnvironmentValue configuration("XDG_CONFIG_HOME", (home.home / ".config").string());
  // The player takes the first two once for the process, the third at each start.
  const EnvironmentValue playerHome("MPV_HOME", (home.home / ".config" / "mpv").string());
  const fs::path movie = library_ / "Recording.mov";
  testing::writeCountingMovie(movie, 5, 0.2);
  Untouched watched;
  for (const fs::path& folder : home.folders) watched.watch(folder);
  const Opening opening = openOnThePlayer(movie);
  ASSERT_TRUE(opening.ready) << "it did not play";
  EXPECT_LT(brightest(opening.picture), 40) << "the configuration turned the first, black picture over";
  EXPECT_EQ(watched.touched(), std::vector<fs::path>{}) << "the player read its configuration";
}

}  // namespace
}  // namespace quorvel
