// The web module's opening: where the module is missing, no view is made,
// the reason names the file, and the log says so once; the engine itself is
// never loaded. (A module that opens is used by every web test and by the
// running-program test.)

#include "OrvWebEngineStart.h"
#include "OrvWebModule.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

namespace {

QStringList g_lines;

void record(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg)
        g_lines << text;
}

bool engineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

} // namespace

class TestWebModule : public QObject
{
    Q_OBJECT
private slots:
    void missingModuleTurnsWebViewsOff();
};

void TestWebModule::missingModuleTurnsWebViewsOff()
{
    OrvWebEngineStart::prepare();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    OrvWebModule::setFolder(folder.path());
    QCOMPARE(OrvWebModule::path(), QDir(folder.path()).filePath(QStringLiteral("liborvwebviews.so")));

    const QtMessageHandler before = qInstallMessageHandler(record);
    QVERIFY(!OrvWebModule::views());
    QVERIFY(!OrvWebModule::views());
    qInstallMessageHandler(before);

    QVERIFY(!OrvWebModule::isLoaded());
    if (!OrvWebEngineStart::available())
        QSKIP("the web engine cannot start on this machine; the module is not looked for");
    QVERIFY2(OrvWebModule::unavailableReason().contains(OrvWebModule::path()), qPrintable(OrvWebModule::unavailableReason()));
    QCOMPARE(g_lines.size(), 1);
    QVERIFY2(g_lines.first().contains(QStringLiteral("[WebEngine] no web views")), qPrintable(g_lines.first()));
    QVERIFY(g_lines.first().contains(QStringLiteral("the widget store, web views and web packages are off")));
    QVERIFY(!engineMapped());
}

QTEST_GUILESS_MAIN(TestWebModule)
#include "tst_webmodule.moc"
