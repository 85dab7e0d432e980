#pragma once

#include "Platform/DesktopMotionSetting.h"

#include <QObject>

#include <memory>

class QDBusConnection;
class QDBusPendingCallWatcher;
class QVariant;

// The desktop's animation switch read from the XDG settings portal
// (org.freedesktop.portal.Settings on the session bus): GNOME's
// org.gnome.desktop.interface enable-animations, through ReadOne or, on
// portals older than version 2, Read; changes follow its SettingChanged
// signal. Without a bus, a portal or the key, it reports nothing published.
class PortalDesktopMotionSetting : public QObject, public DesktopMotionSetting {
    Q_OBJECT

public:
    static constexpr const char* service = "org.freedesktop.portal.Desktop";
    static constexpr const char* path = "/org/freedesktop/portal/desktop";
    static constexpr const char* interface = "org.freedesktop.portal.Settings";
    static constexpr const char* settingNamespace = "org.gnome.desktop.interface";
    static constexpr const char* key = "enable-animations";

    // On the session bus.
    explicit PortalDesktopMotionSetting(QObject* parent = nullptr);
    explicit PortalDesktopMotionSetting(const QDBusConnection& bus, QObject* parent = nullptr);
    ~PortalDesktopMotionSetting() override;

    void watch(Changed changed) override;

    // The switch in a portal's reply: a boolean, possibly wrapped in one or
    // more D-Bus variants (Read wraps it twice); nothing for any other value.
    static std::optional<bool> animationsEnabled(const QVariant& reply);

private:
    class SignalReceiver;

    void read(const char* method);
    void replied(QDBusPendingCallWatcher* call, const char* method);
    void report(std::optional<bool> animationsEnabled);

    std::unique_ptr<QDBusConnection> bus_;
    std::unique_ptr<SignalReceiver> receiver_;
    Changed changed_;
};
