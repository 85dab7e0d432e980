// The studio server's profile folder: each profile stored once, whole, read
// back after a restart, and nothing written outside the folder.

#include "ProfileStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QJsonObject profile(const QString& id, const QString& name, double db = 0.5)
{
    QJsonObject object{{"name", name},
                       {"kind", "roomResponse"},
                       {"micProfile", "Lineal Plano"},
                       {"bands", QJsonArray{QJsonObject{{"freq", 20}, {"db", db}}}}};
    if (!id.isEmpty())
        object.insert("id", id);
    return object;
}

QDateTime at(int second) { return QDateTime(QDate(2026, 12, 18), QTime(10, 0, second), Qt::UTC); }

class ProfileStoreTest : public testing::Test {
protected:
    QTemporaryDir root;
    QString folder = QDir(root.path()).filePath("profiles");
};

TEST_F(ProfileStoreTest, AProfileSentAgainIsStoredOnceAndAChangedOneReplacesIt)
{
    ProfileStore store(folder);
    EXPECT_TRUE(store.load().isEmpty());
    using How = ProfileStore::Saved::How;
    const auto how = [&](const QJsonObject& p, int second) {
        return std::get<ProfileStore::Saved>(store.save(p, at(second), "10.0.0.9")).how;
    };
    EXPECT_EQ(how(profile("sala-1", "Sala"), 1), How::New);
    EXPECT_EQ(how(profile("sala-1", "Sala"), 2), How::Unchanged);
    EXPECT_EQ(how(profile("sala-1", "Sala renombrada"), 3), How::Replaced);
    // Without an id, the content names it.
    EXPECT_EQ(how(profile({}, "Sin id"), 4), How::New);
    EXPECT_EQ(how(profile({}, "Sin id"), 5), How::Unchanged);

    const QJsonArray list = store.list();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0]["id"].toString(), ProfileStore::contentId(profile({}, "Sin id")));
    EXPECT_EQ(list[1]["id"].toString(), "sala-1");
    EXPECT_EQ(list[1]["name"].toString(), "Sala renombrada");
    EXPECT_EQ(list[1]["micProfile"].toString(), "Lineal Plano");
    EXPECT_EQ(list[1]["receivedAt"].toString(), "2026-12-18T10:00:03.000Z");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(ProfileStoreTest, ARestartReadsEveryProfileBackNewestFirstAndLeavesUnreadableFilesAlone)
{
    {
        ProfileStore store(folder);
        store.load();
        store.save(profile("antes", "Antes"), at(1), "10.0.0.9");
        store.save(profile("despues", "Después"), at(2), "10.0.0.9");
    }
    const QByteArray before = ProfileStore(folder).record("despues").value_or("unread");
    for (const auto& [name, bytes] : {std::pair{"roto.json", QByteArray("{no es json")},
                                      std::pair{"otro.json", QByteArray(R"({"id":"distinto","receivedAt":"x"})")}}) {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    ProfileStore store(folder);
    const QStringList problems = store.load();
    EXPECT_EQ(problems.size(), 2);
    const QJsonArray list = store.list();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0]["id"].toString(), "despues");
    EXPECT_EQ(list[1]["id"].toString(), "antes");
    const QJsonObject record = QJsonDocument::fromJson(store.record("despues").value_or("")).object();
    EXPECT_EQ(record["profile"].toObject(), profile("despues", "Después"));
    EXPECT_EQ(record["from"].toString(), "10.0.0.9");
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath("roto.json")));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath("otro.json")));
}

TEST_F(ProfileStoreTest, IdsThatCouldNameAPathAreRefusedAndNothingIsWritten)
{
    ProfileStore store(folder);
    store.load();
    for (const QJsonValue& id :
         {QJsonValue("../fuera"), QJsonValue("a/b"), QJsonValue(".oculto"), QJsonValue(""), QJsonValue("x..y"),
          QJsonValue(QString(129, 'a')), QJsonValue(7), QJsonValue(QJsonValue::Null)}) {
        QJsonObject p = profile({}, "Mala");
        p.insert("id", id);
        EXPECT_TRUE(std::holds_alternative<QString>(store.save(p, at(1), "10.0.0.9")))
            << QJsonDocument(QJsonArray{id}).toJson().toStdString();
    }
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"profiles"});
    EXPECT_TRUE(ProfileStore::isValidId("medicion-20261218-100000-123.json"));
}

TEST_F(ProfileStoreTest, RemovingTakesTheFileAndAnUnknownIdSaysSo)
{
    ProfileStore store(folder);
    store.load();
    store.save(profile("sala-1", "Sala"), at(1), "10.0.0.9");
    EXPECT_EQ(store.remove("sala-1"), std::nullopt);
    EXPECT_TRUE(store.list().isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath("sala-1.json")));
    EXPECT_EQ(store.remove("sala-1"), QString("no hay ningún perfil sala-1"));
}

} // namespace
