#include "JsonStringConverter.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>

QJsonObject JsonStringConverter::getJsonObjFromQString(const QString& text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || doc.isNull() || !doc.isObject())
        return {};
    return doc.object();
}
