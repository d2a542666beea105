#pragma once
// What the tests of the actions area share: host events as the plug-in
// system delivers them, a dispatcher that records every message the command
// server forwards (with the time it arrived), the set-settings payloads an
// action sent, and children of a face or panel by object name.

#include "HandlerTestSupport.h"

#include <QtCore/QElapsedTimer>
#include <QtTest/QSignalSpy>

namespace ActionsTest {

inline QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

inline QJsonObject actionEvent(const QString& type)
{
    return QJsonObject{{"event", QJsonObject{{"type", type}}}, {"target", "x"}};
}

inline const QString kAppTriggered = QStringLiteral("orv.kx.plugin.event.app.triggered");
inline const QString kKeyDown = QStringLiteral("orv.kx.plugin.event.key.down");
inline const QString kKeyUp = QStringLiteral("orv.kx.plugin.event.key.up");
inline const QString kUpdateSettings = QStringLiteral("orv.kx.plugin.event.update.settings");

class RecordingDispatcher : public HandlerTest::Dispatcher
{
public:
    RecordingDispatcher() { clock.start(); }
    void remoteEventReceived(QWebSocket* client, const QJsonObject& message) override
    {
        received << HandlerTest::compact(message);
        at << clock.elapsed();
        Dispatcher::remoteEventReceived(client, message);
    }
    QStringList named(const QString& task) const
    {
        QStringList out;
        for (const QString& m : received)
            if (HandlerTest::parse(m).value("task").toString() == task)
                out << m;
        return out;
    }
    void clear()
    {
        received.clear();
        at.clear();
    }
    QStringList received;
    QList<qint64> at; // ms on `clock`
    QElapsedTimer clock;
};

inline QList<QJsonObject> payloads(const QSignalSpy& spy)
{
    QList<QJsonObject> out;
    for (const QList<QVariant>& args : spy)
        out << args.at(0).toJsonObject().value("event").toObject().value("payload").toObject();
    return out;
}

template <typename T>
T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QLatin1String(name));
}

} // namespace ActionsTest
