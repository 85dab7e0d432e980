#pragma once

#include "KeyValueStore.h"

#include <QSettings>

// Settings in a JSON file through QSettings. JSON keeps the difference
// between the number 9000 and the text "9000", which an INI file loses.
class JsonSettingsStore final : public KeyValueStore {
public:
    // The per-user file of this application (organisation and application name).
    JsonSettingsStore();
    // A given file, for tests and tools.
    explicit JsonSettingsStore(const QString& path);

    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

    QString fileName() const { return settings_.fileName(); }
    // Writes pending changes now; false when the file cannot be written.
    bool sync();

private:
    static QSettings::Format format();
    mutable QSettings settings_;
};
