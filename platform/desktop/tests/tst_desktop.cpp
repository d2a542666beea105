// The desktop session's stand-ins: activity levels, privacy answers and
// panes, the autostart entry and its quoting, the web-debug switch, and sleep
// and wake from a PrepareForSleep signal on the private test bus; the
// companion installer's start, refused here, with its quoted path; the URL
// scheme's handler entry, started by the desktop's launchers, and its default
// in mimeapps.list.

#include "OrvInstallerLaunch.h"
#include "OrvLoginItem.h"
#include "OrvPrivacyAccess.h"
#include "OrvProcessActivity.h"
#include "OrvSchemeHandler.h"
#include "OrvSleepWatcher.h"
#include "OrvWebDebug.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

// Qt Test runs the private slots in the order they are declared and calls a test once for each row
// of its _data() partner. Process-wide state carries over from one to the next: environment
// variables, the privacy answers, the recorded installer requests and the files below m_home. A
// test that changes XDG_CONFIG_HOME therefore puts it back through a scope guard.
class TestDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void activityLevels_data();
    void activityLevels();
    void privacyAnswersAndPanes();
    void loginItemEntry_data();
    void loginItemEntry();
    void loginItemRefusesAnIdentifierThatIsNoName();
    void loginItemNotThroughALink_data();
    void loginItemNotThroughALink();
    void loginItemWhereTheSystemOpensTheConfigurationFolder();
    void schemeDefaultInMimeApps_data();
    void schemeDefaultInMimeApps();
    void schemeEntryStartsTheProgramWithTheLink_data();
    void schemeEntryStartsTheProgramWithTheLink();
    void schemeHandlerNotThroughALink_data();
    void schemeHandlerNotThroughALink();
    void webDebugOffInANormalBuild();
    void installerPathQuoting_data();
    void installerPathQuoting();
    void installerLaunchRefusedAndRecorded();
    void sleepAndWakeFromLogind();
    void sleepSignalFromAnotherSenderIsIgnored();

private:
    // Lives as long as the test object, so the configuration folder set in initTestCase() stays
    // usable between tests and is deleted at the end.
    QTemporaryDir m_home;
};

void TestDesktop::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Set before anything asks for the configuration folder, so that autostart entries and
    // settings land in the temporary folder and not in the user's own.
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
    // A QSettings object made without arguments finds its file by these two names, here
    // OrvTest/desktop.conf. webDebugOffInANormalBuild() and OrvWebDebug meet in that file.
    QCoreApplication::setOrganizationName(QStringLiteral("OrvTest"));
    QCoreApplication::setApplicationName(QStringLiteral("desktop"));
}

void TestDesktop::activityLevels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<quint64>("options");
    QTest::newRow("user initiated") << 0 << quint64(0xFFFFFF);
    // Differs from the row above in a single bit, 0x100000.
    QTest::newRow("idle sleep allowed") << 1 << quint64(0xEFFFFF);
    QTest::newRow("background") << 2 << quint64(0xFF);
    // The value takes 40 bits, which is why the column is a quint64 and the literal carries the
    // ull suffix.
    QTest::newRow("latency critical") << 3 << quint64(0xFF00000000ull);
    // Zero options mark a level that must be refused: the test then expects begin() to answer
    // false and level() to answer -1.
    QTest::newRow("out of range") << 4 << quint64(0);
    QTest::newRow("negative") << -1 << quint64(0);
}

void TestDesktop::activityLevels()
{
    QFETCH(int, level);
    QFETCH(quint64, options);
    // Ends whatever an earlier row may have left active, so that begin() is judged from a known
    // start.
    OrvProcessActivity::end();
    QCOMPARE(OrvProcessActivity::begin(level), options != 0);
    QCOMPARE(OrvProcessActivity::options(), options);
    // For level 2 this expects 2. For level 4, where begin() was refused, it expects -1, the
    // answer when nothing is active.
    QCOMPARE(OrvProcessActivity::level(), options ? level : -1);
    OrvProcessActivity::end();
    QVERIFY(!OrvProcessActivity::isActive());
}

void TestDesktop::privacyAnswersAndPanes()
{
    // Answers and opened pages are kept for the whole process, so both are cleared before the
    // defaults are compared.
    OrvPrivacyAccess::resetAnswers();
    OrvPrivacyAccess::clearOpenedPages();
    // Linux answers authorised and trusted.
    QCOMPARE(OrvPrivacyAccess::canAccessAudioDevice(), int(OrvPrivacyAccess::Authorized));
    QCOMPARE(OrvPrivacyAccess::canAccessVideoDevice(), int(OrvPrivacyAccess::Authorized));
    QVERIFY(OrvPrivacyAccess::isProcessTrusted());
    QVERIFY(OrvPrivacyAccess::canCaptureScreen());

    // Overrides two of the defaults, to show that the getters report what was set and not a
    // constant.
    OrvPrivacyAccess::setAudioStatus(OrvPrivacyAccess::Denied);
    OrvPrivacyAccess::setProcessTrusted(false);
    QCOMPARE(OrvPrivacyAccess::canAccessAudioDevice(), int(OrvPrivacyAccess::Denied));
    QVERIFY(!OrvPrivacyAccess::isProcessTrusted());

    QVERIFY(OrvPrivacyAccess::openPreferencePage(OrvPrivacyAccess::Microphone));
    QVERIFY(OrvPrivacyAccess::openPreferencePage(OrvPrivacyAccess::Accessibility));
    // A page number that is not known is refused, and the list compared next shows that it leaves
    // no record either.
    QVERIFY(!OrvPrivacyAccess::openPreferencePage(7));
    // The whole list is compared, so the order of opening counts as well as the addresses.
    QCOMPARE(
        OrvPrivacyAccess::openedPages(),
        QStringList({QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone"),
                     QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility")}));
    // Without this the denied microphone and the untrusted process would still be answered to
    // whatever runs later in this process.
    OrvPrivacyAccess::resetAnswers();
}

void TestDesktop::loginItemEntry_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    // The blank forces quotes around the path. The option stays outside them, or it would become
    // part of the program's name.
    QTest::newRow("blank in the name") << "/opt/app/Orvane Corvalen"
                                       << "Exec=\"/opt/app/Orvane Corvalen\" --run-from-launchd";
    QTest::newRow("plain") << "/usr/bin/corvalen"
                           << "Exec=/usr/bin/corvalen --run-from-launchd";
    // Quote, dollar and backslash are escaped inside the quotes, then the
    // backslashes once more as the entry's string escapes; '%' is doubled.
    QTest::newRow("reserved characters") << "/tmp/a\"b$c\\d%e"
                                         << "Exec=\"/tmp/a\\\\\"b\\\\$c\\\\\\\\d%%e\" --run-from-launchd";
    // The line break is written as a backslash and the letter n, so the text after it stays inside
    // the quoted path and starts no line of its own.
    QTest::newRow("line break cannot add a key") << "/tmp/a\nExec=evil"
                                                 << "Exec=\"/tmp/a\\nExec=evil\" --run-from-launchd";
}

void TestDesktop::loginItemEntry()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);
    const QString id = QStringLiteral("com.orvane.Orvane-Corvalen-Helper");
    QVERIFY(OrvLoginItem::setLoginItemEnabled(id, true, program));
    const QString path = OrvLoginItem::entryPath(id);
    QCOMPARE(path, m_home.filePath(QStringLiteral("config/autostart/com.orvane.Orvane-Corvalen-Helper.desktop")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
    // Comparing the complete list of matching lines, rather than looking for one, also proves that
    // there is exactly one Exec line: one smuggled in by the path would be a second element.
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^Exec="))), QStringList{exec});
    file.close();

    // Switching off deletes the file, which also lets the next row start without an entry from
    // this one.
    QVERIFY(OrvLoginItem::setLoginItemEnabled(id, false, program));
    QVERIFY(!QFile::exists(path));
}

void TestDesktop::loginItemRefusesAnIdentifierThatIsNoName()
{
    // The identifier becomes a file name, so a slash, an empty string and two dots in a row are
    // refused. "a..b" shows that the dots are refused even where no slash makes them a step
    // upwards.
    for (const QString& id : {QStringLiteral("../evil"), QStringLiteral("a/b"), QString(), QStringLiteral("a..b")}) {
        QVERIFY2(!OrvLoginItem::setLoginItemEnabled(id, true, QStringLiteral("/bin/true")), qPrintable(id));
        QVERIFY(OrvLoginItem::entryPath(id).isEmpty());
    }
}

void TestDesktop::loginItemNotThroughALink_data()
{
    QTest::addColumn<bool>("folderLink"); // the autostart folder a link, else the entry
    QTest::newRow("the entry a link to a file of the user's") << false;
    QTest::newRow("the autostart folder a link") << true;
}

// Neither switch writes or removes through a link: an entry that is a link
// stays with the file it leads to untouched (switched off, the link goes as
// itself); an autostart folder that is a link gets nothing written in its
// target.
void TestDesktop::loginItemNotThroughALink()
{
    QFETCH(bool, folderLink);
    const QString id = QStringLiteral("com.orvane.Orvane-Corvalen-Helper");
    const QString autostart = m_home.filePath(QStringLiteral("config/autostart"));
    const QString entry = OrvLoginItem::entryPath(id);
    const QString mine = m_home.filePath(QStringLiteral("mine"));
    // Earlier tests leave the autostart folder behind, and QFile::link() fails where the name is
    // already taken.
    QDir(autostart).removeRecursively();
    QVERIFY(QDir().mkpath(mine));
    // A failed QVERIFY returns from the function at once, so the cleaning up sits in a guard.
    // QFile::remove() on a link removes the link and not what it leads to; the user's folder is
    // removed separately.
    const auto removing = qScopeGuard([&] {
        QFile::remove(folderLink ? autostart : entry);
        QDir(mine).removeRecursively();
    });
    const QString own = mine + QStringLiteral("/entry.desktop");
    QFile f(own);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Desktop Entry]\nName=mine\n");
    f.close();
    if (folderLink) {
        // Only the parent folder is made here: the autostart name itself must stay free for the
        // link.
        QVERIFY(QDir().mkpath(QFileInfo(autostart).path()));
        QVERIFY(QFile::link(mine, autostart));
    } else {
        QVERIFY(QDir().mkpath(autostart));
        QVERIFY(QFile::link(own, entry));
    }
    // Hidden files are listed too, so that a temporary file left in the link's target would show
    // up in the comparison below.
    const QStringList before = QDir(mine).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    // Has to be announced before the call that logs it. It is also a check: the test fails when an
    // announced message does not come.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Failed to enabled helper: .* is reached through a link: "
                                                           "it is one$")));
    QVERIFY(!OrvLoginItem::setLoginItemEnabled(id, true, QStringLiteral("/bin/true")));
    QCOMPARE(QDir(mine).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    QFile read(own);
    QVERIFY(read.open(QIODevice::ReadOnly));
    QCOMPARE(read.readAll(), QByteArray("[Desktop Entry]\nName=mine\n"));
    read.close();
    // The refusal must leave the link standing; an entry replaced whole would have turned it into
    // an ordinary file.
    QVERIFY(QFileInfo(folderLink ? autostart : entry).isSymLink());
    if (folderLink) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to disable helper: .*link")));
        QVERIFY(!OrvLoginItem::setLoginItemEnabled(id, false));
        QVERIFY(QFileInfo::exists(own));
    } else {
        QVERIFY(OrvLoginItem::setLoginItemEnabled(id, false));
        // QFileInfo::exists() follows links and answers false for one that leads nowhere, so
        // isSymLink() is asked as well to prove that the link itself is gone.
        QVERIFY(!QFileInfo(entry).isSymLink() && !QFileInfo::exists(entry));
        QVERIFY(QFileInfo::exists(own));
    }
}

// XDG_CONFIG_HOME spelled with a link and ".." after it: the entry goes
// into the folder the system opens there (where the desktop looks for it),
// not into the one the letters spell once cleaned, and is removed from there.
void TestDesktop::loginItemWhereTheSystemOpensTheConfigurationFolder()
{
    const QString id = QStringLiteral("com.orvane.Orvane-Corvalen-Helper");
    // The temporary folder may itself be reached through a link. The canonical form is needed
    // because the expected entry path is compared letter by letter with entryPath() below.
    const QString root = QFileInfo(m_home.path()).canonicalFilePath();
    QVERIFY(QDir().mkpath(root + QStringLiteral("/real/inner")));
    QVERIFY(QFile::link(root + QStringLiteral("/real/inner"), root + QStringLiteral("/cfglink")));
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // Also removes an autostart folder directly below the root. That one appears only when the
    // entry went to the wrong place, and it would otherwise mislead a later run of this check.
    const auto restoring = qScopeGuard([&] {
        qputenv("XDG_CONFIG_HOME", saved);
        QFile::remove(root + QStringLiteral("/cfglink"));
        QDir(root + QStringLiteral("/real")).removeRecursively();
        QDir(root + QStringLiteral("/autostart")).removeRecursively();
    });
    // Followed by the system this is <root>/real, the parent of the folder the link leads to.
    // Cleaned as text, "cfglink/.." cancels out and leaves <root>.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/cfglink/..")));
    const QString entry = root + QStringLiteral("/real/autostart/") + id + QStringLiteral(".desktop");
    QVERIFY(OrvLoginItem::setLoginItemEnabled(id, true, QStringLiteral("/bin/true")));
    // The folder that the cleaned text spells must not even have been created.
    QVERIFY(!QFileInfo::exists(root + QStringLiteral("/autostart")));
    QVERIFY(QFileInfo(entry).isFile());
    QCOMPARE(OrvLoginItem::entryPath(id), entry);
    QVERIFY(OrvLoginItem::setLoginItemEnabled(id, false));
    QVERIFY(!QFileInfo::exists(entry));
}

// ---- the URL scheme's handler

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// Makes the parent folders first and replaces earlier content. A short write counts as a failure,
// not only a file that cannot be opened.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

void TestDesktop::schemeDefaultInMimeApps_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("set");     // after setting the default
    QTest::addColumn<QByteArray>("removed"); // after taking it out of `set`
    const QByteArray ours = "x-scheme-handler/corvalen=com.orvane.Corvalen.desktop;\n";
    // Taking the default out again leaves the group's header behind, even though setting it had
    // added that header: only the scheme's own line goes.
    QTest::newRow("no file") << QByteArray() << "[Default Applications]\n" + ours
                             << QByteArray("[Default Applications]\n");
    // The other groups, comments, blank lines and keys stay as they are.
    const QByteArray others = "# mine\n[Added Associations]\ntext/plain=a.desktop;\n\n"
                              "[Default Applications]\ntext/html=firefox.desktop;\n\n"
                              "[Removed Associations]\nimage/png=b.desktop;\n";
    // The new line belongs directly after the group's last key, before the blank line that parts
    // it from the next group. Removing it gives back the starting text exactly.
    QTest::newRow("into the group, after its last line")
        << others
        << "# mine\n[Added Associations]\ntext/plain=a.desktop;\n\n[Default Applications]\ntext/html=firefox.desktop;\n"
               + ours + "\n[Removed Associations]\nimage/png=b.desktop;\n"
        << others;
    // The text ends without a line break, so one has to be added before the new group can start.
    // The same key under [Added Associations] is not the default and must be neither changed nor
    // taken for it.
    QTest::newRow("a new group at the end")
        << QByteArray("[Added Associations]\nx-scheme-handler/corvalen=a.desktop;")
        << "[Added Associations]\nx-scheme-handler/corvalen=a.desktop;\n\n"
           "[Default Applications]\n"
               + ours
        << QByteArray("[Added Associations]\nx-scheme-handler/corvalen=a.desktop;\n\n"
                      "[Default Applications]\n");
    // Another program's default: the entry goes first, the other stays
    // behind it and after the removal.
    QTest::newRow("another handler before")
        << QByteArray("[Default Applications]\nx-scheme-handler/corvalen = other.desktop\ntext/html=f.desktop;\n")
        << QByteArray("[Default Applications]\nx-scheme-handler/corvalen=com.orvane.Corvalen.desktop;other.desktop;\n"
                      "text/html=f.desktop;\n")
        << QByteArray("[Default Applications]\nx-scheme-handler/corvalen=other.desktop;\ntext/html=f.desktop;\n");
    // Already the default: nothing changes, to the byte.
    const QByteArray already = "[Default Applications]\r\ntext/html=f.desktop;\r\n" + ours.chopped(1);
    // The line ends are CR LF and the last line has none. Any rebuilding of the text would be
    // likely to even these out, so the row shows that text which is already right is handed back
    // untouched.
    QTest::newRow("already the default") << already << already
                                         << QByteArray("[Default Applications]\r\ntext/html=f.desktop;\r\n");
    // The key has to match as a whole. A comparison of beginnings would take "corvalenx" for the
    // scheme and change a line that belongs to another.
    QTest::newRow("a scheme whose name begins the same")
        << QByteArray("[Default Applications]\nx-scheme-handler/corvalenx=com.orvane.Corvalen.desktop;\n")
        << "[Default Applications]\nx-scheme-handler/corvalenx=com.orvane.Corvalen.desktop;\n" + ours
        << QByteArray("[Default Applications]\nx-scheme-handler/corvalenx=com.orvane.Corvalen.desktop;\n");
}

void TestDesktop::schemeDefaultInMimeApps()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, set);
    QFETCH(QByteArray, removed);
    QCOMPARE(OrvSchemeHandler::withDefault(before, true), set);
    // Each result is fed back in: setting a default that is set, and removing one that is gone,
    // must return the input unchanged, so that repeated runs do not pile up entries.
    QCOMPARE(OrvSchemeHandler::withDefault(set, true), set);
    // Starts from the text after setting, not from the original. In the row with another handler
    // the blanks around the equals sign are therefore gone from the expected result.
    QCOMPARE(OrvSchemeHandler::withDefault(set, false), removed);
    QCOMPARE(OrvSchemeHandler::withDefault(removed, false), removed);
}

void TestDesktop::schemeEntryStartsTheProgramWithTheLink_data()
{
    QTest::addColumn<QString>("launcher");
    QTest::addColumn<QString>("name"); // the program's, in the test's folder
    // The link "orvane-corvalen" beside the program: none, one to the
    // program, or one to another program.
    QTest::addColumn<QString>("beside");
    // xdg-open's own launcher (no desktop named) takes the Exec line's
    // first blank-separated word as the program, quotes and all: it starts
    // only a path that needs no quoting.
    QTest::newRow("xdg-open") << "xdg-open"
                              << "bin/orvane_corvalen"
                              << "";
    QTest::newRow("gio open") << "gio"
                              << "bin/orvane_corvalen"
                              << "";
    // Quotes, a dollar sign and blanks together need the full quoting and escaping of the Exec
    // value, which gio undoes before it starts the program.
    QTest::newRow("gio open, blanks and a quote in the path") << "gio"
                                                              << "my \"bin\" $x/Orvane Corvalen"
                                                              << "";
    // A program whose name has a blank, as the build makes it, with the
    // link the build puts beside it: the entry starts it by the link.
    QTest::newRow("xdg-open, a blank in the name, the link beside") << "xdg-open"
                                                                    << "bin/Orvane Corvalen"
                                                                    << "program";
    QTest::newRow("gio open, a blank in the name, the link beside") << "gio"
                                                                    << "bin/Orvane Corvalen"
                                                                    << "program";
    // A link there that leads elsewhere is not the program: the entry names
    // the program itself.
    QTest::newRow("gio open, the link beside leads to another program") << "gio"
                                                                        << "bin/Orvane Corvalen"
                                                                        << "other";
    // Beside a folder whose name has a blank the link needs quoting as
    // well: the program's own path serves.
    QTest::newRow("gio open, a blank in the folder, the link beside") << "gio"
                                                                      << "my bin/Orvane Corvalen"
                                                                      << "program";
}

// The entry, written for a program, makes it the scheme's default: the
// desktop's launchers start it with the link as its one argument; the
// entry passes desktop-file-validate; the other lines of mimeapps.list stay.
void TestDesktop::schemeEntryStartsTheProgramWithTheLink()
{
    QFETCH(QString, launcher);
    QFETCH(QString, name);
    QFETCH(QString, beside);
    const QString tool = QStandardPaths::findExecutable(launcher);
    if (tool.isEmpty())
        QSKIP(qPrintable(launcher + QStringLiteral(" is not installed (scripts/setup.sh installs it)")));
    // Each row gets a folder of its own, so no entry or argument record from an earlier row can
    // make this one pass.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("config"));
    const QString data = dir.filePath(QStringLiteral("data"));
    // Set in this process before the environment is copied for the launcher further down, so that
    // the handler and the launcher look into the same two folders.
    qputenv("XDG_DATA_HOME", data.toUtf8());
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    // The configuration folder goes back to the one of initTestCase(). The data folder is unset
    // instead, because initTestCase() gives it no value.
    const auto restoring = qScopeGuard([&] {
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        qunsetenv("XDG_DATA_HOME");
    });
    // A default for another type that is there beforehand; it must still be there, and first,
    // after the registration.
    const QByteArray others = "[Default Applications]\ntext/html=firefox.desktop;\n";
    QVERIFY(writeAll(config + QStringLiteral("/mimeapps.list"), others));
    const QString program = dir.filePath(name);
    const QString record = dir.filePath(QStringLiteral("arguments"));
    // The script writes each argument in brackets on a line of its own. It writes to a ".part"
    // file and renames that at the end, so the waiting loop below, which only looks for the name,
    // cannot catch a half-written record.
    QVERIFY(writeAll(program, "#!/bin/sh\nfor a; do printf '[%s]\\n' \"$a\"; done > \"" + record.toUtf8()
                                  + ".part\"\nmv \"" + record.toUtf8() + ".part\" \"" + record.toUtf8() + "\"\n"));
    // writeAll() makes an ordinary file; without the execute permission no launcher could start
    // it.
    QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner));
    // The program the entry must name: the link beside the program when it
    // leads to it and needs no quoting.
    QString started = program;
    const QString besideLink = QFileInfo(program).dir().filePath(QStringLiteral("orvane-corvalen"));
    if (beside == QLatin1String("program")) {
        // The link holds only the program's file name, so it is resolved from its own folder and
        // leads to the program beside it.
        QVERIFY(QFile::link(QFileInfo(program).fileName(), besideLink));
        // Among the rows that put a link to the program beside it, a blank in the folder is what
        // makes quoting necessary. For "my bin" the program's own path therefore stays the
        // expected one.
        if (!besideLink.contains(QLatin1Char(' ')))
            started = besideLink;
    } else if (beside == QLatin1String("other")) {
        const QString other = dir.filePath(QStringLiteral("other"));
        // Writes to the same record, so that starting the wrong program shows up as "[other]" in
        // the comparison and not as a wait that runs out.
        QVERIFY(writeAll(other, "#!/bin/sh\necho '[other]' > \"" + record.toUtf8() + "\"\n"));
        QVERIFY(QFile::setPermissions(other, QFile::permissions(other) | QFile::ExeOwner));
        QVERIFY(QFile::link(other, besideLink));
    }
    // The file has to exist, because an icon path with no file behind it is left out of the entry
    // and the Icon line is checked below.
    const QString icon = dir.filePath(QStringLiteral("icon.png"));
    QVERIFY(writeAll(icon, "png"));

    QVERIFY(OrvSchemeHandler::registerHandler(program, icon));
    const QString entry = data + QStringLiteral("/applications/com.orvane.Corvalen.desktop");
    QCOMPARE(OrvSchemeHandler::entryPath(), entry);
    const QByteArray text = readAll(entry);
    // The line breaks on both sides of the searched text make it match a whole line, not a part of
    // a longer one.
    QVERIFY2(text.contains("\nMimeType=x-scheme-handler/corvalen;\n"), text.constData());
    QVERIFY2(text.contains("\nIcon=" + icon.toUtf8() + '\n'), text.constData());
    // The scheme's line comes after the line that was there, since the group already existed.
    QCOMPARE(readAll(config + QStringLiteral("/mimeapps.list")),
             others + "x-scheme-handler/corvalen=com.orvane.Corvalen.desktop;\n");
    if (const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        !validate.isEmpty()) {
        QProcess check;
        // Both output channels are read as one, because the check below accepts no output at all:
        // the validator can print a remark and still exit with 0.
        check.setProcessChannelMode(QProcess::MergedChannels);
        check.start(validate, {entry});
        QVERIFY(check.waitForFinished(30000));
        QVERIFY2(check.exitCode() == 0 && check.readAll().trimmed().isEmpty(), text.constData());
    } else {
        qWarning("desktop-file-validate is not installed (scripts/setup.sh installs it): the entry is not validated");
    }

    const QString link = QStringLiteral("corvalen://package/install/com.orvane.widget.clock");
    QProcess open;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // xdg-open chooses a desktop's own opener by variables such as these two. Without them it
    // falls back to its generic launcher, whose plain reading of the Exec line is what the rows
    // are about.
    env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    env.remove(QStringLiteral("DESKTOP_SESSION"));
    // xdg-open's own launcher runs where a display is named; nothing is
    // drawn on it.
    if (env.value(QStringLiteral("DISPLAY")).isEmpty())
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":99"));
    open.setProcessEnvironment(env);
    open.setProcessChannelMode(QProcess::ForwardedChannels);
    // gio needs its "open" command before the link, while xdg-open takes the link alone.
    open.start(tool, launcher == QLatin1String("gio") ? QStringList{QStringLiteral("open"), link} : QStringList{link});
    QVERIFY(open.waitForFinished(30000));
    QCOMPARE(open.exitCode(), 0);
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(record) && waited.elapsed() < 30000)
        QTest::qWait(20);
    // One bracketed line means exactly one argument: a link that was split, repeated or left out
    // would give a different number of lines.
    QCOMPARE(readAll(record), "[" + link.toUtf8() + "]\n");
    // By the link beside it where that is the program's.
    QVERIFY2(text.contains("\nExec=" + OrvSchemeHandler::execLine(started).toUtf8() + '\n'), text.constData());

    // Kept current: a second registration changes nothing.
    const QDateTime written = QFileInfo(entry).lastModified();
    const QByteArray list = readAll(config + QStringLiteral("/mimeapps.list"));
    QVERIFY(OrvSchemeHandler::registerHandler(program, icon));
    QCOMPARE(readAll(entry), text);
    // Equal bytes alone would not reveal a file written again with the same content; the time of
    // its last change does.
    QCOMPARE(QFileInfo(entry).lastModified(), written);
    QCOMPARE(readAll(config + QStringLiteral("/mimeapps.list")), list);
}

void TestDesktop::schemeHandlerNotThroughALink_data()
{
    // The path's ending tells the test whether to put a link to a folder or to a file there.
    QTest::addColumn<QString>("linked"); // below the test's folder: a link to a folder or file of the user's
    QTest::newRow("the applications folder") << "data/applications";
    QTest::newRow("the entry") << "data/applications/com.orvane.Corvalen.desktop";
    QTest::newRow("mimeapps.list") << "config/mimeapps.list";
}

// Nothing is written through a link: what it leads to stays as it was.
void TestDesktop::schemeHandlerNotThroughALink()
{
    QFETCH(QString, linked);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    const auto restoring = qScopeGuard([&] {
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        qunsetenv("XDG_DATA_HOME");
    });
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("data/applications"))));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("config"))));
    const QString mine = dir.filePath(QStringLiteral("mine"));
    // "data/applications" has neither ending, so its link leads to the folder "mine"; the other
    // two rows lead to the file inside it.
    const bool folder = !linked.endsWith(QLatin1String(".desktop")) && !linked.endsWith(QLatin1String(".list"));
    const QString target = folder ? mine : mine + QStringLiteral("/file");
    QVERIFY(writeAll(mine + QStringLiteral("/file"), "mine\n"));
    // Frees the name for the link, which could not be made over the applications folder created
    // above. For the two file rows nothing is there yet, and removeRecursively() answers true for
    // that as well.
    QVERIFY(QDir(dir.filePath(linked)).removeRecursively());
    QVERIFY(QFile::link(target, dir.filePath(linked)));

    // One pattern serves all rows, since the wording depends on whether the entry or the default
    // could not be written. The part they share is the mention of the link.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^the URL scheme's (handler is not registered|"
                                                                         "default is not set): .*link")));
    QVERIFY(!OrvSchemeHandler::registerHandler(QStringLiteral("/opt/corvalen/app/Orvane Corvalen")));
    // Lists hidden files too, so that a temporary file written beside the target would be noticed.
    QCOMPARE(QDir(mine).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"file"});
    QCOMPARE(readAll(mine + QStringLiteral("/file")), QByteArray("mine\n"));
    // Replacing the file by renaming a new one over it would leave the target unharmed but destroy
    // the link, which the two checks before this would not notice.
    QVERIFY(QFileInfo(dir.filePath(linked)).isSymLink());
}

void TestDesktop::webDebugOffInANormalBuild()
{
    QSettings defaults;
    defaults.setValue(QLatin1String(OrvWebDebug::kSwitchKey), true);
    defaults.sync();
    // Compared with isHonoured() and not with a fixed value, so that the test holds in both kinds
    // of build: true with the developer option, false without it.
    QCOMPARE(OrvWebDebug::isEnableDebugMode(), OrvWebDebug::isHonoured());
#if !defined(ORV_DEVELOPER_WEB_DEBUG)
    QVERIFY(!OrvWebDebug::isEnableDebugMode());
#endif
    // With the key gone the default of false applies, so the last check holds in a developer build
    // too, and later runs find no switch left on.
    defaults.remove(QLatin1String(OrvWebDebug::kSwitchKey));
    defaults.sync();
    QVERIFY(!OrvWebDebug::isEnableDebugMode());
}

void TestDesktop::installerPathQuoting_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("literal");
    QTest::newRow("plain") << "/d/Setup.exe" << "'/d/Setup.exe'";
    QTest::newRow("blank") << "/d/My Setup.exe" << "'/d/My Setup.exe'";
    // Inside PowerShell's single quotes a doubled quote stands for one quote character. The text
    // after it stays part of the path, so "Remove-Item x" does not become a command.
    QTest::newRow("quote ends nothing") << "/d/a'; Remove-Item x; '.exe" << "'/d/a''; Remove-Item x; ''.exe'";
    // PowerShell takes the typographic quote U+2019 for a single quote as well, so it has to be
    // doubled in the same way.
    QTest::newRow("typographic quote") << QString::fromUtf8("/d/a\u2019b.exe") << QString::fromUtf8("'/d/a\u2019\u2019b.exe'");
    // Nothing is expanded between single quotes, so these characters pass through unchanged.
    QTest::newRow("dollar and backtick stay literal") << "/d/$(x)`y.exe" << "'/d/$(x)`y.exe'";
}

void TestDesktop::installerPathQuoting()
{
    QFETCH(QString, path);
    QFETCH(QString, literal);
    QCOMPARE(OrvInstallerLaunch::powerShellLiteral(path), literal);
    const OrvInstallerLaunch::Request r = OrvInstallerLaunch::describe(path, QStringLiteral("Maker"));
    QCOMPARE(r.program, QStringLiteral("powershell"));
    // The installer's own folder. The one value fits each row because all the paths lie directly
    // in /d.
    QCOMPARE(r.workingDirectory, QStringLiteral("/d"));
    // The whole command is a single argument after "-Command" that PowerShell parses again, so the
    // quoting of the literal is all that keeps the path apart from the options around it.
    QCOMPARE(r.arguments, (QStringList{QStringLiteral("-Command"), QStringLiteral("Start-Process -FilePath ") + literal
                                                                        + QStringLiteral(" -Verb runAs")}));
}

void TestDesktop::installerLaunchRefusedAndRecorded()
{
    // The list of requests is kept for the process, and the test counts on exactly one entry.
    OrvInstallerLaunch::clearRequests();
    // The answer is false because nothing is started here, yet the attempt must still be recorded
    // with its path and publisher.
    QVERIFY(!OrvInstallerLaunch::launchElevated(QStringLiteral("/d/Setup.exe"), QStringLiteral("Maker")));
    const QList<OrvInstallerLaunch::Request> made = OrvInstallerLaunch::requests();
    QCOMPARE(made.size(), 1);
    QCOMPARE(made.first().installerPath, QStringLiteral("/d/Setup.exe"));
    QCOMPARE(made.first().expectedPublisher, QStringLiteral("Maker"));
    OrvInstallerLaunch::clearRequests();
    QVERIFY(OrvInstallerLaunch::requests().isEmpty());
}

namespace {

// Emits PrepareForSleep as logind would, from a connection of its own that
// owns `name` on the private bus.
class FakeLogind
{
public:
    // Naming the connection after the service keeps two of these objects apart, and apart from the
    // watcher's connection, so that the bus sees different senders.
    FakeLogind(const QString& address, const QString& name)
        : m_bus(QDBusConnection::connectToBus(address, QStringLiteral("orv.test.fakelogind.") + name))
    {
        // False when the bus is out of reach or when another connection already holds the name, so
        // isReady() tells a broken set-up from a watcher that misses its signal.
        m_owned = m_bus.isConnected() && m_bus.registerService(name);
    }
    // Gives up the bus name along with the connection, so that the next test can register logind's
    // name again.
    ~FakeLogind() { QDBusConnection::disconnectFromBus(m_bus.name()); }
    bool isReady() const { return m_owned; }
    void prepareForSleep(bool sleeping)
    {
        // Built from the watcher's own constants, so path, interface and signal name match the
        // subscription and the sender is the only thing that can differ.
        QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(OrvSleepWatcher::kPath),
                                                         QLatin1String(OrvSleepWatcher::kInterface),
                                                         QLatin1String(OrvSleepWatcher::kSignal));
        signal << sleeping;
        m_bus.send(signal);
    }

private:
    QDBusConnection m_bus;
    bool m_owned = false;
};

// The session bus of the test run, which the sleep tests hand to the watcher in place of the
// system bus. Empty when there is none, and the tests are then skipped.
QString privateBus()
{
    return qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace

void TestDesktop::sleepAndWakeFromLogind()
{
    if (privateBus().isEmpty())
        QSKIP("no private bus (run through scripts/test.sh)");
    // start() reads this variable when it is called, so it has to be set before the watcher
    // starts.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", privateBus().toUtf8());
    FakeLogind logind(privateBus(), QLatin1String(OrvSleepWatcher::kService));
    QVERIFY(logind.isReady());

    OrvSleepWatcher watcher;
    QVERIFY(watcher.start());
    // The spies are attached before anything is sent, or a notice could pass uncounted.
    QSignalSpy sleeps(&watcher, &OrvSleepWatcher::willSleep);
    QSignalSpy wakes(&watcher, &OrvSleepWatcher::didWake);
    logind.prepareForSleep(true);
    // The signal travels over the bus and is delivered by the event loop, so the count is awaited
    // rather than read at once. Waiting here also keeps the sleep and the wake notice apart.
    QTRY_COMPARE(sleeps.count(), 1);
    logind.prepareForSleep(false);
    QTRY_COMPARE(wakes.count(), 1);
    // The wake notice must not have been counted as a second sleep.
    QCOMPARE(sleeps.count(), 1);
}

void TestDesktop::sleepSignalFromAnotherSenderIsIgnored()
{
    if (privateBus().isEmpty())
        QSKIP("no private bus (run through scripts/test.sh)");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", privateBus().toUtf8());
    OrvSleepWatcher watcher;
    // The watcher subscribes here while nobody owns logind's name. The later wake notice thus also
    // shows that the subscription takes effect for an owner who appears afterwards.
    QVERIFY(watcher.start());
    QSignalSpy sleeps(&watcher, &OrvSleepWatcher::willSleep);
    // Sends the same path, interface and signal as logind and differs only in the name it owns, so
    // a refusal can rest on nothing else.
    FakeLogind impostor(privateBus(), QStringLiteral("org.example.impostor"));
    QVERIFY(impostor.isReady());
    impostor.prepareForSleep(true);
    // A real notice afterwards arrives; the impostor's before it never does.
    FakeLogind logind(privateBus(), QLatin1String(OrvSleepWatcher::kService));
    QVERIFY(logind.isReady());
    QSignalSpy wakes(&watcher, &OrvSleepWatcher::didWake);
    // A wake notice, where the impostor sent a sleep notice, so that each spy can be charged to
    // one sender.
    logind.prepareForSleep(false);
    QTRY_COMPARE(wakes.count(), 1);
    // Means something only after the real notice has come in: read before the event loop had run,
    // the count would be zero whatever the watcher accepts.
    QCOMPARE(sleeps.count(), 0);
}

// Makes a QCoreApplication only, so the tests have an event loop for D-Bus without needing a
// display.
QTEST_GUILESS_MAIN(TestDesktop)
#include "tst_desktop.moc"
