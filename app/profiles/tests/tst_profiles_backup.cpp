// Settings backup into slots, the rollback at exit with its lock, and the
// backup and restore page, on real folders of a temporary home.
//
// The history and the stores are written by the store writer, later and on
// its own thread: the test waits for it before it looks at the disk or
// changes files there itself, and before each case replaces the folders.
#include "TestHome.h"

#include "OrvPaths.h"
#include "OrvStoreWriter.h"
#include "StoreWrites.h"
#include "base/OrvCredentialStore.h"
#include "profiles/BackupKxSettings.h"
#include "profiles/CellBackupInfo.h"
#include "profiles/IBackupPageHost.h"
#include "profiles/RollbackKxSettings.h"
#include "profiles/WidgetKxSettings.h"
#include "profiles/WidgetSettingProfiles.h"
#include "settings/CommonSettingController.h"

#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTranslator>
#include <QtGui/QEnterEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <cstdio>
#include <optional>

namespace {

// Waits until the store writer has written what was handed on so far; a
// writer still busy after StoreWrites' bound fails the test.
bool writesDone()
{
    if (StoreWrites::done())
        return true;
    // qFail only records the failure and does not leave the calling function, so the outcome is
    // returned as well: a case that must stop wraps the call in QVERIFY, while tree() and
    // historyText() go on and read the disk as it is.
    QTest::qFail("the store writer did not finish its writes", __FILE__, __LINE__);
    return false;
}

// Asked anew at each call instead of being kept in a constant, because the temporary home is only
// set up in initTestCase, after static objects have been built.
QString config()
{
    return OrvPaths::path(OrvPaths::Config);
}

// The backup root. A slot is a two-digit folder in it (slot 2 is "02"), next to
// kxBackupHistory.json.
QString root()
{
    return OrvPaths::path(OrvPaths::Data) + QStringLiteral("/backupHistory");
}

// Writes a file as the user or another program would, once nothing the
// program handed on can land over it.
void writeFile(const QString& path, const QByteArray& data)
{
    // A QVERIFY in a helper leaves the helper only: the case is marked as failed but its remaining
    // lines still run.
    QVERIFY(writesDone());
    // Creates the parent folders, so nested names such as icon/nested/deep.png need no preparation
    // by the caller.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(data);
}

QByteArray readFile(const QString& path)
{
    // A file that cannot be opened gives a marker text, so it never compares equal to an empty
    // file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every entry below `folder`, relative, with its content (files), "<dir>" or
// the target of a link.
QMap<QString, QByteArray> tree(const QString& folder)
{
    writesDone();
    // A QMap keeps its keys sorted, so two snapshots compare with == and keys() can be checked
    // against a fixed list, whatever order the disk returns the entries in.
    QMap<QString, QByteArray> out;
    // Hidden and System are asked for so that dot files and dangling links show up in a comparison
    // too. Links to folders are not entered, as FollowSymlinks is not set.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QByteArray value;
        // Links are tested first because the other checks follow them: the links to /proc/self/mem
        // that some cases create would otherwise be opened and read as plain files.
        if (info.isSymLink())
            value = "-> " + info.symLinkTarget().toUtf8();
        else if (info.isDir())
            value = "<dir>";
        else
            value = readFile(path);
        out.insert(QDir(folder).relativeFilePath(path), value);
    }
    return out;
}

// A configuration folder with items, look-alikes and other files.
void fillConfig()
{
    // Starts from nothing, so that files added by an earlier case cannot turn up in a later
    // snapshot; writeFile() makes the folder again.
    QVERIFY(StoreWrites::removeFolder(config()));
    const QString c = config() + QLatin1Char('/');
    // These top-level files all have to come back in kSlotTree. A background is recognised by a
    // part of its name, which is why "my_back_ground.jpg" counts just like "back_ground_1.png".
    for (const char* name : {"KxHotkeyProfiles.plist", "KxMixerProfiles.plist", "CommonSetting.plist",
                             "VANTOR_Configuration.plist", "SpotifyConfiguration.plist", "KxDspProfiles.plist",
                             "WidgetStoreConfiguration", "back_ground_1.png", "my_back_ground.jpg"})
        writeFile(c + QLatin1String(name), QByteArray("item ") + name);
    // Each of these misses being an item by one trait: an unknown name, an extra suffix, different
    // letter case, a dot name, one folder level too deep inside icon, or a background image in a
    // folder that is not backed up.
    for (const char* name : {"other.plist", "KxHotkeyProfiles.plist.bak", "Back_Ground_2.png", ".hidden",
                             "icon/nested/deep.png", "unrelated/back_ground_3.png"})
        writeFile(c + QLatin1String(name), QByteArray("not an item ") + name);
    // One file directly inside each of the four folders that are backed up: icon, knob_profiles,
    // dsp_icon and dlls.
    writeFile(c + QStringLiteral("icon/a.png"), "icon a");
    writeFile(c + QStringLiteral("knob_profiles/knobprofilelist.plist"), "knob list");
    writeFile(c + QStringLiteral("dsp_icon/d.png"), "dsp icon");
    writeFile(c + QStringLiteral("dlls/package.repo"), "repo");
}

// What a slot holds after a backup of fillConfig()'s folder. It is compared with QMap::keys(), so
// the order matters: upper case sorts before lower case, and a folder comes right before its
// content. A new item has to be inserted at its sorted place.
const QStringList kSlotTree = {QStringLiteral("CommonSetting.plist"),
                               QStringLiteral("KxDspProfiles.plist"),
                               QStringLiteral("KxHotkeyProfiles.plist"),
                               QStringLiteral("KxMixerProfiles.plist"),
                               QStringLiteral("SpotifyConfiguration.plist"),
                               QStringLiteral("VANTOR_Configuration.plist"),
                               QStringLiteral("WidgetStoreConfiguration"),
                               QStringLiteral("back_ground_1.png"),
                               QStringLiteral("dlls"),
                               QStringLiteral("dlls/package.repo"),
                               QStringLiteral("dsp_icon"),
                               QStringLiteral("dsp_icon/d.png"),
                               QStringLiteral("icon"),
                               QStringLiteral("icon/a.png"),
                               QStringLiteral("knob_profiles"),
                               QStringLiteral("knob_profiles/knobprofilelist.plist"),
                               QStringLiteral("my_back_ground.jpg")};

// Twelve-hour clock with two-digit hours from 01 to 12: "2024/03/07 12:05:01am" matches,
// "2024/03/07 00:05:01am" does not. An empty date does not match either.
const QRegularExpression kDateForm(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} (0[1-9]|1[0-2]):[0-5]\\d:[0-5]\\d(am|pm)$"));

// Stands in for both the page's host and its confirmation dialog. It answers at once from
// `accept`, so no modal dialog blocks the test, and keeps what it was asked for later checks.
class RecordingHost : public IBackupPageHost, public IBackupConfirmation
{
public:
    void startResotre(int slot) override { restores.append(slot); }
    void updateGaV4BackupEvent() override { ++backupEvents; }
    bool confirm(const QString& title, const QString& icon, const QString& message, const QString& detail) override
    {
        // The order of the parts is relied on by index in the cases: 0 title, 1 icon, 2 message, 3
        // detail. The same holds for `messages`.
        questions.append({title, icon, message, detail});
        return accept;
    }
    void notify(const QString& title, const QString& icon, const QString& message, const QString& detail) override
    {
        messages.append({title, icon, message, detail});
    }

    // The answer to the next questions; a case changes it before the click that leads to the
    // question.
    bool accept = true;
    QList<int> restores;
    int backupEvents = 0;
    QList<QStringList> questions;
    QList<QStringList> messages;
};

// Child mode: takes the rollback lock, says so, holds it for argv[2] ms.
int holdRollbackLock(int argc, char** argv)
{
    // Test mode is switched on before the rollback object exists, so that no path is looked up in
    // the standard locations before that.
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    RollbackKxSettings rollback;
    // Choosing a valid slot is what takes the lock. It stays held while `rollback` lives, here
    // until the function returns after the sleep.
    rollback.setRollbackSlot(1);
    std::printf("locked\n");
    // Standard output is a pipe here and therefore buffered in blocks. Without the flush the
    // parent would see nothing until the child ends, and its count of the holding time would be
    // wrong.
    std::fflush(stdout);
    // Text that is not a number converts to 0, which gives the lock back at once. main() has
    // already made sure that argv[2] exists.
    QThread::msleep(QByteArray(argv[2]).toULong());
    return 0;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init() before each case and
// each data row. The cases share the translator and the credential store, while the folders on
// disk are built anew for each.
class TestBackup : public QObject
{
    Q_OBJECT

    QTranslator m_translator;
    // Keeps credentials in memory, so the cases do not touch the user's keychain and can look
    // directly at what was stored.
    OrvMemoryCredentialStore m_credentials;

    // Searches the whole widget tree below `w` by object name and gives null when nothing matches,
    // so the names used in the cases must stay in step with the widgets.
    QLabel* label(QWidget* w, const char* name) { return w->findChild<QLabel*>(QLatin1String(name)); }
    QPushButton* button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(QLatin1String(name)); }
    QString historyText()
    {
        writesDone();
        return QString::fromUtf8(readFile(root() + QStringLiteral("/kxBackupHistory.json")));
    }
    // Runs this same program in its child mode and returns once the child has reported, that is,
    // when the lock is already held. The caller owns the process and so decides how long it lives.
    // "no answer" makes the caller's QCOMPARE fail with a readable text.
    QString lockHolder(QProcess& child, int holdMs)
    {
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--hold-rollback-lock"), QString::number(holdMs)});
        if (!child.waitForReadyRead(10000))
            return QStringLiteral("no answer");
        return QString::fromUtf8(child.readLine()).trimmed();
    }

private slots:
    void initTestCase()
    {
        // Has to come first: everything after it may ask for a path or write below the home
        // folder.
        useTemporaryHome();
        OrvCredentialStore::setInstance(&m_credentials);
        // The page cases compare English texts such as "No Date", so the language is fixed here
        // instead of following the system.
        QVERIFY(m_translator.load(QStringLiteral(":/languages/language_en_US.qm")));
        QCoreApplication::installTranslator(&m_translator);
    }
    // The instance points at a member of this object, so it is cleared before the object goes
    // away.
    void cleanupTestCase() { OrvCredentialStore::setInstance(nullptr); }
    void init()
    {
        QVERIFY(writesDone());
        // The root is normally a folder, but failedBackupIsShown() leaves a plain file at that
        // path. Between them the two calls clear both forms, and either may find nothing to do.
        QDir(root()).removeRecursively();
        QFile::remove(root());
        fillConfig();
    }

    // ---- backup -----------------------------------------------------------

    void firstUseCreatesTheHistory()
    {
        // Constructing the object is enough to have the history written; no backup is made in this
        // case.
        BackupKxSettings backup;
        // Compared as exact text, which fixes the compact form and the key order. A recent slot of
        // -1 means that no backup has been made yet.
        QCOMPARE(historyText(), QStringLiteral(R"({"backup slots":[{"date":""},{"date":""},{"date":""},)"
                                               R"({"date":""},{"date":""}],"recent slot":-1})"));
        QCOMPARE(backup.queryRecentBackupSlot(), -1);
        QCOMPARE(backup.queryBackupHistory().size(), 5);
        // Runs one step past both ends: -1 and 5 give an empty date just like an unused slot.
        for (int slot = -1; slot <= 5; ++slot)
            QCOMPARE(backup.queryBackupDate(slot), QString());
    }

    void backupCopiesTheItems()
    {
        BackupKxSettings backup;
        QVERIFY(backup.backupInSlot(2));
        const QMap<QString, QByteArray> slot = tree(root() + QStringLiteral("/02"));
        QCOMPARE(slot.keys(), kSlotTree);
        QCOMPARE(slot.value(QStringLiteral("icon/a.png")), QByteArray("icon a"));
        QCOMPARE(slot.value(QStringLiteral("CommonSetting.plist")), QByteArray("item CommonSetting.plist"));

        const QJsonObject history = QJsonDocument::fromJson(historyText().toUtf8()).object();
        // Checks that the history stays in compact form. The times in it contain colons, as in
        // "09:05:01pm", but never a colon followed by a space.
        QVERIFY(!historyText().contains(QLatin1Char('\n')) && !historyText().contains(QStringLiteral(": ")));
        QCOMPARE(history.value("recent slot").toInt(), 2);
        const QJsonArray dates = history.value("backup slots").toArray();
        QCOMPARE(dates.size(), 5);
        // Only the slot just written may carry a date; the other four must still be empty.
        for (int i = 0; i < 5; ++i) {
            const QString date = dates.at(i).toObject().value("date").toString();
            QVERIFY2(i == 2 ? kDateForm.match(date).hasMatch() : date.isEmpty(), qPrintable(date));
        }
        QCOMPARE(backup.queryBackupDate(2), dates.at(2).toObject().value("date").toString());
        QCOMPARE(backup.queryRecentBackupSlot(), 2);

        // A second backup replaces the slot's content whole.
        QVERIFY(QFile::remove(config() + QStringLiteral("/KxDspProfiles.plist")));
        QVERIFY(QFile::remove(config() + QStringLiteral("/icon/a.png")));
        QVERIFY(backup.backupInSlot(2));
        const QStringList again = tree(root() + QStringLiteral("/02")).keys();
        QVERIFY(!again.contains(QStringLiteral("KxDspProfiles.plist")));
        QVERIFY(!again.contains(QStringLiteral("icon/a.png")));
        // The folder itself still exists in the configuration, so it is still copied although its
        // only item is gone.
        QVERIFY(again.contains(QStringLiteral("icon")));
    }

    // A slot outside 0–4 is refused; a copy that fails leaves the slot, its
    // date and the history as they were.
    void failedBackupChangesNothing()
    {
        BackupKxSettings backup;
        QVERIFY(!backup.backupInSlot(5));
        QVERIFY(!backup.backupInSlot(-1));
        // A refused slot must not leave a folder behind either.
        QVERIFY(StoreWrites::fileAbsent(root() + QStringLiteral("/05")));
        QVERIFY(backup.backupInSlot(1));
        // Covers the whole backup root, not just slot 01, so a changed history or a leftover
        // working folder would also show up in the comparison below.
        const QMap<QString, QByteArray> before = tree(root());

        // A file that cannot be read (reading it fails with an I/O error).
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), config() + QStringLiteral("/icon/unreadable.png")));
        // Makes the configuration differ from the slot. Without this, a slot partly overwritten by
        // the failed backup would look the same as an untouched one.
        writeFile(config() + QStringLiteral("/CommonSetting.plist"), "changed");
        QVERIFY(!backup.backupInSlot(1));
        QCOMPARE(tree(root()), before);
        QCOMPARE(backup.queryRecentBackupSlot(), 1);
    }

    void dateText_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        // Hour 0 is written as 12am and hour 12 as 12pm, while 21 becomes 09pm. Each row uses
        // another default locale, because the text must not take over that language's day period
        // names or date order.
        QTest::newRow("midnight") << QTime(0, 5, 1) << "de_DE"
                                  << "2024/03/07 12:05:01am";
        QTest::newRow("morning") << QTime(9, 5, 1) << "zh_CN"
                                 << "2024/03/07 09:05:01am";
        QTest::newRow("noon") << QTime(12, 0, 0) << "ja_JP"
                              << "2024/03/07 12:00:00pm";
        QTest::newRow("evening") << QTime(21, 5, 1) << "ko_KR"
                                 << "2024/03/07 09:05:01pm";
    }
    void dateText()
    {
        QFETCH(QTime, time);
        QFETCH(QString, locale);
        QFETCH(QString, text);
        // A default-constructed QLocale is the current default. It is put back before the
        // QCOMPARE, since a failing comparison returns at once and would leave the row's locale
        // set for later cases.
        const QLocale saved;
        QLocale::setDefault(QLocale(locale));
        const QString made = BackupKxSettings::dateText(QDateTime(QDate(2024, 3, 7), time));
        QLocale::setDefault(saved);
        QCOMPARE(made, text);
    }

    // A history that does not parse reads as empty (recent slot 0) and is
    // whole again after the next backup; one without "recent slot" reads 0.
    void damagedHistory()
    {
        QDir().mkpath(root());
        // Put in place before the object is constructed, so the constructor meets an existing file
        // and does not start a new history. That is why the recent slot reads 0 here and not the
        // -1 of a first use.
        writeFile(root() + QStringLiteral("/kxBackupHistory.json"), "{\"backup slots\": [ not json");
        BackupKxSettings backup;
        QCOMPARE(backup.queryRecentBackupSlot(), 0);
        QCOMPARE(backup.queryBackupHistory(), QJsonArray());
        QCOMPARE(backup.queryBackupDate(0), QString());
        QVERIFY(backup.backupInSlot(3));
        QCOMPARE(backup.queryBackupHistory().size(), 5);
        QVERIFY(kDateForm.match(backup.queryBackupDate(3)).hasMatch());
        QCOMPARE(backup.queryRecentBackupSlot(), 3);

        // The file is replaced while `backup` lives, and its next answers follow the new content:
        // the queries read the history again and do not keep the 3 from before. Line breaks and
        // spaces are accepted on reading.
        writeFile(root() + QStringLiteral("/kxBackupHistory.json"), "{\n  \"backup slots\": [{\"date\": \"x\"}]\n}");
        QCOMPARE(backup.queryRecentBackupSlot(), 0);
        QCOMPARE(backup.queryBackupDate(0), QStringLiteral("x"));
        QCOMPARE(backup.queryBackupDate(5), QString());
    }

    void backupsCarryNoSecret()
    {
        const QString secret = QStringLiteral("s3cr3t-streamlabs-token");
        // fillConfig() wrote plain text under this name. Removing it lets the settings controller
        // start without a file and write its own, which is the one that must be free of the
        // secret.
        QVERIFY(StoreWrites::removeFile(config() + QStringLiteral("/CommonSetting.plist")));
        CommonSettingController* settings = CommonSettingController::getInstance();
        QVERIFY(settings->init());
        settings->setStreamlabsToken(secret, 59650);

        // The backup as the page makes it: on the store writer, after the
        // settings and the keychain entry handed on before it.
        std::optional<bool> backedUp;
        BackupKxSettings::backupInSlotLater(0, this, [&backedUp](bool ok) { backedUp = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(backedUp.has_value(), 10000);
        QVERIFY(*backedUp);
        // Shows that the token really was stored, and exactly once. Otherwise the search through
        // the slot could pass simply because nothing had been saved.
        QCOMPARE(m_credentials.entries.values().count(secret), 1);
        QVERIFY(StoreWrites::fileExists(config() + QStringLiteral("/CommonSetting.plist")));
        const QMap<QString, QByteArray> slot = tree(root() + QStringLiteral("/00"));
        QVERIFY(slot.contains(QStringLiteral("CommonSetting.plist")));
        for (auto it = slot.cbegin(); it != slot.cend(); ++it)
            QVERIFY2(!it.value().contains(secret.toUtf8()), qPrintable(it.key()));
    }

    // ---- rollback ---------------------------------------------------------

    void rollbackReplacesTheItems()
    {
        QVERIFY(BackupKxSettings().backupInSlot(1));
        const QString c = config() + QLatin1Char('/');
        // Leaves an item that exists in the configuration but not in the slot. It must be gone
        // afterwards: a rollback replaces the set of items and does not merge the two.
        QVERIFY(QFile::remove(root() + QStringLiteral("/01/KxDspProfiles.plist")));
        // A changed item, two items newer than the backup (one known by its name, one by its
        // folder) and a file that is no item and has to survive.
        writeFile(c + QStringLiteral("CommonSetting.plist"), "newer");
        writeFile(c + QStringLiteral("back_ground_9.png"), "newer background");
        writeFile(c + QStringLiteral("icon/later.png"), "later");
        writeFile(c + QStringLiteral("notes.txt"), "not an item");

        RollbackKxSettings rollback;
        // An invalid slot is not taken over, so there is still nothing to roll back.
        rollback.setRollbackSlot(5);
        QCOMPARE(rollback.needToRollback(), -1);
        rollback.setRollbackSlot(1);
        QCOMPARE(rollback.needToRollback(), 1);
        // The lock is already held from the choice of the slot on, before any file is touched. A
        // wait in the same process sees it as held too and gives up after 50 ms.
        QCOMPARE(RollbackKxSettings::waitForPendingRollback(50), RollbackKxSettings::WaitResult::TimedOut);
        // First half of the rollback: it takes the current items out of the configuration folder,
        // which the next check confirms. rollbackFromSlot() then fills the gap, so the two are
        // called in this order.
        QVERIFY(rollback.cleanCurrentProfiles());
        QVERIFY(StoreWrites::fileAbsent(c + QStringLiteral("CommonSetting.plist")));
        QVERIFY(rollback.rollbackFromSlot(1));

        const QMap<QString, QByteArray> after = tree(config());
        QCOMPARE(after.value(QStringLiteral("CommonSetting.plist")), QByteArray("item CommonSetting.plist"));
        QVERIFY(!after.contains(QStringLiteral("KxDspProfiles.plist")));
        QVERIFY(!after.contains(QStringLiteral("back_ground_9.png")));
        QVERIFY(!after.contains(QStringLiteral("icon/later.png")));
        QCOMPARE(after.value(QStringLiteral("icon/a.png")), QByteArray("icon a"));
        QCOMPARE(after.value(QStringLiteral("notes.txt")), QByteArray("not an item"));
        QCOMPARE(after.value(QStringLiteral("other.plist")), QByteArray("not an item other.plist"));
        QVERIFY(after.contains(QStringLiteral("unrelated/back_ground_3.png")));
        // Only the slots and the history are left in the backup root, and the lock is free.
        QCOMPARE(StoreWrites::entries(root()),
                 QStringList({QStringLiteral("01"), QStringLiteral("kxBackupHistory.json")}));
        // `rollback` is still in scope, so it is the end of rollbackFromSlot() that gives the lock
        // back and not the destructor.
        QCOMPARE(RollbackKxSettings::waitForPendingRollback(50), RollbackKxSettings::WaitResult::Free);
    }

    // A store write handed on before the rollback (a store's last save at
    // the quit, here a package repository) lands before the current items
    // are moved aside: it goes with them, and the slot's items are restored
    // whole. Here the write is held until the items are moved aside (at most
    // 2 s, the bound a correct rollback waits out).
    void rollbackAfterALateStoreWrite()
    {
        QVERIFY(BackupKxSettings().backupInSlot(1));
        QVERIFY(writesDone());
        const QString folder = config() + QStringLiteral("/dlls");
        // Occupies the writer thread so that the write queued next has to wait behind it. If the
        // rollback moved the items without waiting for the writer, the folder would vanish, this
        // loop would end and the write would land in the middle of the restore. `folder` is
        // captured by value because the task runs on another thread.
        OrvStoreWriter::run([folder] {
            QElapsedTimer held;
            held.start();
            while (QFileInfo::exists(folder) && held.elapsed() < 2000)
                QThread::msleep(5);
            return true;
        });
        std::optional<bool> written;
        OrvStoreWriter::writeFile(folder + QStringLiteral("/package.repo"), "written at the quit",
                                  [&written](bool ok) { written = ok; });

        RollbackKxSettings rollback;
        rollback.setRollbackSlot(1);
        QVERIFY(rollback.cleanCurrentProfiles());
        QVERIFY(rollback.rollbackFromSlot(1));
        QVERIFY(writesDone());
        // The late write must have succeeded, not been dropped. The content checked next is still
        // the slot's "repo" and not "written at the quit", so the write went away with the old
        // items.
        QCOMPARE(written, std::optional<bool>(true));
        QCOMPARE(tree(config()).value(QStringLiteral("dlls/package.repo")), QByteArray("repo"));
        QCOMPARE(StoreWrites::entries(root()),
                 QStringList({QStringLiteral("01"), QStringLiteral("kxBackupHistory.json")}));
    }

    void failedRollbackRestoresTheConfiguration_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("unreadable slot file") << "unreadable";
        QTest::newRow("folder in the way") << "in the way";
        QTest::newRow("missing slot") << "missing";
    }
    void failedRollbackRestoresTheConfiguration()
    {
        QFETCH(QString, fault);
        QVERIFY(BackupKxSettings().backupInSlot(1));
        const QString slot = root() + QStringLiteral("/01");
        // Differs from the slot's "item CommonSetting.plist", so the comparison can tell the
        // configuration put back from one half restored out of the slot.
        writeFile(config() + QStringLiteral("/CommonSetting.plist"), "current");
        if (fault == QLatin1String("unreadable")) {
            // The link can be opened, but reading it fails, so the fault appears while the slot's
            // files are being copied back.
            QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), slot + QStringLiteral("/icon/zz.png")));
        } else if (fault == QLatin1String("in the way")) {
            // A folder with content now has the name of an item that is a file in the slot, so
            // that item cannot be put in its place.
            QVERIFY(QFile::remove(config() + QStringLiteral("/WidgetStoreConfiguration")));
            QVERIFY(QDir().mkpath(config() + QStringLiteral("/WidgetStoreConfiguration/keep")));
        } else {
            QVERIFY(QDir(slot).removeRecursively());
        }
        // Taken after the fault is set up, so the snapshots include it and the rollback has to
        // leave it as it is too.
        const QMap<QString, QByteArray> configBefore = tree(config());
        const QMap<QString, QByteArray> slotBefore = tree(slot);

        RollbackKxSettings rollback;
        rollback.setRollbackSlot(1);
        // With the slot missing, this step is left out: rollbackFromSlot() has to refuse on its
        // own, with the current items still in place.
        if (fault != QLatin1String("missing"))
            QVERIFY(rollback.cleanCurrentProfiles());
        QVERIFY(!rollback.rollbackFromSlot(1));
        QCOMPARE(tree(config()), configBefore);
        QCOMPARE(tree(slot), slotBefore);
        // Dot names are listed only with the Hidden filter; without it this check would pass even
        // if working folders were left behind.
        QCOMPARE(StoreWrites::entries(root(), {QStringLiteral(".rollback*")}, QDir::AllEntries | QDir::Hidden),
                 QStringList());
        // A failed rollback has to release the lock as well, or the next wait would run to its
        // bound.
        QCOMPARE(RollbackKxSettings::waitForPendingRollback(50), RollbackKxSettings::WaitResult::Free);
    }

    // The wait: at once on a free or stale lock, after the holder ends, and at
    // the bound while a live process holds it.
    void waitForPendingRollback()
    {
        // Even the folder above the backup root is gone, so the wait has to treat a missing
        // location as a free lock. The 20 s are only an upper bound and are not waited out.
        QVERIFY(StoreWrites::removeFolder(OrvPaths::path(OrvPaths::Data)));
        QCOMPARE(RollbackKxSettings::waitForPendingRollback(20000), RollbackKxSettings::WaitResult::Free);

        QProcess shortHolder;
        // The child starts its 300 ms after reporting, so the wait below normally finds the lock
        // held and sees it released, which gives Released and not Free.
        QCOMPARE(lockHolder(shortHolder, 300), QStringLiteral("locked"));
        QCOMPARE(RollbackKxSettings::waitForPendingRollback(20000), RollbackKxSettings::WaitResult::Released);
        QVERIFY(shortHolder.waitForFinished(10000));
        QCOMPARE(shortHolder.exitCode(), 0);

        QProcess longHolder;
        QCOMPARE(lockHolder(longHolder, 60000), QStringLiteral("locked"));
        QCOMPARE(RollbackKxSettings::waitForPendingRollback(200), RollbackKxSettings::WaitResult::TimedOut);
        // A killed process cannot clean up after itself, so its lock file stays behind. The
        // process must have ended before the next wait, or it would still count as a live holder.
        longHolder.kill();
        QVERIFY(longHolder.waitForFinished(10000));
        // Makes sure that the next result comes from a leftover lock file: without the file the
        // wait would report Free and not Stale.
        QVERIFY(QFileInfo::exists(RollbackKxSettings::lockFilePath()));
        QCOMPARE(RollbackKxSettings::waitForPendingRollback(20000), RollbackKxSettings::WaitResult::Stale);
        QCOMPARE(RollbackKxSettings::toString(RollbackKxSettings::WaitResult::Stale), QStringLiteral("Stale"));
    }

    // ---- pages ------------------------------------------------------------

    void freshPage()
    {
        // The page is used without a host or a confirmation here, so showing the history must not
        // depend on either.
        WidgetSettingProfiles page;
        page.refreshBackupHistory();
        WidgetKxSettings* panel = page.panel();
        for (int slot = 0; slot < 5; ++slot)
            QCOMPARE(panel->row(slot)->dateText(), QStringLiteral("No Date"));
        QCOMPARE(label(panel, "lblInfo")->text(), QStringLiteral("Not backed up to the local side yet"));
        // No row is selected yet, so there is no slot that either button could act on.
        QVERIFY(!button(panel, "btnBackup")->isEnabled());
        QVERIFY(!button(panel, "btnRestore")->isEnabled());
        QVERIFY(writesDone());
        QVERIFY(StoreWrites::fileExists(root() + QStringLiteral("/kxBackupHistory.json")));
    }

    void backupAndRestoreFromThePage()
    {
        // Declared before the page, so it is destroyed after it and the page's pointer to it stays
        // valid throughout.
        RecordingHost host;
        WidgetSettingProfiles page;
        page.visit(&host);
        page.setConfirmation(&host);
        page.refreshBackupHistory();
        WidgetKxSettings* panel = page.panel();

        QTest::mouseClick(panel->row(1), Qt::LeftButton);
        QCOMPARE(panel->selectedSlot(), 1);
        QVERIFY(button(panel, "btnBackup")->isEnabled());
        // A slot without a date has nothing to restore, so selecting it enables the backup button
        // only.
        QVERIFY(!button(panel, "btnRestore")->isEnabled());
        QVERIFY(label(panel->row(1), "lblDate")->styleSheet().contains(QStringLiteral("#ff9900")));

        // Cancelled: nothing happens.
        host.accept = false;
        QTest::mouseClick(button(panel, "btnBackup"), Qt::LeftButton);
        QCOMPARE(host.questions.size(), 1);
        // Waits before looking, so that a backup started in spite of the refusal would have
        // reached the disk by the time of the check.
        QVERIFY(writesDone());
        QVERIFY(StoreWrites::fileAbsent(root() + QStringLiteral("/01")));
        QCOMPARE(panel->row(1)->dateText(), QStringLiteral("No Date"));
        QCOMPARE(host.backupEvents, 0);

        host.accept = true;
        QTest::mouseClick(button(panel, "btnBackup"), Qt::LeftButton);
        QCOMPARE(
            host.questions.last(),
            QStringList({QStringLiteral("Backup Configuration file"), QStringLiteral(":/images/img_warning_infor.svg"),
                         QStringLiteral("The backup content includes personal information such as account "
                                        "information,\nPlease pay attention if you want to share the "
                                        "configuration file with others"),
                         QString()}));
        // The page shows the backup once the store writer has made it.
        QTRY_COMPARE_WITH_TIMEOUT(host.backupEvents, 1, 10000);
        // A separate object reads the date from the stored history, so the row is compared with
        // what is on disk and not with the page's own state.
        const QString date = BackupKxSettings().queryBackupDate(1);
        QVERIFY(kDateForm.match(date).hasMatch());
        QCOMPARE(panel->row(1)->dateText(), date);
        QCOMPARE(label(panel, "lblInfo")->text(), QStringLiteral("Last backup time: ") + date);
        QVERIFY(button(panel, "btnBackup")->isEnabled());
        QVERIFY(button(panel, "btnRestore")->isEnabled());
        QCOMPARE(host.backupEvents, 1);

        host.accept = false;
        QTest::mouseClick(button(panel, "btnRestore"), Qt::LeftButton);
        QVERIFY(host.restores.isEmpty());
        host.accept = true;
        QTest::mouseClick(button(panel, "btnRestore"), Qt::LeftButton);
        // The page only passes the slot number on to its host; no rollback runs in this case. The
        // list also shows that the declined click before it added nothing.
        QCOMPARE(host.restores, QList<int>({1}));
        QCOMPARE(host.questions.last().at(1), QStringLiteral(":/images/img_warning_resume.svg"));
        QCOMPARE(host.questions.last().at(3),
                 QStringLiteral("Restoring to the backup will overwrite the current configuration file and close "
                                "the program by itself\nAre you sure to restore the backup?"));

        // A fresh page shows the stored history; a row without a date still
        // offers backup only.
        WidgetSettingProfiles again;
        again.refreshBackupHistory();
        QCOMPARE(again.panel()->row(1)->dateText(), date);
        QTest::mouseClick(again.panel()->row(3), Qt::LeftButton);
        QVERIFY(!button(again.panel(), "btnRestore")->isEnabled());
    }

    void failedBackupIsShown()
    {
        QVERIFY(StoreWrites::removeFolder(root()));
        // With a plain file at this path, no slot folder can be created below it, so the backup
        // has to fail.
        writeFile(root(), "a file where the backup root belongs");
        RecordingHost host;
        WidgetSettingProfiles page;
        page.visit(&host);
        page.setConfirmation(&host);
        page.refreshBackupHistory();
        QTest::mouseClick(page.panel()->row(0), Qt::LeftButton);
        QTest::mouseClick(button(page.panel(), "btnBackup"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(host.messages.size(), 1, 10000);
        QCOMPARE(host.messages.first().at(2), QStringLiteral("Backup failed"));
        QCOMPARE(host.backupEvents, 0);
        QCOMPARE(page.panel()->row(0)->dateText(), QStringLiteral("No Date"));
        // The button is usable again after the failure, so the user can try once more with the
        // same row still selected.
        QVERIFY(button(page.panel(), "btnBackup")->isEnabled());
        QVERIFY(!button(page.panel(), "btnRestore")->isEnabled());
        QCOMPARE(readFile(root()), QByteArray("a file where the backup root belongs"));
    }

    void rowsHighlightAndRecentSlot()
    {
        QDir().mkpath(root());
        // Without "recent slot" the recent one reads as 0, so the info line shows the first date.
        // An entry without a date and one with the number 7 both count as having none, and the
        // sixth entry lies beyond the panel's five rows.
        writeFile(root() + QStringLiteral("/kxBackupHistory.json"),
                  R"({"backup slots":[{"date":"2024/03/07 09:05:01pm"},{"date":""},{},{"date":7},{"date":""},)"
                  R"({"date":"ignored"}]})");
        WidgetSettingProfiles page;
        page.refreshBackupHistory();
        WidgetKxSettings* panel = page.panel();
        QCOMPARE(label(panel, "lblInfo")->text(), QStringLiteral("Last backup time: 2024/03/07 09:05:01pm"));
        QCOMPARE(panel->row(2)->dateText(), QStringLiteral("No Date"));
        QCOMPARE(panel->row(3)->dateText(), QStringLiteral("No Date"));

        CellBackupInfo* row = panel->row(2);
        QLabel* date = label(row, "lblDate");
        // The events are sent straight to the row, so the result does not depend on where the real
        // mouse pointer is, and the style can be checked as soon as sendEvent returns.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(row, &enter);
        QVERIFY(date->styleSheet().contains(QStringLiteral("#ff9900")));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(row, &leave);
        QVERIFY(date->styleSheet().contains(QStringLiteral("#a1a1a1")));
        // Once selected, the row keeps the highlight colour even when the pointer leaves it; the
        // same leave event turned it grey before.
        row->setCellSelected();
        QCoreApplication::sendEvent(row, &leave);
        QVERIFY(date->styleSheet().contains(QStringLiteral("#ff9900")));
    }
};

int main(int argc, char** argv)
{
    // Checked before anything else: the child makes its own QCoreApplication, needs no display,
    // and must not run the cases. Qt Test would also not know this option.
    if (argc >= 3 && qstrcmp(argv[1], "--hold-rollback-lock") == 0)
        return holdRollbackLock(argc, argv);
    QApplication app(argc, argv);
    TestBackup test;
    // The exit code is the number of failed cases, so 0 means that all of them passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_profiles_backup.moc"
