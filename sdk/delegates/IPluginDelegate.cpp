#include "IPluginDelegate.h"

IPluginDelegate::IPluginDelegate(QObject* parent)
    : QObject(parent)
    , m_socket(QString(), QWebSocketProtocol::Version13, nullptr)
{
    connect(&m_socket, &QWebSocket::disconnected, this, &IPluginDelegate::disconnected);
}
