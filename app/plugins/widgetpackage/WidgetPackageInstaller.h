#pragma once
// Puts an unpacked SDK v1 widget package into the widgets folder and takes it
// out again. A widget is a folder that directly holds a file named exactly
// "WidgetConfig.json"; installing finds such folders at any depth of the
// source and copies each, under its own folder name, into
// "<widgets folder>/<package id>"; uninstalling deletes that folder.
//
// A package id becomes a path only when it is a plain folder name, and the
// package folder must lie inside the widgets folder on canonical paths (a
// link named like a package is refused). Links in the source are neither
// followed nor copied, and an existing file is never overwritten.
//
// Owned by the widget package system; GUI thread only; all file work is
// synchronous.

#include <QtCore/QString>
#include <QtCore/QStringList>

class WidgetPackageInstaller
{
public:
    // `widgetsFolder`: OrvPaths::Widgets in the application, any folder in tests.
    explicit WidgetPackageInstaller(const QString& widgetsFolder);

    // "<widgets folder>/<id>"; empty for an id that is no plain folder name
    // or a package folder that is a link or lies outside the widgets folder.
    QString getPackageRootPath(const QString& packageId) const;
    // Copies the widget folders of `sourceFolder` into the package folder and
    // returns it; empty (and nothing created) when the id is refused.
    QString install(const QString& packageId, const QString& sourceFolder);
    // Appends every widget folder below `folder` (not `folder` itself) to the
    // widget-folder list, depth first; a widget folder is not searched further.
    void labelWidgetDirs(const QString& folder);
    // Copies the tree `source` into `destination`, keeping existing files;
    // hidden entries and links are skipped.
    void copyFolder(const QString& source, const QString& destination);
    // Removes the package folder with its content: false when the id is
    // refused, the folder does not exist or the removal did not complete.
    bool uninstall(const QString& packageId);

    // The widget folders found by the last install, in discovery order.
    const QStringList& widgetDirs() const { return m_widgetDirs; }

private:
    QString m_widgetsFolder;
    QStringList m_widgetDirs;
};
