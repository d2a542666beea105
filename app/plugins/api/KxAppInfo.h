#pragma once
// What the application tells every package it launches: the interface
// language, the platform and its version, the application version and the
// command server's port (handed on as "language", "platform",
// "platformVersion", "version" and "rcc_port").

#include <QtCore/QString>
#include <QtCore/QSysInfo>

struct KxAppInfo
{
    QString language = QStringLiteral("en");
    QString platform = QStringLiteral("mac");
    QString platformVersion = QSysInfo::productVersion();
    QString version = QStringLiteral("1.0.0.0");
    int port = 0;
};
