#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

// One placed action: a key, touch-cell, function-key or group action of a
// hot-key profile (also the knob record of the knob profile store).
struct PluginInfo
{
    QString id;          // instance id
    QString packageId;   // package that provides the action
    QString packageName;
    QString widgetName;
    QString category;    // com.orvane.<package>.<action>
    QString type = QStringLiteral("hotkey");  // "hotkey", "widget", "widgets", kept as given
    QString slot = QStringLiteral("widgets"); // "widget" or "function_key" once read
    QString groupId;     // id of the group action whose page holds it; empty on the panel's pages
    qint32 page = 0;
    qint32 x = 0;
    qint32 y = 0;
    qint32 w = 1;
    qint32 h = 1;
    qint32 layout = 0;
    QJsonObject payload; // the action's stored settings
    QJsonObject preset;  // initial settings of a default action; never stored
    bool multiActionMode = false; // worked out from `page` on every read; never stored
};
