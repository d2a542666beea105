// The SDK v2 package system's handling of package messages: the input is one
// JSON text handed to the package system as a message of the registered
// connection of package A. Two packages are installed in a temporary
// packages folder (nothing is launched); A has the instances A1 and A2 placed,
// B the instance B1. Addresses a message might open are caught, never opened.
//
// Besides no crash: B's instance and B's package settings never change, and
// the instance map and the instances stay in step (every placed id names its
// widget, is listed under its package and keeps its key face).

#include "FuzzSupport.h"
#include "TestHome.h"

#include "base/OrvCredentialStore.h"
#include "plugins/packagesystem/KxPackageSystem.h"
#include "plugins/packagesystem/KxPackageSystemImpl.h"
#include "plugins/packagesystem/PackageSecretDataManager.h"
#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtGui/QDesktopServices>
#include <QtWebSockets/QWebSocket>
#include <QtWidgets/QApplication>

namespace {

const QString kPackageA = QStringLiteral("com.example.a");
const QString kPackageB = QStringLiteral("com.example.b");

QByteArray manifest(const QString& uuid)
{
    QJsonArray states;
    for (const QString& title : {QStringLiteral("One"), QStringLiteral("Two")})
        states.append(QJsonObject{{QStringLiteral("Title"), title}, {QStringLiteral("Image"), QStringLiteral("state.png")}});
    const QJsonObject object{
        {QStringLiteral("Name"), uuid},
        {QStringLiteral("UUID"), uuid},
        {QStringLiteral("Version"), QStringLiteral("1.0")},
        {QStringLiteral("Runtime"),
         QJsonObject{{QStringLiteral("mac"), QJsonObject{{QStringLiteral("type"), QStringLiteral("bin")},
                                                         {QStringLiteral("target"), QStringLiteral("bin/program")}}}}},
        {QStringLiteral("Widgets"), QJsonArray{QJsonObject{{QStringLiteral("UUID"), uuid + QStringLiteral(".widget")},
                                                           {QStringLiteral("Name"), QStringLiteral("Widget")},
                                                           {QStringLiteral("PropertyInspectorPath"), QStringLiteral("index.html")},
                                                           {QStringLiteral("States"), states}}}}};
    return QJsonDocument(object).toJson();
}

// Catches the addresses "openUrl" would hand to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public slots:
    void open(const QUrl&) {}
};

} // namespace

// Reaches into the package system to record a connection as registered
// without a launched program.
struct PackageEventsFuzz
{
    static KxPackageSystem::Impl& impl(KxPackageSystem& system) { return *system.m_impl; }
};

namespace {

struct Setup
{
    std::unique_ptr<KxPackageSystem> system;
    QWebSocket connection;
    UrlCatcher urls;
};

Setup* setup = nullptr;

// What must never change: B's instance and B's package settings.
QString snapshotOfB(KxPackageSystem::Impl& d)
{
    const QString b1 = QStringLiteral("B1");
    QJsonObject state{{QStringLiteral("base"), d.repository.queryWidgetBaseSettings(b1)},
                      {QStringLiteral("payload"), d.repository.queryWidgetPayload(b1)},
                      {QStringLiteral("current"), d.repository.queryWidgetCurrentState(b1)},
                      {QStringLiteral("titles"), QJsonArray::fromStringList(d.repository.queryWidgetTitles(b1))},
                      {QStringLiteral("icons"), QJsonArray::fromStringList(d.repository.queryWidgetIcons(b1))},
                      {QStringLiteral("font"), KxDisplayViewAttribute::toJson(d.repository.queryWidgetFontAttribute(b1))},
                      {QStringLiteral("package"), d.repository.queryPackageSettings(kPackageB)}};
    return QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact));
}

QString beforeB;

void checkInstances(KxPackageSystem& system, KxPackageSystem::Impl& d)
{
    const QStringList a = system.queryAllWidgetContextsByPackage(kPackageA);
    const QStringList b = system.queryAllWidgetContextsByPackage(kPackageB);
    FuzzSupport::check(a == QStringList({QStringLiteral("A1"), QStringLiteral("A2")}), "A keeps its two instances");
    FuzzSupport::check(b == QStringList{QStringLiteral("B1")}, "B keeps its instance");
    for (const QString& id : a + b) {
        FuzzSupport::check(!d.repository.queryWidgetUuid(id).isEmpty(), "a placed instance names its widget");
        FuzzSupport::check(system.requestDisplayView(id) != nullptr, "a placed instance keeps its key face");
    }
    FuzzSupport::check(system.queryWidgetPackage(QStringLiteral("A1")) == kPackageA, "A1 stays A's");
    FuzzSupport::check(system.queryWidgetPackage(QStringLiteral("B1")) == kPackageB, "B1 stays B's");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp<QApplication>();
    static QTemporaryDir home;
    FuzzSupport::check(useTemporaryHome(home), "a home of the run's own");
    const QString sources = FuzzSupport::scratchDir().filePath(QStringLiteral("sources"));
    setup = new Setup;
    for (const char* scheme : {"http", "https", "file", "mailto", "ftp"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &setup->urls, "open");

    setup->system = std::make_unique<KxPackageSystem>(nullptr, []() {
        return std::make_unique<PackageSecretDataManager>(
            [](const QString&) { return std::make_unique<OrvMemoryCredentialStore>(); });
    });
    KxPackageSystem& system = *setup->system;
    KxPackageSystem::Impl& d = PackageEventsFuzz::impl(system);
    for (const QString& uuid : {kPackageA, kPackageB}) {
        const QString folder = sources + QLatin1Char('/') + uuid;
        FuzzSupport::writeFile(folder + QStringLiteral("/PackageConfig.json"), manifest(uuid));
        FuzzSupport::writeFile(folder + QStringLiteral("/bin/program"), "#!/bin/sh\n");
        FuzzSupport::writeFile(folder + QStringLiteral("/index.html"), "<html></html>");
        FuzzSupport::check(d.repository.parsePackageConfigInfo(folder, uuid, QStringLiteral("en")), "the package is read");
    }
    d.refreshSupportedWidgets();
    QJsonObject registration{{QStringLiteral("event"), QStringLiteral("RegisterPackageV2")}, {QStringLiteral("uuid"), kPackageA}};
    d.connectionInteractor.registerPackage(&setup->connection, registration);

    auto place = [&system](const QString& id, const QString& package) {
        const QJsonObject request{{QStringLiteral("category"), package + QStringLiteral(".widget")},
                                  {QStringLiteral("w"), 1},
                                  {QStringLiteral("h"), 1},
                                  {QStringLiteral("payload"), QJsonObject()},
                                  {QStringLiteral("layout"), 0}};
        FuzzSupport::check(system.widgetWillAppear(id, request) == 0, "the instance is placed");
    };
    place(QStringLiteral("A1"), kPackageA);
    place(QStringLiteral("A2"), kPackageA);
    place(QStringLiteral("B1"), kPackageB);
    d.repository.updatePackageSettings(kPackageB, QJsonObject{{QStringLiteral("b"), 1}});
    beforeB = snapshotOfB(d);
    checkInstances(system, d);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!document.isObject())
        return 0;
    QJsonObject message = document.object();
    KxPackageSystem& system = *setup->system;
    KxPackageSystem::Impl& d = PackageEventsFuzz::impl(system);
    // Only messages that carry "event" reach the package system.
    if (message.contains(QStringLiteral("event")))
        system.dispatchEvent(&setup->connection, message);
    FuzzSupport::check(snapshotOfB(d) == beforeB, "another package's instance and settings never change");
    checkInstances(system, d);
    return 0;
}

#include "fuzz_package_events.moc"
