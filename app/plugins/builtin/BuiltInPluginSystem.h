#pragma once
// The built-in packages of the plug-in system: the package list, the plug-in
// libraries it names (opened at init, one runtime loader each) and the tables
// built from them. Libraries are looked for in the dlls folder of the
// configuration folder first (a copy there is opened only when the
// application installed it: see InstalledLibraries) and then among the
// plug-ins delivered with the application.
//
// The action makers, services, install and package queries of this class come
// with the work "Built-in system operations". GUI thread only.

#include <QtCore/QObject>
#include <QtCore/QSize>
#include <QtCore/QString>

#include <memory>

class BuiltInPluginSystem : public QObject
{
    Q_OBJECT

public:
    explicit BuiltInPluginSystem(QObject* parent = nullptr);
    // Unloads every library.
    ~BuiltInPluginSystem() override;

    // Reads the command server's port, the configuration folder, the interface
    // language and the cloud type, then opens the enabled libraries. Called
    // once, after the command server exists.
    void init();

    // The fixed size older versions gave an action kind; 1 x 1 when unknown.
    QSize lookupLegacyPluginSize(const QString& category) const;

private:
    struct Impl; // BuiltInPluginSystemImpl.h
    std::unique_ptr<Impl> d;
};
