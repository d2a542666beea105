/*
 * Turns calls about knobs into JSON requests for the command server and hands what comes back to
 * the owner through the response signal. Each request ends in sendTextMessage, the ones with
 * "params" by way of sendTask. Incoming text follows the other path, from the socket to
 * onTextMessageReceived, which is connected only once the socket reports that it is open.
 */
#include "KxPluginKnobDelegate.h"
#include "OrvSdkLog.h"

#include "KxCommandServerAccess.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace {
// The hardware setting page of the application's settings dialog.
constexpr int kHardwareSettingPage = 6;
}

KxPluginKnobDelegate::KxPluginKnobDelegate(QObject* parent)
    : IPluginDelegate(parent)
{
}

KxPluginKnobDelegate::~KxPluginKnobDelegate()
{
    // The signals are cut before the close, so that closing cannot call onDisconnected on an
    // object that is being destroyed.
    m_socket.disconnect(this);
    m_socket.close(QWebSocketProtocol::CloseCodeNormal, QString());
}

void KxPluginKnobDelegate::connectToServer()
{
    // Connecting again (for instance after the application came back) starts
    // a fresh connection; the signal connections are made once only, so each
    // frame still reaches the owner exactly once.
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.abort();
    // Qt::UniqueConnection needs a pointer to a member function, so a lambda cannot take the place
    // of this slot.
    connect(&m_socket, &QWebSocket::connected, this, &KxPluginKnobDelegate::onConnected,
            Qt::UniqueConnection);
    connect(&m_socket, &QWebSocket::disconnected, this, &KxPluginKnobDelegate::onDisconnected,
            Qt::UniqueConnection);
    m_socket.open(KxCommandServerAccess::makeRequest());
}

void KxPluginKnobDelegate::onConnected()
{
    connect(&m_socket, &QWebSocket::textMessageReceived, this,
            &KxPluginKnobDelegate::onTextMessageReceived, Qt::UniqueConnection);
}

void KxPluginKnobDelegate::onDisconnected()
{
}

void KxPluginKnobDelegate::onTextMessageReceived(const QString& message)
{
    const QJsonDocument doc = QJsonDocument::fromJson(message.toUtf8());
    QJsonObject result;
    // Text that does not parse and valid JSON that is not an object, such as [1,2], both end in
    // the error branch. The owner gets one response for each frame either way.
    if (doc.isObject()) {
        result = doc.object();
        qCDebug(lcSdk).noquote() << "[Delegate][KxPluginKnobDelegate][MessageReceived]"
                           << QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact));
    } else {
        qCDebug(lcSdk) << "Error";
        result.insert(QStringLiteral("error"), QStringLiteral("Content was broken"));
    }
    emit response(result);
}

void KxPluginKnobDelegate::sendTextMessage(const QJsonObject& message)
{
    m_outbox.send(message);
}

void KxPluginKnobDelegate::sendTask(const QString& task, const QJsonObject& params)
{
    // With page 6 the message is {"task": ..., "params": {"page": 6}}. Empty params are still
    // sent, as {}.
    QJsonObject message;
    message.insert(QStringLiteral("task"), task);
    message.insert(QStringLiteral("params"), params);
    sendTextMessage(message);
}

void KxPluginKnobDelegate::subscribeSubjects(const QList<QString>& subjects)
{
    // Built by hand because "subjects" stands beside "task" and not inside "params", where
    // sendTask would put it.
    QJsonObject message;
    message.insert(QStringLiteral("task"), KxRemoteCommands::kSubscribeSubjects);
    message.insert(QStringLiteral("subjects"), QJsonArray::fromStringList(subjects));
    sendTextMessage(message);
}

void KxPluginKnobDelegate::launchHardwareSettingPage()
{
    QJsonObject params;
    params.insert(QStringLiteral("page"), kHardwareSettingPage);
    sendTask(KxRemoteCommands::kLaunchSettingPage, params);
}

void KxPluginKnobDelegate::updateKnobMode(const QJsonObject& params)
{
    sendTask(KxRemoteCommands::kUpdateKnobPluginMode, params);
}

void KxPluginKnobDelegate::updateKnobValue(const QJsonObject& params)
{
    sendTask(KxRemoteCommands::kUpdateKnobPluginValue, params);
}

void KxPluginKnobDelegate::updateKnobColor(const QJsonObject& params)
{
    sendTask(KxRemoteCommands::kUpdateKnobPluginColor, params);
}

void KxPluginKnobDelegate::updateKnobIntrinsicData(const QJsonObject& params)
{
    sendTask(KxRemoteCommands::kUpdateKnobPluginIntrinsicData, params);
}
