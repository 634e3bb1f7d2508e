#include "AppShell/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcessEnvironment>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "QuorvelCore/FileDescriptor.h"

namespace quorvel {

namespace {

constexpr const char* applicationInterface = "org.freedesktop.Application";

// "/org/quorvel/Quorvel" for "org.quorvel.Quorvel", as the interface asks.
QString objectPath(const std::string& bundleID) {
  QString path = QStringLiteral("/") + QString::fromStdString(bundleID);
  path.replace(QLatin1Char('.'), QLatin1Char('/')).replace(QLatin1Char('-'), QLatin1Char('_'));
  return path;
}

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
    if (message.interface() != QLatin1String(applicationInterface)) return false;
    if (message.member() != QLatin1String("Activate")) {
      connection.send(message.createErrorReply(QDBusError::NotSupported,
                                               QStringLiteral("Only Activate is taken; no files or actions.")));
      return true;
    }
    std::string startupID;
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() == 1) {
      const QVariantMap platformData = qdbus_cast<QVariantMap>(arguments.front());
      startupID = platformData.value(QStringLiteral("desktop-startup-id")).toString().toStdString();
    }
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
  Expected<FileDescriptor, int> opened =
      FileDescriptor::openAt(AT_FDCWD, file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (!opened) {
    if (opened.error() == ELOOP) return unexpected("the instance lock " + file.string() + " is a link");
    return unexpected("the instance lock " + file.string() + " cannot be opened: " + std::strerror(opened.error()));
  }
  FileDescriptor lock = std::move(*opened);
  struct stat status {};
  if (::fstat(lock.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return unexpected("the instance lock " + file.string() + " is not a plain file");
  }
  if (status.st_uid != ::getuid()) return unexpected("the instance lock " + file.string() + " belongs to another user");
  if ((status.st_mode & 077) != 0) return unexpected("the instance lock " + file.string() + " is open to other users");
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
  bus.call(call, QDBus::Block, 5000);
}

}  // namespace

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
      if (bus.isConnected() && showsWindows(reason)) askToShow(bus, bundleID);
      return Second{};
    }
    held->lock = std::move(**taken);
  }
  if (!bus.isConnected()) return First{std::make_shared<SingleInstance>(std::move(held))};

  const QString path = objectPath(bundleID);
  held->bus = bus;
  held->object = std::make_unique<ApplicationObject>(std::move(activate));
  held->busPath = path;
  if (!held->bus->registerVirtualObject(path, held->object.get())) {
    held->object.reset();
    return Refused{"the application object is taken"};
  }
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> owned = held->bus->interface()->registerService(
      QString::fromStdString(bundleID), QDBusConnectionInterface::DontQueueService,
      QDBusConnectionInterface::DontAllowReplacement);
  if (owned.isValid() && owned.value() == QDBusConnectionInterface::ServiceRegistered) {
    return First{std::make_shared<SingleInstance>(std::move(held))};
  }
  // The name's owner holds no lock of ours (it runs with another runtime folder): it is the instance.
  held.reset();
  if (showsWindows(reason)) askToShow(bus, bundleID);
  return Second{};
}

}  // namespace quorvel
