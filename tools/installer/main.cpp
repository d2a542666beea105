// ZD77Installer activate|forceActivate|deactivate: installs or removes the
// audio path (the driver's user unit, its udev rule, the plug-in bundle and
// the ALSA module) and switches the USB helper's login item.

#include "ExtensionManager.h"
#include "HelperLoginItem.h"
#include "SystemdDriverService.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = QCoreApplication::applicationDirPath();
    ExtensionManager::Hooks hooks;
    hooks.print = [](const QString& line) {
        std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
    };
    hooks.exit = [](int status) { QCoreApplication::exit(status); };
    // The login item is part of the request: the service puts it back when the request fails.
    HelperLoginItem loginItem(folder + QStringLiteral("/ZD77Helper"));
    hooks.setLoginItem = [&loginItem](bool enabled) { return loginItem.setEnabled(enabled); };
    // Replacing an installed driver is always possible here.
    ExtensionManager::install(std::make_unique<ExtensionManager>(
        std::make_unique<SystemdDriverService>(folder, quint16(ZD77_VENDOR_ID), &loginItem), true, std::move(hooks)));
    const QStringList arguments = QCoreApplication::arguments();
    QTimer::singleShot(0, [arguments] { ExtensionManager::shared()->dispatch(arguments); });
    const int status = app.exec();
    ExtensionManager::install(nullptr);
    return status;
}
