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

// One opened library file and the one library object it makes, shared by
// every loader of the file (two controllers' plug-in systems each hold a
// loader of the same library, the old one released some time after the new
// one started). A library keeps process-wide state in its own code (its
// statics, its chat-session server, the engine connection of its faces) and
// releases it with its object, on the understanding that the file goes with
// it; a second object of the same file would release what the first still
// uses. So the object lives exactly as long as the file is open: it is made
// at the first load and goes, service stopped and translator removed, just
// before the file is unloaded when the last loader lets go. (Qt's QLibrary
// would also unload the file at the first unload() of any of its instances.)
struct OpenedLibrary
{
    explicit OpenedLibrary(const QString& path, const QString& source) : file(path), source(source) {}
    ~OpenedLibrary()
    {
        // The translator is a member of the object, and the object's code
        // lives in the library: each goes before what it lives in.
        if (object)
            object->stopService();
        removeTranslator();
        delete object;
        object = nullptr;
        file.unload();
    }
    void removeTranslator()
    {
        if (!translator)
            return;
        const bool removed = QCoreApplication::removeTranslator(translator);
        qCDebug(lcPlugins) << "remove translation" << source << (removed ? "true" : "false");
        translator = nullptr;
    }

    QLibrary file;
    QString source;
    IBuiltInPackageLibrary* object = nullptr; // owned; lives in the file's code
    QTranslator* translator = nullptr;        // borrowed from object; installed
    bool languageChosen = false;              // translate() was asked for `language`
    QString language;
};

std::shared_ptr<OpenedLibrary> openedLibrary(const QString& path, const QString& source)
{
    static QMutex mutex; // guards opened
    static QHash<QString, std::weak_ptr<OpenedLibrary>> opened;
    QMutexLocker lock(&mutex);
    if (std::shared_ptr<OpenedLibrary> existing = opened.value(path).lock())
        return existing;
    auto made = std::make_shared<OpenedLibrary>(path, source);
    opened.insert(path, made);
    return made;
}

// The loader whose start runs each library's service, by library source. A
// library's service registers its command names on the application's one
// command server and removes them by name when it stops: one service per
// library runs at a time, and only the loader that started it last may stop
// it, so that a plug-in system released after the next one started leaves
// the next one's service running. GUI thread only, as the loaders are.
QHash<QString, BuiltInRuntimeLoader*>& serviceOwners()
{
    static QHash<QString, BuiltInRuntimeLoader*> owners;
    return owners;
}

} // namespace

struct BuiltInRuntimeLoader::Impl
{
    QString packageId;
    QString source;
    std::shared_ptr<OpenedLibrary> library;          // shared with the other loaders of the file
    IBuiltInPackageLibrary* libraryObject = nullptr; // the library's object, once made

    bool load(const QString& dir, const QString& language);
    bool makeObject();
    void useLanguage(const QString& language);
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
    library = openedLibrary(path, source);
    if (!QFileInfo(path).isFile()) {
        qCWarning(lcPlugins) << "QLibrary:" << QStringLiteral("Cannot load library %1: no such file").arg(path);
        return false;
    }
    if (!library->object && !makeObject())
        return false;
    libraryObject = library->object;
    useLanguage(language);
    return true;
}

bool BuiltInRuntimeLoader::Impl::makeObject()
{
    QLibrary& file = library->file;
    if (!file.load()) {
        qCWarning(lcPlugins) << "QLibrary:" << file.errorString();
        return false;
    }

    auto sdk = reinterpret_cast<KxPluginLibrary::SdkFunction>(file.resolve(KxPluginLibrary::kSdkSymbol));
    if (!sdk) {
        qCWarning(lcPlugins) << "Unable to get sdk version" << file.fileName();
        return false;
    }
    const int level = sdk();
    if (level < KxPluginLibrary::kMinimumSdkLevel) {
        qCCritical(lcPlugins) << "Library SDK not supported." << level;
        qCCritical(lcPlugins) << ">> Required" << KxPluginLibrary::kMinimumSdkLevel;
        qCCritical(lcPlugins) << ">>> Current" << level;
        return false;
    }

    auto instance = reinterpret_cast<KxPluginLibrary::InstanceFunction>(file.resolve(KxPluginLibrary::kInstanceSymbol));
    if (!instance) {
        qCWarning(lcPlugins) << "Unable to get library instance" << file.fileName();
        return false;
    }
    library->object = instance();
    if (!library->object)
        return false;
    library->object->loadConfig();
    return true;
}

// The object's translator in `language`, installed; a loader that asks for
// the language already installed changes nothing.
void BuiltInRuntimeLoader::Impl::useLanguage(const QString& language)
{
    if (library->languageChosen && library->language == language)
        return;
    library->removeTranslator();
    library->languageChosen = true;
    library->language = language;
    library->translator = library->object->translate(language);
    if (library->translator)
        QCoreApplication::installTranslator(library->translator);
    else
        qCWarning(lcPlugins) << "No translation provided" << source << language;
}

void BuiltInRuntimeLoader::setup(int port, const QString& configDir, int cloudType)
{
    if (!d->library)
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
    if (!d->libraryObject)
        return nullptr;
    return d->libraryObject->makeWidget(category, layout);
}

void BuiltInRuntimeLoader::startService(KxInterfaceRcc* rcc, const QJsonObject& params)
{
    if (!d->libraryObject)
        return;
    // The service another loader of this library started (of another plug-in
    // system) stops first: its commands are the same names.
    BuiltInRuntimeLoader* owner = serviceOwners().value(d->source);
    if (owner && owner != this)
        owner->stopService();
    d->libraryObject->startService(rcc, params);
    serviceOwners().insert(d->source, this);
}

void BuiltInRuntimeLoader::stopService()
{
    // Only the service this loader started: a later start by another loader
    // took the library's service over.
    if (!d->libraryObject || serviceOwners().value(d->source) != this)
        return;
    serviceOwners().remove(d->source);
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
    if (!d->library)
        return;
    const bool ownsService = d->libraryObject && serviceOwners().value(d->source) == this;
    if (ownsService)
        serviceOwners().remove(d->source);
    // While another loader shares the file, the service this one started
    // stops here; the last loader's object is stopped with its teardown.
    if (ownsService && d->library.use_count() > 1)
        d->libraryObject->stopService();
    d->libraryObject = nullptr;
    // The last loader of the file stops the object's service, removes its
    // translator, deletes the object and unloads the file, in that order.
    d->library.reset();
}
