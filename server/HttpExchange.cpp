#include "HttpExchange.h"

#include <QJsonDocument>
#include <QJsonObject>

Reply Reply::json(int status, const QByteArray& body)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

Reply Reply::error(int status, const QString& text)
{
    return json(status, QJsonDocument(QJsonObject{{QStringLiteral("error"), text}}).toJson(QJsonDocument::Compact));
}
