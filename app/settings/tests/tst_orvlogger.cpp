/*
 * Runs the logger against a temporary home and checks the files it leaves: their names, their
 * numbering, the line format and the level filter. The levels have to be in place before
 * logFilter() is asked for them; then install(), rotate() and open() follow, and messages sent
 * through the normal Qt calls end up in the file with number 0. A case that reads its lines back
 * first takes the message handler out and closes the logger. The handler belongs to the whole
 * process, so cleanup() repeats those two steps for cases that stopped early.
 */
#include "settings/CommonSettingController.h"
#include "base/OrvLogger.h"
#include "settings/OrvSettings.h"
#include "OrvPaths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include "TestHome.h"

Q_LOGGING_CATEGORY(lcLoggerTest, "orv.test")

namespace {

QDir logDir()
{
    return QDir(OrvPaths::path(OrvPaths::Logs));
}

// Does not create the log folder; init() has done that. The content serves as a mark to recognise
// a file by after it was renamed.
void touch(const QString& name, const QByteArray& content = QByteArray())
{
    QFile f(logDir().filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QStringList logFiles()
{
    return logDir().entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
}

// A file that cannot be opened gives an empty array, so a missing file fails the comparisons with
// non-empty content.
QByteArray contentOf(const QString& name)
{
    QFile f(logDir().filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Level names are joined with underscores, as in "info_warning". An empty array still creates the
// file.
void setUserLevels(const QByteArray& levels)
{
    QDir().mkpath(OrvPaths::path(OrvPaths::Config));
    QFile f(CommonSettingController::userLogLevelFilePath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(levels);
}

} // namespace

class TestOrvLogger : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void logName();
    void rotateKeepsFourOldFiles();
    void rotateSameStampFiles();
    void lineFormatAndFilter_data();
    void lineFormatAndFilter();
    void rotationBySize();
    void categoryInTheLine();
};

void TestOrvLogger::initTestCase()
{
    useTemporaryHome();
}

void TestOrvLogger::init()
{
    // Removes the user levels and the configured ones, which would otherwise filter the messages
    // of the next case.
    QDir(OrvPaths::path(OrvPaths::Config)).removeRecursively();
    logDir().removeRecursively();
    QVERIFY(QDir().mkpath(logDir().path()));
}

void TestOrvLogger::cleanup()
{
    // Taken out before the logger closes, so that no later message is handed to a closed file.
    qInstallMessageHandler(nullptr);
    OrvLogger::close();
}

void TestOrvLogger::logName()
{
    QCOMPARE(OrvLogger::logName(3, QString()), QStringLiteral("Orvane_Vantor.3.log"));
    // The stamp is a part of its own between number and suffix; without one its dot is left out as
    // well.
    QCOMPARE(OrvLogger::logName(0, QStringLiteral("20240501120000")), QStringLiteral("Orvane_Vantor.0.20240501120000.log"));
}

void TestOrvLogger::rotateKeepsFourOldFiles()
{
    setUserLevels("info");
    OrvLogger::install(CommonSettingController::getInstance()->logFilter());
    // This case moves files only, so messages of the test itself should not go through the logger.
    qInstallMessageHandler(nullptr);
    // Five files of the program, newest numbered 0, and two foreign files.
    const QStringList stamps = {"20240105000000", "20240104000000", "20240103000000", "20240102000000", "20240101000000"};
    for (int i = 0; i < stamps.size(); ++i)
        touch(OrvLogger::logName(i, stamps[i]), stamps[i].toLatin1());
    touch(QStringLiteral("notes.log"), "two parts");
    OrvLogger::rotate();
    QStringList expected;
    // Numbers 0 to 3 move up by one and keep their stamps; the file that had number 4 is deleted.
    for (int i = 0; i < 4; ++i)
        expected << OrvLogger::logName(i + 1, stamps[i]);
    expected << QStringLiteral("notes.log");
    expected.sort();
    QCOMPARE(logFiles(), expected);
    // The text was written under number 3, which shows that the file was renamed and not created
    // anew.
    QCOMPARE(contentOf(OrvLogger::logName(4, stamps[3])), stamps[3].toLatin1());

    OrvLogger::open();
    // Four old files, notes.log and the new number 0.
    QCOMPARE(logFiles().size(), 6);
    QCOMPARE(logFiles().filter(QRegularExpression(QStringLiteral("^Orvane_Vantor\\.0\\.\\d{14}\\.log$"))).size(), 1);
}

// Two starts within one second give two files with one stamp: both survive
// the rotation, renumbered.
void TestOrvLogger::rotateSameStampFiles()
{
    setUserLevels("info");
    OrvLogger::install(CommonSettingController::getInstance()->logFilter());
    qInstallMessageHandler(nullptr);
    const QString stamp = QStringLiteral("20240101000000");
    touch(OrvLogger::logName(0, stamp), "newer");
    touch(OrvLogger::logName(1, stamp), "older");
    // With equal stamps the new name of number 0 is the present name of number 1, so number 1 has
    // to move to 2 first.
    OrvLogger::rotate();
    QCOMPARE(contentOf(OrvLogger::logName(1, stamp)), QByteArray("newer"));
    QCOMPARE(contentOf(OrvLogger::logName(2, stamp)), QByteArray("older"));
    QCOMPARE(logFiles().size(), 2);
}

// Null user levels mean no user file. The last column lists the level letters of the expected
// lines in the order the messages are sent.
void TestOrvLogger::lineFormatAndFilter_data()
{
    QTest::addColumn<QByteArray>("userLevels");
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("default file absent") << QByteArray() << QString() << QStringList{"W", "C", "I"};
    QTest::newRow("warning and info") << QByteArray("info_warning") << QString() << QStringList{"W", "I"};
    QTest::newRow("everything") << QByteArray("debug_info_warning_critical_fatal") << QString()
                                << QStringList{"D", "W", "C", "I"};
    // An empty user file counts as no choice, and the configured levels apply. The info line
    // appears though "debug" does not name it.
    QTest::newRow("empty user file uses configured") << QByteArray("") << QStringLiteral("debug")
                                                      << QStringList{"D", "I"};
    // Neither word matches in this spelling, so just the info line is left.
    QTest::newRow("case-sensitive") << QByteArray("DEBUG_Warning") << QString() << QStringList{"I"};
}

void TestOrvLogger::lineFormatAndFilter()
{
    QFETCH(QByteArray, userLevels);
    QFETCH(QString, configured);
    QFETCH(QStringList, written);
    if (!userLevels.isNull() || QTest::currentDataTag() == QLatin1String("empty user file uses configured"))
        setUserLevels(userLevels);
    if (!configured.isEmpty()) {
        // The object is deleted at the end of this block, before logFilter() is called below and
        // needs the levels.
        QScopedPointer<OrvSettings> c(CommonSettingController::getInstance()->getConfigurations());
        c->setValue(QStringLiteral("VANTOR Configuration/LogLevels"), configured);
    }
    OrvLogger::install(CommonSettingController::getInstance()->logFilter());
    OrvLogger::rotate();
    OrvLogger::open();
    qDebug("debug %d", 1);
    qWarning() << "warn" << 2;
    qCritical("critical ünïcode");
    qInfo("info");
    qInstallMessageHandler(nullptr);
    OrvLogger::close();

    const QStringList files = logFiles();
    QCOMPARE(files.size(), 1);
    // The critical text has letters outside ASCII, so this also checks that the file is written as
    // UTF-8.
    const QStringList lines = QString::fromUtf8(contentOf(files.first())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Has to come before the loop: it returns on a mismatch, which keeps written[i] within the
    // list.
    QCOMPARE(lines.size(), written.size());
    // Time with milliseconds in one bracket, the level letter in the next, then a blank and the
    // message.
    const QRegularExpression format(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d \\d\\d\\d\\]\\[([DIWCF])\\] (.*)$"));
    const QHash<QString, QString> texts{{"D", "debug 1"}, {"W", "warn 2"}, {"C", QString::fromUtf8("critical ünïcode")}, {"I", "info"}};
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = format.match(lines[i]);
        QVERIFY2(m.hasMatch(), qPrintable(lines[i]));
        QCOMPARE(m.captured(1), written[i]);
        QCOMPARE(m.captured(2), texts.value(written[i]));
    }
}

// Every message counts towards the size limit, also one the filter drops;
// past it the current file becomes number 1 and a new number 0 starts.
void TestOrvLogger::rotationBySize()
{
    setUserLevels("info");
    OrvLogger::install(CommonSettingController::getInstance()->logFilter());
    OrvLogger::rotate();
    OrvLogger::open();
    qInfo("before");
    const QString big(1024 * 1024, QLatin1Char('x'));
    // Nine messages of 1 MiB stay below the limit of 10 MiB, so there is still one file. They are
    // debug messages and the level is info, so they are counted without being written.
    for (int i = 0; i < 9; ++i)
        qDebug("%s", qPrintable(big));
    QCOMPARE(logFiles().size(), 1);
    qDebug("%s", qPrintable(big)); // 10 x (1 MiB + 20) + "before" passes 10 MiB
    qInfo("after");
    qInstallMessageHandler(nullptr);
    OrvLogger::close();

    const QStringList files = logFiles();
    QCOMPARE(files.size(), 2);
    const QString current = files.filter(QRegularExpression(QStringLiteral("^Orvane_Vantor\\.0\\."))).value(0);
    const QString previous = files.filter(QRegularExpression(QStringLiteral("^Orvane_Vantor\\.1\\."))).value(0);
    QVERIFY(contentOf(current).endsWith("[I] after\n"));
    QVERIFY(contentOf(previous).endsWith("[I] before\n"));
    // A single debug line that got through would make this file larger than 1 MiB.
    QVERIFY(contentOf(previous).size() < 100); // dropped debug lines were not written
}

// A message of a named category carries it after the level tag; the level
// filter applies to it as to every message.
void TestOrvLogger::categoryInTheLine()
{
    setUserLevels("info_warning");
    OrvLogger::install(CommonSettingController::getInstance()->logFilter());
    OrvLogger::rotate();
    OrvLogger::open();
    qCInfo(lcLoggerTest) << "hello";
    qCDebug(lcLoggerTest) << "dropped";
    // The printf form must be tagged just like the stream form above.
    qCWarning(lcLoggerTest, "careful %d", 3);
    qInfo("plain");
    qInstallMessageHandler(nullptr);
    OrvLogger::close();

    const QStringList files = logFiles();
    QCOMPARE(files.size(), 1);
    QStringList texts;
    // The time differs from run to run but has a fixed width, so the sample text gives the 14
    // characters to cut off.
    for (const QString& line : QString::fromUtf8(contentOf(files.first())).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        texts << line.mid(QStringLiteral("[hh:mm:ss zzz]").size());
    // The message without a named category has no second bracket.
    QCOMPARE(texts, (QStringList{QStringLiteral("[I] [orv.test] hello"), QStringLiteral("[W] [orv.test] careful 3"),
                                 QStringLiteral("[I] plain")}));
}

QTEST_GUILESS_MAIN(TestOrvLogger)
#include "tst_orvlogger.moc"
