#include "JsonSettingsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(JsonSettingsStoreTest, ValuesKeepTheirTypeAcrossInstances)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    {
        JsonSettingsStore store(path);
        store.setValue("vorn.sync.lastHost", QString("studio.local"));
        store.setValue("vorn.sync.lastPort", 9000);
        store.setValue("textPort", QString("9000"));
        store.setValue("gone", 1);
        store.remove("gone");
        ASSERT_TRUE(store.sync());
    }
    JsonSettingsStore reread(path);
    EXPECT_EQ(reread.value("vorn.sync.lastHost").typeId(), QMetaType::QString);
    EXPECT_EQ(reread.value("vorn.sync.lastHost").toString(), "studio.local");
    const QVariant port = reread.value("vorn.sync.lastPort");
    EXPECT_TRUE(port.typeId() == QMetaType::Int || port.typeId() == QMetaType::LongLong) << port.typeName();
    EXPECT_EQ(port.toInt(), 9000);
    EXPECT_EQ(reread.value("textPort").typeId(), QMetaType::QString);
    EXPECT_FALSE(reread.value("gone").isValid());
    EXPECT_FALSE(reread.value("never").isValid());
}

TEST(JsonSettingsStoreTest, ACorruptFileReadsAsEmptyAndIsNotOverwrittenByReading)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    file.close();
    {
        JsonSettingsStore store(path);
        EXPECT_FALSE(store.value("vorn.sync.lastHost").isValid());
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "{ not json");
}
