#include "JsonSettingsStore.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

bool readJson(QIODevice& device, QSettings::SettingsMap& map)
{
    const QByteArray bytes = device.readAll();
    if (bytes.trimmed().isEmpty())
        return true;
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return false;
    map = document.object().toVariantMap();
    return true;
}

bool writeJson(QIODevice& device, const QSettings::SettingsMap& map)
{
    return device.write(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson()) >= 0;
}

} // namespace

QSettings::Format JsonSettingsStore::format()
{
    static const QSettings::Format json = QSettings::registerFormat(QStringLiteral("json"), readJson, writeJson);
    return json;
}

JsonSettingsStore::JsonSettingsStore()
    : settings_(format(), QSettings::UserScope, QCoreApplication::organizationName(),
                QCoreApplication::applicationName())
{
}

JsonSettingsStore::JsonSettingsStore(const QString& path)
    : settings_(path, format())
{
}

QVariant JsonSettingsStore::value(const QString& key) const
{
    return settings_.value(key);
}

void JsonSettingsStore::setValue(const QString& key, const QVariant& value)
{
    settings_.setValue(key, value);
}

void JsonSettingsStore::remove(const QString& key)
{
    settings_.remove(key);
}

bool JsonSettingsStore::sync()
{
    settings_.sync();
    return settings_.status() == QSettings::NoError;
}
