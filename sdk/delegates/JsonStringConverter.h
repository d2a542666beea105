#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

class JsonStringConverter
{
public:
    // The JSON object held by text; an empty object when text does not parse
    // or holds anything other than an object.
    static QJsonObject getJsonObjFromQString(const QString& text);
};
