/*
 * Carries the host traffic shared by the camera key actions. init stores the key's id and hands
 * the settings to the subclass, and eventReceived turns host events into handler calls. Reports go
 * the other way: the subclass's payloadJson is wrapped with the id and emitted through eventSent.
 */
#include "OptivoKeyAction.h"
#include "OptivoTimer.h"

#include "constants/OrvKxPluginEventType.h"

#include <QtCore/QJsonArray>

namespace OrvPluginOptivo {

// A value that is not an array gives an empty list. Non-texts keep their place, so ["a", 5] gives
// "a" and an empty text.
QStringList optivoTextsOf(const QJsonValue& value)
{
    QStringList out;
    for (const QJsonValue& v : value.toArray())
        out.append(v.toString());
    return out;
}

// Fills by position: [x] with defaults [a, b] becomes [x, b]. Entries already there stay, even
// empty ones, and a longer list is unchanged.
void optivoCompleteTo(QStringList& list, const QStringList& defaults)
{
    while (list.size() < defaults.size())
        list.append(defaults.at(list.size()));
}

OptivoKeyAction::OptivoKeyAction(const LogLines& log, QObject* parent) : KXPlugin(parent), m_log(log) {}

QString OptivoKeyAction::clickStyle()
{
    return QStringLiteral("background-color:#00000000;background-image: url(:/images/mainpage_btn_click.png);");
}

bool OptivoKeyAction::init(const QString& id, const QJsonObject& settings)
{
    m_id = id;
    // The mere presence of "preset" decides, so an empty preset still wins over a filled payload.
    // An empty or absent payload falls through to init(id).
    if (settings.contains(QStringLiteral("preset"))) {
        const QJsonObject preset = settings.value(QStringLiteral("preset")).toObject();
        qCDebug(lcOptivo) << m_log.preset << preset;
        return initWithPreset(preset);
    }
    const QJsonObject payload = settings.value(QStringLiteral("payload")).toObject();
    if (!payload.isEmpty()) {
        qCDebug(lcOptivo) << m_log.payload << payload;
        return initWithPayload(payload);
    }
    return init(id);
}

void OptivoKeyAction::eventReceived(const QJsonObject& in, QJsonObject& out)
{
    using namespace OrvKxPluginEventType;
    qCDebug(lcOptivo) << "eventReceived" << in;
    if (in.contains(QStringLiteral("event"))) {
        const QString type = in.value(QStringLiteral("event")).toObject().value(QStringLiteral("type")).toString();
        if (type == kKeyUpEvent) {
            // The handlers get an empty object, not the event's own data.
            onKeyUpEvent(QJsonObject());
        } else if (type == kKeyDownEvent) {
            onKeyDownEvent(QJsonObject());
            out.insert(QStringLiteral("success"), QStringLiteral("test to show key down success message"));
        } else if (type == kDidReceiveSettingsEvent) {
            OptivoTimer::after(this, 500, [this] { onBackupCfg(); });
        } else if (type == kAppTriggeredEvent) {
            onAppTriggeredEvent(QJsonObject());
            out.insert(QStringLiteral("success"), QStringLiteral("test to show key up success message"));
        }
    }
    qCDebug(lcOptivo) << "eventReceived"
                      << "executed" << out;
}

// Sources above 1 are dropped, and out stays untouched.
void OptivoKeyAction::eventReceived(const QJsonObject& in, QJsonObject& out, int source)
{
    if (source <= 1)
        eventReceived(in, out);
}

// Ignores its argument and sends the whole current payload, not just what changed.
int OptivoKeyAction::onSetSettingsEvent(const QJsonObject&)
{
    const QJsonObject payload = payloadJson();
    const QJsonObject message{
        {QStringLiteral("target"), m_id},
        {QStringLiteral("event"), QJsonObject{{QStringLiteral("type"), OrvKxPluginEventType::kSetSettingsEvent},
                                              {QStringLiteral("payload"), payload}}}};
    qCDebug(lcOptivo) << m_log.setSettings << payload;
    qCDebug(lcOptivo) << "Update payload" << message;
    emit eventSent(message);
    return 0;
}

void OptivoKeyAction::callBackToRequestInfo()
{
    emit eventSent(QJsonObject{
        {QStringLiteral("target"), m_id},
        {QStringLiteral("event"), QJsonObject{{QStringLiteral("type"), OrvKxPluginEventType::kGetSettingsEvent},
                                              {QStringLiteral("SDKVersion"), QStringLiteral("1.0.0")},
                                              {QStringLiteral("AppVersion"), QStringLiteral("1.0.0")}}}});
}

void OptivoKeyAction::setIsConnectState(int state)
{
    // A repeated state is not passed on. As the start value is 0, a first report of 0 does
    // nothing.
    if (state == m_connectState)
        return;
    m_connectState = state;
    qCDebug(lcOptivo) << (state != 0 ? m_log.connected : m_log.notConnected);
    // Set before linkStateChanged, so the subclass sees the new value there. A change from 1 to 2
    // keeps it true but still notifies.
    m_isConnected = state != 0;
    linkStateChanged(m_connectState);
}

void OptivoKeyAction::onBackupCfg()
{
    report();
}

} // namespace OrvPluginOptivo
