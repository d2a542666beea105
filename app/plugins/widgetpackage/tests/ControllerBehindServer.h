#pragma once
// The package server's hand-over of widget requests and closed connections
// straight to a connection controller, as the widget package system makes it.

#include "plugins/api/IWidgetPackageSystem.h"
#include "plugins/widgetpackage/WidgetPackageController.h"

class ControllerBehindServer : public IWidgetPackageSystem
{
public:
    explicit ControllerBehindServer(WidgetPackageController& controller) : m_controller(controller) {}
    void dispatchEvent(QWebSocket* connection, QJsonObject& message) override
    {
        m_controller.handleRequest(connection, message);
    }
    bool lostConnection(QWebSocket* connection) override { return m_controller.disconnet(connection); }

private:
    WidgetPackageController& m_controller;
};
