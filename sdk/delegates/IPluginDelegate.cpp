#include "IPluginDelegate.h"

IPluginDelegate::IPluginDelegate(QObject* parent)
    : QObject(parent)
    , m_socket(QString(), QWebSocketProtocol::Version13, nullptr)
{
}
