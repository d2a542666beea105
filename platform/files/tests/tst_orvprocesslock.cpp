// The process lock at a name that is no lock file of this user's: in a
// folder of the user's own it is replaced and the lock taken; in a folder
// others can write into (as the shared temporary folder) it is left alone
// and the lock cannot be used, which is told apart from a lock another
// process holds. The holder is named from the kernel's lock table.

#include "OrvProcessLock.h"

#include "LockHolder.h"
#include "OtherUser.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class Entry
{
    OtherAccountsFile,
    Link,
    Folder,
    OwnStaleFile,
};

} // namespace

Q_DECLARE_METATYPE(Entry)
Q_DECLARE_METATYPE(OrvProcessLock::Failure)

class TestOrvProcessLock : public QObject
{
    Q_OBJECT

private slots:
    void entryAtTheName_data();
    void entryAtTheName();
    void heldByAnotherProcess();
};

void TestOrvProcessLock::entryAtTheName_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("replaced");
    QTest::newRow("own folder, another account's file") << 0700 << Entry::OtherAccountsFile << true
                                                        << QStringLiteral("a file of uid 65534");
    QTest::newRow("own folder, a link") << 0700 << Entry::Link << true << QStringLiteral("a link");
    QTest::newRow("own folder, a folder") << 0700 << Entry::Folder << false << QString();
    QTest::newRow("own folder, a stale lock file of this user's") << 0700 << Entry::OwnStaleFile << true << QString();
    QTest::newRow("shared folder, another account's file") << 01777 << Entry::OtherAccountsFile << false << QString();
    QTest::newRow("shared folder, a link") << 01777 << Entry::Link << false << QString();
}

void TestOrvProcessLock::entryAtTheName()
{
    QFETCH(int, folderMode);
    QFETCH(Entry, entry);
    QFETCH(bool, taken);
    QFETCH(QString, replaced);
    if (entry == Entry::OtherAccountsFile && !OrvTest::canSwitchUsers())
        QSKIP("another account's file needs root");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.filePath(QStringLiteral("folder"));
    QVERIFY(QDir().mkpath(folder));
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
    const QString path = folder + QStringLiteral("/x.lock");
    const QByteArray name = QFile::encodeName(path);
    // What a link points at, which must stay as it is.
    const QString target = root.filePath(QStringLiteral("target"));
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("kept\n") == 5);
    }
    switch (entry) {
    case Entry::OtherAccountsFile: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("4242\nother\n") > 0);
        file.close();
        QCOMPARE(::chown(name.constData(), OrvTest::kOtherUid, OrvTest::kOtherUid), 0);
        break;
    }
    case Entry::Link: QCOMPARE(::symlink(QFile::encodeName(target).constData(), name.constData()), 0); break;
    case Entry::Folder: QVERIFY(QDir().mkpath(path)); break;
    case Entry::OwnStaleFile: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("999999999\nx\n") > 0);
        break;
    }
    }
    struct stat before;
    QCOMPARE(::lstat(name.constData(), &before), 0);

    OrvProcessLock lock(path);
    QCOMPARE(lock.tryLock(0), taken);
    QCOMPARE(lock.replaced(), replaced);
    struct stat after;
    QCOMPARE(::lstat(name.constData(), &after), 0);
    if (taken) {
        QCOMPARE(lock.failure(), OrvProcessLock::Failure::None);
        QVERIFY(S_ISREG(after.st_mode));
        QCOMPARE(after.st_uid, ::geteuid());
        // A new file where one was replaced; a stale one of the user's is used as it is.
        if (!replaced.isEmpty())
            QCOMPARE(after.st_mode & 0777, mode_t(0600));
        else
            QCOMPARE(after.st_ino, before.st_ino);
    } else {
        QCOMPARE(lock.failure(), OrvProcessLock::Failure::Unusable);
        QVERIFY(!lock.error().isEmpty());
        // Left as it was.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_uid, before.st_uid);
    }
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("kept\n"));
}

// A lock another process holds is held, not unusable, and its holder is
// named: here a child of this test, the same program.
void TestOrvProcessLock::heldByAnotherProcess()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString path = root.filePath(QStringLiteral("x.lock"));
    OrvTest::LockHolder child(path, OrvTest::LockHolder::Who::Child);
    QVERIFY(child.held());
    const qint64 childPid = child.pid();

    OrvProcessLock lock(path);
    QVERIFY(!lock.tryLock(0));
    QCOMPARE(lock.failure(), OrvProcessLock::Failure::Held);
    const OrvProcessLock::Holder holder = lock.holder();
    QCOMPARE(holder.pid, childPid);
    QCOMPARE(holder.program, QCoreApplication::applicationFilePath());
    QVERIFY(holder.thisProgram);

    // Gone with its process: free.
    child.release();
    QVERIFY(lock.tryLock(0));
    QCOMPARE(lock.holder().pid, qint64(::getpid()));
}

QTEST_GUILESS_MAIN(TestOrvProcessLock)

#include "tst_orvprocesslock.moc"
