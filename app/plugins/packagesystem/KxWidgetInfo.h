#pragma once
// What a widget's property page learns of its instance: the widget uuid (the
// widget type of the package), the instance id ("context") and the payload
// stored with the placed action.

#include <QtCore/QJsonObject>
#include <QtCore/QString>

struct KxWidgetInfo
{
    QString widgetUuid;
    QString context;
    QJsonObject payload;
};
