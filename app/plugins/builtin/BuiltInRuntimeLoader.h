#pragma once
// The application's handle on one plug-in library (lib<source> with the
// platform's suffix): opens the file, checks the SDK level the library
// reports, takes its library object, installs its translator, hands it its
// start-up settings and forwards the application's requests to it.
//
// Every loader of one file shares the file and its one library object (the
// plug-in systems of two controllers, one released after the next one
// started): the library keeps process-wide state that it releases with its
// object. The last loader to let go unloads in a fixed order: service
// stopped, translator removed, object deleted, library unloaded. A library's
// service belongs to the loader that started it last: a start stops the
// service another loader of the library runs, and a loader stops only the
// service it started.
//
// The library object is reached only through its virtual operations: each
// library carries its own copy of the SDK, so the host never casts it.
// GUI thread only. One load per loader: a failed loader is deleted.

#include "plugins/builtin/BuiltInSystemPrivate.h"

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class KXPlugin;
class KxInterfaceRcc;

class BuiltInRuntimeLoader : public QObject
{
    Q_OBJECT

public:
    BuiltInRuntimeLoader(const QString& source, const QString& packageId, QObject* parent = nullptr);
    ~BuiltInRuntimeLoader() override;

    // Opens the library from `dir`; an empty `dir` means the folder of the
    // plug-ins delivered with the application. `language` names the
    // translation file ("en_US").
    bool load(const QString& language, const QString& dir);
    // Hands the library its start-up object: "port", "configDir", "cloudType",
    // the command server's per-run "secret" and the cloud hosts "cloudHosts".
    void setup(int port, const QString& configDir, int cloudType);

    KXPlugin* makeWidget(const QString& category, int layout);
    void startService(KxInterfaceRcc* rcc, const QJsonObject& params);
    // Stops the library's service when this loader started it last.
    void stopService();
    void executeTask(const QJsonObject& task, QJsonObject& result);

    QString getPackageId() const;
    QString getVersionName() const; // "x.x.x" without a library object
    int getVersionCode() const;     // 0 without a library object
    // The library's own package record with its titles translated; a default
    // record without a library object.
    BuiltInSystemPrivate::PackageInfo getPackageInfo() const;
    // Adds the library's translation keys and texts to `map`, replacing
    // entries of the same key.
    void installMapping(QMap<QString, QString>& map) const;

    // Safe at any time and more than once.
    void unload();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
