// The folder helper: where each folder lies, and which paths count as inside
// the application's own working folders.
#include "OrvPaths.h"
#include "TestHome.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

class TestPaths : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void folders();
    void workingFolderCheck_data();
    void workingFolderCheck();

private:
    QTemporaryDir m_home;
};

void TestPaths::initTestCase()
{
    // A home of its own: nothing under the user's real folders is touched.
    QVERIFY(useTemporaryHome(m_home));
}

void TestPaths::folders()
{
    const QString config = OrvPaths::path(OrvPaths::Config);
    QVERIFY(config.contains(QStringLiteral(".qttest")));
    QVERIFY(config.endsWith(QStringLiteral("/Orvane Vantor")));
    QCOMPARE(OrvPaths::path(OrvPaths::Dlls), config + QStringLiteral("/dlls"));
    QVERIFY(OrvPaths::path(OrvPaths::Data).endsWith(QStringLiteral("/Orvane Corvalen")));
    QCOMPARE(OrvPaths::path(OrvPaths::ConfigIcons), config + QStringLiteral("/icon"));
    QVERIFY(OrvPaths::path(OrvPaths::Downloads).startsWith(OrvPaths::path(OrvPaths::Data) + QLatin1Char('/')));
    QCOMPARE(OrvPaths::path(OrvPaths::RemoteDependency), OrvPaths::path(OrvPaths::Data) + "/remote_dependency");
    QCOMPARE(OrvPaths::path(OrvPaths::ChatImages), OrvPaths::path(OrvPaths::Data) + "/chat_images");
    QCOMPARE(OrvPaths::path(OrvPaths::Packages), OrvPaths::path(OrvPaths::Data) + "/packages");
    QCOMPARE(OrvPaths::path(OrvPaths::Widgets), OrvPaths::path(OrvPaths::Data) + "/widgets");
    QVERIFY(OrvPaths::path(OrvPaths::Logs).contains(QStringLiteral("Orvane Vantor")));
    QVERIFY(!OrvPaths::path(OrvPaths::Temp).isEmpty());
    // The user's own download folder, not one of the application's.
    QCOMPARE(OrvPaths::path(OrvPaths::UserDownloads),
             QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)));
    QVERIFY(!OrvPaths::isInsideWorkingFolders(OrvPaths::path(OrvPaths::UserDownloads) + QStringLiteral("/a.dmg")));
    for (auto f :
         {OrvPaths::Config, OrvPaths::Data, OrvPaths::Dlls, OrvPaths::ConfigIcons, OrvPaths::Downloads, OrvPaths::Logs,
          OrvPaths::Temp, OrvPaths::RemoteDependency, OrvPaths::ChatImages, OrvPaths::Widgets}) {
        const QString p = OrvPaths::ensure(f);
        QCOMPARE(p, OrvPaths::path(f));
        QVERIFY(QFileInfo(p).isDir());
    }
    QCOMPARE(OrvPaths::filePath(OrvPaths::Data, QStringLiteral("ga.ini")), OrvPaths::path(OrvPaths::Data) + "/ga.ini");

    // The delivered plug-ins lie beside the application unless moved.
    const QString shipped = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../Frameworks");
    QCOMPARE(OrvPaths::path(OrvPaths::ShippedPlugins), shipped);
    OrvPaths::setShippedPluginsPath(m_home.path() + "/plugins/");
    QCOMPARE(OrvPaths::path(OrvPaths::ShippedPlugins), m_home.path() + "/plugins");
    OrvPaths::setShippedPluginsPath(QString());
    QCOMPARE(OrvPaths::path(OrvPaths::ShippedPlugins), shipped);

    // So do the delivered images and packages; they are no working folder.
    const QString resources = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../Resources");
    QCOMPARE(OrvPaths::path(OrvPaths::Resources), resources);
    OrvPaths::setResourcesPath(m_home.path() + "/res/");
    QCOMPARE(OrvPaths::path(OrvPaths::Resources), m_home.path() + "/res");
    QCOMPARE(OrvPaths::path(OrvPaths::ShippedPlugins), shipped);
    QVERIFY(!OrvPaths::isInsideWorkingFolders(m_home.path() + "/res/ZD77FW.bin"));
    OrvPaths::setResourcesPath(QString());
    QCOMPARE(OrvPaths::path(OrvPaths::Resources), resources);
}

void TestPaths::workingFolderCheck_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("inside");
    OrvPaths::ensure(OrvPaths::Temp);
    OrvPaths::ensure(OrvPaths::Downloads);
    const QString temp = OrvPaths::path(OrvPaths::Temp);
    QTest::newRow("temp child") << temp + "/job/x" << true;
    QTest::newRow("downloads child") << OrvPaths::path(OrvPaths::Downloads) + "/pkg" << true;
    QTest::newRow("temp itself") << temp << false;
    QTest::newRow("downloads itself") << OrvPaths::path(OrvPaths::Downloads) << false;
    QTest::newRow("chat images itself") << OrvPaths::path(OrvPaths::ChatImages) << false;
    QTest::newRow("widgets itself") << OrvPaths::path(OrvPaths::Widgets) << false;
    QTest::newRow("widgets child") << OrvPaths::path(OrvPaths::Widgets) + "/pkg" << true;
    QTest::newRow("climbs out") << temp + "/job/../../.." << false;
    QTest::newRow("home") << QDir::homePath() << false;
    QTest::newRow("root") << "/" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("sibling with common prefix") << temp + "-other/x" << false;
    const QString link = temp + QStringLiteral("/link-out");
    QFile::remove(link);
    QFile::link(QDir::homePath(), link);
    QTest::newRow("link leading out") << link + "/x" << false;
}

void TestPaths::workingFolderCheck()
{
    QFETCH(QString, path);
    QFETCH(bool, inside);
    QCOMPARE(OrvPaths::isInsideWorkingFolders(path), inside);
}

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
