// The desktop opener with the real xdg-open: outside a desktop session it
// hands a web address to $BROWSER, here a recording program; without
// xdg-open on the PATH it reports false and logs why.

#include "OrvDesktopOpener.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtTest/QtTest>

class TestOpener : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void webAddressReachesTheBrowserUnchanged_data();
    void webAddressReachesTheBrowserUnchanged();
    void missingOpenerIsReported();

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

void TestOpener::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_path = qgetenv("PATH");
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        QSKIP("xdg-open is not installed (xdg-utils)");
    // No desktop session: xdg-open takes its generic path and uses $BROWSER.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                             "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "XDG_SESSION_DESKTOP"})
        qunsetenv(name);
}

void TestOpener::webAddressReachesTheBrowserUnchanged_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("query") << QStringLiteral("https://example.test/a?b=1");
    // Characters a shell would act on stay part of the one argument.
    QTest::newRow("shell characters") << QStringLiteral("https://example.test/x;touch%20y&z=$(id)");
}

void TestOpener::webAddressReachesTheBrowserUnchanged()
{
    QFETCH(QString, address);
    const QString record = m_dir.filePath(QStringLiteral("browser-%1.txt").arg(QTest::currentDataTag()).remove(' '));
    const QString browser = m_dir.filePath(QStringLiteral("browser.sh"));
    QFile script(browser);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$ORV_BROWSER_RECORD.tmp\"\n"
                 "mv \"$ORV_BROWSER_RECORD.tmp\" \"$ORV_BROWSER_RECORD\"\n");
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("BROWSER", browser.toLocal8Bit());
    qputenv("ORV_BROWSER_RECORD", record.toLocal8Bit());

    QVERIFY(OrvDesktopOpener::openUrl(QUrl(address, QUrl::TolerantMode)));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 20000);
    QFile got(record);
    QVERIFY(got.open(QIODevice::ReadOnly));
    const QString expected = QUrl(address, QUrl::TolerantMode).toString(QUrl::FullyEncoded);
    QCOMPARE(QString::fromUtf8(got.readAll()), expected + QLatin1Char('\n'));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("y"))));
}

void TestOpener::missingOpenerIsReported()
{
    qputenv("PATH", m_dir.filePath(QStringLiteral("empty")).toLocal8Bit());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot open.*xdg-open.*not installed")));
    const bool opened = OrvDesktopOpener::openUrl(QUrl(QStringLiteral("https://example.test/a?b=1")));
    qputenv("PATH", m_path);
    QVERIFY(!opened);
}

QTEST_GUILESS_MAIN(TestOpener)
#include "tst_opener.moc"
