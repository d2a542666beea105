#pragma once

#include <QtCore/QPair>
#include <QtCore/QSize>
#include <QtCore/QString>

#include <functional>

class QJsonObject;

// The operations through which the hot-key store reaches the plug-in system
// without holding it. The profile controller fills them and keeps the record
// for its whole life; each member answers its fallback when the controller has
// no plug-in system at the time of the call. A member left empty answers the
// same fallback (the store checks before calling).
struct PluginSystemProxy
{
    std::function<QSize(const QString& category)> lookupLegacyPluginSize;                 // 1 x 1
    std::function<void(const QJsonObject& request, QJsonObject& reply)> createPluginInstance; // nothing
    std::function<void(const QString& id, QJsonObject& reply)> deletePluginInstance;      // nothing
    std::function<void()> deleteAllPlugins;                                                // nothing
    std::function<QString(const QString& category)> getWidgetPackageId;                   // empty text
    // Asks the running instance for its settings and stores what it reports.
    std::function<void(const QString& id)> saveWidgetSettings;                            // nothing
    std::function<bool(const QString& category)> isBuiltInPackage;                        // false
    std::function<bool(int page)> isMultiActionWidgetParam;                               // false
    std::function<QPair<QString, QString>(const QString& category)> queryNames;           // two empty texts
};
