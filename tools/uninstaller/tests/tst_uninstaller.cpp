// The uninstaller: the three-part image button, the analytics-consent
// window and ga.ini, the uninstall window's choice, Cancel and Confirm
// (install-folder check, the driver installer's deactivate, the removal),
// and the removal against links put in its way before it, by the installer
// while it deactivates, and in a loop while it runs. Every folder is the
// test's own: HOME and the XDG folders point into it, and the install folder
// is ORV_INSTALL_ROOT.

#include "ByPushButton.h"
#include "ByteEnvironment.h"
#include "ChildSanitizer.h"
#include "ControlCharacters.h"
#include "GaWindow.h"
#include "UninstallWindow.h"
#include "Uninstaller.h"

#include "HostOs.h"
#include "OrvClock.h"
#include "OrvPaths.h"
#include "settings/CommonSettingController.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QScopeGuard>
#include <QtCore/QDirIterator>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtGui/QEnterEvent>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>

#include <algorithm>
#include <atomic>
#include <memory>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <stdio.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QColor faceColour(const char* state)
{
    // The shipped images' colours, per state.
    if (!qstrcmp(state, "c"))
        return QColor(40, 40, 40);
    if (!qstrcmp(state, "d"))
        return QColor(45, 45, 45);
    if (!qstrcmp(state, "m"))
        return QColor(60, 60, 60);
    return QColor(27, 29, 29);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString& path, const QByteArray& bytes, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    if (executable)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

// HOME, XDG_CONFIG_HOME and XDG_DATA_HOME as they are now, put back when
// the returned guard ends.
[[nodiscard]] auto restoringHomeVariables()
{
    return qScopeGuard([home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME"), data = qgetenv("XDG_DATA_HOME")] {
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", config);
        qputenv("XDG_DATA_HOME", data);
    });
}

bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(f);
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(f, target))
            return false;
    }
    return true;
}

namespace HomeFilesTest {
// True when `path` is `folder` or lies inside it, by their text.
inline bool below(const QString& folder, const QString& path)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}
} // namespace HomeFilesTest

// The messages of a stretch of a test, kept (keepMessage, while it is the
// handler).
QStringList* g_messages = nullptr;

void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (g_messages)
        *g_messages << message;
}

// Clicks the confirming button of a window: the messages logged meanwhile.
QStringList messagesOfConfirming(QWidget& window)
{
    QStringList messages;
    g_messages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnLeftMessage")), Qt::LeftButton);
    qInstallMessageHandler(previous);
    g_messages = nullptr;
    return messages;
}

// Shows the uninstall window, chooses the complete removal and confirms it:
// the messages logged meanwhile.
QStringList confirmCompleteRemoval(QWidget& window)
{
    window.show();
    QTest::mouseClick(window.findChild<QLabel*>(QStringLiteral("lblRemoveAll")), Qt::LeftButton);
    return messagesOfConfirming(window);
}

// The program's standard error once it ended, or once `done` holds while it
// runs (what it must not do, as the program of the case finds it); bounded.
QByteArray errorsUntilEnd(QProcess& program, const std::function<bool(const QByteArray&)>& done)
{
    QByteArray errors;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            errors += program.readAllStandardError();
            return program.state() == QProcess::NotRunning || done(errors);
        },
        30000));
    return errors + program.readAllStandardError();
}

QMap<QString, QByteArray> snapshot(const QString& root)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.insert(QDir(root).relativeFilePath(path),
                   it.fileInfo().isFile() ? QCryptographicHash::hash(readAll(path), QCryptographicHash::Sha256)
                                          : QByteArray("dir"));
    }
    return out;
}

// A text as it reads: without the zero-width characters that only say where
// a line may break (U+200B) and where it may not (U+2060), a no-break space
// as a space.
QString visibleText(QString text)
{
    return text.remove(QChar(0x200B)).remove(QChar(0x2060)).replace(QChar(QChar::Nbsp), QLatin1Char(' '));
}

// The lines of a label's text as the label lays them out (its font, its
// width, its words wrapped): the text as it reads, a paragraph a line, and
// for each line where it starts in that text and how far in it starts;
// their height. A label of rich text is read from its own document.
struct LaidOut
{
    QString text;
    QList<int> starts;
    QList<qreal> lefts;
    qreal height = 0;
};

LaidOut laidOut(const QLabel& label)
{
    LaidOut out;
    if (const auto* shown = label.findChild<const QTextDocument*>(); shown && label.textFormat() == Qt::RichText) {
        // The label lays its document out at other widths too, to find its
        // size: a copy at the width it draws at.
        const std::unique_ptr<QTextDocument> document(shown->clone());
        document->setTextWidth(label.contentsRect().width());
        document->documentLayout()->documentSize(); // laid out to its end
        out.text = document->toPlainText();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                out.starts << block.position() + line.textStart();
                out.lefts << layout->position().x() + line.x();
                out.height += line.height();
            }
        }
        return out;
    }
    out.text = label.text();
    QString text = out.text;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label.contentsRect().width());
        out.starts << line.textStart();
        out.lefts << line.x();
        out.height += line.height();
    }
    layout.endLayout();
    return out;
}

// A label's text as it reads, a paragraph a line.
QString shownText(const QLabel& label)
{
    return visibleText(laidOut(label).text);
}

// The lines of the uninstall window's error line that start inside a path it
// names (one a line, after the message) elsewhere than right after one of the
// path's separators past its first folder: one line each, as it reads.
QStringList breaksInsidePaths(const QLabel& label)
{
    static const QRegularExpression pastTheFirstFolder(QStringLiteral("^(~/|/)?[^/]+/(.*/)?$"));
    const LaidOut lines = laidOut(label);
    const QString& text = lines.text;
    QStringList faults;
    for (const int start : lines.starts) {
        const qsizetype paragraph = text.lastIndexOf(QLatin1Char('\n'), start - 1) + 1;
        if (start == 0 || paragraph == 0 || paragraph == start)
            continue; // the message's own lines, and each path's first
        const QString before = visibleText(text.mid(paragraph, start - paragraph));
        if (!pastTheFirstFolder.match(before).hasMatch())
            faults << QStringLiteral("a line starts after \"%1\": \"%2\"")
                          .arg(before, visibleText(text.mid(start).section(QLatin1Char('\n'), 0, 0)));
    }
    return faults;
}

// The test's own mount namespace, private (nothing mounted in it is seen
// outside it, and it ends with the process), made once: empty, or why none
// can be made. It is the main thread's, where the removal runs.
QString privateMounts()
{
    static const QString refusal = []() -> QString {
        if (::unshare(CLONE_NEWNS) != 0) {
            qWarning("unshare(CLONE_NEWNS): %s", std::strerror(errno));
            return QStringLiteral("mounting needs the right to make a mount namespace of its own (root)");
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            qWarning("mount --make-rprivate /: %s", std::strerror(errno));
            return QStringLiteral("the test's mount namespace cannot be made private");
        }
        return QString();
    }();
    return refusal;
}
} // namespace

class TestUninstaller : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void buttonTiles_data();
    void buttonTiles();
    void buttonFaces();
    void buttonReleaseOutsideClicks();

    void consentAnswers_data();
    void consentAnswers();
    void consentUnwritable();
    void consentLinkIsWhite();
    void consentLanguage_data();
    void consentLanguage();

    void modeByArguments_data();
    void modeByArguments();
    void pathsStayInTheirLines_data();
    void pathsStayInTheirLines();
    void uninstallLanguage_data();
    void uninstallLanguage();
    void choiceLabelsAndCancel();
    void choicesCanBeToldApart();
    void confirmRemovesThroughTheInstaller();
    void confirmStopsOnADriverFailure_data();
    void confirmStopsOnADriverFailure();
    void confirmRefusesAnotherFolder();
    void confirmRefusesAFolderNotUtf8();
    void consentFolderNotUtf8_data();
    void consentFolderNotUtf8();
    void programFolderNotUtf8();
    void removalTakesTheChoice_data();
    void removalTakesTheChoice();
    void confirmRefusesALinkOnTheWay_data();
    void confirmRefusesALinkOnTheWay();
    void linkPutInTheWayByTheInstaller_data();
    void linkPutInTheWayByTheInstaller();
    void linkSwappedInALoop_data();
    void linkSwappedInALoop();
    void keptPathsWrapAtTheirSeparators_data();
    void keptPathsWrapAtTheirSeparators();
    void mountInsideARemovedFolder_data();
    void mountInsideARemovedFolder();

private:
    QString home() const { return m_dir.filePath(QStringLiteral("home")); }
    QString makeInstallFolder(const QString& name, const QByteArray& installer = QByteArray());
    QString installPrefix() const { return m_dir.filePath(QStringLiteral("prefix")); }

    QTemporaryDir m_dir;
    QList<int> m_exits;
    QTranslator m_translator;
};

static void initResources()
{
    Q_INIT_RESOURCE(uninstaller);
}

void TestUninstaller::initTestCase()
{
    initResources();
    QVERIFY(m_dir.isValid());
    qputenv("HOME", home().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home() + QStringLiteral("/.local/share")).toUtf8());
    QVERIFY(QDir().mkpath(home()));
    OrvPaths::setResourcesPath(QStringLiteral(ORV_BUILD_ROOT "/Resources"));
    QVERIFY(m_translator.load(QStringLiteral(ORV_BUILD_ROOT "/Resources/en-US.qm")));
    QCoreApplication::installTranslator(&m_translator);
    Uninstaller::setExitFunction([this](int status) { m_exits << status; });
    // Recording systemctl and udevadm for the real installer.
    const QString bin = m_dir.filePath(QStringLiteral("bin"));
    for (const char* name : {"systemctl", "udevadm"})
        QVERIFY(writeFile(bin + QLatin1Char('/') + QLatin1String(name), "#!/bin/sh\nexit 0\n", true));
    qputenv("PATH", (bin + QLatin1Char(':') + qEnvironmentVariable("PATH")).toUtf8());
}

void TestUninstaller::init()
{
    m_exits.clear();
    Uninstaller::setSystemLocaleForTesting(QString());
    HostAudio::HostOs::reset();
    OrvClock::setScale(1.0);
}

void TestUninstaller::cleanup()
{
    qunsetenv("ORV_INSTALL_ROOT");
    qunsetenv("ORV_INSTALL_PREFIX");
}

// ---- the three-part image button

void TestUninstaller::buttonTiles_data()
{
    QTest::addColumn<int>("textWidth");
    QTest::addColumn<int>("tiles");
    QTest::addColumn<int>("minimumWidth");
    QTest::newRow("20 px text") << 20 << 35 << 80;
    QTest::newRow("100 px text") << 100 << 55 << 120;
    QTest::newRow("caps and text 31") << 21 << 35 << 80;
}

void TestUninstaller::buttonTiles()
{
    QFETCH(int, textWidth);
    QFETCH(int, tiles);
    QFETCH(int, minimumWidth);
    int minimum = 80;
    QCOMPARE(ByPushButton::tileCount(5, 2, 5, textWidth, &minimum), tiles);
    QCOMPARE(minimum, minimumWidth);
    // 5 + 21 + 5 = 31 needs 16 tiles, not 15, before the minimum width fills it.
    int none = 0;
    QCOMPARE(ByPushButton::tileCount(5, 2, 5, 21, &none), 16);
}

void TestUninstaller::buttonFaces()
{
    ByPushButton button;
    button.setMinimumSize(80, 30);
    button.setMaximumHeight(30);
    button.setText(QStringLiteral("WWWW"));
    button.resize(80, 30);
    auto faceAt = [&](const QPoint& p) { return button.grab().toImage().pixelColor(p); };
    QCOMPARE(faceAt(QPoint(7, 2)), faceColour("n"));
    QCOMPARE(button.maximumHeight(), 22);

    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QApplication::sendEvent(&button, &enter);
    QCOMPARE(faceAt(QPoint(7, 2)), faceColour("m"));
    // A press with the right button shows the pressed face.
    QSignalSpy pressed(&button, &QPushButton::pressed);
    QTest::mousePress(&button, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(faceAt(QPoint(7, 2)), faceColour("c"));
    QTest::mouseRelease(&button, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));

    // Disabled under the pointer: the disabled face and grey text.
    button.setEnabled(false);
    const QImage disabled = button.grab().toImage();
    QCOMPARE(disabled.pixelColor(QPoint(7, 2)), faceColour("d"));
    bool grey = false;
    bool white = false;
    for (int y = 0; y < 22; ++y)
        for (int x = 5; x < 75; ++x) {
            const QColor c = disabled.pixelColor(x, y);
            grey = grey || (c.red() == 180 && c.green() == 180 && c.blue() == 180);
            white = white || c == QColor(255, 255, 255);
        }
    QVERIFY(grey);
    QVERIFY(!white);
}

void TestUninstaller::buttonReleaseOutsideClicks()
{
    QWidget parent;
    parent.resize(300, 100);
    auto* button = new ByPushButton(&parent);
    button->setGeometry(10, 10, 80, 30);
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(200, 60));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().toBool(), true);
}

// ---- the analytics-consent window

void TestUninstaller::consentAnswers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<bool>("consent");
    QTest::newRow("left") << "btnLeftMessage" << QByteArray("true\n") << true;
    QTest::newRow("right") << "btnRightMessage" << QByteArray("false\n") << false;
    QTest::newRow("close") << "btnCloseMessage" << QByteArray("false\n") << false;
}

void TestUninstaller::consentAnswers()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, written);
    QFETCH(bool, consent);
    // A missing data folder is made; whatever ga.ini held is replaced.
    QDir(OrvPaths::path(OrvPaths::Data)).removeRecursively();
    const QString ini = GaWindow::gaIniPath();
    QVERIFY(QFileInfo(OrvPaths::path(OrvPaths::Data)).isDir());
    QVERIFY(writeFile(ini, "[Global]\nAppLanguage=ko_KR\nsomething=else\n"));
    GaWindow window;
    window.show();
    auto* b = window.findChild<QPushButton*>(button);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(readAll(ini), written);
    QCOMPARE(m_exits, QList<int>{0});
    // The program's reader takes the answer and deletes the file.
    QCOMPARE(CommonSettingController::getInstance()->getUserGa(), consent);
    QVERIFY(!QFile::exists(ini));
}

void TestUninstaller::consentUnwritable()
{
    const QString ini = GaWindow::gaIniPath();
    QFile::remove(ini);
    QVERIFY(QDir().mkpath(ini)); // a folder where the file would go
    GaWindow window;
    window.show();
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Cannot open file for writing:")));
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnLeftMessage")), Qt::LeftButton);
    QVERIFY(m_exits.isEmpty());
    QVERIFY(window.isVisible());
    QVERIFY(QDir(ini).removeRecursively());
}

void TestUninstaller::consentLinkIsWhite()
{
    GaWindow window;
    window.show();
    auto* link = window.findChild<QLabel*>(QStringLiteral("labelGaLink"));
    QVERIFY(link);
    QVERIFY(link->text().startsWith(QStringLiteral("<a href=") + QLatin1String(Uninstaller::kPrivacyUrl)
                                    + QLatin1Char(' ')));
    // The link text and its underline are drawn white on the dark window,
    // not in the palette's link colour.
    const QImage image = link->grab().toImage();
    int white = 0;
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            white += c.red() > 240 && c.green() > 240 && c.blue() > 240;
            coloured += qMax(qAbs(c.blue() - c.red()), qAbs(c.blue() - c.green())) > 40;
        }
    QVERIFY2(white > 20, qPrintable(QString::number(white)));
    QCOMPARE(coloured, 0);
}

void TestUninstaller::consentLanguage_data()
{
    QTest::addColumn<QByteArray>("ini"); // empty: no file
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("file");
    QTest::newRow("stored ko_KR") << QByteArray("[Global]\nAppLanguage=ko_KR\n") << "en_US" << "ko-KR.qm";
    QTest::newRow("stored de_DE") << QByteArray("[Global]\nAppLanguage=de_DE\nnote=another length\n") << "zh_TW" << "en-US.qm";
    QTest::newRow("no file, ja_JP") << QByteArray() << "ja_JP" << "en-US.qm";
    QTest::newRow("no file, zh_TW") << QByteArray() << "zh_TW" << "zh-TW.qm";
}

void TestUninstaller::consentLanguage()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, locale);
    QFETCH(QString, file);
    const QString path = GaWindow::gaIniPath();
    QFile::remove(path);
    if (!ini.isEmpty())
        QVERIFY(writeFile(path, ini));
    Uninstaller::setSystemLocaleForTesting(locale);
    QCOMPARE(Uninstaller::gaTranslationFile(path), QStringLiteral(ORV_BUILD_ROOT "/Resources/") + file);
    QVERIFY(QFile::exists(Uninstaller::gaTranslationFile(path)));
    QFile::remove(path);
}

// ---- the uninstall window

void TestUninstaller::modeByArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("consent");
    QTest::newRow("no argument") << QStringList() << false;
    QTest::newRow("an empty argument") << QStringList{QString()} << true;
    QTest::newRow("any argument") << QStringList{QStringLiteral("x")} << true;
    QTest::newRow("a Qt option only") << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")} << false;
}

void TestUninstaller::modeByArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, consent);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=true"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(UNINSTALLER_PROGRAM), arguments);
    QVERIFY(program.waitForStarted(10000));
    QByteArray errors;
    // Each mode names its translation file once it has chosen it.
    QVERIFY(QTest::qWaitFor(
        [&] {
            errors += program.readAllStandardError();
            return errors.contains("Will load");
        },
        20000));
    program.kill();
    program.waitForFinished(5000);
    QCOMPARE(errors.contains("[GA][Store the ga.ini at]"), consent);
}

void TestUninstaller::pathsStayInTheirLines_data()
{
    ControlCharacters::addRows();
}

// The consent mode names the ga.ini it writes, a path from the
// environment: with a control character in it, every line the program logs
// is one line, the path escaped in full.
void TestUninstaller::pathsStayInTheirLines()
{
    QFETCH(QString, control);
    QFETCH(QString, escaped);
    const QString forged = QStringLiteral("[GA][Store the ga.ini at] forged");
    const QString data = m_dir.filePath(QStringLiteral("data ") + QString::number(qHash(control), 16) + control + forged
                                        + control + QStringLiteral("x"));
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=true"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(UNINSTALLER_PROGRAM), {QStringLiteral("consent")});
    QVERIFY(program.waitForStarted(10000));
    QByteArray errors;
    const auto done = qScopeGuard([&] {
        program.kill();
        program.waitForFinished(5000);
    });
    // The translation file is named after the ga.ini.
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     errors += program.readAllStandardError();
                     return errors.contains("Will load");
                 },
                 20000),
             errors.constData());
    const QList<QByteArray> lines = errors.left(errors.lastIndexOf('\n')).split('\n');
    bool named = false;
    for (const QByteArray& line : lines) {
        QVERIFY2(ControlCharacters::noneIn(line), line.toHex().constData());
        QVERIFY2(!line.startsWith(forged.toUtf8()), line.constData());
        if (line.startsWith("[GA][Store the ga.ini at]")) {
            named = true;
            QVERIFY2(line.contains((escaped + forged + escaped + QStringLiteral("x/")).toUtf8()), line.constData());
        }
    }
    QVERIFY2(named, errors.constData());
}

void TestUninstaller::uninstallLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("file");
    QTest::newRow("ja_JP") << "ja_JP" << "ja-JP.qm";
    QTest::newRow("fr_FR") << "fr_FR" << "en-US.qm";
    QTest::newRow("empty") << "" << "en-US.qm";
}

void TestUninstaller::uninstallLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, file);
    Uninstaller::setSystemLocaleForTesting(locale);
    QCOMPARE(Uninstaller::uninstallTranslationFile(), QStringLiteral(ORV_BUILD_ROOT "/Resources/") + file);
}

void TestUninstaller::choiceLabelsAndCancel()
{
    UninstallWindow window;
    window.show();
    auto* all = window.findChild<QRadioButton*>(QStringLiteral("radioUninstallAll"));
    auto* app = window.findChild<QRadioButton*>(QStringLiteral("radioUninstallApp"));
    QVERIFY(app->isChecked());
    QVERIFY(!all->isChecked());
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblAppOnly"))->text(),
             QCoreApplication::translate("UninstallWindow", "LAB_UNINSTALL_TYPE_ONLY_AP_WITHOUT_SETTING"));
    QTest::mouseClick(window.findChild<QLabel*>(QStringLiteral("lblRemoveAll")), Qt::LeftButton);
    QVERIFY(all->isChecked());
    QVERIFY(!app->isChecked());
    QTest::mouseClick(window.findChild<QLabel*>(QStringLiteral("lblAppOnly")), Qt::RightButton);
    QVERIFY(app->isChecked());
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnRightMessage")), Qt::LeftButton);
    QCOMPARE(m_exits, QList<int>{0});
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnCloseMessage")), Qt::LeftButton);
    QCOMPARE(m_exits, (QList<int>{0, 0}));
}

// The two removal choices as the window draws them: each indicator stands
// out from the dark window, and only the chosen one shows the orange dot.
void TestUninstaller::choicesCanBeToldApart()
{
    UninstallWindow window;
    window.show();
    auto* all = window.findChild<QRadioButton*>(QStringLiteral("radioUninstallAll"));
    auto* app = window.findChild<QRadioButton*>(QStringLiteral("radioUninstallApp"));
    QVERIFY(all && app);
    const auto look = [&window](QRadioButton* radio, int* light, int* orange) {
        const QImage image = window.grab(QRect(radio->mapTo(&window, QPoint(0, 0)), radio->size())).toImage();
        *light = 0;
        *orange = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                *light += c.red() > 140 && c.green() > 140 && c.blue() > 140;
                *orange += c.red() > 200 && c.green() > 110 && c.green() < 190 && c.blue() < 60;
            }
    };
    for (bool chooseAll : {false, true}) {
        if (chooseAll)
            QTest::mouseClick(window.findChild<QLabel*>(QStringLiteral("lblRemoveAll")), Qt::LeftButton);
        QRadioButton* chosen = chooseAll ? all : app;
        QRadioButton* other = chooseAll ? app : all;
        QVERIFY(chosen->isChecked());
        int light = 0;
        int orange = 0;
        look(chosen, &light, &orange);
        QVERIFY2(orange > 20, qPrintable(QStringLiteral("chosen: %1 orange pixels").arg(orange)));
        look(other, &light, &orange);
        QVERIFY2(light > 20, qPrintable(QStringLiteral("other: %1 light ring pixels").arg(light)));
        QCOMPARE(orange, 0);
        // The indicator keeps a gap to its text.
        auto* text = window.findChild<QLabel*>(chooseAll ? QStringLiteral("lblAppOnly") : QStringLiteral("lblRemoveAll"));
        QVERIFY(other->geometry().right() + 4 < text->geometry().left());
    }
}

QString TestUninstaller::makeInstallFolder(const QString& name, const QByteArray& installer)
{
    const QString root = m_dir.filePath(name);
    QDir(root).removeRecursively();
    writeFile(root + QStringLiteral("/app/Orvane Corvalen"), "program", true);
    writeFile(root + QStringLiteral("/app/CorvalenUninstaller"), "program", true);
    if (!installer.isEmpty())
        writeFile(root + QStringLiteral("/app/ZD77Installer"), installer, true);
    return root;
}

void TestUninstaller::confirmRemovesThroughTheInstaller()
{
    // The real installer with the build's payload, laid out as the install folder holds it.
    const QString root = makeInstallFolder(QStringLiteral("Orvane $HOME `x` Corvalen"));
    for (const char* item : {"ZD77Driver", "70-orvane-zd77.rules", "ZD77Driver.version"})
        QVERIFY(QFile::copy(QStringLiteral(ORV_BUILD_ROOT "/app/") + QLatin1String(item),
                            root + QStringLiteral("/app/") + QLatin1String(item)));
    QVERIFY(QFile::copy(QStringLiteral(ZD77_INSTALLER), root + QStringLiteral("/app/ZD77Installer")));
    QFile::setPermissions(root + QStringLiteral("/app/ZD77Installer"),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(root + QStringLiteral("/app/ZD77Driver"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QVERIFY(copyTree(QStringLiteral(ORV_BUILD_ROOT "/driver/ZD77PlugIn.driver"),
                     root + QStringLiteral("/driver/ZD77PlugIn.driver")));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/driver/alsa")));
    for (const char* item : {"libasound_module_pcm_zd77.so", "zd77.conf"})
        QVERIFY(QFile::copy(QStringLiteral(ORV_BUILD_ROOT "/driver/alsa/") + QLatin1String(item),
                            root + QStringLiteral("/driver/alsa/") + QLatin1String(item)));
    QDir(installPrefix()).removeRecursively();
    QVERIFY(QDir().mkpath(installPrefix() + QStringLiteral("/home/.config/autostart")));
    const QMap<QString, QByteArray> before = snapshot(installPrefix());
    qputenv("ORV_INSTALL_PREFIX", installPrefix().toUtf8());
    qputenv("ORV_INSTALL_ROOT", root.toUtf8());
    {
        QProcess activate;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), installPrefix() + QStringLiteral("/home/.config"));
        activate.setProcessEnvironment(env);
        activate.start(root + QStringLiteral("/app/ZD77Installer"), {QStringLiteral("activate")});
        QVERIFY(activate.waitForFinished(60000));
        QCOMPARE(activate.exitCode(), 0);
    }
    QVERIFY(snapshot(installPrefix()) != before);

    qputenv("XDG_CONFIG_HOME", (installPrefix() + QStringLiteral("/home/.config")).toUtf8());
    UninstallWindow window;
    window.show();
    QTest::mouseClick(window.findChild<QLabel*>(QStringLiteral("lblRemoveAll")), Qt::LeftButton);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnLeftMessage")), Qt::LeftButton);
    qputenv("XDG_CONFIG_HOME", (home() + QStringLiteral("/.config")).toUtf8());
    QCOMPARE(snapshot(installPrefix()), before);
    QCOMPARE(m_exits, QList<int>{0});
    QVERIFY(!QFileInfo::exists(root));
}

void TestUninstaller::confirmStopsOnADriverFailure_data()
{
    QTest::addColumn<QByteArray>("installer");
    QTest::newRow("exits 1") << QByteArray("#!/bin/sh\nexit 1\n");
    QTest::newRow("hangs") << QByteArray("#!/bin/sh\nexec sleep 60\n");
}

void TestUninstaller::confirmStopsOnADriverFailure()
{
    QFETCH(QByteArray, installer);
    OrvClock::setScale(0.02); // 30 s become 600 ms
    const QString root = makeInstallFolder(QStringLiteral("failing install"), installer);
    qputenv("ORV_INSTALL_ROOT", root.toUtf8());
    const QMap<QString, QByteArray> before = snapshot(root);
    UninstallWindow window;
    window.show();
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnLeftMessage")), Qt::LeftButton);
    auto* error = window.findChild<QLabel*>(QStringLiteral("lblUninstallError"));
    QVERIFY(error->isVisible());
    QCOMPARE(error->text(), QStringLiteral("The audio driver could not be removed. Nothing was uninstalled."));
    QVERIFY(m_exits.isEmpty());
    QVERIFY(window.findChild<QRadioButton*>(QStringLiteral("radioUninstallApp"))->isChecked());
    // The install folder is untouched.
    QCOMPARE(snapshot(root), before);
}

void TestUninstaller::confirmRefusesAnotherFolder()
{
    const QString other = m_dir.filePath(QStringLiteral("not an install"));
    QVERIFY(writeFile(other + QStringLiteral("/app/Orvane Corvalen"), "program", true));
    // The folder check comes first: this installer would leave a mark if it ran.
    QVERIFY(writeFile(other + QStringLiteral("/app/ZD77Installer"), "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n",
                      true));
    qputenv("ORV_INSTALL_ROOT", other.toUtf8());
    UninstallWindow window;
    window.show();
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnLeftMessage")), Qt::LeftButton);
    QVERIFY(window.findChild<QLabel*>(QStringLiteral("lblUninstallError"))->isVisible());
    QVERIFY(m_exits.isEmpty());
    QVERIFY(QFile::exists(other + QStringLiteral("/app/Orvane Corvalen")));
    QVERIFY(!QFileInfo::exists(other + QStringLiteral("/app/ran")));
}

// ORV_INSTALL_ROOT names a folder whose name is not UTF-8: read as text it
// would be the install beside it named with U+FFFD, which stays as it is.
void TestUninstaller::confirmRefusesAFolderNotUtf8()
{
    const QString base = m_dir.filePath(QStringLiteral("not utf8"));
    const QString lookalike = base + QStringLiteral("/a\uFFFDb");
    QVERIFY(writeFile(lookalike + QStringLiteral("/app/Orvane Corvalen"), "program", true));
    QVERIFY(writeFile(lookalike + QStringLiteral("/app/CorvalenUninstaller"), "uninstaller", true));
    QVERIFY(writeFile(lookalike + QStringLiteral("/app/ZD77Installer"),
                      "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n", true));
    const QByteArray named = QFile::encodeName(base) + "/a\xff" "b";
    QCOMPARE(::mkdir(named.constData(), 0755), 0);
    const auto removing = qScopeGuard([&] { ::rmdir(named.constData()); });
    qputenv("ORV_INSTALL_ROOT", named);
    UninstallWindow window;
    window.show();
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnLeftMessage")), Qt::LeftButton);
    QVERIFY(window.findChild<QLabel*>(QStringLiteral("lblUninstallError"))->isVisible());
    QVERIFY(m_exits.isEmpty());
    QVERIFY(!QFileInfo::exists(lookalike + QStringLiteral("/app/ran")));
}

void TestUninstaller::consentFolderNotUtf8_data()
{
    // The variable the data folder is found from (XDG_DATA_HOME, or HOME
    // without the XDG folders), and the bytes in its folder's name; the last
    // row of each is UTF-8 beyond ASCII, an ordinary name.
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown"); // how the failed line writes them; empty: used
    for (const char* variable : {"XDG_DATA_HOME", "HOME"})
        for (const OrvTest::FolderNameBytes& name : OrvTest::folderNameBytes())
            QTest::newRow(qPrintable(QLatin1String(variable) + QStringLiteral(", ") + name.kind))
                << QByteArray(variable) << name.bytes << name.shown;
}

// The data folder in a folder whose name is not UTF-8: read as text, its
// ga.ini would be written into a folder named with U+FFFD beside it, where
// the removal never looks. The program ends on one line before its window
// opens, and the window itself, clicked, writes nothing; nothing is made
// anywhere (the parent's listing by bytes stays as it was). A UTF-8 name
// beyond ASCII is used as it is.
void TestUninstaller::consentFolderNotUtf8()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const bool refused = !shown.isEmpty();
    const QString parent = m_dir.filePath(QStringLiteral("consent ") + QLatin1String(QTest::currentDataTag()));
    QDir(parent).removeRecursively();
    QVERIFY(QDir().mkpath(parent));
    const QByteArray folder = QFile::encodeName(parent) + "/g" + bytes + 'x';
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    const auto removing = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), parent});
    });
    // The folder read as text, where the old lookup led.
    const QString lookalike = QString::fromUtf8(folder);
    const QByteArray data = folder + (variable == "HOME" ? "/.local/share" : "") + "/Orvane Corvalen";
    QList<QPair<QByteArray, QByteArray>> set{{variable, folder}};
    if (variable == "HOME")
        set << qMakePair(QByteArray("XDG_DATA_HOME"), QByteArray())
            << qMakePair(QByteArray("XDG_CONFIG_HOME"), QByteArray())
            << qMakePair(QByteArray("XDG_CACHE_HOME"), QByteArray());
    const QMap<QByteArray, QByteArray> before = OrvTest::rawSnapshot(QFile::encodeName(parent));

    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("default.debug=true"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral("/bin/sh"),
                      OrvTest::withByteVariables(set, QStringLiteral(UNINSTALLER_PROGRAM), {QStringLiteral("--ga")}));
        QVERIFY(program.waitForStarted(10000));
        const auto ending = qScopeGuard([&] {
            program.kill();
            program.waitForFinished(5000);
        });
        // Its window names the file it writes once it is up.
        const QByteArray errors = errorsUntilEnd(program, [](const QByteArray& e) { return e.contains("Will load"); });
        if (refused) {
            QVERIFY2(program.state() == QProcess::NotRunning, errors.constData());
            QVERIFY2(OrvTest::ChildSanitizer::reportIn(errors, program.exitStatus(), program.exitCode()).isEmpty(),
                     errors.constData());
            QCOMPARE(program.exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.exitCode(), 1);
            QCOMPARE(
                QString::fromUtf8(errors),
                QStringLiteral("CorvalenUninstaller does not start: %1 names the folder %2/g%3x, whose name is not "
                               "UTF-8 text: nothing is written or removed there\n")
                    .arg(QLatin1String(variable), parent, shown));
            QCOMPARE(OrvTest::rawSnapshot(QFile::encodeName(parent)), before);
        } else {
            QVERIFY2(errors.contains("[GA][Store the ga.ini at] " + data + "/ga.ini\n"), errors.constData());
            QVERIFY(QFileInfo(QString::fromUtf8(data)).isDir());
        }
    }

    // The window, as the program shows it, in an environment that names
    // the folder.
    QList<QPair<QByteArray, QByteArray>> saved;
    for (const auto& [name, value] : set)
        saved << qMakePair(name, qgetenv(name.constData()));
    const auto restoring = qScopeGuard([&] {
        for (const auto& [name, value] : saved)
            qputenv(name.constData(), value);
    });
    for (const auto& [name, value] : set)
        qputenv(name.constData(), value);
    GaWindow window;
    window.show();
    const QStringList messages = messagesOfConfirming(window);
    if (refused) {
        // The name in the line as it is: each stray byte as the lone
        // surrogate that the program's message filter writes as \xHH.
        QString name;
        for (const char c : bytes)
            name += QChar(char16_t(0xdc00 + uchar(c)));
        QCOMPARE(messages,
                 QStringList{QStringLiteral("Cannot open file for writing: %1 names the folder %2/g%3x, whose "
                                            "name is not UTF-8 text: nothing is written or removed there")
                                 .arg(QLatin1String(variable), parent, name)});
        QVERIFY(m_exits.isEmpty());
        QVERIFY(window.isVisible());
        QCOMPARE(OrvTest::rawSnapshot(QFile::encodeName(parent)), before);
        QVERIFY(!QFileInfo::exists(lookalike));
    } else {
        QCOMPARE(m_exits, QList<int>{0});
        QCOMPARE(readAll(QString::fromUtf8(data + "/ga.ini")), QByteArray("true\n"));
    }
}

// The program in a folder whose name is not UTF-8: its translations and
// script fragments would be read from the folder of that name read as text,
// which stands beside it here. Both modes end on one line, and nothing is
// made anywhere.
void TestUninstaller::programFolderNotUtf8()
{
    const QString parent = m_dir.filePath(QStringLiteral("program not utf8"));
    QDir(parent).removeRecursively();
    QVERIFY(copyTree(QStringLiteral(ORV_BUILD_ROOT "/Resources"), parent + QStringLiteral("/a\uFFFDb/Resources")));
    const QByteArray folder = QFile::encodeName(parent) + "/a\xff" + 'b';
    const QByteArray program = folder + "/app/CorvalenUninstaller";
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    QCOMPARE(::mkdir((folder + "/app").constData(), 0755), 0);
    const auto removing = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), parent});
    });
    QVERIFY(OrvTest::copyFileToBytes(QStringLiteral(UNINSTALLER_PROGRAM), program));
    const QMap<QByteArray, QByteArray> before = OrvTest::rawSnapshot(QFile::encodeName(parent));
    const QMap<QString, QByteArray> homeBefore = snapshot(home());
    for (const QStringList& arguments : {QStringList{QStringLiteral("--ga")}, QStringList{}}) {
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("default.debug=true"));
        run.setProcessEnvironment(env);
        run.start(QStringLiteral("/bin/sh"), OrvTest::withByteProgram(program, arguments));
        QVERIFY(run.waitForStarted(10000));
        const auto ending = qScopeGuard([&] {
            run.kill();
            run.waitForFinished(5000);
        });
        // Each mode names its translation file once it has chosen it.
        const QByteArray errors = errorsUntilEnd(run, [](const QByteArray& e) { return e.contains("Will load"); });
        QVERIFY2(run.state() == QProcess::NotRunning, errors.constData());
        QVERIFY2(OrvTest::ChildSanitizer::reportIn(errors, run.exitStatus(), run.exitCode()).isEmpty(),
                 errors.constData());
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(errors),
                 QStringLiteral("CorvalenUninstaller does not start: the program runs from %1/a\\xFFb/app/"
                                "CorvalenUninstaller, whose name is not UTF-8 text: nothing is read or started from "
                                "there\n")
                     .arg(parent));
        QCOMPARE(OrvTest::rawSnapshot(QFile::encodeName(parent)), before);
        QCOMPARE(snapshot(home()), homeBefore);
    }
}

void TestUninstaller::removalTakesTheChoice_data()
{
    QTest::addColumn<bool>("removeAll");
    QTest::newRow("all") << true;
    QTest::newRow("keep") << false;
}

// The removal in an environment of its own: the install folder (a name
// the shell would read), what the choice takes away of the user's, and
// nothing beside them.
void TestUninstaller::removalTakesTheChoice()
{
    QFETCH(bool, removeAll);
    const QString base = m_dir.filePath(QStringLiteral("real run"));
    QDir(base).removeRecursively();
    const QString root = base + QStringLiteral("/Orvane $HOME `x` Corvalen");
    const QString sibling = base + QStringLiteral("/Orvane Corvalen kept");
    const QString userHome = base + QStringLiteral("/home");
    const QString config = userHome + QStringLiteral("/.config");
    const QString data = userHome + QStringLiteral("/.local/share");
    for (const QString& f :
         {root + QStringLiteral("/app/Orvane Corvalen"), sibling + QStringLiteral("/file"),
          config + QStringLiteral("/Orvane Vantor/CommonSetting.plist"),
          data + QStringLiteral("/Orvane Corvalen/ga.ini"), data + QStringLiteral("/Orvane Vantor/Logs/log.txt"),
          config + QStringLiteral("/autostart/com.orvane.ZD77Helper.desktop"),
          data + QStringLiteral("/applications/com.orvane.Corvalen.desktop"),
          data + QStringLiteral("/applications/other.desktop")})
        QVERIFY(writeFile(f, "x"));
    // The URL scheme's default goes from mimeapps.list; every other line,
    // another program's default for the scheme included, stays.
    const QByteArray others = "# mine\n[Default Applications]\ntext/html=firefox.desktop;\n\n"
                              "[Added Associations]\nx-scheme-handler/corvalen=com.orvane.Corvalen.desktop;\n";
    QVERIFY(writeFile(config + QStringLiteral("/mimeapps.list"),
                      "# mine\n[Default Applications]\ntext/html=firefox.desktop;\n"
                      "x-scheme-handler/corvalen=com.orvane.Corvalen.desktop;\n\n"
                      "[Added Associations]\nx-scheme-handler/corvalen=com.orvane.Corvalen.desktop;\n"));
    const auto restoring = restoringHomeVariables();
    qputenv("HOME", QFile::encodeName(userHome));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    QCOMPARE(Uninstaller::removeInstallation(root, removeAll), QStringList());
    QVERIFY(!QFileInfo::exists(root));
    QVERIFY(QFileInfo::exists(sibling + QStringLiteral("/file")));
    QVERIFY(!QFileInfo::exists(config + QStringLiteral("/autostart/com.orvane.ZD77Helper.desktop")));
    QVERIFY(!QFileInfo::exists(data + QStringLiteral("/applications/com.orvane.Corvalen.desktop")));
    QVERIFY(QFileInfo::exists(data + QStringLiteral("/applications/other.desktop")));
    QFile list(config + QStringLiteral("/mimeapps.list"));
    QVERIFY(list.open(QIODevice::ReadOnly));
    QCOMPARE(list.readAll(), others);
    for (const QString& kept : {config + QStringLiteral("/Orvane Vantor"), data + QStringLiteral("/Orvane Corvalen"),
                                data + QStringLiteral("/Orvane Vantor")})
        QCOMPARE(QFileInfo::exists(kept), !removeAll);
}

void TestUninstaller::confirmRefusesALinkOnTheWay_data()
{
    QTest::addColumn<QString>("component"); // below the test's folder, replaced by a link to a copy
    QTest::addColumn<bool>("variables");    // XDG_CONFIG_HOME and XDG_DATA_HOME set, else unset
    QTest::addColumn<bool>("removeAll");
    QTest::addColumn<bool>("refused");
    QTest::newRow("the install folder") << "Orvane Corvalen" << true << false << true;
    QTest::newRow("the data folder") << "home/.local/share/Orvane Corvalen" << true << true << true;
    QTest::newRow("the settings folder") << "home/.config/Orvane Vantor" << true << true << true;
    QTest::newRow("~/.local") << "home/.local" << false << true << true;
    QTest::newRow("~/.local/share") << "home/.local/share" << false << true << true;
    QTest::newRow("~/.config, keeping the settings") << "home/.config" << false << false << true;
    QTest::newRow("the autostart folder") << "home/.config/autostart" << false << false << true;
    QTest::newRow("the autostart folder below XDG_CONFIG_HOME") << "home/.config/autostart" << true << false << true;
    QTest::newRow("the applications folder") << "home/.local/share/applications" << false << false << true;
    // What the choice leaves, and the home, which is taken as it is.
    QTest::newRow("the data folder, kept") << "home/.local/share/Orvane Corvalen" << true << false << false;
    QTest::newRow("the home") << "home" << false << true << false;
    // A file that is a link goes as itself.
    QTest::newRow("a login item entry") << "home/.config/autostart/com.orvane.ZD77Helper.desktop" << false << false
                                        << false;
}

// A link in place of the install folder or of a folder the removal takes
// away, or on the way to one below the home or the XDG folder: confirming
// refuses on one warning line and shows that nothing was removed; the
// installer does not run, nothing is removed, and every folder, the link's
// target included, stays as it was. Where no link is on the way, the removal
// runs and the link's target is left as the choice says.
void TestUninstaller::confirmRefusesALinkOnTheWay()
{
    QFETCH(QString, component);
    QFETCH(bool, variables);
    QFETCH(bool, removeAll);
    QFETCH(bool, refused);
    const QString base =
        m_dir.filePath(QStringLiteral("links ") + QString::number(qHash(QLatin1String(QTest::currentDataTag())), 16));
    QDir(base).removeRecursively();
    const QString root = base + QStringLiteral("/Orvane Corvalen");
    const QString userHome = base + QStringLiteral("/home");
    const QString config = userHome + QStringLiteral("/.config");
    const QString data = userHome + QStringLiteral("/.local/share");
    // The installer leaves a mark when it runs.
    QVERIFY(writeFile(root + QStringLiteral("/app/Orvane Corvalen"), "program", true));
    QVERIFY(writeFile(root + QStringLiteral("/app/CorvalenUninstaller"), "program", true));
    QVERIFY(
        writeFile(root + QStringLiteral("/app/ZD77Installer"), "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n", true));
    for (const QString& f :
         {config + QStringLiteral("/Orvane Vantor/CommonSetting.plist"),
          data + QStringLiteral("/Orvane Corvalen/ga.ini"), data + QStringLiteral("/Orvane Vantor/Logs/log.txt"),
          config + QStringLiteral("/autostart/com.orvane.ZD77Helper.desktop"),
          config + QStringLiteral("/autostart/mine.desktop"),
          data + QStringLiteral("/applications/com.orvane.Corvalen.desktop")})
        QVERIFY(writeFile(f, "x"));
    // The component moves aside; a copy of it (with a file of the user's in
    // a folder) takes its place through a link.
    const QString path = base + QLatin1Char('/') + component;
    const QString copy = base + QStringLiteral("/copy");
    QVERIFY(QDir().rename(path, base + QStringLiteral("/moved")));
    QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), base + QStringLiteral("/moved"), copy}), 0);
    const bool folder = QFileInfo(copy).isDir();
    if (folder)
        QVERIFY(writeFile(copy + QStringLiteral("/notes.txt"), "mine"));
    QVERIFY(QFile::link(copy, path));

    const auto restoring = restoringHomeVariables();
    qputenv("HOME", QFile::encodeName(userHome));
    if (variables) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    } else {
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
    }
    qputenv("ORV_INSTALL_ROOT", QFile::encodeName(root));
    const QMap<QString, QByteArray> before = snapshot(base);
    const QMap<QString, QByteArray> target = folder ? snapshot(copy) : QMap<QString, QByteArray>();

    UninstallWindow window;
    window.show();
    if (removeAll)
        QTest::mouseClick(window.findChild<QLabel*>(QStringLiteral("lblRemoveAll")), Qt::LeftButton);
    if (refused) {
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QStringLiteral("^void UninstallWindow::on_btnLeftMessage_clicked\\(\\) ")
                               + QStringLiteral("[^\n]* is reached through a link: (it|")
                               + QRegularExpression::escape(path) + QStringLiteral(") is one; nothing is removed$")));
    }
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnLeftMessage")), Qt::LeftButton);
    if (refused) {
        auto* error = window.findChild<QLabel*>(QStringLiteral("lblUninstallError"));
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("No installed Orvane Corvalen was found here. Nothing was removed."));
        QVERIFY(m_exits.isEmpty());
        QCOMPARE(snapshot(base), before);
        QCOMPARE(snapshot(copy), target);
        return;
    }
    // The removal ran, in this environment, and the program ends.
    QCOMPARE(m_exits, QList<int>{0});
    QVERIFY(!QFileInfo::exists(root));
    // Through the home's link, as in the home.
    const QString home = component == QLatin1String("home") ? copy : userHome;
    QVERIFY(!QFileInfo::exists(home + QStringLiteral("/.config/autostart/com.orvane.ZD77Helper.desktop"))
            || component.endsWith(QLatin1String(".desktop")));
    QVERIFY(QFileInfo::exists(home + QStringLiteral("/.config/autostart/mine.desktop")));
    for (const char* kept : {"/.config/Orvane Vantor", "/.local/share/Orvane Vantor"})
        QCOMPARE(QFileInfo::exists(home + QLatin1String(kept)), !removeAll);
    if (component.endsWith(QLatin1String(".desktop"))) {
        // The entry went, its target stays.
        QVERIFY(!QFileInfo::exists(path) && !QFileInfo(path).isSymLink());
        QCOMPARE(readAll(copy), QByteArray("x"));
    } else {
        QVERIFY(QFileInfo(path).isSymLink());
        if (component != QLatin1String("home"))
            QCOMPARE(snapshot(copy), target);
    }
    QVERIFY(QFileInfo::exists(copy + QStringLiteral("/notes.txt")) || !folder);
}

// A home with what a complete removal takes away (XDG_CONFIG_HOME and
// XDG_DATA_HOME unset: the home's .config and .local/share), an install
// folder with the driver installer `installer`, and the environment set
// for it until the returned guard ends.
struct RemovalHome
{
    QString base;
    QString home() const { return base + QStringLiteral("/home"); }
    QString root() const { return base + QStringLiteral("/Orvane Corvalen"); }
    QStringList removed() const
    {
        return {home() + QStringLiteral("/.config/Orvane Vantor"),
                home() + QStringLiteral("/.local/share/Orvane Corvalen"),
                home() + QStringLiteral("/.local/share/Orvane Vantor"),
                home() + QStringLiteral("/.config/autostart/com.orvane.Orvane-Corvalen-Helper.desktop"),
                home() + QStringLiteral("/.config/autostart/com.orvane.ZD77Helper.desktop")};
    }
    // `files` files in a few folders in each folder the removal takes away
    // (and in the install folder).
    bool make(const QByteArray& installer, int files)
    {
        QDir(base).removeRecursively();
        bool ok = writeFile(root() + QStringLiteral("/app/Orvane Corvalen"), "program", true)
                  && writeFile(root() + QStringLiteral("/app/CorvalenUninstaller"), "program", true)
                  && writeFile(root() + QStringLiteral("/app/ZD77Installer"), installer, true)
                  && writeFile(home() + QStringLiteral("/.config/autostart/mine.desktop"), "mine")
                  && writeFile(home() + QStringLiteral("/.local/share/mine/notes.txt"), "mine");
        for (const QString& entry : removed() + QStringList{root() + QStringLiteral("/Frameworks")}) {
            if (entry.endsWith(QLatin1String(".desktop"))) {
                ok = ok && writeFile(entry, "[Desktop Entry]\n");
                continue;
            }
            for (int i = 0; i < files; ++i)
                ok = ok && writeFile(entry + QStringLiteral("/f%1/sub/file%2").arg(i % 5).arg(i), "x");
        }
        return ok;
    }
    // The environment of the removal, as it was once the guard ends.
    auto environment() const
    {
        const QList<QByteArray> names{"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "ORV_INSTALL_ROOT"};
        QList<QByteArray> saved;
        for (const QByteArray& name : names)
            saved << qgetenv(name.constData());
        qputenv("HOME", QFile::encodeName(home()));
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
        qputenv("ORV_INSTALL_ROOT", QFile::encodeName(root()));
        return qScopeGuard([names, saved] {
            for (int i = 0; i < names.size(); ++i)
                if (saved[i].isNull())
                    qunsetenv(names[i].constData());
                else
                    qputenv(names[i].constData(), saved[i]);
        });
    }
};

void TestUninstaller::linkPutInTheWayByTheInstaller_data()
{
    QTest::addColumn<QString>("component"); // below the home, swapped for a link to a copy by the installer
    QTest::addColumn<QStringList>("kept");  // below the home, what the window names as still there
    QTest::newRow("~/.local/share") << ".local/share"
                                    << QStringList{".local/share/Orvane Corvalen", ".local/share/Orvane Vantor",
                                                   ".local/share/applications/com.orvane.Corvalen.desktop"};
    // mimeapps.list is changed, not removed: its line stays behind the link.
    QTest::newRow("~/.config") << ".config"
                               << QStringList{".config/Orvane Vantor",
                                              ".config/autostart/com.orvane.Orvane-Corvalen-Helper.desktop",
                                              ".config/autostart/com.orvane.ZD77Helper.desktop",
                                              ".config/mimeapps.list"};
}

// The driver installer, asked to deactivate, moves a folder of the home away,
// puts a link to a copy of it in its place and ends with 0: the look for
// links came before, and found none. The removal that follows removes
// nothing of the copy: what lies behind the link stays, the window says
// what is still there (the log names why), and the program stays open; all
// that is not behind the link is removed.
void TestUninstaller::linkPutInTheWayByTheInstaller()
{
    QFETCH(QString, component);
    QFETCH(QStringList, kept);
    RemovalHome h{m_dir.filePath(QStringLiteral("put in the way"))};
    const QString copy = h.base + QStringLiteral("/copy");
    const QByteArray installer = "#!/bin/sh\n[ \"$1\" = deactivate ] || exit 1\ncd \"$HOME\" || exit 1\n"
                                 "mv \"" + component.toUtf8() + "\" \"" + component.toUtf8() + ".moved\" || exit 1\n"
                                 "ln -s \"" + copy.toUtf8() + "\" \"" + component.toUtf8() + "\" || exit 1\nexit 0\n";
    QVERIFY(h.make(installer, 20));
    const QString swapped = h.home() + QLatin1Char('/') + component;
    QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), swapped, copy}), 0);
    const QMap<QString, QByteArray> target = snapshot(copy);
    QVERIFY(target.size() > 20);
    const auto restoring = h.environment();

    UninstallWindow window;
    window.show();
    QTest::mouseClick(window.findChild<QLabel*>(QStringLiteral("lblRemoveAll")), Qt::LeftButton);
    QStringList shown;
    for (const QString& k : kept) {
        const QString path = h.home() + QLatin1Char('/') + k;
        shown << QStringLiteral("~/") + k; // the home as "~"
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable(QStringLiteral("void UninstallWindow::on_btnLeftMessage_clicked() cannot %3 "
                                      "%1: %1 is reached through a link: %2 is one")
                           .arg(path, swapped,
                                path.endsWith(QLatin1String("/mimeapps.list")) ? QStringLiteral("change")
                                                                               : QStringLiteral("remove"))));
    }
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnLeftMessage")), Qt::LeftButton);
    QVERIFY(QFileInfo(swapped).isSymLink()); // the installer ran
    QCOMPARE(snapshot(copy), target);
    auto* error = window.findChild<QLabel*>(QStringLiteral("lblUninstallError"));
    QVERIFY(error->isVisible());
    QCOMPARE(
        shownText(*error),
        QStringLiteral("Some items could not be removed and are still there:\n%1").arg(shown.join(QLatin1Char('\n'))));
    QVERIFY(m_exits.isEmpty());
    // The rest went; the user's own files beside it stay.
    QVERIFY(!QFileInfo::exists(h.root()));
    for (const QString& entry : h.removed())
        if (!HomeFilesTest::below(swapped, entry))
            QVERIFY2(!QFileInfo::exists(entry), qPrintable(entry));
    QCOMPARE(readAll(copy + (component == QLatin1String(".config") ? QStringLiteral("/autostart/mine.desktop")
                                                                    : QStringLiteral("/mine/notes.txt"))),
             QByteArray("mine"));
}

void TestUninstaller::linkSwappedInALoop_data()
{
    QTest::addColumn<QString>("component"); // from the home, swapped with a link to a copy again and again
    QTest::newRow("~/.local/share") << ".local/share";
    QTest::newRow("the data folder") << ".local/share/Orvane Corvalen";
    QTest::newRow("a folder in the data folder") << ".local/share/Orvane Corvalen/f2";
    QTest::newRow("~/.config") << ".config";
    QTest::newRow("the install folder") << "../Orvane Corvalen";
}

// While the removal runs, a folder of the home and a link to a copy of it
// trade places again and again (one atomic exchange of the two names each
// time): whatever the removal meets, link or folder, nothing of the copy is
// removed, round after round, and the window either ends the program or says
// what is still there.
void TestUninstaller::linkSwappedInALoop()
{
    QFETCH(QString, component);
    RemovalHome h{m_dir.filePath(QStringLiteral("swapped in a loop"))};
    const QString copy = h.base + QStringLiteral("/copy");
    for (int round = 0; round < 8; ++round) {
        m_exits.clear();
        QVERIFY(h.make("#!/bin/sh\nexit 0\n", 400));
        const QString swapped = QDir::cleanPath(h.home() + QLatin1Char('/') + component);
        QDir(copy).removeRecursively();
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), swapped, copy}), 0);
        QVERIFY(writeFile(copy + QStringLiteral("/notes.txt"), "mine"));
        const QMap<QString, QByteArray> target = snapshot(copy);
        const QString link = swapped + QStringLiteral(".link");
        QVERIFY(QFile::link(copy, link));
        const QByteArray a = QFile::encodeName(swapped);
        const QByteArray b = QFile::encodeName(link);
        QVERIFY2(::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0
                     && ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0,
                 "the file system cannot exchange two names");
        std::atomic<bool> stop{false};
        std::atomic<int> swaps{0};
        std::thread swapper([&] {
            while (!stop) {
                if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0)
                    ++swaps;
                std::this_thread::yield();
            }
        });
        const auto halt = [&] {
            stop = true;
            if (swapper.joinable())
                swapper.join();
        };
        const auto stopping = qScopeGuard(halt);
        const auto restoring = h.environment();
        UninstallWindow window;
        const QStringList messages = confirmCompleteRemoval(window);
        halt();
        QVERIFY(swaps > 0);
        QCOMPARE(snapshot(copy), target);
        // Ended, or refused before anything went, or said what stays.
        auto* error = window.findChild<QLabel*>(QStringLiteral("lblUninstallError"));
        QVERIFY2(m_exits == QList<int>{0} || (m_exits.isEmpty() && error->isVisible()),
                 qPrintable(messages.join(QLatin1Char('\n'))));
        for (const QString& message : std::as_const(messages))
            QVERIFY2(!message.contains(copy), qPrintable(message));
    }
}

void TestUninstaller::keptPathsWrapAtTheirSeparators_data()
{
    QTest::addColumn<QString>("language"); // the uninstaller's translation
    QTest::addColumn<QString>("data");     // XDG_DATA_HOME below the case's folder
    QTest::addColumn<QString>("shown");    // how the window names what stays of it ("<base>" the case's folder)
    QTest::addColumn<bool>("wraps");       // too long for one line of the window
    const QString longData = QStringLiteral("a folder of shared data whose name is long enough to wrap/"
                                            "and another-level.d/share");
    for (const char* language : {"en-US", "ja-JP", "ko-KR", "zh-TW"}) {
        QTest::newRow(qPrintable(QLatin1String(language) + QStringLiteral(", in the home")))
            << language << "home/.local/share"
            << "~/.local/share/Orvane Corvalen" << false;
        QTest::newRow(qPrintable(QLatin1String(language) + QStringLiteral(", a long data folder")))
            << language << longData << QStringLiteral("<base>/") + longData + QStringLiteral("/Orvane Corvalen")
            << true;
    }
    QTest::newRow("a long data folder in the home")
        << "en-US" << QStringLiteral("home/") + longData
        << QStringLiteral("~/") + longData + QStringLiteral("/Orvane Corvalen") << true;
    // A line feed in a name would start a line as a path does.
    QTest::newRow("a line feed in the data folder's name") << "en-US"
                                                           << "home/.local/sha\nre"
                                                           << "~/.local/sha\\nre/Orvane Corvalen" << false;
}

// The window names what a removal left (the installer put a link in place
// of the data and the settings folder): after the message, each path on a
// line of its own, the home as "~"; a path too long for the window goes on
// below only after one of its separators past its first folder (never right
// after "~/", nor inside a name), and its lines after the first stand further
// in than every path's first line, so that none reads as one more path left;
// every line shows inside the window, above its buttons. In each of the
// uninstaller's languages.
void TestUninstaller::keptPathsWrapAtTheirSeparators()
{
    QFETCH(QString, language);
    QFETCH(QString, data);
    QFETCH(QString, shown);
    QFETCH(bool, wraps);
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(ORV_BUILD_ROOT "/Resources/") + language + QStringLiteral(".qm")));
    QCoreApplication::removeTranslator(&m_translator);
    QCoreApplication::installTranslator(&translator);
    const auto translating = qScopeGuard([&] {
        QCoreApplication::removeTranslator(&translator);
        QCoreApplication::installTranslator(&m_translator);
    });
    const QString base =
        m_dir.filePath(QStringLiteral("wrap ") + QString::number(qHash(QLatin1String(QTest::currentDataTag())), 16));
    QDir(base).removeRecursively();
    const QString userHome = base + QStringLiteral("/home");
    const QString config = userHome + QStringLiteral("/.config");
    data = base + QLatin1Char('/') + data;
    const QString root = base + QStringLiteral("/Orvane Corvalen");
    QVERIFY(writeFile(root + QStringLiteral("/app/Orvane Corvalen"), "program", true));
    QVERIFY(writeFile(root + QStringLiteral("/app/CorvalenUninstaller"), "program", true));
    QVERIFY(
        writeFile(root + QStringLiteral("/app/ZD77Installer"),
                  "#!/bin/sh\n[ \"$1\" = deactivate ] || exit 1\n"
                  "cd \"$XDG_DATA_HOME\" && mv \"Orvane Corvalen\" moved && ln -s \"$PWD/moved\" \"Orvane Corvalen\" "
                  "|| exit 1\n"
                  "cd \"$XDG_CONFIG_HOME\" && mv \"Orvane Vantor\" moved && ln -s \"$PWD/moved\" \"Orvane Vantor\" "
                  "|| exit 1\n",
                  true));
    QVERIFY(writeFile(config + QStringLiteral("/Orvane Vantor/CommonSetting.plist"), "x"));
    QVERIFY(writeFile(data + QStringLiteral("/Orvane Corvalen/ga.ini"), "x"));
    const auto restoring = restoringHomeVariables();
    qputenv("HOME", QFile::encodeName(userHome));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    qputenv("ORV_INSTALL_ROOT", QFile::encodeName(root));

    UninstallWindow window;
    const QStringList messages = confirmCompleteRemoval(window);
    QVERIFY(m_exits.isEmpty());
    auto* error = window.findChild<QLabel*>(QStringLiteral("lblUninstallError"));
    QVERIFY2(error->isVisible(), qPrintable(messages.join(QLatin1Char('\n'))));
    const QString message = QCoreApplication::translate("UninstallWindow", "LAB_UNINSTALL_NOT_ALL_REMOVED");
    QVERIFY2(!message.startsWith(QLatin1String("LAB_")), qPrintable(message));
    const LaidOut lines = laidOut(*error);
    QCOMPARE(visibleText(lines.text), message.arg(QStringLiteral("~/.config/Orvane Vantor\n")
                                                  + QString(shown).replace(QLatin1String("<base>"), base)));
    const QStringList faults = breaksInsidePaths(*error);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // The long path goes on below (at a separator, as looked at above); the
    // short ones do not.
    const qsizetype lastPath = lines.text.lastIndexOf(QLatin1Char('\n')) + 1;
    QCOMPARE(std::count_if(lines.starts.cbegin(), lines.starts.cend(), [&](int start) { return start > lastPath; }) > 0,
             wraps);
    // The paths start where the message's lines before them end; each path's
    // first line at one place, every line that goes on further in.
    qsizetype firstPath = 0;
    for (int n = int(message.left(message.indexOf(QLatin1String("%1"))).count(QLatin1Char('\n'))); n > 0; --n)
        firstPath = lines.text.indexOf(QLatin1Char('\n'), firstPath) + 1;
    const qsizetype firstLine = lines.starts.indexOf(int(firstPath));
    QVERIFY2(firstLine >= 0, qPrintable(lines.text));
    const qreal pathLeft = lines.lefts[firstLine];
    QStringList placed;
    for (int i = 0; i < lines.starts.size(); ++i) {
        const int start = lines.starts[i];
        if (start < firstPath)
            continue;
        const qsizetype paragraph = lines.text.lastIndexOf(QLatin1Char('\n'), start - 1) + 1;
        const bool first = paragraph == start;
        if (first ? lines.lefts[i] != pathLeft : lines.lefts[i] < pathLeft + 8)
            placed << QStringLiteral("the line \"%1\" starts at x %2, a path's first line at x %3")
                          .arg(visibleText(lines.text.mid(start).section(QLatin1Char('\n'), 0, 0)))
                          .arg(lines.lefts[i])
                          .arg(pathLeft);
    }
    QVERIFY2(placed.isEmpty(), qPrintable(placed.join(QLatin1Char('\n'))));
    // Every line inside the window, above the buttons.
    QVERIFY2(error->height() >= qCeil(lines.height),
             qPrintable(QStringLiteral("%1 px for %2 px of lines").arg(error->height()).arg(lines.height)));
    const QRect area(error->mapTo(&window, QPoint(0, 0)), error->size());
    const int buttons =
        window.findChild<QPushButton*>(QStringLiteral("btnLeftMessage"))->mapTo(&window, QPoint(0, 0)).y();
    QVERIFY2(area.bottom() < buttons && area.right() < window.width(),
             qPrintable(QStringLiteral("the error line at %1,%2 %3x%4; buttons from y %5")
                            .arg(area.x())
                            .arg(area.y())
                            .arg(area.width())
                            .arg(area.height())
                            .arg(buttons)));
}

void TestUninstaller::mountInsideARemovedFolder_data()
{
    QTest::addColumn<QString>("mountPoint"); // below the case's folder
    QTest::addColumn<bool>("bind");          // a folder of the user's mounted there, else a tmpfs
    QTest::addColumn<QString>("kept");       // what the window names ("~" the home, "<root>" the install folder)
    QTest::newRow("a folder of the user's mounted in the logs folder")
        << "home/.local/share/Orvane Vantor/Logs/archive" << true << "~/.local/share/Orvane Vantor";
    QTest::newRow("a file system mounted in the install folder")
        << "Orvane Corvalen/Frameworks/cache" << false << "<root>";
    QTest::newRow("the settings folder itself a folder of the user's mounted there")
        << "home/.config/Orvane Vantor" << true << "~/.config/Orvane Vantor";
}

// A folder mounted inside a folder the complete removal takes away (a folder
// of the user's bound there, from the same file system, or a file system of
// its own): the removal never goes into it, so all it holds stays, and so do
// the folders on its way; everything else goes. The window names the removed
// folder that is still there, the log the mount, and the program stays open.
void TestUninstaller::mountInsideARemovedFolder()
{
    QFETCH(QString, mountPoint);
    QFETCH(bool, bind);
    QFETCH(QString, kept);
    if (const QString refusal = privateMounts(); !refusal.isEmpty())
        QSKIP(qPrintable(refusal));
    RemovalHome h{m_dir.filePath(QStringLiteral("mounted ")
                                 + QString::number(qHash(QLatin1String(QTest::currentDataTag())), 16))};
    QVERIFY(h.make("#!/bin/sh\nexit 0\n", 20));
    const QString point = h.base + QLatin1Char('/') + mountPoint;
    QVERIFY(QDir().mkpath(point));
    const QString mine = h.base + QStringLiteral("/mine");
    for (int i = 0; i < 6; ++i)
        QVERIFY(writeFile(mine + QStringLiteral("/album %1/photo-%2.jpg").arg(i % 2).arg(i), "mine"));
    const QByteArray target = QFile::encodeName(point);
    const int mounted =
        bind ? ::mount(QFile::encodeName(mine).constData(), target.constData(), nullptr, MS_BIND, nullptr)
             : ::mount("tmpfs", target.constData(), "tmpfs", 0, "size=1m");
    QVERIFY2(mounted == 0, std::strerror(errno));
    const auto unmounting = qScopeGuard([&] { ::umount2(target.constData(), MNT_DETACH); });
    if (!bind)
        QVERIFY(writeFile(point + QStringLiteral("/on its own file system/notes.txt"), "mine"));
    const QMap<QString, QByteArray> held = snapshot(point);
    QVERIFY(held.size() >= 2);
    const auto restoring = h.environment();

    UninstallWindow window;
    const QStringList messages = confirmCompleteRemoval(window);

    QCOMPARE(snapshot(point), held);
    if (bind)
        QVERIFY(!snapshot(mine).isEmpty() && snapshot(mine) == held);
    QVERIFY(m_exits.isEmpty());
    auto* error = window.findChild<QLabel*>(QStringLiteral("lblUninstallError"));
    QVERIFY(error->isVisible());
    const QString keptPath = kept == QLatin1String("<root>") ? h.root() : kept;
    QCOMPARE(shownText(*error),
             QStringLiteral("Some items could not be removed and are still there:\n%1").arg(keptPath));
    QVERIFY2(messages.contains(QStringLiteral("void UninstallWindow::on_btnLeftMessage_clicked() cannot remove %1: a "
                                              "file system is mounted there; what it holds stays")
                                   .arg(point)),
             qPrintable(messages.join(QLatin1Char('\n'))));
    for (const QString& message : std::as_const(messages))
        QVERIFY2(!message.contains(QLatin1String("photo-")) && !message.contains(QLatin1String("notes.txt")),
                 qPrintable(message));
    // Of what the removal takes away, only the way to the mount is left.
    const QString keptFolder = kept == QLatin1String("<root>") ? h.root() : h.home() + kept.mid(1);
    for (const QString& entry : h.removed() + QStringList{h.root()}) {
        if (entry != keptFolder) {
            QVERIFY2(!QFileInfo::exists(entry), qPrintable(entry));
            continue;
        }
        QDirIterator it(entry, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString left = it.next();
            QVERIFY2(HomeFilesTest::below(point, left) || point.startsWith(left + QLatin1Char('/')), qPrintable(left));
        }
    }
}

QTEST_MAIN(TestUninstaller)
#include "tst_uninstaller.moc"
