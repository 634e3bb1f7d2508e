/*
 * Checks how desktop settings read over D-Bus turn into dark, contrast and motion flags. A fake
 * portal and the source under test sit on two connections to a private bus, in one thread. Replies
 * and signals reach the source only while the event loop runs, so the tests wait for a state
 * instead of reading it straight after a change. Settings go into the fake portal before the
 * source is made; later changes travel as signals.
 */
#include "ProductUI/Widgets/Look/LiveAppearanceSource.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QTest>

#include <map>
#include <utility>

#include "QuorvelCore/PrivateBus.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/Patience.h"

namespace quorvel {
namespace {

const QString portalService = "org.freedesktop.portal.Desktop";
const QString portalPath = "/org/freedesktop/portal/desktop";
const QString settingsInterface = "org.freedesktop.portal.Settings";
const QString appearance = "org.freedesktop.appearance";
const QString gnomeAccessibility = "org.gnome.desktop.a11y.interface";
const QString gnomeInterface = "org.gnome.desktop.interface";

// Answers Read as the desktop portal does: the value inside two variants, or NotFound for a key it
// does not have.
class FakePortal final : public QDBusVirtualObject {
 public:
  // Keyed by namespace and key. A pair that is absent is answered with the NotFound error.
  std::map<std::pair<QString, QString>, QVariant> values;
  // Counts Read calls, including those answered with NotFound.
  int reads = 0;

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    // Returning false leaves a call to Qt D-Bus and keeps it out of the count.
    if (message.interface() != settingsInterface || message.member() != "Read") return false;
    ++reads;
    const auto arguments = message.arguments();
    // value() gives an empty QVariant for a missing argument, so a short call ends as NotFound
    // instead of reading past the list.
    const auto found = values.find({arguments.value(0).toString(), arguments.value(1).toString()});
    if (found == values.end()) {
      connection.send(message.createErrorReply("org.freedesktop.portal.Error.NotFound", "no such setting"));
    } else {
      connection.send(
          message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(found->second))))));
    }
    return true;
  }
};

class LiveAppearanceSourceOnABus : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus.address().empty()) << "no dbus-daemon";
    ASSERT_TRUE(portalConnection().isConnected());
  }
  void TearDown() override {
    QDBusConnection::disconnectFromBus(portalName);
    QDBusConnection::disconnectFromBus(readerName);
  }

  // connectToBus returns the existing connection when the name is already in use, so repeated
  // calls share one connection until TearDown drops it by name.
  QDBusConnection portalConnection() {
    return QDBusConnection::connectToBus(QString::fromStdString(bus.address()), portalName);
  }
  QDBusConnection readerConnection() {
    return QDBusConnection::connectToBus(QString::fromStdString(bus.address()), readerName);
  }

  void startPortal() {
    auto connection = portalConnection();
    // The object is registered before the service name, so whoever sees the name can already reach
    // the object.
    ASSERT_TRUE(connection.registerVirtualObject(portalPath, &portal));
    ASSERT_TRUE(connection.registerService(portalService));
  }

  // Sends the signal only and leaves portal.values as it was, so the source has to take the new
  // value from the signal. The value sits in one variant here, not in two as in a reply to Read.
  void change(const QString& nameSpace, const QString& key, const QVariant& value) {
    QDBusMessage signal = QDBusMessage::createSignal(portalPath, settingsInterface, "SettingChanged");
    signal << nameSpace << key << QVariant::fromValue(QDBusVariant(value));
    ASSERT_TRUE(portalConnection().send(signal));
    // A round trip to the bus makes sure the signal has left.
    ASSERT_EQ(portalConnection().call(ping()).type(), QDBusMessage::ReplyMessage);
  }

  static QDBusMessage ping() {
    return QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Peer",
                                          "Ping");
  }

  testing::TemporaryFolder folder;
  // Declared after folder, whose path it needs, and therefore destroyed before it.
  PrivateBus bus{folder.path()};
  FakePortal portal;
  const QString portalName = "portal";
  const QString readerName = "reader";
};

TEST_F(LiveAppearanceSourceOnABus, ReadsThePortalWithoutBlockingAndFollowsItsChanges) {
  startPortal();
  portal.values[{appearance, "color-scheme"}] = 1u;
  portal.values[{appearance, "contrast"}] = 1u;
  portal.values[{gnomeInterface, "enable-animations"}] = false;
  LiveAppearanceSource source(readerConnection());
  EXPECT_EQ(source.current(), DesktopAppearance{}) << "nothing is known before the replies come";
  int notified = 0;
  auto token = source.observe([&] { ++notified; });
  const DesktopAppearance all{true, true, true};
  ASSERT_TRUE(QTest::qWaitFor([&] { return source.current() == all; }, testing::patienceMs));
  // The three settings above plus the GNOME high-contrast key, which this portal answers with
  // NotFound.
  EXPECT_EQ(portal.reads, 4);

  // The first replies may have notified already, so counting starts afresh for the signals.
  notified = 0;
  change(appearance, "color-scheme", 2u);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !source.current().dark; }, testing::patienceMs));
  EXPECT_EQ(notified, 1);
  // Sent ahead of a change that can be waited for. Signals arrive in order, so once the animation
  // change shows, this one has been handled, and the total of 2 proves it notified nobody.
  change(appearance, "unrelated", 1u);
  change(gnomeInterface, "enable-animations", true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !source.current().reduceMotion; }, testing::patienceMs));
  EXPECT_EQ(source.current(), (DesktopAppearance{false, true, false}));
  EXPECT_EQ(notified, 2);
}

TEST_F(LiveAppearanceSourceOnABus, TakesGnomeHighContrastOnlyWhereThePortalHasNoContrast) {
  startPortal();
  portal.values[{gnomeAccessibility, "high-contrast"}] = true;
  LiveAppearanceSource source(readerConnection());
  ASSERT_TRUE(QTest::qWaitFor([&] { return source.current().increasedContrast; }, testing::patienceMs));

  // The high-contrast value is still true in the portal, so the flag can only fall because a
  // contrast value, once known, outranks it.
  change(appearance, "contrast", 0u);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !source.current().increasedContrast; }, testing::patienceMs));
}

TEST_F(LiveAppearanceSourceOnABus, ReadsValuesOfAnotherTypeAsNotSet) {
  startPortal();
  // Each value would switch its flag on if it were converted: a string and a signed int where an
  // unsigned int belongs, and an unsigned int where a bool belongs.
  portal.values[{appearance, "color-scheme"}] = QString("1");
  portal.values[{appearance, "contrast"}] = 1;
  portal.values[{gnomeAccessibility, "high-contrast"}] = 1u;
  LiveAppearanceSource source(readerConnection());
  // Four reads mean that the portal has answered, not that the source has handled the answers. The
  // signal below closes that gap.
  ASSERT_TRUE(QTest::qWaitFor([&] { return portal.reads == 4; }, testing::patienceMs));
  // Replies and signals from the portal arrive in the order it sent them.
  change(gnomeInterface, "enable-animations", false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return source.current().reduceMotion; }, testing::patienceMs));
  EXPECT_EQ(source.current(), (DesktopAppearance{false, false, true}));

  change(appearance, "color-scheme", true);
  // Text in place of a bool counts as not set, so motion returns to standard. Waiting for that
  // also shows that the colour scheme signal sent before it was handled.
  change(gnomeInterface, "enable-animations", QString("false"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !source.current().reduceMotion; }, testing::patienceMs));
  EXPECT_FALSE(source.current().dark);
}

TEST_F(LiveAppearanceSourceOnABus, WithoutAPortalOrABusIsLightWithStandardContrastAndMotion) {
  LiveAppearanceSource withoutPortal(readerConnection());
  // A round trip to the bus itself: the errors for the missing portal came before its answer.
  EXPECT_EQ(readerConnection().call(ping()).type(), QDBusMessage::ReplyMessage);
  // Lets the source handle the error replies that are already waiting on its connection.
  QCoreApplication::processEvents();
  EXPECT_EQ(withoutPortal.current(), DesktopAppearance{});

  // Nothing listens at this path, so the source gets a connection that was never established.
  LiveAppearanceSource withoutBus(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "nowhere"));
  QCoreApplication::processEvents();
  EXPECT_EQ(withoutBus.current(), DesktopAppearance{});
  QDBusConnection::disconnectFromBus("nowhere");
}

}  // namespace
}  // namespace quorvel
