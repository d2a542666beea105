// The running program with a stored profile whose keys carry good and odd
// picture paths (OddPicturePaths: fifos, a device, folders beside a picture
// of their name and a suffix, truncated pictures, large files that are no
// picture) on every kind of face that takes a path: key faces (page
// switches), multi-actions, SDK v1 partner faces and package views. It
// starts, reports the ZD77 connected, shows the good pictures and nothing
// for the folders (not the pictures beside them) on the wire, answers a tap
// (its pressed look on the wire), and ends on SIGTERM; nothing opens a fifo
// (FifoReaderWatch lets a reader go on, so that a program that would wait on
// one for good fails here). Knob faces are left to tst_face_picture_paths:
// the program's own knob actions show only pictures of their own.

#include "FifoReaderWatch.h"
#include "OddPicturePaths.h"
#include "PanelPictureOnTheWire.h"
#include "RunningAppHarness.h"

#include "OrvPaths.h"
#include "ZdSimInput.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QScopeGuard>
#include <QtGui/QColor>
#include <QtTest/QTest>

#include <csignal>

using namespace PanelPicture;
using OddPicturePaths::Shows;

namespace {

const QString kSerial = QStringLiteral("SIMPICTURES01");
const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");
const QString kPartnerCategory = QStringLiteral("com.test.pictures.partner");
const QString kPackage = QStringLiteral("com.orvane.pictures.fixture");
const QString kPackageWidget = kPackage + QStringLiteral(".widget");
// The page the panel shows first.
constexpr int kHomePage = 2;
// The tapped cell of the home page.
constexpr int kTapColumn = 4;
constexpr int kTapRow = 0;

// A face kind that takes a path: the stored action showing `path`.
struct FaceKind
{
    QString tag; // in its fifos' names
    std::function<RunningAppHarness::KeyAction(const QString& id, const QString& path)> action;
};

QList<FaceKind> faceKinds()
{
    using Action = RunningAppHarness::KeyAction;
    return {
        {QStringLiteral("key"),
         [](const QString& id, const QString& path) {
             return Action::widget(
                 id, QStringLiteral("com.orvane.mixer.pageswitch"),
                 {{"version", 1}, {"titlelist", QJsonArray{""}}, {"iconlist", QJsonArray{path}}, {"page", 0}}, 0, 0, 1,
                 1, 0);
         }},
        {QStringLiteral("multi"),
         [](const QString& id, const QString& path) {
             return Action::widget(id, QStringLiteral("com.orvane.system.multiaction"),
                                   {{"version", 2},
                                    {"titlelist", QJsonArray{"", ""}},
                                    {"iconlist", QJsonArray{path, path}},
                                    {"actionlist", QJsonArray()}},
                                   0, 0, 1, 1, 0);
         }},
        {QStringLiteral("partner"),
         [](const QString& id, const QString& path) {
             return Action::widget(id, kPartnerCategory,
                                   {{"titlelist", QJsonArray{""}}, {"iconlist", QJsonArray{path}}}, 0, 0, 1, 1, 0);
         }},
        {QStringLiteral("package"),
         [](const QString& id, const QString& path) {
             return Action::widget(
                 id, kPackageWidget,
                 {{"currentState", 0}, {"states", QJsonArray{QJsonObject{{"title", ""}, {"image", path}}}}}, 0, 0, 1, 1,
                 0);
         }},
    };
}

bool writeJson(const QString& path, const QJsonObject& object)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(object).toJson()) > 0;
}

} // namespace

class TestRunningAppPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void oddPicturePathsOnEveryFace();

private:
    QStringList command(const QString& line) { return m_run.command(line); }
    QString pictures() const { return m_run.home() + QStringLiteral("/pictures"); }
    QString dataFolder() const
    {
        return m_run.home() + QStringLiteral("/.local/share/") + QLatin1String(OrvPaths::kApplicationFolderName);
    }
    // The SDK v1 partner widget (the fixture program, one for all its
    // keys) and the package (the fixture package program) in the home.
    bool installPartnerWidget() const;
    bool installPackage() const;
    // The stored keys: each face kind with each path; on the home page, in
    // columns 0 to 3 (one a kind), the folders (rows 0 and 1) and a good
    // picture (row 2); the tapped cell at (4, 0).
    QList<RunningAppHarness::KeyAction> storedKeys() const;

    RunningAppHarness m_run;
    QProcess m_app;
};

void TestRunningAppPictures::initTestCase()
{
    if (!m_run.setUpForTest())
        return;
    QVERIFY(QDir().mkpath(pictures()));
    QVERIFY(OddPicturePaths::write(pictures()));
    QVERIFY(installPartnerWidget());
    QVERIFY(installPackage());
}

void TestRunningAppPictures::cleanupTestCase()
{
    RunningAppHarness::killIfRunning(m_app);
}

bool TestRunningAppPictures::installPartnerWidget() const
{
    const QString widget = dataFolder() + QStringLiteral("/widgets/pkg.pictures/partner");
    const QJsonObject manifest{
        {"Widget Category", kPartnerCategory},
        {"Title", "partner"},
        {"Width", 1},
        {"Height", 1},
        {"States", QJsonArray{QJsonObject{{"Id", 0}, {"Title", ""}, {"Image", "icon.png"}}}},
        {"Runtime Information",
         QJsonObject{{"Singleton", true},
                     {"mac", QJsonObject{{"Format", "bin"}, {"Target", "bin/orv-fixture-v1-widget"}}}}}};
    return QDir().mkpath(widget + QStringLiteral("/bin"))
           && writeJson(widget + QStringLiteral("/WidgetConfig.json"), manifest)
           && QFile::copy(QStringLiteral(V1_FIXTURE_PROGRAM), widget + QStringLiteral("/bin/orv-fixture-v1-widget"))
           && writeJson(widget + QStringLiteral("/bin/fixture.json"),
                        {{"record", m_run.root() + QStringLiteral("/partner.record.jsonl")}});
}

bool TestRunningAppPictures::installPackage() const
{
    const QString packages = dataFolder() + QStringLiteral("/packages");
    const QString folder = packages + QLatin1Char('/') + kPackage;
    const QJsonObject manifest{
        {"Name", "Pictures"},
        {"UUID", kPackage},
        {"Version", "1.0"},
        {"Runtime", QJsonObject{{"mac", QJsonObject{{"type", "bin"}, {"target", "bin/fixture"}}}}},
        {"Widgets", QJsonArray{QJsonObject{{"UUID", kPackageWidget}, {"Name", "Widget"}}}}};
    return QDir().mkpath(folder + QStringLiteral("/bin"))
           && QFile::copy(QStringLiteral(PACKAGE_FIXTURE), folder + QStringLiteral("/bin/fixture"))
           && writeJson(folder + QStringLiteral("/bin/fixture.json"),
                        {{"record", m_run.root() + QStringLiteral("/package.record.jsonl")}})
           && writeJson(folder + QStringLiteral("/PackageConfig.json"), manifest)
           && writeJson(packages + QStringLiteral("/packages.repo"),
                        {{"packages", QJsonArray{QJsonObject{{"uuid", kPackage}, {"rootPath", folder}}}}});
}

QList<RunningAppHarness::KeyAction> TestRunningAppPictures::storedKeys() const
{
    QList<RunningAppHarness::KeyAction> keys;
    // The cells of the pages other than the home page, in order.
    QList<QPair<int, QPoint>> free;
    for (int page : {0, 1, 3, 4})
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 5; ++column)
                free.append({page, QPoint(column, row)});
    const QList<FaceKind> kinds = faceKinds();
    for (int k = 0; k < kinds.size(); ++k) {
        for (const OddPicturePaths::Path& path : OddPicturePaths::paths(kinds.at(k).tag)) {
            const QString name = path.name;
            int page = kHomePage;
            QPoint cell;
            if (name == QLatin1String("faces/mfolder"))
                cell = QPoint(k, 0);
            else if (name == QLatin1String("faces/mfolder.gif"))
                cell = QPoint(k, 1);
            else if (name == (k == 0 ? QLatin1String("faces/good.png") : QLatin1String("faces/good.gif")))
                cell = QPoint(k, 2);
            else if (!free.isEmpty()) {
                const QPair<int, QPoint> next = free.takeFirst();
                page = next.first;
                cell = next.second;
            }
            RunningAppHarness::KeyAction key =
                kinds.at(k).action(QStringLiteral("pictures-%1-%2").arg(kinds.at(k).tag).arg(keys.size()),
                                   OddPicturePaths::absolute(pictures(), path));
            key.page = page;
            key.key = cell.x();
            key.y = cell.y();
            keys << key;
        }
    }
    // The tapped cell: a key face of the good picture through a link, whose
    // switch to the page shown changes nothing.
    RunningAppHarness::KeyAction tap =
        kinds.first().action(QStringLiteral("pictures-tap"),
                             OddPicturePaths::absolute(pictures(), {QString(), QStringLiteral("faces/link.png")}));
    tap.page = kHomePage;
    tap.payload.insert(QStringLiteral("page"), kHomePage);
    tap.key = kTapColumn;
    tap.y = kTapRow;
    keys << tap;
    return keys;
}

void TestRunningAppPictures::oddPicturePathsOnEveryFace()
{
    QStringList fifos;
    for (const FaceKind& kind : faceKinds())
        for (const OddPicturePaths::Path& path : OddPicturePaths::paths(kind.tag))
            if (!path.fifo.isEmpty() && !fifos.contains(pictures() + QLatin1Char('/') + path.fifo))
                fifos << pictures() + QLatin1Char('/') + path.fifo;
    FifoReaderWatch watch(fifos);
    QVERIFY(watch.made());
    for (const FaceKind& kind : faceKinds())
        for (const OddPicturePaths::Path& path : OddPicturePaths::paths(kind.tag))
            QVERIFY(OddPicturePaths::link(pictures(), path));
    QVERIFY(m_run.storeActions(storedKeys()));

    QVERIFY(m_run.start(m_app));
    QVERIFY(m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    // Connected: the set-up's last step is over, and the panel shows the
    // home page with the stored faces.
    QVERIFY2(m_run.waitForLog(QStringLiteral("Headphone Volume Finish"), 60000), qPrintable(m_run.logTail()));
    Watcher panel(m_run, kSerial);
    QVERIFY2(panel.waitFor([](const QImage& p) { return pageShown(p) == kHomePage; }, 30000),
             qPrintable(m_run.logTail()));
    QVERIFY2(watch.opened().isEmpty(),
             qPrintable(QStringLiteral("the program opened fifos for reading (and would wait on them for good): ")
                        + watch.opened().join(QStringLiteral(", "))));

    // What the home page's cells show, as the controller got it: the faces'
    // pictures are drawn with the faces (a package view and a partner face
    // as soon as they are made), so the picture that shows them all is
    // waited for; a folder's cell never shows the picture beside it.
    const QList<FaceKind> kinds = faceKinds();
    const auto cellInk = [](const QImage& p, int column, int row, QRgb colour) {
        return inkIn(p, cellBlock(column, row, 1, 1).adjusted(20, 20, -20, -20), near(QColor(colour), 70)).pixels;
    };
    const bool goodShown = panel.waitFor(
        [&](const QImage& p) {
            for (int k = 0; k < kinds.size(); ++k)
                if (cellInk(p, k, 2, k == 0 ? OddPicturePaths::kStill : OddPicturePaths::kMovie) < 200)
                    return false;
            return cellInk(p, kTapColumn, kTapRow, OddPicturePaths::kStill) >= 200;
        },
        30000);
    QVERIFY2(goodShown, qPrintable(m_run.logTail()));
    for (int k = 0; k < kinds.size(); ++k)
        for (int row : {0, 1})
            QVERIFY2(
                cellInk(panel.picture(), k, row, OddPicturePaths::kNeighbour) == 0,
                qPrintable(QStringLiteral("the %1 face of a folder shows the picture beside it").arg(kinds.at(k).tag)));

    // A tap: while the cell is held its face shows the pressed look (the
    // face made smaller under the pressed mask), and the face comes back
    // when it is let go.
    const QPoint at = cellBlock(kTapColumn, kTapRow, 1, 1).center();
    const QString input = QStringLiteral("input ") + kSerial + QLatin1Char(' ');
    const auto tapInk = [&](const QImage& p) { return cellInk(p, kTapColumn, kTapRow, OddPicturePaths::kStill); };
    QCOMPARE(
        command(input
                + QString::fromLatin1(ZdSim::InputReport().touch(quint16(at.x()), quint16(at.y())).bytes().toHex())),
        QStringList{QStringLiteral("ok")});
    QVERIFY2(panel.waitFor([&](const QImage& p) { return tapInk(p) > 300 && tapInk(p) < 1700; }, 20000),
             qPrintable(QStringLiteral("the held cell shows %1 pixels of its picture\n%2")
                            .arg(tapInk(panel.picture()))
                            .arg(m_run.logTail())));
    QCOMPARE(command(input + QString::fromLatin1(ZdSim::InputReport().bytes().toHex())),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(panel.waitFor([&](const QImage& p) { return tapInk(p) >= 2000; }, 20000), qPrintable(m_run.logTail()));

    int exitCode = -2;
    QVERIFY2(m_run.stop(m_app, &exitCode), "the program did not end on SIGTERM");
    QCOMPARE(exitCode, 0);
    QVERIFY2(watch.opened().isEmpty(), qPrintable(QStringLiteral("the program opened fifos for reading: ")
                                                  + watch.opened().join(QStringLiteral(", "))));
}

QTEST_MAIN(TestRunningAppPictures)
#include "tst_running_app_pictures.moc"
