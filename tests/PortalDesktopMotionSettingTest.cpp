// The desktop's animation switch through the settings portal: a private
// session bus (dbus-daemon, started by the test) with a small fake portal on
// it, in the two forms portals come in (ReadOne, and Read alone before
// version 2), its SettingChanged signal, no portal at all, and the values a
// reply may hold.

#include "Platform/PortalDesktopMotionSetting.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

constexpr const char* gnomeInterface = "org.gnome.desktop.interface";
constexpr const char* animationsKey = "enable-animations";

// The settings the fake portals hold: GNOME's switch only.
class FakeSettings {
public:
    bool animations = false;

    QDBusVariant value(const QString& settingNamespace, const QString& key, QDBusContext& context) const
    {
        if (settingNamespace == QLatin1String(gnomeInterface) && key == QLatin1String(animationsKey))
            return QDBusVariant(animations);
        context.sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such key"));
        return {};
    }
};

class CurrentPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    explicit CurrentPortal(FakeSettings& settings)
        : settings_(settings)
    {
    }

public slots:
    QDBusVariant ReadOne(const QString& settingNamespace, const QString& key)
    {
        return settings_.value(settingNamespace, key, *this);
    }

private:
    FakeSettings& settings_;
};

// A portal before version 2: Read only, its value wrapped in a second variant.
class OldPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    explicit OldPortal(FakeSettings& settings)
        : settings_(settings)
    {
    }

public slots:
    QDBusVariant Read(const QString& settingNamespace, const QString& key)
    {
        return QDBusVariant(QVariant::fromValue(settings_.value(settingNamespace, key, *this)));
    }

private:
    FakeSettings& settings_;
};

class PrivateSessionBus {
public:
    PrivateSessionBus()
    {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (daemon_.waitForStarted(5000) && daemon_.waitForReadyRead(5000))
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateSessionBus()
    {
        for (const QString& name : names_)
            QDBusConnection::disconnectFromBus(name);
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }

    bool isRunning() const { return !address_.isEmpty(); }
    QDBusConnection connect(const QString& name)
    {
        names_.push_back(name);
        return QDBusConnection::connectToBus(address_, name);
    }

private:
    QProcess daemon_;
    QString address_;
    std::vector<QString> names_;
};

class PortalDesktopMotionSettingTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!bus.isRunning())
            GTEST_SKIP() << "dbus-daemon could not be started";
        portalSide = bus.connect(QStringLiteral("portal"));
    }

    bool publish(QObject* portal)
    {
        return portalSide.registerObject(QString::fromLatin1(PortalDesktopMotionSetting::path), portal,
                                         QDBusConnection::ExportAllSlots) &&
               portalSide.registerService(QString::fromLatin1(PortalDesktopMotionSetting::service));
    }

    // Watches through the app's own connection; returns what it has reported.
    std::vector<std::optional<bool>>& watch()
    {
        setting.emplace(bus.connect(QStringLiteral("app")));
        setting->watch([this](std::optional<bool> enabled) { reports.push_back(enabled); });
        return reports;
    }

    bool waitForReports(std::size_t count)
    {
        return QTest::qWaitFor([&] { return reports.size() >= count; }, 5000);
    }

    void signalChange(const char* settingNamespace, const char* key, const QVariant& value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(PortalDesktopMotionSetting::path),
                                                         QString::fromLatin1(PortalDesktopMotionSetting::interface),
                                                         QStringLiteral("SettingChanged"));
        signal << QString::fromLatin1(settingNamespace) << QString::fromLatin1(key)
               << QVariant::fromValue(QDBusVariant(value));
        portalSide.send(signal);
    }

    PrivateSessionBus bus;
    QDBusConnection portalSide{QString()};
    FakeSettings settings;
    std::optional<PortalDesktopMotionSetting> setting;
    std::vector<std::optional<bool>> reports;
};

TEST_F(PortalDesktopMotionSettingTest, ReadsTheSwitchFromEitherFormOfPortalAndFollowsItsChanges)
{
    for (const bool old : {false, true}) {
        SCOPED_TRACE(old ? "Read only" : "ReadOne");
        CurrentPortal current(settings);
        OldPortal before(settings);
        ASSERT_TRUE(publish(old ? static_cast<QObject*>(&before) : &current));
        reports.clear();
        settings.animations = false;

        watch();
        ASSERT_TRUE(waitForReports(1));
        EXPECT_EQ(reports.back(), std::optional<bool>(false));

        signalChange(gnomeInterface, "gtk-theme", QStringLiteral("Adwaita")); // another key: ignored
        signalChange("org.freedesktop.appearance", animationsKey, true);      // another namespace: ignored
        signalChange(gnomeInterface, animationsKey, true);
        ASSERT_TRUE(waitForReports(2));
        EXPECT_EQ(reports.back(), std::optional<bool>(true));
        QTest::qWait(50);
        EXPECT_EQ(reports.size(), 2u) << "only the switch itself is reported";

        setting.reset();
        portalSide.unregisterService(QString::fromLatin1(PortalDesktopMotionSetting::service));
        portalSide.unregisterObject(QString::fromLatin1(PortalDesktopMotionSetting::path));
    }
}

TEST_F(PortalDesktopMotionSettingTest, ABusWithoutPortalOrWithoutBusReportsNothingPublished)
{
    watch();
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(reports.back(), std::nullopt);

    reports.clear();
    PortalDesktopMotionSetting disconnected(QDBusConnection(QStringLiteral("never connected")));
    disconnected.watch([this](std::optional<bool> enabled) { reports.push_back(enabled); });
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.back(), std::nullopt);
}

TEST(PortalReplyTest, FindsTheSwitchInsideAnyNumberOfVariants)
{
    const auto wrapped = [](const QVariant& value) { return QVariant::fromValue(QDBusVariant(value)); };
    const struct {
        const char* what;
        QVariant reply;
        std::optional<bool> enabled;
    } cases[] = {
        {"plain", true, true},
        {"ReadOne", wrapped(false), false},
        {"Read", wrapped(wrapped(true)), true},
        {"a text", wrapped(QStringLiteral("false")), std::nullopt},
        {"a number", wrapped(0), std::nullopt},
        {"empty", QVariant(), std::nullopt},
        {"an empty variant", wrapped(QVariant()), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortalDesktopMotionSetting::animationsEnabled(c.reply), c.enabled) << c.what;
}

} // namespace

#include "PortalDesktopMotionSettingTest.moc"
