#pragma once

#include "HttpSession.h"

#include <QNetworkReply>

#include <memory>
#include <mutex>

// The HTTP session on QNetworkAccessManager. The manager lives on its own
// thread ("com.vorn.http"), started on first use, so completions never run on
// the main thread. Ephemeral: no proxy, no cookies, no cache, no stored
// credentials.
class QtHttpSession final : public HttpSession {
public:
    QtHttpSession();
    ~QtHttpSession() override;

    std::shared_ptr<HttpTask> start(const HttpRequest& request, Completion completion) override;

    // The URL error code for a failed Qt transfer.
    static int urlErrorCode(QNetworkReply::NetworkError error, const QString& errorString);
    // The human-readable (Spanish) text for a URL error code.
    static QString describe(int code, const QString& fallback);

private:
    class Engine;
    class Task;
    Engine& engine();

    std::once_flag engineOnce_;
    std::unique_ptr<Engine> engine_;
};
