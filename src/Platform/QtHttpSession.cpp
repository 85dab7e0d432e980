#include "QtHttpSession.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Keeps no cookie at all.
class RefusingCookieJar final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

int milliseconds(double seconds)
{
    return static_cast<int>(std::ceil(std::max(0.0, seconds) * 1000.0));
}

} // namespace

class QtHttpSession::Engine {
public:
    Engine()
    {
        thread_.setObjectName(QStringLiteral("com.vorn.http"));
        context_ = new QObject;
        context_->moveToThread(&thread_);
        QObject::connect(&thread_, &QThread::finished, context_, &QObject::deleteLater);
        thread_.start();
        QMetaObject::invokeMethod(
            context_,
            [this] {
                manager_ = new QNetworkAccessManager(context_);
                manager_->setProxy(QNetworkProxy::NoProxy);
                manager_->setCookieJar(new RefusingCookieJar(manager_));
                manager_->setAutoDeleteReplies(false);
            },
            Qt::BlockingQueuedConnection);
    }
    ~Engine()
    {
        QMetaObject::invokeMethod(context_, [this] { thread_.quit(); }, Qt::QueuedConnection);
        thread_.wait();
    }

    QObject* context() const { return context_; }
    QNetworkAccessManager* manager() const { return manager_; }

private:
    QThread thread_;
    QObject* context_ = nullptr;
    QNetworkAccessManager* manager_ = nullptr;
};

// One transfer. Everything but cancel() runs on the engine's thread.
class QtHttpSession::Task final : public HttpTask, public std::enable_shared_from_this<Task> {
public:
    Task(Engine& engine, Completion completion) : engine_(engine), completion_(std::move(completion)) {}

    void begin(const HttpRequest& request)
    {
        if (!request.url.isValid() || request.url.host().isEmpty()) {
            complete(failure(UrlError::badURL, QString()));
            return;
        }
        if (request.url.scheme() != QLatin1String("http") && request.url.scheme() != QLatin1String("https")) {
            complete(failure(UrlError::unsupportedURL, QString()));
            return;
        }
        QNetworkRequest networkRequest(request.url);
        networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        networkRequest.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
        networkRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        for (const auto& [name, value] : request.headers)
            networkRequest.setRawHeader(name, value);

        // A request without a body goes without one: no "Content-Length: 0" on a GET.
        reply_ = request.body.isEmpty()
                     ? engine_.manager()->sendCustomRequest(networkRequest, request.method)
                     : engine_.manager()->sendCustomRequest(networkRequest, request.method, request.body);
        auto* idle = new QTimer(reply_);
        idle->setTimerType(Qt::PreciseTimer);
        idle->setSingleShot(true);
        idle->setInterval(milliseconds(std::min(request.timeoutSeconds, requestTimeout)));
        auto* whole = new QTimer(reply_);
        whole->setTimerType(Qt::PreciseTimer);
        whole->setSingleShot(true);
        whole->setInterval(milliseconds(resourceTimeout));

        const auto self = shared_from_this();
        const auto restartIdle = [idle] { idle->start(); };
        QObject::connect(idle, &QTimer::timeout, reply_, [self] { self->abortWith(UrlError::timedOut); });
        QObject::connect(whole, &QTimer::timeout, reply_, [self] { self->abortWith(UrlError::timedOut); });
        QObject::connect(reply_, &QNetworkReply::uploadProgress, idle, restartIdle);
        QObject::connect(reply_, &QNetworkReply::metaDataChanged, reply_, [self, restartIdle] {
            restartIdle();
            self->refuseOversizedBody();
        });
        QObject::connect(reply_, &QNetworkReply::readyRead, reply_, [self, restartIdle] {
            restartIdle();
            self->readBody();
        });
        QObject::connect(reply_, &QNetworkReply::finished, reply_, [self] { self->finish(); });
        idle->start();
        whole->start();
    }

    void cancel() override
    {
        QMetaObject::invokeMethod(
            engine_.context(), [self = shared_from_this()] { self->abortWith(UrlError::cancelled); },
            Qt::QueuedConnection);
    }

private:
    static HttpResult failure(int code, const QString& qtText)
    {
        return HttpResult{std::nullopt, {}, HttpError{code, describe(code, qtText), true}};
    }

    void refuseOversizedBody()
    {
        bool known = false;
        const qint64 length = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > maximumBodyBytes)
            abortWith(UrlError::dataLengthExceedsMaximum);
    }

    void readBody()
    {
        body_ += reply_->readAll();
        if (body_.size() > maximumBodyBytes)
            abortWith(UrlError::dataLengthExceedsMaximum);
    }

    void abortWith(int code)
    {
        if (done_ || abortCode_)
            return;
        abortCode_ = code;
        if (reply_)
            reply_->abort(); // emits finished
        else
            complete(failure(code, QString()));
    }

    void finish()
    {
        if (done_)
            return;
        if (!abortCode_)
            readBody();
        HttpResult result;
        const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (abortCode_) {
            result = failure(abortCode_, QString());
        } else if (status.isValid()) {
            // An HTTP answer, whatever its status: the caller judges it.
            result.statusCode = status.toInt();
            result.body = std::move(body_);
        } else {
            result = failure(urlErrorCode(reply_->error(), reply_->errorString()), reply_->errorString());
        }
        reply_->deleteLater();
        complete(result);
    }

    void complete(const HttpResult& result)
    {
        if (std::exchange(done_, true))
            return;
        Completion completion = std::move(completion_);
        completion(result);
    }

    Engine& engine_;
    Completion completion_;
    QNetworkReply* reply_ = nullptr;
    QByteArray body_;
    int abortCode_ = 0;
    bool done_ = false;
};

QtHttpSession::QtHttpSession() = default;
QtHttpSession::~QtHttpSession() = default;

QtHttpSession::Engine& QtHttpSession::engine()
{
    std::call_once(engineOnce_, [this] { engine_ = std::make_unique<Engine>(); });
    return *engine_;
}

std::shared_ptr<HttpTask> QtHttpSession::start(const HttpRequest& request, Completion completion)
{
    Engine& engine = this->engine();
    auto task = std::make_shared<Task>(engine, std::move(completion));
    QMetaObject::invokeMethod(
        engine.context(), [task, request] { task->begin(request); }, Qt::QueuedConnection);
    return task;
}

int QtHttpSession::urlErrorCode(QNetworkReply::NetworkError error, const QString& errorString)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return UrlError::cannotConnectToHost;
    case QNetworkReply::RemoteHostClosedError:
        return UrlError::networkConnectionLost;
    case QNetworkReply::HostNotFoundError:
        return UrlError::cannotFindHost;
    case QNetworkReply::TimeoutError:
        return UrlError::timedOut;
    case QNetworkReply::OperationCanceledError:
        return UrlError::cancelled;
    case QNetworkReply::SslHandshakeFailedError:
        return UrlError::secureConnectionFailed;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return UrlError::notConnectedToInternet;
    case QNetworkReply::TooManyRedirectsError:
        return UrlError::httpTooManyRedirects;
    case QNetworkReply::ProtocolUnknownError:
        return UrlError::unsupportedURL;
    case QNetworkReply::ProtocolFailure:
        return UrlError::badServerResponse;
    case QNetworkReply::UnknownNetworkError:
        // Qt folds every other socket error in here; only its text tells a
        // missing route (no network at all) from an unreachable host.
        if (errorString.contains(QLatin1String("Network unreachable"), Qt::CaseInsensitive))
            return UrlError::notConnectedToInternet;
        return UrlError::cannotConnectToHost;
    default:
        return UrlError::unknown;
    }
}

QString QtHttpSession::describe(int code, const QString& fallback)
{
    switch (code) {
    case UrlError::cancelled: return QStringLiteral("cancelado");
    case UrlError::badURL: return QStringLiteral("URL incorrecta");
    case UrlError::timedOut: return QStringLiteral("Se ha agotado el tiempo de espera.");
    case UrlError::unsupportedURL: return QStringLiteral("URL no admitida");
    case UrlError::cannotFindHost:
        return QStringLiteral("No se ha encontrado ningún servidor con el nombre de host especificado.");
    case UrlError::cannotConnectToHost: return QStringLiteral("No se ha podido conectar con el servidor.");
    case UrlError::networkConnectionLost: return QStringLiteral("Se ha perdido la conexión de red.");
    case UrlError::httpTooManyRedirects: return QStringLiteral("Demasiadas redirecciones HTTP.");
    case UrlError::notConnectedToInternet: return QStringLiteral("Parece que no hay conexión a Internet.");
    case UrlError::badServerResponse: return QStringLiteral("El servidor ha devuelto una respuesta incorrecta.");
    case UrlError::dataLengthExceedsMaximum: return QStringLiteral("El recurso supera el tamaño máximo.");
    case UrlError::secureConnectionFailed: return QStringLiteral("No se ha podido establecer una conexión segura.");
    default: return fallback.isEmpty() ? QStringLiteral("Error de red desconocido.") : fallback;
    }
}
