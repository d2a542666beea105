#pragma once
// The built-in packages of the plug-in system: the package list, the plug-in
// libraries it names (opened at init, one runtime loader each) and the tables
// built from them. Libraries are looked for in the dlls folder of the
// configuration folder first (a copy there is opened only when the
// application installed it: see InstalledLibraries) and then among the
// plug-ins delivered with the application.
//
// The application's own actions are made through a table of makers keyed by
// category id (their classes come from BuiltInActionRegistry); the action
// kinds of an opened library are made by that library. GUI thread only.

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class KXPlugin;
class KxInterfaceRcc;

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

    // The codes the install and uninstall callbacks receive.
    enum Result : int {
        Installed = 200,
        Uninstalled = 201,
        OpenFailed = 400,
        Refused = 401,       // invalid description, claims another library, or the copy failed
        NotSupported = 402,
        Unreadable = 403,
        NoDescription = 404, // install: no CategoryConfig.json; uninstall: no library
        Failed = 500,        // install: no folder; uninstall: the file could not be deleted
    };
    static QString toString(Result result);

    // --- action makers ---
    // Whether this class makes the category; `hasLayouts` (may be null) tells
    // whether the kind takes a layout index.
    bool isBuiltInWidget(const QString& category, bool* hasLayouts = nullptr) const;
    // A new action owned by the caller, not initialised, or null. A layout
    // below 0 means none.
    KXPlugin* makeBuiltInPluginInstance(const QString& category, int layout);
    // Whether an opened, enabled library lists the category with type "knob".
    bool isLibraryKnob(const QString& category) const;
    // Called with a library's action categories just before that library is
    // unloaded (uninstall, upgrade, destruction), so that their actions go
    // first. One listener; an empty function removes it.
    void setUnloadListener(std::function<void(const QStringList& categories)> listener);

    // --- services ---
    void startServices(KxInterfaceRcc* rcc);
    void stopServices();
    // Hands the task to the enabled, opened libraries whose provider is exactly
    // `provider`; the reply is what they write into it.
    void onTask(const QString& provider, const QJsonObject& task, QJsonObject& reply);
    // Hands the task to every enabled, opened library that has a service (the
    // libraries startServices starts), whatever its provider.
    void tellServices(const QJsonObject& task);

    // --- install and uninstall: `done` is called once, before the call returns ---
    void install(const QString& category, const QString& folder, KxInterfaceRcc* router,
                 std::function<void(int)> done);
    void uninstall(const QString& category, std::function<void(int)> done);

    // --- package queries ---
    void installBuiltInPlugins(QJsonObject& list) const;
    QString getWidgetPackage(const QString& actionCategory) const;
    QString getPackageVersion(const QString& category) const;
    bool isBuiltInPackage(const QString& category) const;
    bool isLibrary(const QString& category) const;
    bool isPackageCompatible(const QString& category) const;
    bool canUpgradePackage(const QString& category, int versionCode) const;
    QString getKxMinRequiredVersion(const QString& category) const;
    QString getTitle(const QString& key) const;
    // (package title, action title)
    QPair<QString, QString> queryNames(const QString& category) const;

private:
    struct Impl; // BuiltInPluginSystemImpl.h
    std::unique_ptr<Impl> d;
};
