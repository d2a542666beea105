// The download dialog: a file already in the download folder (or its ".dmg"
// twin) opens it completed without a request; a download completes to
// "Open File" (the folder goes to the URL handler) or, for a companion
// installer, to "Install" (the installer stand-in is asked and the result is
// 1); a failure shows the internet-error dialog and the retry button, whose
// download from the second URL hides it again; Cancel while downloading
// closes with 0 and leaves no partial file; Cancel or Escape before the
// transfer has started fetches nothing afterwards.

#include "ui/dialogs/DialogInternetError.h"
#include "ui/testsupport/DialogTestSupport.h"
#include "ui/updates/DialogDownloadManager.h"

#include "cloud/download/DownloadManager.h"

#include "CloudServiceUrlManager.h"
#include "LoopbackHttpServer.h"
#include "OrvClock.h"
#include "OrvInstallerLaunch.h"
#include "OrvPaths.h"
#include "TestHome.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>
#include <QtGui/QDesktopServices>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <memory>

using DialogTest::part;

namespace {

using Type = DialogDownloadManager::DOWNLOAD_TYPE;

// Folders the dialog handed to the desktop.
class FolderOpener : public QObject
{
    Q_OBJECT
public:
    // While an instance exists, file addresses opened through QDesktopServices arrive in openUrl
    // instead of at the desktop. The handler is found by its name as text, so renaming openUrl or
    // making it a plain method would break this without a compile error.
    FolderOpener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl"); }
    ~FolderOpener() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;
public slots:
    void openUrl(const QUrl& url) { opened << url; }
};

// A failed QVERIFY leaves only this function; the calling case is marked as failed but runs on.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // The marker differs from an empty file, so a missing file cannot pass for one that was
    // written without content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString text(QWidget& dialog, const char* label)
{
    return part<QLabel>(dialog, label)->text();
}

} // namespace

// Each case creates its own dialog on addresses of the shared loopback server and then looks at
// three things: the widgets, the files in the download folder and the requests that reached the
// server or the installer launcher.
class TestDownloadDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void foundOnDiskOpensCompleted_data();
    void foundOnDiskOpensCompleted();
    void downloadThenOpenFolder();
    void companionDownloadThenInstall();
    void failureRetryAndCancel();
    void endedInTheWaitingSecondFetchesNothing_data();
    void endedInTheWaitingSecondFetchesNothing();
    void urlWithoutFileNameFails();

private:
    QString folder() const { return OrvPaths::path(OrvPaths::UserDownloads); }
    // Hidden files are listed too, so that a leftover under a hidden name would also be noticed.
    QStringList folderFiles() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir m_home;
    LoopbackHttpServer m_server;
    int m_errorDialogs = 0;
};

void TestDownloadDialog::initTestCase()
{
    QVERIFY(useTemporaryHome(m_home));
    QVERIFY(DialogTest::installEnglish());
    QVERIFY(m_server.listen());
    // Shortens the waiting second before a transfer starts to 10 ms.
    OrvClock::setScale(0.01);
    CloudServiceSettings hosts;
    // The launcher is expected to receive this publisher together with the installer's path, see
    // companionDownloadThenInstall.
    hosts.installerPublisher = QStringLiteral("Test Publisher");
    CloudServiceUrlManager::setSettings(hosts);
}

void TestDownloadDialog::init()
{
    // The folder is emptied before each case, because a file left by an earlier one could open a
    // dialog as already completed.
    QDir(folder()).removeRecursively();
    QVERIFY(!OrvPaths::ensure(OrvPaths::UserDownloads).isEmpty());
    m_server.clearRequests();
    OrvInstallerLaunch::clearRequests();
    m_errorDialogs = 0;
}

void TestDownloadDialog::foundOnDiskOpensCompleted_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("urlPath");
    QTest::addColumn<QString>("onDisk");
    QTest::addColumn<QString>("button");
    QTest::newRow("update, same name") << int(DialogDownloadManager::DOWNLOAD_SOFTWARE) << "/f/Setup.dmg" << "Setup.dmg"
                                       << "Open File";
    // A companion installer that is already on disk is offered as "Update"; after a fresh download
    // the same button reads "Install".
    QTest::newRow("companion, same name") << int(DialogDownloadManager::DOWNLOAD_ECOSYSTEM) << "/f/Optivo.pkg"
                                          << "Optivo.pkg" << "Update";
    // The address names a .zip, yet Aurelo.dmg on disk is enough to count as downloaded.
    QTest::newRow("companion, .dmg twin of a .zip") << int(DialogDownloadManager::DOWNLOAD_ECOSYSTEM) << "/f/Aurelo.zip"
                                                    << "Aurelo.dmg" << "Update";
    // The name is decoded before the folder is searched: "Fw%201.bin" in the address matches "Fw
    // 1.bin" on disk.
    QTest::newRow("firmware, decoded name") << int(DialogDownloadManager::DOWNLOAD_OTHER) << "/f/Fw%201.bin"
                                            << "Fw 1.bin" << "Open File";
}

void TestDownloadDialog::foundOnDiskOpensCompleted()
{
    QFETCH(int, type);
    QFETCH(QString, urlPath);
    QFETCH(QString, onDisk);
    QFETCH(QString, button);
    // The content does not matter here: the eight bytes were never compared with anything on the
    // server, and the name alone makes the dialog open completed.
    writeFile(folder() + QLatin1Char('/') + onDisk, "complete");
    // A partial file of an earlier attempt never counts as complete.
    writeFile(folder() + QStringLiteral("/Other.dmg.part"), "partial");

    DialogDownloadManager dialog(nullptr, Type(type), m_server.url(urlPath), m_server.url(QStringLiteral("/alt")));
    dialog.show();
    QCOMPARE(dialog.size(), QSize(526, 268));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Downloading"));
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(dialog.isFinished());
    QCOMPARE(part<QProgressBar>(dialog, "progressBarPercent")->value(), 100);
    QCOMPARE(text(dialog, "labelDownloadSpeed"), QStringLiteral("Download Complete"));
    QCOMPARE(part<QPushButton>(dialog, "btnCancel")->text(), button);
    QVERIFY(part<QPushButton>(dialog, "btnRefresh")->isHidden());
    QCOMPARE(text(dialog, "labelDownloadPath"), QStringLiteral("Location : ") + folder() + QLatin1Char('/'));
    QCOMPARE(text(dialog, "lblPluginInfoTitle"), QStringLiteral("Downloading"));
    // With the scaled clock the start delay is 10 ms, so a transfer wrongly begun by the
    // constructor would have reached the server after these 60 ms.
    QTest::qWait(OrvClock::scaled(DownloadManager::kStartDelayMs) + 50);
    QCOMPARE(m_server.requests().size(), 0);

    // The partial file of the same name does not make a download complete.
    DialogDownloadManager partial(nullptr, Type(type), m_server.url(QStringLiteral("/f/Other.dmg")), QUrl());
    // The folder holds Other.dmg.part but no Other.dmg, so the dialog has to start as a normal
    // download.
    QVERIFY(!partial.isFinished());
    QCOMPARE(part<QPushButton>(partial, "btnCancel")->text(), QStringLiteral("Cancel"));
    // Ended before the event loop runs again, so the waiting start does not turn into a request.
    partial.reject();
}

void TestDownloadDialog::downloadThenOpenFolder()
{
    LoopbackHttpServer::Route route;
    route.body = QByteArray(100000, 'u');
    m_server.setRoute(QStringLiteral("/f/Update.dmg"), route);
    // Must exist before the button is clicked, otherwise the folder would be opened on the real
    // desktop.
    FolderOpener opener;
    DialogDownloadManager dialog(nullptr, DialogDownloadManager::DOWNLOAD_SOFTWARE,
                                 m_server.url(QStringLiteral("/f/Update.dmg")), QUrl());
    dialog.show();
    QCOMPARE(text(dialog, "labelDownloadFileName"), QStringLiteral("Title : Update.dmg"));
    QCOMPARE(part<QPushButton>(dialog, "btnCancel")->text(), QStringLiteral("Cancel"));
    QVERIFY(QTest::qWaitFor([&] { return dialog.isFinished(); }, 5000));
    QCOMPARE(part<QPushButton>(dialog, "btnCancel")->text(), QStringLiteral("Open File"));
    QCOMPARE(text(dialog, "labelDownloadSpeed"), QStringLiteral("Download Complete"));
    QCOMPARE(part<QProgressBar>(dialog, "progressBarPercent")->value(), 100);
    // The complete body has to be under the final name, without the ".part" ending.
    QCOMPARE(readFile(folder() + QStringLiteral("/Update.dmg")), route.body);

    QTest::mouseClick(part<QPushButton>(dialog, "btnCancel"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    // Opening the folder ends with 0, just as Cancel does. Only a started installation gives 1, so
    // a caller can tell the two apart by the result.
    QCOMPARE(dialog.result(), 0);
    // The trailing slash is part of the comparison: QUrl treats the same path without it as a
    // different address.
    QCOMPARE(opener.opened, QList<QUrl>{QUrl::fromLocalFile(folder() + QLatin1Char('/'))});
    QVERIFY(OrvInstallerLaunch::requests().isEmpty());
    QVERIFY(QFile::exists(folder() + QStringLiteral("/Update.dmg")));  // the file itself is not opened or removed
}

void TestDownloadDialog::companionDownloadThenInstall()
{
    // The route uses the encoded path as it appears in the request, while the file on disk is
    // expected with a real space in its name.
    m_server.setRoute(QStringLiteral("/f/Optivo%20Setup.pkg"), 200, "installer");
    FolderOpener opener;
    DialogDownloadManager dialog(nullptr, DialogDownloadManager::DOWNLOAD_ECOSYSTEM,
                                 m_server.url(QStringLiteral("/f/Optivo%20Setup.pkg")), QUrl());
    dialog.show();
    QVERIFY(QTest::qWaitFor([&] { return dialog.isFinished(); }, 5000));
    QCOMPARE(part<QPushButton>(dialog, "btnCancel")->text(), QStringLiteral("Install"));
    QTest::mouseClick(part<QPushButton>(dialog, "btnCancel"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), 1);
    // A companion installer goes to the launcher only; the folder is not opened as well.
    QVERIFY(opener.opened.isEmpty());
    const QList<OrvInstallerLaunch::Request> asked = OrvInstallerLaunch::requests();
    QCOMPARE(asked.size(), 1);
    const QString installer = folder() + QStringLiteral("/Optivo Setup.pkg");
    QCOMPARE(asked.first().installerPath, installer);
    QCOMPARE(asked.first().expectedPublisher, QStringLiteral("Test Publisher"));
    QCOMPARE(asked.first().workingDirectory, folder());
    // The single quotes keep the path, which contains a space, together as one argument of
    // Start-Process.
    QCOMPARE(asked.first().arguments,
             (QStringList{QStringLiteral("-Command"),
                          QStringLiteral("Start-Process -FilePath '%1' -Verb runAs").arg(installer)}));
}

void TestDownloadDialog::failureRetryAndCancel()
{
    m_server.setRoute(QStringLiteral("/f/Main.zip"), 404, "gone");
    LoopbackHttpServer::Route slow;
    slow.body = QByteArray(200000, 's');
    // The server sends 50000 of 200000 bytes and then pauses, so the transfer is still running
    // when the case looks at the progress and clicks Cancel.
    slow.stallAfterBytes = 50000;
    slow.delayMs = 150;  // the network stack reports progress from 100 ms after the request on
    m_server.setRoute(QStringLiteral("/f/Mirror.zip"), slow);
    QString errorTitle;
    // Set up before the download begins, because the error dialog is modal and has to be closed
    // from within its own event loop.
    DialogTest::whenModal<DialogInternetError>(this, [&](DialogInternetError& error) {
        ++m_errorDialogs;
        errorTitle = part<QLabel>(error, "lblTitle")->text();
        error.close();
    });

    DialogDownloadManager dialog(nullptr, DialogDownloadManager::DOWNLOAD_OTHER,
                                 m_server.url(QStringLiteral("/f/Main.zip")), m_server.url(QStringLiteral("/f/Mirror.zip")));
    dialog.show();
    auto* retry = part<QPushButton>(dialog, "btnRefresh");
    QVERIFY(QTest::qWaitFor([&] { return m_errorDialogs > 0; }, 5000));
    QCOMPARE(errorTitle, QStringLiteral("No response from network or server"));
    QVERIFY(retry->isVisible());
    QVERIFY(!dialog.isFinished());
    // The failed attempt must not leave a partial file behind.
    QCOMPARE(folderFiles(), QStringList());

    QTest::mouseClick(retry, Qt::LeftButton);
    // The retry button disappears only once the second download is under way, so this wait also
    // covers the start delay.
    QVERIFY(QTest::qWaitFor([&] { return !retry->isVisible(); }, 5000));
    QCOMPARE(m_server.hitCount(QStringLiteral("/f/Mirror.zip")), 1);
    // 200000 bytes are shown as 200.0 Kb, so the text counts 1000 bytes to a Kb.
    QVERIFY(text(dialog, "labelDownloadSpeed").endsWith(QLatin1String(" / 200.0 Kb")));
    QVERIFY(part<QProgressBar>(dialog, "progressBarPercent")->value() > 0);
    // Waits until the partial file exists; otherwise the empty folder after Cancel would prove
    // nothing.
    QVERIFY(QTest::qWaitFor([&] { return folderFiles() == QStringList{QStringLiteral("Mirror.zip.part")}; }, 5000));

    QTest::mouseClick(part<QPushButton>(dialog, "btnCancel"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), 0);
    QCOMPARE(folderFiles(), QStringList());
    // Cancelling is not reported as an error: the count still stands at the one failure of the
    // first address.
    QCOMPARE(m_errorDialogs, 1);
}

void TestDownloadDialog::endedInTheWaitingSecondFetchesNothing_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel, the dialog kept") << false;
    QTest::newRow("Escape, the dialog gone") << true;
}

void TestDownloadDialog::endedInTheWaitingSecondFetchesNothing()
{
    QFETCH(bool, escape);
    // A waiting second of 100 ms, so that the key surely falls into it.
    OrvClock::setScale(0.1);
    // The guard sets the scale back even when a failed check leaves the function early, so the
    // following cases keep their short delays.
    const auto restore = qScopeGuard([] { OrvClock::setScale(0.01); });
    const QString path = QStringLiteral("/f/Waiting.dmg");
    m_server.setRoute(path, 200, "never wanted");
    // Held by pointer so that the Escape row can destroy the dialog while its start is still
    // waiting.
    auto dialog = std::make_unique<DialogDownloadManager>(nullptr, DialogDownloadManager::DOWNLOAD_SOFTWARE,
                                                          m_server.url(path), QUrl());
    dialog->show();
    if (escape) {
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QCOMPARE(dialog->result(), 0);
        dialog.reset();
        // The start falls due before the event loop runs again: the stop,
        // not the deferred deletion of the manager, keeps it from running.
        QThread::msleep(OrvClock::scaled(DownloadManager::kStartDelayMs) + 50);
    } else {
        QTest::mouseClick(part<QPushButton>(*dialog, "btnCancel"), Qt::LeftButton);
        QCOMPARE(dialog->result(), 0);
    }
    // 300 ms with the event loop running, three times the delay, so a start that was not stopped
    // would show up as a request.
    QTest::qWait(OrvClock::scaled(DownloadManager::kStartDelayMs) * 3);
    QCOMPARE(m_server.hitCount(path), 0);
    QCOMPARE(folderFiles(), QStringList());
    // The pointer is empty in the Escape row, so only the kept dialog can be asked.
    if (dialog)
        QVERIFY(!dialog->isFinished());
}

// An address that ends in a slash names no file. The dialog must report this like a failed
// download, with the error dialog and the retry button, but without sending a request.
void TestDownloadDialog::urlWithoutFileNameFails()
{
    DialogTest::whenModal<DialogInternetError>(this, [&](DialogInternetError& error) {
        ++m_errorDialogs;
        error.close();
    });
    DialogDownloadManager dialog(nullptr, DialogDownloadManager::DOWNLOAD_ECOSYSTEM,
                                 m_server.url(QStringLiteral("/f/")), QUrl());
    dialog.show();
    // The empty name must not be taken for a file that is already in the folder.
    QVERIFY(!dialog.isFinished());
    QVERIFY(QTest::qWaitFor([&] { return m_errorDialogs > 0; }, 5000));
    QVERIFY(part<QPushButton>(dialog, "btnRefresh")->isVisible());
    QCOMPARE(part<QPushButton>(dialog, "btnCancel")->text(), QStringLiteral("Cancel"));
    QCOMPARE(m_server.requests().size(), 0);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(dialog.result(), 0);
    QVERIFY(OrvInstallerLaunch::requests().isEmpty());
}

QTEST_MAIN(TestDownloadDialog)
#include "tst_download_dialog.moc"
