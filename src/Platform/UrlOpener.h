#pragma once

class QUrl;

// Hands a URL to the system (browser, settings). Fire and forget: nothing is
// reported back and a system that cannot open it simply does nothing.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const QUrl& url) = 0;
};
