/*
 * Publishes the player as an MPRIS 2 object on D-Bus without a generated adaptor. Impl is a
 * QDBusVirtualObject that answers every method call on /org/mpris/MediaPlayer2 itself: property
 * reads are built fresh from IMediaControls, and player commands are forwarded to it. Register
 * must run first, since it connects the bus, registers the object and takes a name.
 * NotifyStateChanged compares the current player properties with those last announced and sends
 * only the differences. Positions are kept in milliseconds inside the program and converted to the
 * microseconds D-Bus uses at each boundary.
 */
#include "ui/mpris_service.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>

#include "base/text.h"
#include "runtime/log.h"

namespace cz {
namespace {

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Served by hand (no generated adaptor): the two interfaces as D-Bus describes them.
const char kIntrospection[] = R"(<interface name="org.mpris.MediaPlayer2">
<method name="Raise"/><method name="Quit"/>
<property name="CanQuit" type="b" access="read"/><property name="CanRaise" type="b" access="read"/>
<property name="HasTrackList" type="b" access="read"/><property name="Identity" type="s" access="read"/>
<property name="DesktopEntry" type="s" access="read"/>
<property name="SupportedUriSchemes" type="as" access="read"/>
<property name="SupportedMimeTypes" type="as" access="read"/>
</interface>
<interface name="org.mpris.MediaPlayer2.Player">
<method name="Next"/><method name="Previous"/><method name="Pause"/><method name="PlayPause"/>
<method name="Stop"/><method name="Play"/>
<method name="Seek"><arg name="Offset" type="x" direction="in"/></method>
<method name="SetPosition"><arg name="TrackId" type="o" direction="in"/><arg name="Position" type="x" direction="in"/></method>
<method name="OpenUri"><arg name="Uri" type="s" direction="in"/></method>
<signal name="Seeked"><arg name="Position" type="x"/></signal>
<property name="PlaybackStatus" type="s" access="read"/><property name="Rate" type="d" access="read"/>
<property name="Metadata" type="a{sv}" access="read"/><property name="Volume" type="d" access="read"/>
<property name="Position" type="x" access="read"/><property name="MinimumRate" type="d" access="read"/>
<property name="MaximumRate" type="d" access="read"/><property name="CanGoNext" type="b" access="read"/>
<property name="CanGoPrevious" type="b" access="read"/><property name="CanPlay" type="b" access="read"/>
<property name="CanPause" type="b" access="read"/><property name="CanSeek" type="b" access="read"/>
<property name="CanControl" type="b" access="read"/>
</interface>
)";

// Builds a per-song object path from the id, for example 7 gives /org/cadenzo/track/7. Id 0 gives
// MPRIS's no-track path.
QString TrackPath(uint64_t id) {
  return id ? QStringLiteral("/org/cadenzo/track/%1").arg(id)
            : QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
}

QString StatusText(MediaStatus s) {
  switch (s) {
    case MediaStatus::kPlaying:
      return QStringLiteral("Playing");
    case MediaStatus::kPaused:
      return QStringLiteral("Paused");
    case MediaStatus::kStopped:
      break;
  }
  return QStringLiteral("Stopped");
}

// Without a song, only the trackid is sent. Lengths go out in microseconds, so 215000 ms becomes
// 215000000, and the artist goes out as a one-item list.
QVariantMap MetadataMap(const MediaMetadata& m) {
  QVariantMap map;
  map.insert("mpris:trackid", QVariant::fromValue(QDBusObjectPath(TrackPath(m.id))));
  if (!m.id) return map;
  if (m.lengthMs > 0) map.insert("mpris:length", qlonglong(m.lengthMs) * 1000);
  if (!m.title.empty()) map.insert("xesam:title", QString::fromStdU16String(m.title));
  if (!m.artist.empty()) map.insert("xesam:artist", QStringList{QString::fromStdU16String(m.artist)});
  if (!m.artUrl.empty()) map.insert("mpris:artUrl", QString::fromStdString(m.artUrl));
  return map;
}

QVariantMap RootProperties() {
  return {{"CanQuit", true},
          {"CanRaise", true},
          {"HasTrackList", false},
          {"Identity", QStringLiteral("Cadenzo")},
          {"DesktopEntry", QStringLiteral("cadenzo")},
          {"SupportedUriSchemes", QStringList{}},
          {"SupportedMimeTypes", QStringList{}}};
}

// Every player property but Position, which changes all the time and is never announced.
QVariantMap PlayerState(const IMediaControls& c) {
  const MediaMetadata m = c.Metadata();
  // Play, pause and seek are offered only with a song, and seek only when its length is known.
  const bool song = m.id != 0;
  return {{"PlaybackStatus", StatusText(c.Status())},
          {"Rate", 1.0},
          {"Metadata", MetadataMap(m)},
          {"Volume", 1.0},
          {"MinimumRate", 1.0},
          {"MaximumRate", 1.0},
          {"CanGoNext", true},
          {"CanGoPrevious", true},
          {"CanPlay", song},
          {"CanPause", song},
          {"CanSeek", song && m.lengthMs > 0},
          {"CanControl", true}};
}

}  // namespace

struct MprisService::Impl final : QDBusVirtualObject {
  explicit Impl(IMediaControls& c) : controls(c) {}
  // Nothing was registered unless Register succeeded. A private connection made by Register is
  // dropped by its name as well.
  ~Impl() override {
    if (!connected) return;
    bus.unregisterObject(kPath);
    if (!busName.isEmpty()) bus.unregisterService(busName);
    if (!privateName.isEmpty()) QDBusConnection::disconnectFromBus(privateName);
  }

  QString introspect(const QString& path) const override { return path == kPath ? kIntrospection : QString(); }

  bool handleMessage(const QDBusMessage& m, const QDBusConnection& connection) override {
    // Returning false leaves other paths and non-call messages to Qt.
    if (m.path() != kPath || m.type() != QDBusMessage::MethodCallMessage) return false;
    const QString iface = m.interface(), member = m.member(), signature = m.signature();
    // Interfaces such as Introspectable and Peer are left to Qt; only Properties is answered here.
    if (iface.startsWith(QStringLiteral("org.freedesktop.DBus.")) && iface != kProperties) return false;  // Qt's own
    const QList<QVariant> args = m.arguments();
    // Both helpers send the reply and then yield true, so each branch can return with one
    // expression.
    const auto reply = [&](const QList<QVariant>& out = {}) { return connection.send(m.createReply(out)), true; };
    const auto error = [&](const char* name, const QString& text) {
      return connection.send(m.createErrorReply(QString::fromLatin1(name), text)), true;
    };
    if (iface == kProperties) {
      if (member == "Set") return error("org.freedesktop.DBus.Error.PropertyReadOnly", "Read-only");
      // Get and GetAll are recognised only with the argument types MPRIS defines, so args[0] and
      // args[1] below are known to exist.
      const bool get = member == "Get" && signature == "ss", getAll = member == "GetAll" && signature == "s";
      if (!get && !getAll) return error("org.freedesktop.DBus.Error.UnknownMethod", member);
      const QString of = args[0].toString();
      if (of != kRoot && of != kPlayer) return error("org.freedesktop.DBus.Error.UnknownInterface", of);
      QVariantMap props = of == kRoot ? RootProperties() : PlayerState(controls);
      // Position is read only on request and is added here, so it is never part of the announced
      // state.
      if (of == kPlayer) props.insert("Position", qlonglong(controls.PositionMs()) * 1000);
      if (getAll) return reply({props});
      const QString name = args[1].toString();
      if (!props.contains(name)) return error("org.freedesktop.DBus.Error.UnknownProperty", name);
      // Get returns the value wrapped in a variant, as the v return type of Properties.Get needs.
      return reply({QVariant::fromValue(QDBusVariant(props.value(name)))});
    }
    // An empty interface is accepted, since D-Bus lets a caller leave it out.
    if ((iface == kRoot || iface.isEmpty()) && (member == "Raise" || member == "Quit")) {
      reply();  // before quitting, which may end this object
      member == "Raise" ? controls.Raise() : controls.Quit();
      return true;
    }
    if (iface != kPlayer && !iface.isEmpty()) return error("org.freedesktop.DBus.Error.UnknownInterface", iface);
    // Player commands without arguments; a signature with the wrong arguments falls through to the
    // checks below and ends as UnknownMethod.
    if (signature.isEmpty()) {
      if (member == "Play") controls.Play();
      else if (member == "Pause") controls.Pause();
      else if (member == "PlayPause") controls.Status() == MediaStatus::kPlaying ? controls.Pause() : controls.Play();
      else if (member == "Stop") controls.Stop();
      else if (member == "Next") controls.Next();
      else if (member == "Previous") controls.Previous();
      else return error("org.freedesktop.DBus.Error.UnknownMethod", member);
      return reply();
    }
    if (member == "Seek" && signature == "x") {
      reply();
      // The offset is in microseconds and relative to now. At 30000 ms, an offset of -5000000
      // gives 25000 ms.
      Seek(controls.PositionMs() + args[0].toLongLong() / 1000, true);
      return true;
    }
    if (member == "SetPosition" && signature == "ox") {
      reply();
      // A request meant for another song (the user moved on meanwhile) is dropped.
      if (args[0].value<QDBusObjectPath>().path() == TrackPath(controls.Metadata().id))
        Seek(args[1].toLongLong() / 1000, false);
      return true;
    }
    if (member == "OpenUri") return error("org.freedesktop.DBus.Error.NotSupported", "OpenUri");
    return error("org.freedesktop.DBus.Error.UnknownMethod", member);
  }

  // Seeks within the song; past its end a relative seek goes to the next song, an absolute one is
  // ignored, as MPRIS says.
  void Seek(int64_t ms, bool relative) {
    const MediaMetadata m = controls.Metadata();
    // Songs of unknown length can't be sought, which matches CanSeek.
    if (!m.id || m.lengthMs <= 0) return;
    if (ms > m.lengthMs) {
      if (relative) controls.Next();
      return;
    }
    if (ms < 0) {
      if (!relative) return;
      ms = 0;
    }
    controls.SeekTo(ms);
    // The signal reports the position the player gives back after the seek, not the requested one.
    Seeked();
  }

  void Seeked() {
    if (!connected) return;
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kPlayer, "Seeked");
    signal << qlonglong(controls.PositionMs()) * 1000;
    bus.send(signal);
  }

  IMediaControls& controls;
  // Starts as an unconnected connection; Register replaces it.
  QDBusConnection bus{QString()};
  QString busName, privateName;
  bool connected = false;
  // The player properties last sent, used as the baseline for the differences in
  // NotifyStateChanged.
  QVariantMap announced;
};

MprisService::MprisService(IMediaControls& controls) : impl_(std::make_unique<Impl>(controls)) {}
MprisService::~MprisService() = default;

bool MprisService::Register(const std::string& address) {
  Impl& s = *impl_;
  // A second Register call on a connected service does nothing and succeeds.
  if (s.connected) return true;
  if (address.empty()) {
    s.bus = QDBusConnection::sessionBus();
  } else {
    // The object's address makes the private connection's name unique within the process.
    s.privateName = QStringLiteral("cadenzo-mpris-%1").arg(quintptr(this));
    s.bus = QDBusConnection::connectToBus(QString::fromStdString(address), s.privateName);
  }
  // When the bus or the object fails, the private connection is released, so a later Register can
  // try again from the start.
  if (!s.bus.isConnected() || !s.bus.registerVirtualObject(kPath, &s)) {
    CZ_LOG_FAILURE(u"No session bus for the media controls: %s", s.bus.lastError().message().toStdU16String());
    if (!s.privateName.isEmpty()) QDBusConnection::disconnectFromBus(s.privateName);
    s.privateName.clear();
    return false;
  }
  s.connected = true;
  const QString name = QStringLiteral("org.mpris.MediaPlayer2.cadenzo");
  // Takes the plain name if it is free; otherwise it takes the name with .instance and the process
  // id added.
  for (const QString& candidate : {name, name + QStringLiteral(".instance%1").arg(getpid())}) {
    if (s.bus.registerService(candidate)) {
      s.busName = candidate;
      break;
    }
  }
  // Without a name the object stays registered and Register still returns true; only BusName stays
  // empty.
  if (s.busName.isEmpty()) CZ_LOG_FAILURE(u"Can't take a bus name for the media controls");
  // Sets the baseline, so the first NotifyStateChanged reports only what changed after Register.
  s.announced = PlayerState(s.controls);
  return true;
}

std::string MprisService::BusName() const { return impl_->busName.toStdString(); }

void MprisService::NotifyStateChanged() {
  Impl& s = *impl_;
  if (!s.connected) return;
  const QVariantMap now = PlayerState(s.controls);
  QVariantMap changed;
  // A key is sent when its value differs from the one announced, or when it was missing from that
  // set.
  for (auto it = now.begin(); it != now.end(); ++it)
    if (s.announced.value(it.key()) != it.value()) changed.insert(it.key(), it.value());
  s.announced = now;
  if (changed.isEmpty()) return;
  QDBusMessage signal = QDBusMessage::createSignal(kPath, kProperties, "PropertiesChanged");
  // The last argument lists no invalidated properties, since every changed value is sent in full.
  signal << kPlayer << changed << QStringList();
  s.bus.send(signal);
}

void MprisService::NotifySeeked() { impl_->Seeked(); }

}  // namespace cz
