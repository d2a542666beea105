// The driver-extension guide (with a stand-in systemextensionsctl on PATH
// that logs each run with its own clock), its picture guide, and the
// permission prompt. Every case drives the real widgets offscreen.

#include "ui/shell/DialogDriverExtensions.h"
#include "ui/shell/DialogPrivacy.h"
#include "ui/shell/DialogSecurity.h"
#include "ui/testsupport/DialogTestSupport.h"

#include "OrvClock.h"
#include "OrvDriverInstall.h"
#include "OrvSettingsPanes.h"
#include "OrvSystemTools.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtTest/QTest>


namespace {

using DialogTest::part;

// The clock runs five times faster: the guide's 1000 ms become 200 ms.
constexpr double kScale = 0.2;

const QByteArray kHeader = "1 extension(s)\n--- com.apple.system_extension.driver_extension\n"
                           "enabled\tactive\tteamID\tbundleID (version)\tname\t[state]\n";
const QByteArray kOneMark = "*\t\tABCDE12345\tcom.orvane.ZD77Driver (1.0/1)\tZD77Driver\t[activated waiting]\n";
const QByteArray kTwoMarks = "*\t*\tABCDE12345\tcom.orvane.ZD77Driver (1.0/1)\tZD77Driver\t[activated enabled]\n";
const QByteArray kOtherDriver = "*\t*\tFFFFF00000\tcom.example.OtherDriver (2.0/1)\tOther\t[activated enabled]\n";

// A stand-in for the system tool in a folder of its own. Each run appends
// "start <ns>", "args …" and "end <ns>" to runs.log, prints the file "out",
// and, when the file "out2" exists, prints it as a second piece one second
// later; with the file "first-only" only the first run prints.
class FakeTool
{
public:
    FakeTool()
    {
        m_dir.setAutoRemove(true);
        m_bin = m_dir.filePath(QStringLiteral("bin"));
        QDir().mkpath(m_bin);
    }

    void install()
    {
        QFile script(m_bin + QStringLiteral("/systemextensionsctl"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "dir=$(dirname \"$0\")\n"
                     "echo \"start $(date +%s%N)\" >> \"$dir/runs.log\"\n"
                     "echo \"args $*\" >> \"$dir/runs.log\"\n"
                     "if [ \"$(grep -c '^start' \"$dir/runs.log\")\" = 1 ] || [ ! -f \"$dir/first-only\" ]; then\n"
                     "  [ -f \"$dir/out\" ] && cat \"$dir/out\"\n"
                     "  if [ -f \"$dir/out2\" ]; then sleep 1; cat \"$dir/out2\"; fi\n"
                     "fi\n"
                     "echo \"end $(date +%s%N)\" >> \"$dir/runs.log\"\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // What each run prints; with firstRunOnly, later runs print nothing.
    void setOutput(const QByteArray& first, const QByteArray& second = QByteArray(), bool firstRunOnly = false)
    {
        if (firstRunOnly)
            write(QStringLiteral("first-only"), "1");
        write(QStringLiteral("out"), first);
        if (!second.isEmpty())
            write(QStringLiteral("out2"), second);
        else
            QFile::remove(m_bin + QStringLiteral("/out2"));
    }

    QString bin() const { return m_bin; }

    QStringList log() const
    {
        QFile file(m_bin + QStringLiteral("/runs.log"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Runs that have finished.
    int finishedRuns() const { return int(stamps("end ").size()); }
    int startedRuns() const { return int(stamps("start ").size()); }

    // Nanosecond stamps of the lines with this prefix, in order.
    QList<qint64> stamps(const char* prefix) const
    {
        QList<qint64> out;
        for (const QString& line : log())
            if (line.startsWith(QLatin1String(prefix)))
                out << line.mid(int(qstrlen(prefix))).toLongLong();
        return out;
    }

private:
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_bin + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
    QString m_bin;
};

QStringList g_warnings;
QtMessageHandler g_previous = nullptr;

void captureWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg)
        g_warnings << message;
    if (g_previous)
        g_previous(type, context, message);
}

int panes(OrvSettingsPanes::Pane pane)
{
    return int(OrvSettingsPanes::requests().count(pane));
}

} // namespace

class TestSystemDialogs : public QObject
{
    Q_OBJECT

private:
    QTranslator m_english;
    QByteArray m_path;
    FakeTool* m_tool = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(m_english.load(QStringLiteral(":/languages/language_en_US.qm")));
        QCoreApplication::installTranslator(&m_english);
        OrvClock::setScale(kScale);
        m_path = qgetenv("PATH");
        g_previous = qInstallMessageHandler(captureWarnings);
    }

    void cleanupTestCase() { qInstallMessageHandler(g_previous); }

    void init()
    {
        m_tool = new FakeTool;
        qputenv("PATH", QFile::encodeName(m_tool->bin()) + ':' + m_path);
        OrvDriverInstall::clearRequests();
        OrvSettingsPanes::clearRequests();
        OrvSystemTools::setMacOSVersionForTest(std::nullopt);
        g_warnings.clear();
    }

    void cleanup()
    {
        delete m_tool;
        m_tool = nullptr;
        qputenv("PATH", m_path);
        OrvSystemTools::setMacOSVersionForTest(std::nullopt);
    }

    void guideForm()
    {
        DialogSecurity guide;
        QVERIFY(guide.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(guide.size(), QSize(646, 630));
        QCOMPARE(part<QLabel>(guide, "lblTitle")->text(), QStringLiteral("Open user authorization"));
        QCOMPARE(part<QLabel>(guide, "lblSleepTitle")->text(),
                 QStringLiteral("Do you want to open user authorization?"));
        QVERIFY(part<QLabel>(guide, "lblSleepInfo")->text().startsWith(QLatin1String("ZD77 for Mac requires")));
        QCOMPARE(part<QPushButton>(guide, "btnBack")->text(), QStringLiteral("Leave"));
        QCOMPARE(part<QPushButton>(guide, "btnNext")->text(), QStringLiteral("Open Security"));
        QVERIFY(!part<QLabel>(guide, "imgSleep")->pixmap().isNull());
        QCOMPARE(part<QWidget>(guide, "widgetTitlebar")->geometry(), QRect(2, 2, 642, 38));
    }

    // One mark keeps the guide polling, each run 1000 ms (scaled) after the
    // previous one finished, with the tool's argument list; Leave answers
    // the last state read.
    void oneMarkKeepsPolling()
    {
        m_tool->install();
        m_tool->setOutput(kHeader + kOneMark);
        DialogSecurity guide;
        guide.show();
        QTRY_VERIFY_WITH_TIMEOUT(m_tool->finishedRuns() >= 3, 20000);
        const QList<qint64> starts = m_tool->stamps("start ");
        const QList<qint64> ends = m_tool->stamps("end ");
        const qint64 intervalNs = OrvClock::scaled(1000) * 1000000;
        for (int i = 1; i < 3; ++i)
            QVERIFY2(starts.at(i) - ends.at(i - 1) >= intervalNs,
                     qPrintable(QStringLiteral("run %1 started %2 ns after the previous end")
                                    .arg(i)
                                    .arg(starts.at(i) - ends.at(i - 1))));
        QVERIFY(m_tool->log().contains(QStringLiteral("args list com.apple.system_extension.driver_extension")));
        QVERIFY(OrvDriverInstall::requests().isEmpty());

        QTest::mouseClick(part<QPushButton>(guide, "btnBack"), Qt::LeftButton);
        QVERIFY(!guide.isVisible());
        QCOMPARE(guide.result(), 1);
    }

    // Two marks start the helper and end exec() with 2; no later run.
    void twoMarksStartTheHelper()
    {
        m_tool->install();
        m_tool->setOutput(kHeader + kOtherDriver + kTwoMarks);
        DialogSecurity guide;
        QCOMPARE(DialogTest::runModal(guide, [] {}, 30000), 2);
        QCOMPARE(OrvDriverInstall::requests(), QStringList{QStringLiteral("startHelperDetached")});
        QCOMPARE(m_tool->finishedRuns(), 1);
        QTest::qWait(int(OrvClock::scaled(2000)));
        QCOMPARE(m_tool->startedRuns(), 1);
    }

    // Each piece of output is judged by itself: the state is what the last
    // piece showed. Only the first run prints, so the state read stays until
    // Leave once a second run has shown that the first did not end the guide.
    void piecesAreJudgedApart_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<int>("leave");
        QTest::newRow("two marks, then another driver") << kHeader + kTwoMarks << kOtherDriver << 0;
        QTest::newRow("one mark, then the header") << kOneMark << kHeader << 0;
        QTest::newRow("the header, then one mark") << kHeader << kOneMark << 1;
    }

    void piecesAreJudgedApart()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(int, leave);
        m_tool->install();
        m_tool->setOutput(first, second, true);
        DialogSecurity guide;
        guide.show();
        QTRY_VERIFY_WITH_TIMEOUT(m_tool->startedRuns() >= 2, 30000);
        QVERIFY(guide.isVisible());
        QVERIFY(OrvDriverInstall::requests().isEmpty());
        QTest::mouseClick(part<QPushButton>(guide, "btnBack"), Qt::LeftButton);
        QCOMPARE(guide.result(), leave);
    }

    void leaveAndEscape_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<int>("result");
        QTest::newRow("Leave, driver not listed") << kHeader << false << 0;
        QTest::newRow("Leave, one mark") << kHeader + kOneMark << false << 1;
        QTest::newRow("Escape, one mark") << kHeader + kOneMark << true << 0;
        QTest::newRow("Leave, a line cut short") << kHeader + kTwoMarks.chopped(1) << false << 0;
    }

    void leaveAndEscape()
    {
        QFETCH(QByteArray, output);
        QFETCH(bool, escape);
        QFETCH(int, result);
        // Only the first run prints. The guide starts the second run only
        // after it has taken in the first run's listing, so once the second
        // run has started the state read is the first run's, and the empty
        // runs after it change nothing.
        m_tool->install();
        m_tool->setOutput(output, QByteArray(), true);
        DialogSecurity guide;
        const int answered = DialogTest::runModal(
            guide,
            [&] {
                QTRY_VERIFY_WITH_TIMEOUT(m_tool->startedRuns() >= 2, 20000);
                if (escape)
                    QTest::keyClick(&guide, Qt::Key_Escape);
                else
                    QTest::mouseClick(part<QPushButton>(guide, "btnBack"), Qt::LeftButton);
            },
            30000);
        QCOMPARE(answered, result);
        QVERIFY(OrvDriverInstall::requests().isEmpty());
    }

    // "Open Security" asks for the security pane; from 26.0 on for the
    // extensions pane and shows the picture guide, after whose OK the guide
    // still polls.
    void openSecurity_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("security");
        QTest::addColumn<int>("extensions");
        QTest::newRow("not macOS") << QString() << 1 << 0;
        QTest::newRow("25.9") << "25.9" << 1 << 0;
        QTest::newRow("26.0") << "26.0" << 0 << 1;
        QTest::newRow("27.1") << "27.1" << 0 << 1;
    }

    void openSecurity()
    {
        QFETCH(QString, version);
        QFETCH(int, security);
        QFETCH(int, extensions);
        if (!version.isEmpty())
            OrvSystemTools::setMacOSVersionForTest(QVersionNumber::fromString(version));
        // Every run lists the driver with one mark.
        m_tool->install();
        m_tool->setOutput(kHeader + kOneMark);
        DialogSecurity guide;
        guide.show();
        QVERIFY(QTest::qWaitForWindowExposed(&guide));

        // The watch ends with this row's guide: a row without the picture
        // guide leaves none behind for the next row's picture guide.
        QString pictureTitle;
        QSize pictureSize;
        bool picturesShown = false;
        DialogTest::whenModal<DialogDriverExtensions>(&guide, [&](DialogDriverExtensions& pictures) {
            pictureTitle = pictures.windowTitle();
            pictureSize = pictures.size();
            picturesShown = !part<QLabel>(pictures, "labelIcon")->pixmap().isNull()
                            && !part<QLabel>(pictures, "labelIcon_2")->pixmap().isNull();
            QTest::mouseClick(part<QPushButton>(pictures, "btnOk"), Qt::LeftButton);
        });
        QTest::mouseClick(part<QPushButton>(guide, "btnNext"), Qt::LeftButton);
        QCOMPARE(panes(OrvSettingsPanes::SecurityGeneral), security);
        QCOMPARE(panes(OrvSettingsPanes::LoginItemsExtensions), extensions);
        QCOMPARE(pictureTitle, extensions ? QStringLiteral("Enable Driver Extensions") : QString());
        QCOMPARE(picturesShown, bool(extensions));
        if (extensions)
            QCOMPARE(pictureSize, QSize(1170, 700));

        // Back in the guide, which goes on polling and keeps its state. The
        // first run that starts after the picture guide closed is numbered
        // runs + 1; the guide starts the next one only after it has taken in
        // that run's whole listing, so once run runs + 2 has started the
        // state read is one a run printed after the picture guide, whatever
        // the earlier runs did meanwhile.
        QVERIFY(guide.isVisible());
        const int runs = m_tool->startedRuns();
        QTRY_VERIFY_WITH_TIMEOUT(m_tool->startedRuns() >= runs + 2, 20000);
        QTest::mouseClick(part<QPushButton>(guide, "btnBack"), Qt::LeftButton);
        QCOMPARE(guide.result(), 1);
    }

    // Without the tool the first start fails and no later check follows,
    // not even once the tool is there.
    void missingToolStopsPolling()
    {
        DialogSecurity guide;
        guide.show();
        QTRY_VERIFY_WITH_TIMEOUT(!g_warnings.filter(QStringLiteral("could not be started")).isEmpty(), 20000);
        m_tool->install();
        m_tool->setOutput(kHeader + kTwoMarks);
        QTest::qWait(int(OrvClock::scaled(4000)));
        QCOMPARE(m_tool->startedRuns(), 0);
        QVERIFY(guide.isVisible());
        QVERIFY(OrvDriverInstall::requests().isEmpty());
    }

    // A press in the title bar drags the window; one below it does not.
    void dragByTitleBar_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("moved");
        QTest::newRow("title bar") << QPoint(100, 20) << QPoint(50, 40);
        QTest::newRow("title bar's last row") << QPoint(300, 38) << QPoint(50, 40);
        QTest::newRow("content") << QPoint(100, 200) << QPoint(0, 0);
        QTest::newRow("footer") << QPoint(100, 600) << QPoint(0, 0);
    }

    void dragByTitleBar()
    {
        QFETCH(QPoint, press);
        QFETCH(QPoint, moved);
        DialogSecurity guide;
        guide.move(100, 100);
        guide.show();
        QVERIFY(QTest::qWaitForWindowExposed(&guide));
        const QPoint before = guide.pos();
        QTest::mousePress(&guide, Qt::LeftButton, {}, press);
        QTest::mouseMove(&guide, press + QPoint(50, 40));
        QTest::mouseRelease(&guide, Qt::LeftButton, {}, press + QPoint(50, 40));
        QTRY_COMPARE(guide.pos(), before + moved);
        // After the release a move drags nothing.
        QTest::mouseMove(&guide, press + QPoint(90, 90));
        QTest::qWait(50);
        QCOMPARE(guide.pos(), before + moved);
    }

    // --- the permission prompt ----------------------------------------------

    void privacyStyles_data()
    {
        QTest::addColumn<QList<int>>("styles");
        QTest::addColumn<QString>("windowTitle");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("brief");
        QTest::addColumn<QString>("ok");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<bool>("picture");
        const QString access = QStringLiteral("Enable Accessibility");
        const QString mic = QStringLiteral("Microphone Access");
        const QString privacy = QStringLiteral("Enable Privacy");
        const QString notNow = QStringLiteral("Not Now");
        const QString micBrief = QStringLiteral("Corvalen would like to access the microphone.");
        QTest::newRow("no style yet") << QList<int>{} << access << access << access << access << notNow << false;
        QTest::newRow("accessibility") << QList<int>{0} << access << access << access << access << notNow << true;
        QTest::newRow("microphone") << QList<int>{1} << mic << mic << micBrief << privacy << notNow << true;
        QTest::newRow("screen capture after microphone")
            << QList<int>{1, 2} << mic << "Screen Capture Access"
            << "\"Corvalen\" would like to access the Screen Capture." << privacy << notNow << true;
        QTest::newRow("camera first") << QList<int>{3} << access << "Camera Access"
                                      << "\"Corvalen\" would like to access the Camera." << privacy << notNow << true;
        QTest::newRow("above 3 changes nothing")
            << QList<int>{1, 4} << mic << mic << micBrief << privacy << notNow << true;
    }

    void privacyStyles()
    {
        QFETCH(QList<int>, styles);
        QFETCH(QString, windowTitle);
        QFETCH(QString, title);
        QFETCH(QString, brief);
        QFETCH(QString, ok);
        QFETCH(QString, cancel);
        QFETCH(bool, picture);
        DialogPrivacy dialog;
        for (int style : styles)
            dialog.setStyle(static_cast<DialogPrivacy::Style>(style));
        QCOMPARE(dialog.windowTitle(), windowTitle);
        QCOMPARE(part<QLabel>(dialog, "lblTitle")->text(), title);
        QCOMPARE(part<QLabel>(dialog, "lblBrief")->text(), brief);
        QCOMPARE(part<QPushButton>(dialog, "btnOK")->text(), ok);
        QCOMPARE(part<QPushButton>(dialog, "btnCancel")->text(), cancel);
        QCOMPARE(!part<QLabel>(dialog, "lblIcon")->pixmap().isNull(), picture);
        QVERIFY(!dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(dialog.size(), QSize(526, 256));
    }

    void privacyAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("result");
        QTest::newRow("turn on") << "ok" << 1;
        QTest::newRow("Not Now") << "cancel" << 0;
        QTest::newRow("Escape") << "escape" << 0;
        QTest::newRow("window closed") << "close" << 0;
    }

    void privacyAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(int, result);
        DialogPrivacy dialog;
        dialog.setStyle(DialogPrivacy::Microphone);
        const int answered = DialogTest::runModal(dialog, [&] {
            if (answer == QLatin1String("ok"))
                QTest::mouseClick(part<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
            else if (answer == QLatin1String("cancel"))
                QTest::mouseClick(part<QPushButton>(dialog, "btnCancel"), Qt::LeftButton);
            else if (answer == QLatin1String("escape"))
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.windowHandle()->close();
        });
        QCOMPARE(answered, result);
    }
};

QTEST_MAIN(TestSystemDialogs)
#include "tst_systemdialogs.moc"
