#pragma once
// Helpers of the system actions' tests: actions made by the package object
// as the application makes them, and the set-settings messages they send.

#include "SystemActions.h"

#include "KXPlugin.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <memory>

namespace SystemTest {

// A new action of the category from the package object, its category set,
// optionally in action mode (set before init, as the application does).
inline std::unique_ptr<KXPlugin> make(const QString& category, bool actionMode = false)
{
    SystemActions package;
    std::unique_ptr<KXPlugin> action(package.makeWidget(category, 0));
    if (action)
        action->m_multiActionMode = actionMode;
    return action;
}

// The payloads of the set-settings messages an action sent, in order; each
// message is checked for its fixed parts.
class Reports
{
public:
    explicit Reports(KXPlugin* action)
        : m_spy(action, &KXPlugin::eventSent)
    {
    }
    int count() const { return int(m_spy.count()); }
    QJsonObject message(int i) const { return m_spy.at(i).at(0).toJsonObject(); }
    QJsonObject payload(int i) const
    {
        return message(i).value(QStringLiteral("event")).toObject().value(QStringLiteral("payload")).toObject();
    }
    QJsonObject last() const { return payload(count() - 1); }
    // Whether message i has the set-settings form for target.
    bool isSetSettings(int i, const QString& target) const
    {
        const QJsonObject m = message(i);
        const QJsonObject e = m.value(QStringLiteral("event")).toObject();
        return m.value(QStringLiteral("target")).toString() == target
            && e.value(QStringLiteral("type")).toString() == QLatin1String("orv.kx.plugin.event.set.settings")
            && e.value(QStringLiteral("SDKVersion")).toString() == QLatin1String("1.0.0")
            && e.value(QStringLiteral("AppVersion")).toString() == QLatin1String("1.0.0");
    }

private:
    QSignalSpy m_spy;
};

inline QJsonObject actionEvent(const QString& type)
{
    return QJsonObject{{QStringLiteral("target"), QStringLiteral("t")},
                       {QStringLiteral("event"), QJsonObject{{QStringLiteral("type"), type}}}};
}

// The title field of a panel: the standard panel's, or the image-bar
// shape's own.
inline QLineEdit* titleEdit(QWidget* panel)
{
    if (!panel)
        return nullptr;
    if (auto* edit = panel->findChild<QLineEdit*>(QStringLiteral("lineEdtPluginTitle")))
        return edit;
    return panel->findChild<QLineEdit*>(QStringLiteral("txtEditPluginTitle"));
}

} // namespace SystemTest
