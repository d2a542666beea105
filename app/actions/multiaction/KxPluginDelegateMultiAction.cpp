#include "actions/multiaction/KxPluginDelegateMultiAction.h"

#include "actions/ActionsLog.h"

#include "KxCommandServerAccess.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

KxPluginDelegateMultiAction::KxPluginDelegateMultiAction(QObject* parent)
    : IPluginDelegate(parent)
{
    connect(&m_socket, &QWebSocket::connected, this, [this] {
        connect(&m_socket, &QWebSocket::textMessageReceived, this, &KxPluginDelegateMultiAction::onTextMessageReceived,
                Qt::UniqueConnection);
    });
}

KxPluginDelegateMultiAction::~KxPluginDelegateMultiAction()
{
    m_socket.disconnect(this);
    m_socket.close(QWebSocketProtocol::CloseCodeNormal, QString());
}

void KxPluginDelegateMultiAction::connectToServer()
{
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.abort();
    m_socket.open(KxCommandServerAccess::makeRequest());
}

bool KxPluginDelegateMultiAction::isConnected() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

void KxPluginDelegateMultiAction::onTextMessageReceived(const QString& message)
{
    const QJsonDocument doc = QJsonDocument::fromJson(message.toUtf8());
    if (doc.isObject()) {
        emit response(doc.object());
        return;
    }
    qCWarning(lcActions) << "[MultiAction][KxPluginDelegateMultiAction] Error";
    emit response(QJsonObject{{QStringLiteral("error"), QStringLiteral("Content was broken")}});
}

void KxPluginDelegateMultiAction::sendTextMessage(const QJsonObject& message)
{
    m_outbox.send(message);
}

void KxPluginDelegateMultiAction::sendTask(const QString& task, const QJsonObject& params)
{
    sendTextMessage(QJsonObject{{QStringLiteral("task"), task}, {QStringLiteral("params"), params}});
}

int KxPluginDelegateMultiAction::launchMultiActionEditor(const QString& instanceId)
{
    if (!isConnected())
        return -1;
    sendTask(KxRemoteCommands::kLaunchMultiActionEditor, QJsonObject{{QStringLiteral("plugin id"), instanceId}});
    return 0;
}

void KxPluginDelegateMultiAction::subscribeSubjects(const QStringList& subjects)
{
    sendTextMessage(QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kSubscribeSubjects},
                                {QStringLiteral("subjects"), QJsonArray::fromStringList(subjects)}});
}

void KxPluginDelegateMultiAction::requestCreateInstances(const QJsonObject& params)
{
    sendTask(KxRemoteCommands::kMultiActionCreateInstance, params);
}

void KxPluginDelegateMultiAction::requestDeleteInstances(const QJsonObject& params)
{
    sendTask(KxRemoteCommands::kMultiActionDeleteInstance, params);
}

void KxPluginDelegateMultiAction::requestTriggerInstance(const QJsonObject& params)
{
    sendTask(KxRemoteCommands::kManipulateMultiAction, params);
}

void KxPluginDelegateMultiAction::querySupportCatgoryList(const QJsonObject& params)
{
    sendTask(KxRemoteCommands::kQueryPackageSupportCategories, params);
}

void KxPluginDelegateMultiAction::queryPropertyView(const QJsonObject& params)
{
    sendTask(KxRemoteCommands::kMultiActionQueryPropertyView, params);
}

void KxPluginDelegateMultiAction::requestReindex(const QJsonObject& params)
{
    sendTask(KxRemoteCommands::kMultiActionReindex, params);
}

void KxPluginDelegateMultiAction::updateFunctionKeyImageColor(const QString& instanceId)
{
    sendTextMessage(QJsonObject{{QStringLiteral("task"), KxRemoteCommands::kUpdateFunctionKeyImageColor},
                                {QStringLiteral("sender"), instanceId}});
}
