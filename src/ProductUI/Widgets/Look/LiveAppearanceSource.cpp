/*
 * Turns four settings read over D-Bus into one DesktopAppearance and tells observers when the
 * result changes. Reader subscribes to the change signal, then sends one asynchronous read per
 * key; replies and signals both end in store(), which updates one raw value and derives the whole
 * again. LiveAppearanceSource only forwards to it. Until replies arrive, current() gives the
 * default value, so callers that need the desktop's real settings must observe as well.
 */
#include "ProductUI/Widgets/Look/LiveAppearanceSource.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QObject>

#include <array>
#include <optional>
#include <utility>

namespace quorvel {
namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

// Long enough for a portal that starts on demand; the call never blocks the thread meanwhile.
constexpr int readTimeoutMilliseconds = 10'000;

enum class Setting { colorScheme, contrast, highContrast, enableAnimations };

struct SettingKey {
  Setting setting;
  const char* nameSpace;
  const char* key;
  QMetaType::Type type;
};

// Each row fixes the type a value must have to be used; store() takes the row's setting to choose
// the field.
constexpr std::array<SettingKey, 4> settingKeys{{
    {Setting::colorScheme, "org.freedesktop.appearance", "color-scheme", QMetaType::UInt},
    {Setting::contrast, "org.freedesktop.appearance", "contrast", QMetaType::UInt},
    {Setting::highContrast, "org.gnome.desktop.a11y.interface", "high-contrast", QMetaType::Bool},
    {Setting::enableAnimations, "org.gnome.desktop.interface", "enable-animations", QMetaType::Bool},
}};

// Read answers a value wrapped in one variant more than the signal carries; any depth is unwrapped.
QVariant unwrapped(QVariant value) {
  while (value.metaType() == QMetaType::fromType<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
  return value;
}

}  // namespace

// QtDBus finds the slot by its SLOT string, so this class needs Q_OBJECT and the .moc include at
// the end.
class LiveAppearanceSource::Reader final : public QObject {
  Q_OBJECT

 public:
  explicit Reader(const QDBusConnection& bus) : bus_(bus) {
    if (!bus_.isConnected()) return;
    // The slot's parameter types must be known by name before QtDBus can match signals to it.
    qRegisterMetaType<QDBusVariant>();
    // Only the portal's signals: QtDBus follows which connection owns its name.
    bus_.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                 SLOT(settingChanged(QString, QString, QDBusVariant)));
    // Reads come after the subscription so that a change made in between is not missed.
    for (const SettingKey& key : settingKeys) read(key);
  }

  DesktopAppearance current() const { return current_; }
  Observers::Token observe(Observers::Callback callback) { return observers_.add(std::move(callback)); }

 private slots:
  void settingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value) {
    for (const SettingKey& setting : settingKeys) {
      if (nameSpace == QLatin1String(setting.nameSpace) && key == QLatin1String(setting.key)) {
        store(setting, value.variant());
      }
    }
  }

 private:
  void read(const SettingKey& setting) {
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, "Read");
    call << QString::fromLatin1(setting.nameSpace) << QString::fromLatin1(setting.key);
    // The watcher is a child of the reader, so destroying the reader also drops replies still on
    // their way.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, readTimeoutMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, setting](QDBusPendingCallWatcher* finished) {
      finished->deleteLater();
      const QDBusMessage reply = finished->reply();
      // A key the portal does not have answers an error: it stays not set.
      if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
      store(setting, reply.arguments().constFirst());
    });
  }

  void store(const SettingKey& setting, const QVariant& raw) {
    const QVariant value = unwrapped(raw);
    // A value of the wrong type clears its field rather than leaving the old value there.
    const bool typed = value.metaType().id() == setting.type;
    switch (setting.setting) {
      case Setting::colorScheme:
        colorScheme_ = typed ? std::optional(value.toUInt()) : std::nullopt;
        break;
      case Setting::contrast:
        contrast_ = typed ? std::optional(value.toUInt()) : std::nullopt;
        break;
      case Setting::highContrast:
        highContrast_ = typed ? std::optional(value.toBool()) : std::nullopt;
        break;
      case Setting::enableAnimations:
        enableAnimations_ = typed ? std::optional(value.toBool()) : std::nullopt;
        break;
    }
    // An empty optional equals neither 1 nor false, so settings not set give light and full
    // motion. The portal's contrast wins whenever it is set: contrast 0 with high contrast true
    // gives standard contrast, and only without contrast does high contrast decide.
    const DesktopAppearance next{colorScheme_ == 1u, contrast_ ? *contrast_ == 1u : highContrast_.value_or(false),
                                 enableAnimations_ == false};
    // Several raw changes can give the same result, such as color-scheme going from 0 to 2;
    // observers hear nothing then.
    if (next == current_) return;
    // Replaced before notifying, so that a callback reading current() sees the new value.
    current_ = next;
    observers_.notify();
  }

  QDBusConnection bus_;
  std::optional<unsigned> colorScheme_;
  std::optional<unsigned> contrast_;
  std::optional<bool> highContrast_;
  std::optional<bool> enableAnimations_;
  DesktopAppearance current_;
  Observers observers_;
};

LiveAppearanceSource::LiveAppearanceSource(const QDBusConnection& bus) : reader_(std::make_unique<Reader>(bus)) {}

// Defined here because unique_ptr needs the complete Reader to delete it.
LiveAppearanceSource::~LiveAppearanceSource() = default;

DesktopAppearance LiveAppearanceSource::current() const { return reader_->current(); }

Observers::Token LiveAppearanceSource::observe(Observers::Callback callback) {
  return reader_->observe(std::move(callback));
}

}  // namespace quorvel

#include "LiveAppearanceSource.moc"
