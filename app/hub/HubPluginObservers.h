#pragma once
// The seam through which the deferred handlers of the hub (the plug-in
// system's user events and package changes) are connected to each new
// plug-in system. The deferred-handlers work of the hub fills these in
// (MainController::setPluginObservers); an empty member is not connected.

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>

struct HubPluginObservers
{
    // {"task": "iconFolderChanged", ...} or {"task": "buildIcon"} of the plug-in system.
    std::function<void(const QJsonObject& event)> userEvent;
    // The package-change notice (monitorPackageChanges).
    std::function<void(const QVariant& change)> packageChanged;
    // Fills the folder the panel's icon chooser starts in; unset, the hub
    // gives the settings store's file-dialog folder.
    std::function<void(QString& folder)> iconFolder;
};
