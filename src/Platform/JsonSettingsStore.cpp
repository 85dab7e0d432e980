#include "Platform/JsonSettingsStore.h"

#include "Platform/Console.h"
#include "Platform/WholeFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

namespace {

// Why the file could not be replaced by `bytes`; empty when it was.
QString replaceFile(const QString& path, const QByteArray& bytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("folder %1 cannot be created").arg(folder);
    return WholeFile::write(path, bytes).value_or(QString());
}

void report(const QString& line) { printConsoleLine(QStringLiteral("VORN settings: ") + line); }

} // namespace

JsonSettingsStore::JsonSettingsStore()
    : JsonSettingsStore(userFilePath())
{
}

QString JsonSettingsStore::userFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
           QCoreApplication::organizationName() + u'/' + QCoreApplication::applicationName() + QStringLiteral(".json");
}

JsonSettingsStore::JsonSettingsStore(const QString& path)
    : path_(path)
{
    load();
}

JsonSettingsStore::~JsonSettingsStore()
{
    if (isFailing_ && !isUntouchable_)
        write();
}

std::optional<QJsonObject> JsonSettingsStore::parse(const QByteArray& bytes)
{
    if (bytes.trimmed().isEmpty())
        return QJsonObject();
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

QByteArray JsonSettingsStore::serialize(const QJsonObject& values) { return QJsonDocument(values).toJson(); }

QVariant JsonSettingsStore::value(const QString& key) const
{
    const auto found = values_.constFind(key);
    return found == values_.constEnd() ? QVariant() : found->toVariant();
}

void JsonSettingsStore::setValue(const QString& key, const QVariant& value)
{
    const QJsonValue json = QJsonValue::fromVariant(value);
    const auto found = values_.constFind(key);
    if (found != values_.constEnd() && *found == json)
        return;
    values_.insert(key, json);
    write();
}

void JsonSettingsStore::remove(const QString& key)
{
    if (!values_.contains(key))
        return;
    values_.remove(key);
    write();
}

void JsonSettingsStore::load()
{
    QFile file(path_);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        return leaveUntouched(QStringLiteral("cannot read %1 (%2)").arg(path_, file.errorString()));
    const std::optional<QJsonObject> values = parse(file.readAll());
    file.close();
    if (values)
        values_ = *values;
    else
        setAside();
}

void JsonSettingsStore::setAside()
{
    const QString aside = path_ + QStringLiteral(".corrupt-") +
                          QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd'T'hhmmss.zzz'Z'");
    QFile corrupt(path_);
    if (!corrupt.rename(aside))
        return leaveUntouched(
            QStringLiteral("%1 is not a settings file and cannot be set aside (%2)").arg(path_, corrupt.errorString()));
    report(QStringLiteral("%1 is not a settings file; kept as %2, starting with empty settings").arg(path_, aside));
}

void JsonSettingsStore::leaveUntouched(const QString& why)
{
    isUntouchable_ = true;
    report(why + QStringLiteral("; the file is left as it is and settings are kept in memory only"));
}

void JsonSettingsStore::write()
{
    if (isUntouchable_)
        return;
    const QString error = replaceFile(path_, serialize(values_));
    if (!error.isEmpty() && !isFailing_)
        report(QStringLiteral("cannot write %1 (%2); changes are kept in memory only until a write succeeds")
                   .arg(path_, error));
    isFailing_ = !error.isEmpty();
}
