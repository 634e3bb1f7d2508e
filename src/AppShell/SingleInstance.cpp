/*
 * Decides whether this process becomes the one running instance. The lock file is tried first;
 * then the application object is registered on the bus and the bundle identifier requested as its
 * name. Whatever was taken gathers in one Held, which passes into the SingleInstance of a
 * successful claim and is given back when the claim fails. A launch that loses may ask the owner
 * to show itself, and that call reaches the owner's ApplicationObject, which runs the activation
 * given to its own claim.
 */
#include "AppShell/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <spdlog/spdlog.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVirtualObject>
#include <QProcessEnvironment>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "AppShell/Services/AppShellModule.h"
#include "QuorvelCore/Files/FileDescriptor.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {

namespace {

constexpr const char* applicationInterface = "org.freedesktop.Application";
// How long a launch waits for the bus or the first instance to answer.
constexpr int busAnswerMs = 5000;

// "/org/quorvel/Quorvel" for "org.quorvel.Quorvel", as the interface asks.
QString objectPath(const std::string& bundleID) {
  // A D-Bus path element may hold only letters, digits and underscores, so the dots become
  // separators and a hyphen becomes an underscore: "org.quorvel.my-app" gives
  // "/org/quorvel/my_app".
  QString path = QStringLiteral("/") + QString::fromStdString(bundleID);
  path.replace(QLatin1Char('.'), QLatin1Char('/')).replace(QLatin1Char('-'), QLatin1Char('_'));
  return path;
}

// Answers every message sent to the application's path by hand, so only what handleMessage names
// is taken. Held owns it and must unregister the path before the object goes, since the bus
// connection calls into it.
class ApplicationObject final : public QDBusVirtualObject {
 public:
  explicit ApplicationObject(SingleInstance::Activation activate) : activate_(std::move(activate)) {}

  QString introspect(const QString&) const override {
    return QStringLiteral(
        "<interface name=\"org.freedesktop.Application\">"
        "<method name=\"Activate\"><arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/></method>"
        "</interface>");
  }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    // False leaves a message for another interface to Qt; true below means that an answer has been
    // sent here, even when that answer is an error.
    if (message.interface() != QLatin1String(applicationInterface)) return false;
    if (message.member() != QLatin1String("Activate")) {
      connection.send(message.createErrorReply(QDBusError::NotSupported,
                                               QStringLiteral("Only Activate is taken; no files or actions.")));
      return true;
    }
    std::string startupID;
    // The dictionary arrives still packed as a D-Bus argument, hence the qdbus_cast. A call with
    // another number of arguments, or without the key, still activates, with an empty start-up id.
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() == 1) {
      const QVariantMap platformData = qdbus_cast<QVariantMap>(arguments.front());
      startupID = platformData.value(QStringLiteral("desktop-startup-id")).toString().toStdString();
    }
    // The reply goes out before the activation runs: the calling launch blocks until it is
    // answered, and would otherwise wait while the windows are brought up.
    connection.send(message.createReply());
    activate_(startupID);
    return true;
  }

 private:
  SingleInstance::Activation activate_;
};

// The lock file taken (a descriptor), held by another process (none), or a reason it cannot be used.
Expected<std::optional<FileDescriptor>, std::string> takeInstanceLock(const std::filesystem::path& folder,
                                                                      const std::string& bundleID) {
  const std::filesystem::path file = folder / (bundleID + ".lock");
  // O_NOFOLLOW makes a link in the file's place fail with ELOOP. O_CLOEXEC keeps the descriptor
  // out of programs started from here: an flock lasts while any copy of its descriptor is open, so
  // a child could hold the lock after this process ended.
  Expected<FileDescriptor, int> opened =
      FileDescriptor::openAt(AT_FDCWD, file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (!opened) {
    if (opened.error() == ELOOP) return unexpected("the instance lock " + file.string() + " is a link");
    return unexpected("the instance lock " + file.string() + " cannot be opened: " + std::strerror(opened.error()));
  }
  FileDescriptor lock = std::move(*opened);
  struct stat status {};
  // The checks read the opened descriptor, not the path, so they describe the very file that will
  // be locked.
  if (::fstat(lock.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return unexpected("the instance lock " + file.string() + " is not a plain file");
  }
  if (status.st_uid != ::getuid()) return unexpected("the instance lock " + file.string() + " belongs to another user");
  // The mode given to open counts only when the file is created, so one that was already there is
  // checked: 0600 & 077 is 0 and passes, 0640 & 077 is 040 and is refused.
  if ((status.st_mode & 077) != 0) return unexpected("the instance lock " + file.string() + " is open to other users");
  // Without LOCK_NB a second launch would hang here until the first one ended. EWOULDBLOCK alone
  // means another holder, returned as an empty optional; any other error is a reason to refuse.
  // The file is left in place, as the lock and not the file's existence marks a running instance.
  if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return std::optional<FileDescriptor>();
    return unexpected("the instance lock " + file.string() + " cannot be locked: " + std::strerror(errno));
  }
  return std::optional<FileDescriptor>(std::move(lock));
}

// Asks the instance that owns the name to show itself; one that is not on the bus does not answer.
void askToShow(const QDBusConnection& bus, const std::string& bundleID) {
  QDBusMessage call = QDBusMessage::createMethodCall(QString::fromStdString(bundleID), objectPath(bundleID),
                                                     QLatin1String(applicationInterface), QStringLiteral("Activate"));
  QVariantMap platformData;
  const QString startupID = QProcessEnvironment::systemEnvironment().value(QStringLiteral("DESKTOP_STARTUP_ID"));
  if (!startupID.isEmpty()) platformData.insert(QStringLiteral("desktop-startup-id"), startupID);
  call << platformData;
  // Waits up to five seconds, and the answer is not looked at: the asking launch ends as the
  // second one whether or not the first responded.
  bus.call(call, QDBus::Block, busAnswerMs);
}

// What the bus said to a request for the name, and why when it gave no answer either way.
struct NameRequest {
  // Refused is also the starting value and covers a failed call; only heldByAnother speaks of
  // another instance.
  enum class Answer { owned, heldByAnother, refused };
  Answer answer = Answer::refused;
  std::string refusal;
};

NameRequest requestName(const QDBusConnection& bus, const std::string& bundleID) {
  // Flag and answer values of the bus's RequestName call. With doNotQueue a taken name is answered
  // at once with 3, instead of this connection being lined up to inherit the name later.
  constexpr uint doNotQueue = 4;
  enum : uint { primaryOwner = 1, exists = 3, alreadyOwner = 4 };
  QDBusMessage call =
      QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                     QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
  call << QString::fromStdString(bundleID) << doNotQueue;
  const QDBusReply<uint> reply = bus.call(call, QDBus::Block, busAnswerMs);
  if (!reply.isValid()) {
    return {NameRequest::Answer::refused,
            reply.error().name().toStdString() + ": " + reply.error().message().toStdString()};
  }
  switch (reply.value()) {
    case primaryOwner:
    case alreadyOwner:
      return {NameRequest::Answer::owned, {}};
    case exists:
      return {NameRequest::Answer::heldByAnother, {}};
    default:
      return {NameRequest::Answer::refused, "the answer " + std::to_string(reply.value())};
  }
}

}  // namespace

// Everything a claim holds. The bus is set before the object, so the destructor may use it
// whenever there is an object. The path is unregistered in the destructor's body, before the
// members go, and the lock's descriptor closes after that. Without a runtime folder the lock stays
// empty.
struct SingleInstance::Held {
  std::optional<QDBusConnection> bus;
  std::unique_ptr<ApplicationObject> object;
  QString busPath;
  FileDescriptor lock;

  ~Held() {
    if (object) bus->unregisterObject(busPath);
  }
};

SingleInstance::SingleInstance(std::unique_ptr<Held> held) : held_(std::move(held)) {}

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::claim(const std::string& bundleID, LaunchReason reason, Activation activate) {
  const QString runtime = QProcessEnvironment::systemEnvironment().value(QStringLiteral("XDG_RUNTIME_DIR"));
  std::optional<std::filesystem::path> lockFolder;
  // An unset and an empty variable both count as having no runtime folder.
  if (!runtime.isEmpty()) lockFolder = std::filesystem::path(runtime.toStdString());
  return claim(bundleID, reason, QDBusConnection::sessionBus(), lockFolder, std::move(activate));
}

SingleInstance::Claim SingleInstance::claim(const std::string& bundleID, LaunchReason reason,
                                            const QDBusConnection& bus,
                                            const std::optional<std::filesystem::path>& lockFolder,
                                            Activation activate) {
  if (!bus.isConnected() && !lockFolder) return Refused{"no session bus and no XDG_RUNTIME_DIR for the instance lock"};
  auto held = std::make_unique<Held>();
  if (lockFolder) {
    auto taken = takeInstanceLock(*lockFolder, bundleID);
    if (!taken) return Refused{taken.error()};
    if (!*taken) {
      // Only a launch that shows windows asks; one made at login ends here without a call.
      if (bus.isConnected() && showsWindows(reason)) askToShow(bus, bundleID);
      return Second{};
    }
    held->lock = std::move(**taken);
  }
  // With the lock but no bus this is the first instance, yet no later launch can ask it to show
  // itself, so the activation is dropped.
  if (!bus.isConnected()) return First{std::make_shared<SingleInstance>(std::move(held))};

  const QString path = objectPath(bundleID);
  held->bus = bus;
  held->object = std::make_unique<ApplicationObject>(std::move(activate));
  held->busPath = path;
  // The object is in place before the name is requested, so a call sent to the name as soon as it
  // is owned finds something to answer it.
  if (!held->bus->registerVirtualObject(path, held->object.get())) {
    // Dropped before returning so that Held's destructor does not unregister a path that this
    // claim never got.
    held->object.reset();
    return Refused{"the application object is taken"};
  }
  const NameRequest request = requestName(bus, bundleID);
  if (request.answer == NameRequest::Answer::owned) return First{std::make_shared<SingleInstance>(std::move(held))};
  if (request.answer == NameRequest::Answer::heldByAnother) {
    // The name's owner holds no lock of ours (it runs with another runtime folder): it is the instance.
    held.reset();
    if (showsWindows(reason)) askToShow(bus, bundleID);
    return Second{};
  }
  // A bus that refuses the name by its policy, or does not answer, says nothing of another instance.
  held->bus->unregisterObject(path);
  // With the object gone, Held's destructor leaves the bus alone; the lock, if there is one, stays
  // held and alone carries the claim below.
  held->object.reset();
  if (!lockFolder) {
    return Refused{"the session bus did not give the name (" + request.refusal +
                   ") and there is no XDG_RUNTIME_DIR for the instance lock"};
  }
  QuorvelCore::logger(AppShellModule::logCategory)
      ->warn("the session bus did not give the name {}: {}; the instance lock alone keeps a second launch out",
             bundleID, request.refusal);
  return First{std::make_shared<SingleInstance>(std::move(held))};
}

}  // namespace quorvel
