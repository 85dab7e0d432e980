#include "Platform/JsonSettingsStore.h"
#include "Platform/TestDoubles/MemoryKeyValueStore.h"
#include "Services/Studio/SavedServer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using HostDiscovery::Endpoint;

TEST(SavedServerTest, ReadsHostAndIntegerPortOrFallsBackTo8080)
{
    struct Case {
        QVariant host;
        QVariant port;
        std::optional<Endpoint> expected;
    };
    const Case cases[] = {
        {{}, {}, std::nullopt},
        {QString(), 9000, std::nullopt},
        {QString("studio.local"), 9000, Endpoint{"studio.local", 9000}},
        {QString("studio.local"), QString("9000"), Endpoint{"studio.local", 8080}},
        {QString("studio.local"), 9000.5, Endpoint{"studio.local", 8080}},
        {QString("studio.local"), {}, Endpoint{"studio.local", 8080}},
        {QString("studio.local"), 0, Endpoint{"studio.local", 0}},
        {QString(" Studio.Local. "), 70000, Endpoint{" Studio.Local. ", 70000}},
        {42, 9000, std::nullopt},
    };
    for (const Case& c : cases) {
        MemoryKeyValueStore store;
        if (c.host.isValid())
            store.setValue(SavedServer::hostKey, c.host);
        if (c.port.isValid())
            store.setValue(SavedServer::portKey, c.port);
        EXPECT_EQ(SavedServer::read(store), c.expected)
            << c.host.toString().toStdString() << " " << c.port.toString().toStdString();
    }
}

TEST(SavedServerTest, WrittenEndpointSurvivesARestartAndForgetRemovesBothKeys)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    {
        JsonSettingsStore store(path);
        SavedServer::write(store, Endpoint{"10.77.0.200", 9001});
    }
    {
        JsonSettingsStore store(path);
        EXPECT_EQ(SavedServer::read(store), (Endpoint{"10.77.0.200", 9001}));
        SavedServer::forget(store);
    }
    JsonSettingsStore store(path);
    EXPECT_FALSE(SavedServer::read(store));
    EXPECT_FALSE(store.value(SavedServer::portKey).isValid());
}

} // namespace
