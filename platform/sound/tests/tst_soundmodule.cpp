// The sound module's opening, without Qt Multimedia linked into the test.
// Registered twice (one case per process, since a module is opened once per
// run): with the module missing, no player is made, the log says so once and
// Qt Multimedia is never loaded; with the module of build/Frameworks, its
// players are SoundPlayers of the one meta-object the program sees, decode a
// clip, and their finished() reaches a connection made here.

#include "OrvModuleFile.h"
#include "OrvSoundModule.h"
#include "SoundTestWav.h"
#include "LoggedLines.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <memory>

namespace {

// The warnings and critical lines of the whole run.
LoggedLines& logged()
{
    static LoggedLines lines{QtWarningMsg, QtCriticalMsg};
    return lines;
}

bool mapped(const QByteArray& library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

bool waitForLine(const QString& part, int ms)
{
    return QTest::qWaitFor(
        [&] { return logged().count(part) > 0; },
        ms);
}

} // namespace

class TestSoundModule : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void missingModuleTurnsSoundOff();
    void moduleMakesPlayersThatSignalHere();
};

void TestSoundModule::initTestCase()
{
    QVERIFY2(!mapped("libQt6Multimedia"), "the test itself must not link Qt Multimedia");
    logged().clear();
}

void TestSoundModule::cleanupTestCase()
{
    logged().clear();
}

void TestSoundModule::missingModuleTurnsSoundOff()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    OrvModuleFile::setFolder(folder.path());
    QCOMPARE(OrvSoundModule::path(), QDir(folder.path()).filePath(QStringLiteral("liborvsoundplayers.so")));

    logged().clear();
    QVERIFY(!OrvSoundModule::makePlayer());
    QVERIFY(!OrvSoundModule::makePlayer());
    QVERIFY(!OrvSoundModule::isLoaded());
    QVERIFY2(OrvSoundModule::unavailableReason().contains(OrvSoundModule::path()),
             qPrintable(OrvSoundModule::unavailableReason()));
    const QStringList lines = logged().lines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(QStringLiteral("[Sound] no sound player:")), qPrintable(lines.first()));
    QVERIFY(lines.first().endsWith(QStringLiteral("- sound playback is off")));
    QVERIFY(!mapped("libQt6Multimedia"));
}

void TestSoundModule::moduleMakesPlayersThatSignalHere()
{
    OrvModuleFile::setFolder(QStringLiteral(ORV_MODULE_DIR));
    QVERIFY(!mapped("libQt6Multimedia"));
    logged().clear();
    std::unique_ptr<SoundPlayer> player(OrvSoundModule::makePlayer());
    QVERIFY2(player, qPrintable(OrvSoundModule::unavailableReason()));
    QVERIFY(OrvSoundModule::isLoaded());
    QVERIFY(logged().count(QStringLiteral("[Sound]")) == 0);
    QVERIFY(mapped("/liborvsoundplayers.so"));
    QVERIFY(mapped("libQt6Multimedia"));
    // Each call makes a player of its own.
    std::unique_ptr<SoundPlayer> second(OrvSoundModule::makePlayer());
    QVERIFY(second && second.get() != player.get());

    // The module's class derives from the program's SoundPlayer, not a copy.
    QCOMPARE(player->metaObject()->className(), "MacSoundPlayer");
    QCOMPARE(player->metaObject()->superClass(), &SoundPlayer::staticMetaObject);
    QCOMPARE(qobject_cast<SoundPlayer*>(static_cast<QObject*>(player.get())), player.get());

    int ends = 0;
    connect(player.get(), &SoundPlayer::finished, this, [&ends] { ++ends; });
    QSignalSpy spy(player.get(), &SoundPlayer::finished);
    QVERIFY(spy.isValid());

    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("tone.wav"));
    QVERIFY(SoundTest::writeToneWav(wav, 2400, 0.5f)); // 50 ms
    QMap<QString, QString> devices;
    player->getDeviceList(devices);
    player->setFile(wav);
    player->play();
    if (!devices.isEmpty()) {
        // An audio output: the clip plays to its end.
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, 20000);
        QCOMPARE(ends, 1);
        return;
    }
    // No audio output here (Qt's outputs need a sound server): the clip is
    // decoded in the module, then the output says there is nothing to play
    // on. The end of a sound is then raised through the module's class.
    QVERIFY2(waitForLine(QStringLiteral("no audio output device"), 20000), qPrintable(logged().lines().join(QLatin1Char('\n'))));
    QCOMPARE(spy.size(), 0);
    QVERIFY(QMetaObject::invokeMethod(player.get(), "finished", Qt::DirectConnection));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(ends, 1);
    // A queued connection crosses too.
    int queued = 0;
    connect(player.get(), &SoundPlayer::finished, this, [&queued] { ++queued; }, Qt::QueuedConnection);
    QVERIFY(QMetaObject::invokeMethod(player.get(), "finished", Qt::DirectConnection));
    QTRY_COMPARE(queued, 1);
    QCOMPARE(ends, 2);
}

QTEST_GUILESS_MAIN(TestSoundModule)
#include "tst_soundmodule.moc"
