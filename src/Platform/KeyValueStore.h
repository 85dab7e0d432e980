#pragma once

#include <QString>
#include <QVariant>

// The application's persistent key–value settings. Values keep their type:
// an integer stored reads back as an integer, a text as a text.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    // An invalid QVariant when the key is absent.
    virtual QVariant value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
};
