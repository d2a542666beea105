/*
 * Wraps the inherited web socket: connectToServer() starts the handshake, the connected signal
 * hooks up onTextMessage, and each text frame then leaves through response() as a parsed object or
 * an error object.
 */
#include "plugins/widgetpackage/DelegatePartnerAction.h"

#include "plugins/widgetpackage/WidgetPackageLog.h"

#include "KxCommandServerAccess.h"

#include <QtCore/QJsonDocument>

DelegatePartnerAction::DelegatePartnerAction(QObject* parent) : IPluginDelegate(parent)
{
    connect(&m_socket, &QWebSocket::connected, this, [this] {
        // Qt::UniqueConnection keeps a repeated connected signal from hooking the handler twice,
        // which would emit response() twice for one message.
        connect(&m_socket, &QWebSocket::textMessageReceived, this, &DelegatePartnerAction::onTextMessage,
                Qt::UniqueConnection);
    });
}

DelegatePartnerAction::~DelegatePartnerAction()
{
    // Disconnecting first means the close below can no longer call into this half-destroyed
    // object.
    m_socket.disconnect(this);
    m_socket.close(QWebSocketProtocol::CloseCodeNormal, QString());
}

void DelegatePartnerAction::connectToServer()
{
    m_socket.open(KxCommandServerAccess::makeRequest());
}

void DelegatePartnerAction::onTextMessage(const QString& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (document.isObject()) {
        emit response(document.object());
        return;
    }
    qCWarning(lcWidgetPackage) << "[PartnerAction] Error: The incoming json is invalid.";
    emit response(QJsonObject{{QStringLiteral("error"), QStringLiteral("Incoming json is invalid.")}});
}
