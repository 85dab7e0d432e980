#include "Platform/PortalDesktopMotionSetting.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

// Takes the portal's SettingChanged signal, which QtDBus delivers to a slot.
class PortalDesktopMotionSetting::SignalReceiver : public QObject {
    Q_OBJECT

public:
    explicit SignalReceiver(PortalDesktopMotionSetting& setting)
        : setting_(setting)
    {
    }

public slots:
    void settingChanged(const QString& changedNamespace, const QString& changedKey, const QDBusVariant& value)
    {
        if (changedNamespace == QLatin1String(settingNamespace) && changedKey == QLatin1String(key))
            setting_.report(animationsEnabled(QVariant::fromValue(value)));
    }

private:
    PortalDesktopMotionSetting& setting_;
};

PortalDesktopMotionSetting::PortalDesktopMotionSetting(QObject* parent)
    : PortalDesktopMotionSetting(QDBusConnection::sessionBus(), parent)
{
}

PortalDesktopMotionSetting::PortalDesktopMotionSetting(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , bus_(std::make_unique<QDBusConnection>(bus))
    , receiver_(std::make_unique<SignalReceiver>(*this))
{
}

PortalDesktopMotionSetting::~PortalDesktopMotionSetting() = default;

void PortalDesktopMotionSetting::watch(Changed changed)
{
    changed_ = std::move(changed);
    if (!bus_->isConnected()) {
        report(std::nullopt);
        return;
    }
    // QtDBus sets up its table of D-Bus types on first use; a slot taking one
    // of them cannot be connected before.
    QDBusMetaType::typeToSignature(QMetaType::fromType<QDBusVariant>());
    bus_->connect(QString::fromLatin1(service), QString::fromLatin1(path), QString::fromLatin1(interface),
                  QStringLiteral("SettingChanged"), receiver_.get(),
                  SLOT(settingChanged(QString, QString, QDBusVariant)));
    read("ReadOne");
}

std::optional<bool> PortalDesktopMotionSetting::animationsEnabled(const QVariant& reply)
{
    QVariant value = reply;
    while (value.typeId() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

void PortalDesktopMotionSetting::read(const char* method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                                       QString::fromLatin1(interface), QString::fromLatin1(method));
    call << QString::fromLatin1(settingNamespace) << QString::fromLatin1(key);
    auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method](QDBusPendingCallWatcher* finished) { replied(finished, method); });
}

void PortalDesktopMotionSetting::replied(QDBusPendingCallWatcher* call, const char* method)
{
    call->deleteLater();
    const QDBusMessage reply = call->reply();
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        report(animationsEnabled(reply.arguments().constFirst()));
        return;
    }
    // Portals before version 2 of the interface only know Read.
    if (reply.errorName() == QDBusError::errorString(QDBusError::UnknownMethod) && qstrcmp(method, "Read") != 0) {
        read("Read");
        return;
    }
    report(std::nullopt);
}

void PortalDesktopMotionSetting::report(std::optional<bool> animationsEnabled)
{
    if (changed_)
        changed_(animationsEnabled);
}

#include "PortalDesktopMotionSetting.moc"
