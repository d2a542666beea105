// The desktop opener with the real xdg-open: outside a desktop session it
// hands a web address to $BROWSER, here a recording program; without
// xdg-open on the PATH it reports false and logs why.

#include "OrvDesktopEntry.h"
#include "OrvDesktopOpener.h"
#include "OrvLoginItem.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtCore/QScopeGuard>
#include <QtTest/QtTest>

// Starts real child processes and reads back, from files that scripts write, which arguments they
// received. The slots run in the order declared, within one process, so they share its
// environment: PATH and DISPLAY are put back after use, while the XDG folders stay where the last
// slot set them.
class TestOpener : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void webAddressReachesTheBrowserUnchanged_data();
    void webAddressReachesTheBrowserUnchanged();
    void missingOpenerIsReported();
    void noArgumentReadsAsAnOption();
    void execLines_data();
    void execLines();
    void loginItemLineReadsBack_data();
    void loginItemLineReadsBack();
    void pathsOpenByTheirKind();
    void entriesThatAreNotStarted_data();
    void entriesThatAreNotStarted();

private:
    // Holds the scripts, records and desktop folders of the whole run; it is deleted along with
    // the test object.
    QTemporaryDir m_dir;
    // PATH as it was before the first test, used to put it back and to build longer search paths
    // from it.
    QByteArray m_path;
};

void TestOpener::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_path = qgetenv("PATH");
    // A skip inside initTestCase skips the test functions of the whole class, not just this one.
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
    // One record per data row, since the wait below ends as soon as the file exists and an earlier
    // row's file would end it too early. The row "shell characters" gives
    // "browser-shellcharacters.txt".
    const QString record = m_dir.filePath(QStringLiteral("browser-%1.txt").arg(QTest::currentDataTag()).remove(' '));
    const QString browser = m_dir.filePath(QStringLiteral("browser.sh"));
    QFile script(browser);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Writes one argument per line, so an address split in two would show as an extra line. The
    // record is built under a ".tmp" name and then renamed, so the polling test cannot read it
    // half written.
    script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$ORV_BROWSER_RECORD.tmp\"\n"
                 "mv \"$ORV_BROWSER_RECORD.tmp\" \"$ORV_BROWSER_RECORD\"\n");
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("BROWSER", browser.toLocal8Bit());
    qputenv("ORV_BROWSER_RECORD", record.toLocal8Bit());

    QVERIFY(OrvDesktopOpener::openUrl(QUrl(address, QUrl::TolerantMode)));
    // openUrl returns once xdg-open has started, before the browser script has run, so the result
    // has to be polled for.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 20000);
    QFile got(record);
    QVERIFY(got.open(QIODevice::ReadOnly));
    const QString expected = QUrl(address, QUrl::TolerantMode).toString(QUrl::FullyEncoded);
    // The whole file is compared: one line, hence one argument, in the same fully encoded form
    // that openUrl produces.
    QCOMPARE(QString::fromUtf8(got.readAll()), expected + QLatin1Char('\n'));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("y"))));
}

void TestOpener::missingOpenerIsReported()
{
    // Names a folder that this test does not create, so the lookup of xdg-open finds nothing.
    qputenv("PATH", m_dir.filePath(QStringLiteral("empty")).toLocal8Bit());
    // Has to be set up before the call; the test also fails if the expected warning does not
    // appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot open.*xdg-open.*not installed")));
    const bool opened = OrvDesktopOpener::openUrl(QUrl(QStringLiteral("https://example.test/a?b=1")));
    // Put back before the check, because a failing QVERIFY returns from the function and would
    // leave later tests without a usable PATH.
    qputenv("PATH", m_path);
    QVERIFY(!opened);
}

// A recording opener first on the PATH: an address or a path that would
// read as an option never reaches it; a mail address whose local part
// begins with "-" does, as one "mailto:" argument.
void TestOpener::noArgumentReadsAsAnOption()
{
    const QString bin = m_dir.filePath(QStringLiteral("recording-bin"));
    QVERIFY(QDir().mkpath(bin));
    const QString record = m_dir.filePath(QStringLiteral("opener-argv.txt"));
    QFile script(bin + QStringLiteral("/xdg-open"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Puts "|" before each argument and appends one line per start, so a second start would show
    // up as a second line instead of replacing the first.
    script.write("#!/bin/sh\nline=\"\"\nfor a in \"$@\"; do line=\"$line|$a\"; done\nprintf '%s\\n' \"$line\" >> \""
                 + QFile::encodeName(record) + "\"\n");
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The recording folder comes first and hides the real xdg-open, while the rest of PATH still
    // supplies the usual programs.
    qputenv("PATH", (bin + QLatin1Char(':') + QString::fromLocal8Bit(m_path)).toLocal8Bit());
    // Runs on every way out of the function, including the early return of a failing check.
    const auto restore = qScopeGuard([this] { qputenv("PATH", m_path); });

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not opened, it would read as an option")));
    // Without a scheme the text parses as a relative address, so its string form still begins with
    // "-" and is refused before a process starts.
    QVERIFY(!OrvDesktopOpener::openUrl(QUrl(QStringLiteral("-x@example.com"), QUrl::TolerantMode)));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not opened, it would read as an option")));
    QVERIFY(!OrvDesktopOpener::openUrl(QUrl(QStringLiteral("--help"), QUrl::TolerantMode)));
    // Here the argument begins with "m"; the dash after the colon cannot be taken for an option.
    QVERIFY(OrvDesktopOpener::openUrl(QUrl(QStringLiteral("mailto:-x@example.com"), QUrl::TolerantMode)));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 20000);
    // Leaves time for a start that should not have happened to append its line before the record
    // is read.
    QTest::qWait(200);
    QFile got(record);
    QVERIFY(got.open(QIODevice::ReadOnly));
    // Exactly one line: neither of the two refused addresses reached the script.
    QCOMPARE(QString::fromUtf8(got.readAll()), QStringLiteral("|mailto:-x@example.com\n"));
}

void TestOpener::execLines_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QStringList>("argv"); // empty: refused
    QTest::newRow("plain") << "prog -a b" << QStringList{"prog", "-a", "b"};
    QTest::newRow("quoted with spaces") << R"("/opt/my prog" --flag "two words" %f)"
                                        << QStringList{"/opt/my prog", "--flag", "two words"};
    // The Exec text is a raw string and stands as it would in a file, but the expected list uses
    // ordinary literals: "\\y" there is one backslash and a y.
    QTest::newRow("escapes in quotes") << R"(p "a\"b" "\$x" "\\y" "\`z")" << QStringList{"p", "a\"b", "$x", "\\y", "`z"};
    // A field code standing alone leaves no argument behind, not even an empty one, while "--x=%f"
    // loses just the code and stays as "--x=".
    QTest::newRow("field codes dropped") << "p %U %i %c %k --x=%f" << QStringList{"p", "--x="};
    QTest::newRow("percent kept") << R"(p 100%% "50%%")" << QStringList{"p", "100%", "50%"};
    // Quotes make an argument even with nothing between them, so the list has two elements, the
    // second empty.
    QTest::newRow("empty quoted argument") << R"(p "")" << QStringList{"p", ""};
    QTest::newRow("tabs and spaces") << "  p\t  q  " << QStringList{"p", "q"};
    QTest::newRow("unclosed quote") << R"(p "abc)" << QStringList();
    QTest::newRow("reserved outside quotes") << "p a;rm" << QStringList();
    QTest::newRow("dollar outside quotes") << "p $HOME" << QStringList();
    QTest::newRow("pipe") << "p | q" << QStringList();
    QTest::newRow("unknown field code") << "p %z" << QStringList();
    // A closing quote has to end the argument; text joined directly to it is refused, not
    // appended.
    QTest::newRow("text after a quote") << R"("p"q)" << QStringList();
    // The line is well formed, but dropping the field code leaves nothing to start.
    QTest::newRow("no program") << "%f" << QStringList();
    QTest::newRow("empty") << "" << QStringList();
}

void TestOpener::execLines()
{
    QFETCH(QString, exec);
    QFETCH(QStringList, argv);
    QStringList got;
    QString error;
    // The same two steps an entry's Exec value goes through: the escapes of the file format first,
    // then the quoting of the Exec line.
    const bool parsed = OrvDesktopEntry::parseExec(OrvDesktopEntry::unescapeValue(exec), &got, &error);
    // An empty expected list stands for a refusal, so one comparison covers both kinds of row.
    QCOMPARE(parsed, !argv.isEmpty());
    if (parsed)
        QCOMPARE(got, argv);
    else
        QVERIFY(!error.isEmpty());
}

void TestOpener::loginItemLineReadsBack_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("plain") << "/usr/bin/orvane";
    QTest::newRow("spaces") << "/Apps/Orvane Corvalen/bin/Orvane Corvalen";
    // Written unchanged, "%f" would be dropped on reading as a field code; the row passes only if
    // the writer protects the percent sign.
    QTest::newRow("percent") << "/x/100%f";
    QTest::newRow("quotes and escapes") << "/x/a\"b\\c$d`e'f";
    // An entry holds one value per line, so these characters have to travel as escapes and come
    // back as themselves.
    QTest::newRow("line breaks and tabs") << "/x/a\nb\tc\rd";
    // Unquoted, this name would vanish as separators between arguments.
    QTest::newRow("only spaces") << "   ";
}

// The login item's Exec line (its own writer) reads back as its program
// and the login argument.
void TestOpener::loginItemLineReadsBack()
{
    QFETCH(QString, program);
    QStringList argv;
    // Writer and reader are checked against each other, so a change to the quoting on one side
    // alone makes this fail.
    QVERIFY(OrvDesktopEntry::parseExec(OrvDesktopEntry::unescapeValue(OrvLoginItem::execLine(program)), &argv));
    QCOMPARE(argv, (QStringList{program, QStringLiteral("--run-from-launchd")}));
}

namespace {

// A recording program: each start appends its arguments, joined by "|",
// as one line of the file ORV_RECORD names.
QString writeRecorder(const QString& folder)
{
    const QString path = folder + QStringLiteral("/orv-recorder");
    QFile script(path);
    // An empty path tells the caller that the script could not be written.
    if (!script.open(QIODevice::WriteOnly))
        return QString();
    script.write("#!/bin/sh\nline=\"\"\nfor a in \"$@\"; do line=\"$line|$a\"; done\n"
                 "printf '%s\\n' \"$line\" >> \"$ORV_RECORD\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Creates missing parent folders first, so callers can name a file in a folder tree that does not
// exist yet.
bool writeText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

QStringList recorded(const QString& record)
{
    QFile file(record);
    // No record yet counts as no starts, which lets callers poll before the first program has run.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The final newline leaves an empty last part, which is skipped. A start without arguments
    // writes an empty line and so would not be counted.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// With the desktop's folders inside the test's home: a text file opens with
// the default application for text/plain (a recording program) through
// xdg-open; that application's entry in the applications folder starts the
// program itself from its Exec line; the same entry elsewhere is only handed
// to xdg-open; a path that is gone does nothing.
void TestOpener::pathsOpenByTheirKind()
{
    const QString home = m_dir.filePath(QStringLiteral("desk"));
    // Makes "desk/data/applications" the user's applications folder for this process and for the
    // children that inherit its environment.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/config")));
    // Replaces the system's data folders, so applications installed on the machine do not take
    // part in the choice.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(home + QStringLiteral("/sysdata")));
    // xdg-open asks for the default application only with a display named.
    qputenv("DISPLAY", ":99");
    // Still set by the web address test; left in place, it would offer xdg-open another program to
    // use.
    qunsetenv("BROWSER");
    const QString record = home + QStringLiteral("/record.txt");
    qputenv("ORV_RECORD", QFile::encodeName(record));
    QVERIFY(QDir().mkpath(home + QStringLiteral("/bin")));
    const QString recorder = writeRecorder(home + QStringLiteral("/bin"));
    QVERIFY(!recorder.isEmpty());
    // The quoted program path and "two words" need real Exec parsing, and "%f" has to disappear
    // when the entry itself is started.
    const QByteArray entry = "[Desktop Entry]\nType=Application\nName=Recorder\nExec=\"" + QFile::encodeName(recorder)
        + "\" --flag \"two words\" %f\nMimeType=text/plain;\n";
    const QString installed = home + QStringLiteral("/data/applications/orv-recorder-quoted.desktop");
    QVERIFY(writeText(installed, entry));
    // The default for text files, in the plain form xdg-open itself reads.
    qputenv("PATH", QFile::encodeName(home + QStringLiteral("/bin")) + ':' + m_path);
    // A second entry, with a bare program name that is found through the PATH set above; this is
    // the one the default list names.
    QVERIFY(writeText(home + QStringLiteral("/data/applications/orv-recorder.desktop"),
                      "[Desktop Entry]\nType=Application\nName=Recorder\nExec=orv-recorder %f\nMimeType=text/plain;\n"));
    QVERIFY(writeText(home + QStringLiteral("/config/mimeapps.list"),
                      "[Default Applications]\ntext/plain=orv-recorder.desktop\n"));
    const QString text = home + QStringLiteral("/notes.txt");
    QVERIFY(writeText(text, "hello\n"));

    QVERIFY(OrvDesktopOpener::openPath(text));
    QTRY_COMPARE_WITH_TIMEOUT(recorded(record).size(), 1, 20000);
    // Only the last argument is checked, and the "|" in front shows that the path arrived whole,
    // as an argument of its own.
    QVERIFY2(recorded(record).first().endsWith(QLatin1Char('|') + text), qPrintable(recorded(record).first()));

    QVERIFY(OrvDesktopOpener::openPath(installed));
    QTRY_COMPARE_WITH_TIMEOUT(recorded(record).size(), 2, 20000);
    // No path follows the two arguments, so the program was started from the entry's Exec line and
    // not through xdg-open.
    QCOMPARE(recorded(record).at(1), QStringLiteral("|--flag|two words"));

    // The same content in a folder that is not an applications folder, so the location alone
    // decides the route.
    const QString elsewhere = home + QStringLiteral("/Desktop/orv-recorder-quoted.desktop");
    QVERIFY(writeText(elsewhere, entry));
    QVERIFY(OrvDesktopOpener::openPath(elsewhere));
    QTRY_COMPARE_WITH_TIMEOUT(recorded(record).size(), 3, 20000);
    // The recorder received the entry's own path; had the entry been started, the line would read
    // "|--flag|two words" again.
    QVERIFY2(recorded(record).at(2).endsWith(QLatin1Char('|') + elsewhere), qPrintable(recorded(record).at(2)));

    QVERIFY(QFile::remove(text));
    QVERIFY(!OrvDesktopOpener::openPath(text));
    QVERIFY(!OrvDesktopOpener::openPath(QString()));
    // Gives an unwanted start time to show before the count is compared with three again.
    QTest::qWait(300);
    QCOMPARE(recorded(record).size(), 3);
    qunsetenv("DISPLAY");
    qputenv("PATH", m_path);
}

void TestOpener::entriesThatAreNotStarted_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QString>("logged");
    // The Exec lines here and in the next row are valid, so the refusal can come from nothing but
    // the Hidden or TryExec key.
    QTest::newRow("hidden") << QByteArray("Hidden=true\nExec=true\n") << QStringLiteral("hidden entry");
    QTest::newRow("TryExec missing") << QByteArray("TryExec=/nonexistent/prog\nExec=true\n") << QStringLiteral("TryExec");
    QTest::newRow("unclosed quote") << QByteArray("Exec=\"true\n") << QStringLiteral("cannot be read");
    QTest::newRow("reserved character") << QByteArray("Exec=true;touch x\n") << QStringLiteral("cannot be read");
    // Empty keys are a signal to the test body, which then writes an Exec line without any group
    // header.
    QTest::newRow("no group") << QByteArray() << QStringLiteral("not a desktop entry");
}

void TestOpener::entriesThatAreNotStarted()
{
    QFETCH(QByteArray, keys);
    QFETCH(QString, logged);
    const QString home = m_dir.filePath(QStringLiteral("entries"));
    // Makes the folder of these entries an applications folder; otherwise openPath would hand them
    // to xdg-open and not parse them.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home));
    const QString entry = home + QStringLiteral("/applications/bad-%1.desktop").arg(QTest::currentDataTag()).remove(' ');
    QVERIFY(writeText(entry, keys.isEmpty() ? QByteArray("Exec=true\n") : "[Desktop Entry]\nType=Application\n" + keys));
    // Escaped so that the text is matched literally. The wording tells the refusals apart, which
    // the false result alone cannot.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(logged)));
    QVERIFY(!OrvDesktopOpener::openPath(entry));
}

// Provides a core application without a GUI, so the test runs with no display.
QTEST_GUILESS_MAIN(TestOpener)
#include "tst_opener.moc"
