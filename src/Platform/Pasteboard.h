#pragma once

class QString;

// The general pasteboard: the text replaces whatever it held.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;
    virtual void setString(const QString& text) = 0;
};
