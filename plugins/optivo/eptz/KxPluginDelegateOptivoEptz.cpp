/*
 * Turns each query or command into one JSON object and passes it to the inherited outbox, while
 * text frames from the server are parsed and emitted as response. The socket is opened by
 * connectToServer, and frames are heard once it has connected. The destructor pushes out what is
 * still buffered before it closes the link.
 */
#include "KxPluginDelegateOptivoEptz.h"

#include "OptivoLog.h"

#include "KxCommandServerAccess.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

KxPluginDelegateOptivoEptz::KxPluginDelegateOptivoEptz(QObject* parent) : IPluginDelegate(parent) {}

KxPluginDelegateOptivoEptz::~KxPluginDelegateOptivoEptz()
{
    // Signals are cut first, so that flushing and closing below cannot call back into an object
    // that is being destroyed.
    m_socket.disconnect(this);
    // What the owner sent last (its unregister object) goes out before the
    // close frame; the socket goes with this object.
    m_socket.flush();
    m_socket.close(QWebSocketProtocol::CloseCodeNormal, QString());
    m_socket.flush();
}

void KxPluginDelegateOptivoEptz::connectToServer()
{
    connect(&m_socket, &QWebSocket::connected, this, [this] {
        // Made a unique connection, so that a second connected signal does not deliver each frame
        // twice.
        connect(&m_socket, &QWebSocket::textMessageReceived, this,
                &KxPluginDelegateOptivoEptz::onTextMessageReceived, Qt::UniqueConnection);
    });
    // A closed connection stays closed.
    connect(&m_socket, &QWebSocket::disconnected, this, [] {});
    // Port, run secret and library token from the proxy; the secret travels
    // in a header, never in the address.
    m_socket.open(KxCommandServerAccess::makeRequest());
}

void KxPluginDelegateOptivoEptz::onTextMessageReceived(const QString& message)
{
    const QJsonDocument doc = QJsonDocument::fromJson(message.toUtf8());
    // Valid JSON that is an array, such as [1], fails this test too and ends in the error object
    // below.
    if (doc.isObject()) {
        emit response(doc.object());
        return;
    }
    qCInfo(lcOptivo) << "[Delegate][OptivoEptz][Error, QString can not be QJsonObject]";
    emit response(QJsonObject{{QStringLiteral("error"), QStringLiteral("Content was broken")}});
}

void KxPluginDelegateOptivoEptz::send(const QJsonObject& message)
{
    // The shared way out for sendTask and the two methods that build their own object; none of
    // them writes to m_socket directly.
    m_outbox.send(message);
}

void KxPluginDelegateOptivoEptz::sendTask(const QString& task, const QJsonObject& params)
{
    // The parameters go out as the caller gave them, one level below the task name.
    send(QJsonObject{{QStringLiteral("task"), task}, {QStringLiteral("params"), params}});
}

void KxPluginDelegateOptivoEptz::subscribeSubjects(const QList<QString>& subjects)
{
    // The subjects stand beside the task at the top level and not under "params", so sendTask
    // cannot build this frame.
    send(QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kSubscribeSubjects},
                     {QStringLiteral("subjects"), QJsonArray::fromStringList(subjects)}});
}

void KxPluginDelegateOptivoEptz::queryDeviceList(const QJsonObject& params)
{
    sendTask(KxRemoteCommands::kQueryOptivoDeviceList, params);
}

void KxPluginDelegateOptivoEptz::queryConnectState(const QJsonObject& params)
{
    sendTask(KxRemoteCommands::kQueryOptivoConnectState, params);
}

void KxPluginDelegateOptivoEptz::queryGraphRunningState(const QJsonObject& params)
{
    sendTask(KxRemoteCommands::kQueryOptivoGraphRunningState, params);
}

void KxPluginDelegateOptivoEptz::queryProfileMode(const QJsonObject& params)
{
    sendTask(KxRemoteCommands::kQueryOptivoProfileMode, params);
}

void KxPluginDelegateOptivoEptz::queryDeviceEptzEnable(const QJsonObject& params)
{
    sendTask(KxRemoteCommands::kQueryOptivoEptzEnable, params);
}

void KxPluginDelegateOptivoEptz::queryDeviceEptzSupport(const QJsonObject& params)
{
    sendTask(KxRemoteCommands::kQueryOptivoEptzSupport, params);
}

void KxPluginDelegateOptivoEptz::queryEptzImage(const QJsonObject& params)
{
    sendTask(KxRemoteCommands::kQueryOptivoEptzImage, params);
}

void KxPluginDelegateOptivoEptz::manipulateEptz(const QJsonObject& params)
{
    sendTask(KxRemoteCommands::kManipulateOptivoEptz, params);
}

void KxPluginDelegateOptivoEptz::updateOptivoEptzRecordingData(const QJsonObject& params)
{
    sendTask(KxRemoteCommands::kUpdateOptivoEptzClientRecordingData, params);
}

void KxPluginDelegateOptivoEptz::updateFunctionKeyImageColor(const QString& sender)
{
    // Like the subscription, this frame has no "params": the sender stands at the top level.
    send(QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kUpdateFunctionKeyImageColor},
                     {QStringLiteral("sender"), sender}});
}
