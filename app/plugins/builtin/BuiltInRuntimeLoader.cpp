#include "plugins/builtin/BuiltInRuntimeLoader.h"

#include "plugins/PluginsLog.h"
#include "remote/RemoteRunSecret.h"

#include "CloudHostTable.h"
#include "CloudServiceUrlManager.h"
#include "IBuiltInPackageLibrary.h"
#include "KxPluginLibrary.h"
#include "OrvPaths.h"
#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QHash>
#include <QtCore/QLibrary>
#include <QtCore/QMutex>
#include <QtCore/QTranslator>

namespace {

// Qt's type registry keeps the record of whichever binary registers a type
// first and reads it again at every later registration of that name. Each
// library's copy of the SDK registers the SDK's types when it is opened; the
// application registers them before any library, so that the registry never
// points into a library that has been unloaded.
void registerSdkMetaTypes()
{
    static const int displayView = qRegisterMetaType<KxDisplayViewAttribute>("KxDisplayViewAttribute");
    Q_UNUSED(displayView);
}

// Qt's QLibrary unloads a file at the first unload() of any of its
// instances, also while another instance still uses it (two controllers'
// plug-in systems each hold a loader of the same library). So every loader
// of one file shares one handle, unloaded when the last of them lets go.
std::shared_ptr<QLibrary> sharedLibrary(const QString& path)
{
    static QMutex mutex; // guards handles
    static QHash<QString, std::weak_ptr<QLibrary>> handles;
    QMutexLocker lock(&mutex);
    if (std::shared_ptr<QLibrary> existing = handles.value(path).lock())
        return existing;
    std::shared_ptr<QLibrary> made(new QLibrary(path), [](QLibrary* library) {
        library->unload();
        delete library;
    });
    handles.insert(path, made);
    return made;
}

} // namespace

struct BuiltInRuntimeLoader::Impl
{
    QString packageId;
    QString source;
    std::shared_ptr<QLibrary> libraryHandle; // shared with the other loaders of the file
    IBuiltInPackageLibrary* libraryObject = nullptr; // owned; lives in the library's code
    QTranslator* translator = nullptr;               // borrowed from libraryObject

    bool load(const QString& dir, const QString& language);
};

BuiltInRuntimeLoader::BuiltInRuntimeLoader(const QString& source, const QString& packageId, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->packageId = packageId;
    d->source = source;
}

BuiltInRuntimeLoader::~BuiltInRuntimeLoader()
{
    unload();
}

bool BuiltInRuntimeLoader::load(const QString& language, const QString& dir)
{
    if (!dir.isEmpty())
        return d->load(dir, language);
    const QString frameworks = OrvPaths::path(OrvPaths::ShippedPlugins);
    qCDebug(lcPlugins) << "[loader] framework dir:" << frameworks;
    return d->load(frameworks, language);
}

bool BuiltInRuntimeLoader::Impl::load(const QString& dir, const QString& language)
{
    // The source becomes part of a file name: it may not reach another folder.
    if (!BuiltInSystemPrivate::isValidLibrarySource(source)) {
        qCWarning(lcPlugins) << "[loader] invalid library source" << source << "of" << packageId;
        return false;
    }
    // The file is named in full and must exist, so that the library opened is
    // exactly lib<source> of that folder: for a missing file QLibrary would go
    // on to try other names in it.
    registerSdkMetaTypes();
    const QString path = dir + QLatin1Char('/') + KxPluginLibrary::libraryFileName(source);
    libraryHandle = sharedLibrary(path);
    if (!QFileInfo(path).isFile()) {
        qCWarning(lcPlugins) << "QLibrary:" << QStringLiteral("Cannot load library %1: no such file").arg(path);
        return false;
    }
    if (!libraryHandle->load()) {
        qCWarning(lcPlugins) << "QLibrary:" << libraryHandle->errorString();
        return false;
    }

    auto sdk = reinterpret_cast<KxPluginLibrary::SdkFunction>(libraryHandle->resolve(KxPluginLibrary::kSdkSymbol));
    if (!sdk) {
        qCWarning(lcPlugins) << "Unable to get sdk version" << libraryHandle->fileName();
        return false;
    }
    const int level = sdk();
    if (level < KxPluginLibrary::kMinimumSdkLevel) {
        qCCritical(lcPlugins) << "Library SDK not supported." << level;
        qCCritical(lcPlugins) << ">> Required" << KxPluginLibrary::kMinimumSdkLevel;
        qCCritical(lcPlugins) << ">>> Current" << level;
        return false;
    }

    auto instance =
        reinterpret_cast<KxPluginLibrary::InstanceFunction>(libraryHandle->resolve(KxPluginLibrary::kInstanceSymbol));
    if (!instance) {
        qCWarning(lcPlugins) << "Unable to get library instance" << libraryHandle->fileName();
        return false;
    }
    libraryObject = instance();
    if (!libraryObject)
        return false;

    libraryObject->loadConfig();
    translator = libraryObject->translate(language);
    if (translator)
        QCoreApplication::installTranslator(translator);
    else
        qCWarning(lcPlugins) << "No translation provided" << source << language;
    return true;
}

void BuiltInRuntimeLoader::setup(int port, const QString& configDir, int cloudType)
{
    if (!d->libraryHandle)
        return;
    const CloudServiceSettings hosts = CloudServiceUrlManager::settings();
    const QJsonObject setup{
        {QStringLiteral("port"), port},
        {QStringLiteral("configDir"), configDir},
        {QStringLiteral("cloudType"), cloudType},
        {QStringLiteral("secret"), QString::fromLatin1(RemoteRunSecret::value())},
        // The library's own name and token: with them its clients receive
        // the messages meant for this library only.
        {QStringLiteral("library"), d->source},
        {QStringLiteral("libraryToken"), QString::fromLatin1(RemoteRunSecret::libraryToken(d->source))},
        {QStringLiteral("cloudHosts"), CloudHostTable::toInitObject(hosts)},
    };
    if (d->libraryObject)
        d->libraryObject->init(setup);
    else
        qCCritical(lcPlugins) << "init nullptr";
}

KXPlugin* BuiltInRuntimeLoader::makeWidget(const QString& category, int layout)
{
    if (!d->libraryHandle || !d->libraryObject)
        return nullptr;
    return d->libraryObject->makeWidget(category, layout);
}

void BuiltInRuntimeLoader::startService(KxInterfaceRcc* rcc, const QJsonObject& params)
{
    if (d->libraryObject)
        d->libraryObject->startService(rcc, params);
}

void BuiltInRuntimeLoader::stopService()
{
    if (d->libraryObject)
        d->libraryObject->stopService();
}

void BuiltInRuntimeLoader::executeTask(const QJsonObject& task, QJsonObject& result)
{
    // A task's payload may carry connection secrets: only its keys are logged.
    QJsonObject logged = task;
    const QJsonValue payload = task.value(QStringLiteral("payload"));
    if (payload.isObject())
        logged.insert(QStringLiteral("payload"), QJsonArray::fromStringList(payload.toObject().keys()));
    else if (!payload.isUndefined())
        logged.insert(QStringLiteral("payload"), QStringLiteral("<hidden>"));
    qCDebug(lcPlugins) << "BuiltInRuntimeLoader::executeTask" << logged;
    if (d->libraryObject)
        d->libraryObject->onTask(task, result);
}

QString BuiltInRuntimeLoader::getPackageId() const
{
    return d->packageId;
}

QString BuiltInRuntimeLoader::getVersionName() const
{
    return d->libraryObject ? d->libraryObject->versionName() : QStringLiteral("x.x.x");
}

int BuiltInRuntimeLoader::getVersionCode() const
{
    return d->libraryObject ? d->libraryObject->versionCode() : 0;
}

BuiltInSystemPrivate::PackageInfo BuiltInRuntimeLoader::getPackageInfo() const
{
    BuiltInSystemPrivate::PackageInfo info;
    if (!d->libraryObject)
        return info;
    BuiltInSystemPrivate::fromJson(d->libraryObject->list(), info);
    const QMap<QString, QString> titles = d->libraryObject->mapping();
    if (!titles.isEmpty()) {
        const auto translated = [&titles](QString& title) {
            const auto it = titles.constFind(title);
            if (it != titles.constEnd())
                title = it.value();
        };
        translated(info.title);
        for (BuiltInSystemPrivate::WidgetInfo& widget : info.subnode)
            translated(widget.title);
    }
    return info;
}

void BuiltInRuntimeLoader::installMapping(QMap<QString, QString>& map) const
{
    if (!d->libraryObject)
        return;
    const QMap<QString, QString> titles = d->libraryObject->mapping();
    for (auto it = titles.constBegin(); it != titles.constEnd(); ++it)
        map.insert(it.key(), it.value());
}

void BuiltInRuntimeLoader::unload()
{
    // The translator is a member of the object, and the object's code lives
    // in the library: each goes before what it lives in.
    if (d->libraryObject)
        d->libraryObject->stopService();
    if (d->translator) {
        const bool removed = QCoreApplication::removeTranslator(d->translator);
        qCDebug(lcPlugins) << "remove translation" << d->source << (removed ? "true" : "false");
        d->translator = nullptr;
    }
    if (d->libraryObject) {
        delete d->libraryObject;
        d->libraryObject = nullptr;
    }
    // The file is unloaded with its last loader.
    d->libraryHandle.reset();
}
