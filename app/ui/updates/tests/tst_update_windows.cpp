// The update windows driven offscreen, in a temporary home, the download
// dialogs they open answered as the active modal window:
// - the update list: which releases get a row against the installed versions,
//   the row's index into the given list, the notes of the current row, the
//   download dialog of the row's kind on its two addresses, an index outside
//   the list, other events passed on, dragging by the title strip only, and
//   disabling;
// - the new-version notice: the optional and forced forms and what each
//   button raises;
// - the companion installer against a loopback software-update service: the
//   request of each kind, the download dialog on the release's addresses, 91
//   only after an accepted download dialog, kind 0 and unknown kinds, Cancel,
//   replies without releases and failed requests.

#include "ui/dialogs/DialogInternetError.h"
#include "ui/testsupport/DialogTestSupport.h"
#include "ui/updates/DialogDeviceUpgrade.h"
#include "ui/updates/DialogDownloadManager.h"
#include "ui/updates/DialogEcoSystemInstaller.h"
#include "ui/updates/DialogNewVersionNotification.h"
#include "ui/updates/WidgetDeviceUpgradeCell.h"

#include "cloud/updates/SoftwareInfoApi.h"
#include "records/AppEventIds.h"

#include "CloudServiceUrlManager.h"
#include "LoopbackHttpServer.h"
#include "OrvClock.h"
#include "OrvInstallerLaunch.h"
#include "OrvPaths.h"
#include "TestHome.h"

#include <QtCore/QDir>
#include <QtCore/QJsonObject>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

using DialogTest::part;

namespace {

const QString kApiPath = QStringLiteral("/software/software_api.php");

// "kind:version" texts into entries; the notes name the version, the two
// addresses are "/dl/<version>.dmg" and "/ftp/<version>.dmg" on `base`.
QList<SoftwareInfo> entries(const QStringList& kindVersions, const QUrl& base = QUrl())
{
    QList<SoftwareInfo> list;
    for (const QString& kindVersion : kindVersions) {
        SoftwareInfo info;
        info.type = kindVersion.section(QLatin1Char(':'), 0, 0).toInt();
        info.version = kindVersion.section(QLatin1Char(':'), 1);
        info.name = QStringLiteral("Orvane Corvalen");
        info.description = QStringLiteral("notes of ") + info.version;
        // With the default empty base the addresses stay relative, which is enough for cases that
        // start no download.
        info.downloadGlobal = base.resolved(QUrl(QStringLiteral("/dl/%1.dmg").arg(info.version))).toString();
        info.downloadFtp = base.resolved(QUrl(QStringLiteral("/ftp/%1.dmg").arg(info.version))).toString();
        list << info;
    }
    return list;
}

// Returns the cells in row order. An item without a cell of the expected class gives a null
// pointer, which rowVersions turns into a visible "<no cell>" instead of using it.
QList<WidgetDeviceUpgradeCell*> rows(DialogDeviceUpgrade& dialog)
{
    auto* list = part<QListWidget>(dialog, "listWidgetDevicesList");
    QList<WidgetDeviceUpgradeCell*> cells;
    for (int row = 0; row < list->count(); ++row)
        cells << qobject_cast<WidgetDeviceUpgradeCell*>(list->itemWidget(list->item(row)));
    return cells;
}

QStringList rowVersions(DialogDeviceUpgrade& dialog)
{
    QStringList versions;
    for (WidgetDeviceUpgradeCell* cell : rows(dialog))
        versions << (cell ? part<QLabel>(*cell, "lblAppVersion")->text() : QStringLiteral("<no cell>"));
    return versions;
}

QString notes(DialogDeviceUpgrade& dialog)
{
    return part<QPlainTextEdit>(dialog, "txtUpdateInfo")->toPlainText();
}

void sendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    // Qt expects the button that caused the event here, and a move is caused by none. The buttons
    // held down during the event travel separately in `held`.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A drag as the window system delivers it: press and move reach the child
// under the mouse first and go up to the dialog.
void drag(QWidget* child, QPoint from, QPoint to)
{
    // Both points are in the child's coordinates. The dialog has not moved between press and move,
    // so the distance dragged is `to` minus `from`.
    sendMouse(child, QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(child, QEvent::MouseMove, to, Qt::LeftButton);
    sendMouse(child, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

QJsonObject eventData(const QList<QVariant>& raised)
{
    // The signal's arguments are sender, event id and data, so index 2 is the data.
    return raised.at(2).toJsonObject();
}

} // namespace

// The cases share one loopback server and one temporary home. Dialogs opened by the code under
// test run their own event loop, so a case registers a handler first, triggers the dialog and
// checks afterwards what the handler recorded.
class TestUpdateWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Update list.
    void rowsForLaterReleases_data();
    void rowsForLaterReleases();
    void laterVersionRule_data();
    void laterVersionRule();
    void rowSendsItsListIndex();
    void downloadDialogOfTheRowsKind_data();
    void downloadDialogOfTheRowsKind();
    void indexOutsideTheListFailsOnEmptyAddress();
    void otherEventsGoOnFromTheDialog();
    void notesFollowTheCurrentRow();
    void emptyListStillOpens();
    void dragsOnlyFromTheTitleStrip();
    void disablingGreysEveryButton();

    // New-version notice.
    void optionalNoticeButtons_data();
    void optionalNoticeButtons();
    void forcedNoticeButtons_data();
    void forcedNoticeButtons();
    void forcedThenOptionalKeepsTheBoxHidden();

    // Companion installer.
    void companionReplyOpensTheDownload_data();
    void companionReplyOpensTheDownload();
    void companionDownloadCancelledRaisesNothing();
    void companionWithoutRequest_data();
    void companionWithoutRequest();
    void companionReplyWithoutReleases();
    void companionFailedRequestChangesNothing();
    void companionCancelHides();

private:
    QString downloads() const { return OrvPaths::path(OrvPaths::UserDownloads); }
    // Clicks the row's download button and runs `act` on the download
    // dialog it opens; false when none opened.
    bool withDownloadDialog(const std::function<void()>& trigger, const std::function<void(DialogDownloadManager&)>& act);

    QTemporaryDir m_home;
    LoopbackHttpServer m_server;
};

void TestUpdateWindows::initTestCase()
{
    QVERIFY(useTemporaryHome(m_home));
    QVERIFY(DialogTest::installEnglish());
    QVERIFY(m_server.listen());
    // Shortens the download dialog's waiting second to 10 ms, so waits for a transfer or a failure
    // end quickly.
    OrvClock::setScale(0.01);
    CloudServiceSettings hosts;
    // Both addresses lead to the same loopback server, so the companion requests arrive there
    // whichever is used.
    hosts.softwareUpdateUrl = m_server.url(QString()).toString();
    hosts.softwareUpdateTestUrl = m_server.url(QString()).toString();
    hosts.installerPublisher = QStringLiteral("Test Publisher");
    CloudServiceUrlManager::setSettings(hosts);
}

void TestUpdateWindows::init()
{
    // An installer left by an earlier case could make the next download dialog open as completed,
    // without the request the case waits for.
    QDir(downloads()).removeRecursively();
    QVERIFY(!OrvPaths::ensure(OrvPaths::UserDownloads).isEmpty());
    m_server.clearRequests();
    OrvInstallerLaunch::clearRequests();
}

void TestUpdateWindows::cleanup()
{
    // Error dialogs of failed downloads are answered by every case itself;
    // nothing modal may outlive a case.
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
}

// The handler is registered before the trigger runs, because a modal dialog opened by the trigger
// holds up the code after it until the dialog has been answered.
bool TestUpdateWindows::withDownloadDialog(const std::function<void()>& trigger,
                                           const std::function<void(DialogDownloadManager&)>& act)
{
    bool opened = false;
    DialogTest::whenModal<DialogDownloadManager>(this, [&](DialogDownloadManager& download) {
        opened = true;
        // A check that fails inside `act` leaves only `act`, so the dialog is still closed below
        // and the case cannot hang in its event loop.
        act(download);
        // `act` may already have ended the dialog by a button; rejecting is only needed when it is
        // still open.
        if (download.isVisible())
            download.reject();
    });
    trigger();
    return QTest::qWaitFor([&] { return opened && QApplication::activeModalWidget() == nullptr; }, 10000);
}

// --- Update list ---------------------------------------------------------------

void TestUpdateWindows::rowsForLaterReleases_data()
{
    QTest::addColumn<QString>("software");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("application 1.1.2.73")
        << "1.1.2.73" << "0.0.0.0" << "0.0.0.0"
        << QStringList{"1:1.1.2.74", "1:1.1.2.73", "1:1.1.3.0", "1:1.0.9.99", "1:2.0.0.0"}
        << QStringList{"1.1.2.74", "1.1.3.0", "2.0.0.0"};
    // 1 against 2 in the first part settles it, even though the third part, 5 against 0, is
    // higher.
    QTest::newRow("first part decides") << "2.0.0.0" << "0.0.0.0" << "0.0.0.0" << QStringList{"1:1.0.5.0"}
                                        << QStringList();
    QTest::newRow("installed version unset") << "0.0.0.0" << "0.0.0.0" << "0.0.0.0"
                                             << QStringList{"1:1.1.2.74", "1:9.0.0.0"} << QStringList();
    QTest::newRow("entry 0.0.0.0, other part counts") << "1.1.2.73" << "0.0.0.0" << "0.0.0.0"
                                                      << QStringList{"1:0.0.0.0", "1:1.2.0", "1:2.0.0.0.1"}
                                                      << QStringList();
    // Kind 1 is measured against the software version, 2 against the firmware and 3 against the
    // driver. Kinds 0 and 4 have no version to compare with and get no row, however high their
    // number. 1.1 against 1.0 shows that two parts are enough when both sides have two.
    QTest::newRow("each kind against its own version")
        << "1.1.2.73" << "1.0" << "2.0.0.0"
        << QStringList{"4:9.9.9.9", "0:9.9.9.9", "2:1.1", "3:2.0.0.1", "3:1.9.0.0", "1:1.1.2.72"}
        << QStringList{"1.1", "2.0.0.1"};
}

void TestUpdateWindows::rowsForLaterReleases()
{
    QFETCH(QString, software);
    QFETCH(QString, firmware);
    QFETCH(QString, driver);
    QFETCH(QStringList, list);
    QFETCH(QStringList, shown);

    DialogDeviceUpgrade dialog;
    dialog.setCurrentSoftwareVersion(software);
    dialog.setCurrentFirmwareVersion(firmware);
    dialog.setCurrentDriverVersion(driver);
    // The warning is expected exactly when no row results. ignoreMessage also makes the case fail
    // when the announced message does not come.
    if (shown.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, "[DialogDeviceUpgrade][setupUpgrade][list widget is empty]");
    dialog.setupUpgrade(entries(list));
    QCOMPARE(rowVersions(dialog), shown);
    QCOMPARE(dialog.shownEntries().size(), shown.size());
    // The comparison goes by version text alone, so no version in a data row may be both shown
    // under one kind and left out under another.
    for (const SoftwareInfo& info : entries(list))
        QCOMPARE(dialog.isLaterThanCurrentVersion(info), shown.contains(info.version));
}

void TestUpdateWindows::laterVersionRule_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<bool>("later");
    QTest::newRow("last part") << "1.1.2.74" << "1.1.2.73" << true;
    QTest::newRow("equal") << "1.1.2.73" << "1.1.2.73" << false;
    // "x" is read as 0, which makes the two versions equal.
    QTest::newRow("not a number counts 0") << "1.x.0.0" << "1.0.0.0" << false;
    // 99999999999 does not fit into an int and is read as 0, so again nothing is later.
    QTest::newRow("beyond 32 bits counts 0") << "1.99999999999.0.0" << "1.0.0.0" << false;
    // Compared as text, "10" would come before "9"; as numbers, 10 is later.
    QTest::newRow("numbers, not text") << "1.10.0.0" << "1.9.0.0" << true;
    // The empty middle part is kept and counts the same on both sides, so both versions have three
    // parts and the last, 2 against 1, decides.
    QTest::newRow("empty parts kept") << "1..2" << "1..1" << true;
    QTest::newRow("empty against unset") << "" << "0.0.0.0" << false;
}

void TestUpdateWindows::laterVersionRule()
{
    QFETCH(QString, version);
    QFETCH(QString, installed);
    QFETCH(bool, later);
    QCOMPARE(DialogDeviceUpgrade::isLaterVersion(version, installed), later);
}

// The kind 4 entry gets no row, so the only row is number 0 but stands for index 1 of the list.
// Sending the row number would fetch the wrong release.
void TestUpdateWindows::rowSendsItsListIndex()
{
    LoopbackHttpServer::Route never;
    // The server never answers, so the download stays unfinished until the helper rejects the
    // dialog.
    never.hang = true;
    m_server.setRoute(QStringLiteral("/dl/1.2.0.0.dmg"), never);
    DialogDeviceUpgrade dialog;
    dialog.setCurrentSoftwareVersion(QStringLiteral("1.1.2.73"));
    dialog.setupUpgrade(entries({"4:9.0.0.0", "1:1.2.0.0"}, m_server.url(QString())));
    dialog.show();
    const QList<WidgetDeviceUpgradeCell*> cells = rows(dialog);
    QCOMPARE(cells.size(), 1);
    QCOMPARE(cells.first()->size(), QSize(480, 68));
    QCOMPARE(part<QLabel>(*cells.first(), "lblAppName")->text(), QStringLiteral("Orvane Corvalen"));
    QCOMPARE(part<QLabel>(*cells.first(), "lbl_2")->text(), QStringLiteral("Version "));

    // Listens to the cell itself, to see the index before the dialog turns it into a download.
    QSignalSpy sent(cells.first(), &WidgetDeviceUpgradeCell::eventDidDispatch);
    QString opened;
    QVERIFY(withDownloadDialog([&] { QTest::mouseClick(part<QPushButton>(*cells.first(), "btnDownload"), Qt::LeftButton); },
                               [&](DialogDownloadManager& download) { opened = download.targetFilePath(); }));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().at(1).toInt(), 800);
    QCOMPARE(sent.first().at(2), QVariant(1));
    // The file name proves that the dialog looked up index 1 in the full list and not in the shown
    // entries, which hold only one.
    QCOMPARE(QFileInfo(opened).fileName(), QStringLiteral("1.2.0.0.dmg"));
}

void TestUpdateWindows::downloadDialogOfTheRowsKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<int>("type");
    QTest::newRow("application") << 1 << "1.1.2.73" << int(DialogDownloadManager::DOWNLOAD_SOFTWARE);
    QTest::newRow("firmware") << 2 << "1.0.0.0" << int(DialogDownloadManager::DOWNLOAD_OTHER);
    QTest::newRow("driver") << 3 << "1.0.0.0" << int(DialogDownloadManager::DOWNLOAD_DRIVER);
}

void TestUpdateWindows::downloadDialogOfTheRowsKind()
{
    QFETCH(int, kind);
    QFETCH(QString, installed);
    QFETCH(int, type);
    LoopbackHttpServer::Route never;
    never.hang = true;
    m_server.setRoute(QStringLiteral("/dl/3.0.0.0.dmg"), never);
    m_server.setRoute(QStringLiteral("/ftp/3.0.0.0.dmg"), never);

    DialogDeviceUpgrade dialog;
    // All three versions are set alike, so the row appears for whichever kind is under test.
    dialog.setCurrentSoftwareVersion(installed);
    dialog.setCurrentFirmwareVersion(installed);
    dialog.setCurrentDriverVersion(installed);
    dialog.setupUpgrade(entries({QStringLiteral("%1:3.0.0.0").arg(kind)}, m_server.url(QString())));
    dialog.show();
    const QList<WidgetDeviceUpgradeCell*> cells = rows(dialog);
    QCOMPARE(cells.size(), 1);

    // The values are copied inside the handler, because the download dialog may no longer exist
    // when they are compared.
    int seenType = -1;
    QWidget* parent = nullptr;
    QVERIFY(withDownloadDialog(
        [&] { QTest::mouseClick(part<QPushButton>(*cells.first(), "btnDownload"), Qt::LeftButton); },
        [&](DialogDownloadManager& download) {
            seenType = download.type();
            parent = download.parentWidget();
            // The main address first; the retry button fetches the alternative.
            QVERIFY(QTest::qWaitFor([&] { return m_server.hitCount(QStringLiteral("/dl/3.0.0.0.dmg")) == 1; }, 5000));
            // click() works on a button that is not visible. Nothing has failed at this point,
            // since the first address merely hangs, so the case does not depend on the button
            // being shown.
            part<QPushButton>(download, "btnRefresh")->click();
            QVERIFY(QTest::qWaitFor([&] { return m_server.hitCount(QStringLiteral("/ftp/3.0.0.0.dmg")) == 1; }, 5000));
        }));
    QCOMPARE(seenType, type);
    QCOMPARE(parent, &dialog);
    QVERIFY(dialog.isVisible()); // the list stays open for another download
}

// No row can send an index beyond the list, so the event is handed to the dialog directly. The
// lookup then yields an entry with no addresses: the download dialog still opens, with the
// fallback type, and fails without a request.
void TestUpdateWindows::indexOutsideTheListFailsOnEmptyAddress()
{
    DialogDeviceUpgrade dialog;
    dialog.setCurrentSoftwareVersion(QStringLiteral("1.1.2.73"));
    dialog.setupUpgrade(entries({"1:1.2.0.0"}, m_server.url(QString())));
    dialog.show();
    int errors = 0;
    // The error dialog appears on top of the download dialog, while the handler below is still
    // waiting in its own event loop. It therefore needs a handler of its own, registered
    // beforehand.
    DialogTest::whenModal<DialogInternetError>(this, [&](DialogInternetError& error) {
        ++errors;
        error.close();
    });
    int seenType = -1;
    QVERIFY(withDownloadDialog([&] { dialog.eventReceived(nullptr, 800, QVariant(7)); },
                               [&](DialogDownloadManager& download) {
                                   seenType = download.type();
                                   QVERIFY(QTest::qWaitFor([&] { return errors == 1; }, 5000));
                                   QVERIFY(!download.isFinished());
                               }));
    QCOMPARE(seenType, int(DialogDownloadManager::DOWNLOAD_OTHER));
    QCOMPARE(m_server.requests().size(), 0);
}

void TestUpdateWindows::otherEventsGoOnFromTheDialog()
{
    DialogDeviceUpgrade dialog;
    QSignalSpy passed(&dialog, &DialogDeviceUpgrade::eventDidDispatch);
    QObject other;
    // Only 800 opens a download. Another id is passed on with its data unchanged, but with the
    // dialog as sender in place of the original object.
    dialog.eventReceived(&other, 801, QVariant(QStringLiteral("data")));
    QCOMPARE(passed.size(), 1);
    QCOMPARE(passed.first().at(0).value<QObject*>(), &dialog);
    QCOMPARE(passed.first().at(1).toInt(), 801);
    QCOMPARE(passed.first().at(2), QVariant(QStringLiteral("data")));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void TestUpdateWindows::notesFollowTheCurrentRow()
{
    DialogDeviceUpgrade dialog;
    QCOMPARE(dialog.size(), QSize(526, 604));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Update Confirmation"));
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(notes(dialog), QString());
    dialog.setCurrentSoftwareVersion(QStringLiteral("1.1.2.73"));
    dialog.setupUpgrade(entries({"1:1.1.2.74", "1:1.0.0.0", "1:1.1.3.0", "1:2.0.0.0"}));
    dialog.show();
    // The row positions used for the click below need a window that has been laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* list = part<QListWidget>(dialog, "listWidgetDevicesList");
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(notes(dialog), QStringLiteral("notes of 1.1.2.74"));

    // A click on the third row's cell selects it; its notes are those of the
    // third shown entry, not of the third in the list.
    const QRect third = list->visualItemRect(list->item(2));
    // visualItemRect is given in the viewport's coordinates, so the click has to go to the
    // viewport and not to the list widget.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(third.left() + 30, third.center().y()));
    QCOMPARE(list->currentRow(), 2);
    QCOMPARE(notes(dialog), QStringLiteral("notes of 2.0.0.0"));

    // Without a current row the notes must be cleared, not left on the last release.
    list->setCurrentRow(-1);
    QCOMPARE(notes(dialog), QString());
}

void TestUpdateWindows::emptyListStillOpens()
{
    DialogDeviceUpgrade dialog;
    dialog.setCurrentSoftwareVersion(QStringLiteral("1.1.2.73"));
    QTest::ignoreMessage(QtWarningMsg, "[DialogDeviceUpgrade][setupUpgrade][list widget is empty]");
    dialog.setupUpgrade({});
    // Opens the dialog modally even though it has no rows, to show that an empty list neither
    // prevents opening nor blocks the button that closes it.
    const int result = DialogTest::runModal(dialog, [&] {
        QTest::mouseClick(part<QPushButton>(dialog, "btnUpgradeLater"), Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(notes(dialog), QString());
}

void TestUpdateWindows::dragsOnlyFromTheTitleStrip()
{
    DialogDeviceUpgrade dialog;
    // Placed away from the screen's corner, so a wrong move in either direction would be visible
    // in the position.
    dialog.move(100, 100);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint start = dialog.pos();
    auto* title = part<QWidget>(dialog, "widgetTitlebar");
    auto* content = part<QWidget>(dialog, "widgetCotent");

    // A press in the content and a move over the title strip: no drag.
    drag(content, QPoint(40, 100), QPoint(40, -30));
    // The move ends over the strip but the press began outside it, so the place of the press
    // decides whether a drag starts.
    QCOMPARE(dialog.pos(), start);
    // A press over the title label (a child of the strip) drags.
    drag(part<QLabel>(dialog, "lblPluginInfoTitle"), QPoint(10, 5), QPoint(40, 10));
    // From (10, 5) to (40, 10) makes 30 to the right and 5 down. The strip's children must not
    // swallow the press, or the label would be a dead spot.
    QCOMPARE(dialog.pos(), start + QPoint(30, 5));
    // A move that leaves the strip does not move the dialog.
    const QPoint moved = dialog.pos();
    sendMouse(title, QEvent::MouseMove, QPoint(20, 200), Qt::LeftButton);
    QCOMPARE(dialog.pos(), moved);
}

void TestUpdateWindows::disablingGreysEveryButton()
{
    DialogDeviceUpgrade dialog;
    dialog.setCurrentSoftwareVersion(QStringLiteral("1.1.2.73"));
    dialog.setupUpgrade(entries({"1:1.1.2.74", "1:1.2.0.0"}));
    dialog.show();
    auto* later = part<QPushButton>(dialog, "btnUpgradeLater");
    const QList<WidgetDeviceUpgradeCell*> cells = rows(dialog);
    QCOMPARE(cells.size(), 2);
    // Runs both ways, so enabling again is shown to reach the same buttons: the dialog's own and
    // the one in each cell.
    for (bool disable : {true, false}) {
        dialog.setUpgradeDialogButtonDisable(disable);
        QCOMPARE(later->isEnabled(), !disable);
        for (WidgetDeviceUpgradeCell* cell : cells)
            QCOMPARE(part<QPushButton>(*cell, "btnDownload")->isEnabled(), !disable);
    }
}

// --- New-version notice ------------------------------------------------------------

void TestUpdateWindows::optionalNoticeButtons_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("openSite");
    QTest::newRow("ticked, Leave") << "1.2.0.0" << true << "btnLeave" << false;
    QTest::newRow("Update Now") << "1.2.0.0" << false << "btnOfficial" << true;
    // A missing version does not suppress the event; it is reported as an empty string.
    QTest::newRow("no version") << "" << false << "btnLeave" << false;
}

void TestUpdateWindows::optionalNoticeButtons()
{
    QFETCH(QString, version);
    QFETCH(bool, tick);
    QFETCH(QString, button);
    QFETCH(bool, openSite);
    DialogNewVersionNotification notice;
    QCOMPARE(notice.size(), QSize(526, 440));
    QCOMPARE(notice.windowTitle(), QStringLiteral("Corvalen Update Notification"));
    notice.setupVersionInfo(false, version, QStringLiteral("line 1\nline 2"));
    // The spy starts after the filling and still counts exactly one event per click below.
    QSignalSpy raised(&notice, &DialogNewVersionNotification::eventDidDispatch);
    const int result = DialogTest::runModal(notice, [&] {
        auto* box = part<QCheckBox>(notice, "ckbNoShowAgain");
        // isVisible() is true only while the window itself is shown, so this is checked inside the
        // running dialog.
        QVERIFY(box->isVisible());
        QVERIFY(!box->isChecked());
        // A check box reacts only to clicks on its indicator and text, so the click goes near the
        // left edge; the middle of a wide box could miss both.
        if (tick)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QTest::mouseClick(part<QPushButton>(notice, qPrintable(button)), Qt::LeftButton);
    });
    QCOMPARE(result, 1);
    QCOMPARE(part<QLabel>(notice, "lblVersion")->text(), QStringLiteral("Version %1 has been released").arg(version));
    QCOMPARE(part<QPlainTextEdit>(notice, "txtUpdateInfo")->toPlainText(), QStringLiteral("line 1\nline 2"));
    QCOMPARE(raised.size(), 1);
    QCOMPARE(raised.first().at(0).value<QObject*>(), &notice);
    QCOMPARE(raised.first().at(1).toInt(), 803);
    const QJsonObject data = eventData(raised.first());
    // The size and the types are checked first, because toBool() gives false for a missing or
    // wrongly typed value and would let rows that expect false pass.
    QCOMPARE(data.size(), 3);
    QVERIFY(data.value("hint").isBool() && data.value("openSite").isBool() && data.value("version").isString());
    QCOMPARE(data.value("hint").toBool(), tick);
    QCOMPARE(data.value("version").toString(), version);
    QCOMPARE(data.value("openSite").toBool(), openSite);
}

void TestUpdateWindows::forcedNoticeButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("openSite");
    QTest::newRow("Leave") << "btnLeave" << false;
    QTest::newRow("Update Now") << "btnOfficial" << true;
}

void TestUpdateWindows::forcedNoticeButtons()
{
    QFETCH(QString, button);
    QFETCH(bool, openSite);
    DialogNewVersionNotification notice;
    notice.setupVersionInfo(true, QStringLiteral("2.0.0.0"), QStringLiteral("n"));
    QSignalSpy raised(&notice, &DialogNewVersionNotification::eventDidDispatch);
    const int result = DialogTest::runModal(notice, [&] {
        // Checked while the dialog is open; in a closed dialog the box would count as invisible
        // anyway.
        QVERIFY(!part<QCheckBox>(notice, "ckbNoShowAgain")->isVisible());
        QTest::mouseClick(part<QPushButton>(notice, qPrintable(button)), Qt::LeftButton);
    });
    QCOMPARE(result, 1);
    QCOMPARE(part<QLabel>(notice, "lblVersion")->text(),
             QStringLiteral("Version 2.0.0.0 has been released,we will no longer support old versions."));
    QCOMPARE(raised.size(), 1);
    QCOMPARE(raised.first().at(1).toInt(), 807);
    // The whole object is compared, so an additional "hint" or "version" in the forced event would
    // fail here.
    QCOMPARE(eventData(raised.first()), (QJsonObject{{"openSite", openSite}}));
}

void TestUpdateWindows::forcedThenOptionalKeepsTheBoxHidden()
{
    DialogNewVersionNotification notice;
    // Shown first, because in a window that is not shown the box would be invisible whatever the
    // two calls did.
    notice.show();
    notice.setupVersionInfo(true, QStringLiteral("2.0.0.0"), QString());
    notice.setupVersionInfo(false, QStringLiteral("2.0.0.1"), QStringLiteral("again"));
    auto* box = part<QCheckBox>(notice, "ckbNoShowAgain");
    QVERIFY(!box->isVisible());
    QCOMPARE(part<QLabel>(notice, "lblVersion")->text(), QStringLiteral("Version 2.0.0.1 has been released"));
    QSignalSpy raised(&notice, &DialogNewVersionNotification::eventDidDispatch);
    // Called directly, the way an opener reports a notice that was closed without a button.
    notice.signalNotifyOutside(false);
    // The last filling decides the event: after the optional one it is 803 again, and the hidden
    // box still supplies its unticked state as the hint.
    QCOMPARE(raised.first().at(1).toInt(), 803);
    QCOMPARE(eventData(raised.first()),
             (QJsonObject{{"hint", false}, {"version", "2.0.0.1"}, {"openSite", false}}));
}

// --- Companion installer ------------------------------------------------------------

void TestUpdateWindows::companionReplyOpensTheDownload_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("form");
    // The request body is compared byte for byte, so the order of the fields counts as well as
    // their values. The two companions differ only in p_id and p_category_s.
    QTest::newRow("Optivo") << 1 << "Optivo"
                            << QByteArray("os=7&p_id=36&p_category_s=71&p_category=1&orvane_api=strimora_express");
    QTest::newRow("Aurelo") << 2 << "Aurelo"
                            << QByteArray("os=7&p_id=38&p_category_s=140&p_category=1&orvane_api=strimora_express");
}

void TestUpdateWindows::companionReplyOpensTheDownload()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QByteArray, form);
    const QByteArray global = m_server.url(QStringLiteral("/dl/%1_Setup.pkg").arg(name)).toEncoded();
    const QByteArray ftp = m_server.url(QStringLiteral("/ftp/%1_Setup.pkg").arg(name)).toEncoded();
    // The reply names two addresses, but only the main one gets a route, so the download can
    // succeed only if that one is tried first.
    m_server.setRoute(kApiPath, 200,
                      "[{\"version\":\"1.0.0\",\"download_global\":\"" + global + "\",\"download_ftp\":\"" + ftp + "\"}]",
                      "application/json");
    m_server.setRoute(QStringLiteral("/dl/%1_Setup.pkg").arg(name), 200, "installer");

    DialogEcoSystemInstaller dialog(kind);
    QCOMPARE(dialog.size(), QSize(526, 266));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("No Application Installed"));
    QSignalSpy raised(&dialog, &DialogEcoSystemInstaller::eventDidDispatch);
    int seenType = -1;
    QString target;
    QPoint at;
    DialogTest::whenModal<DialogDownloadManager>(this, [&](DialogDownloadManager& download) {
        seenType = download.type();
        target = download.targetFilePath();
        at = download.pos();
        // The installer window has to be hidden before the download dialog runs, since both are
        // meant to appear at the same place.
        QVERIFY(!dialog.isVisible());
        // The button installs only once the download is finished; clicked earlier, the same button
        // would cancel.
        QVERIFY(QTest::qWaitFor([&] { return download.isFinished(); }, 5000));
        QTest::mouseClick(part<QPushButton>(download, "btnCancel"), Qt::LeftButton); // "Install"
        QVERIFY(raised.isEmpty()); // not before the download dialog has ended
    });
    // Moved to a known place, so the position recorded in the handler shows that the download
    // dialog took over the installer's position.
    dialog.move(120, 80);
    const int result = DialogTest::runModal(dialog, [&] {
        QTest::mouseClick(part<QPushButton>(dialog, "btnInstall"), Qt::LeftButton);
        // The name is available right after the click, before the reply has been handled.
        QCOMPARE(dialog.name(), name);
    });
    QCOMPARE(result, int(QDialog::Rejected)); // ended by hiding
    QCOMPARE(m_server.hitCount(kApiPath), 1);
    QCOMPARE(m_server.requests().first().body, form);
    QCOMPARE(seenType, int(DialogDownloadManager::DOWNLOAD_ECOSYSTEM));
    QCOMPARE(target, downloads() + QStringLiteral("/%1_Setup.pkg").arg(name));
    QCOMPARE(at, QPoint(120, 80));
    // The launcher was asked once, and the single event 91 below carries the companion's name for
    // the receiver.
    QCOMPARE(OrvInstallerLaunch::requests().size(), 1);
    QCOMPARE(raised.size(), 1);
    QCOMPARE(raised.first().at(0).value<QObject*>(), &dialog);
    QCOMPARE(raised.first().at(1).toInt(), 91);
    QCOMPARE(raised.first().at(2), QVariant(name));
}

void TestUpdateWindows::companionDownloadCancelledRaisesNothing()
{
    LoopbackHttpServer::Route never;
    // The transfer never completes, so the button still means Cancel when it is clicked.
    never.hang = true;
    m_server.setRoute(QStringLiteral("/dl/Slow.pkg"), never);
    m_server.setRoute(kApiPath, 200,
                      "[{\"version\":\"1\",\"download_global\":\"" + m_server.url(QStringLiteral("/dl/Slow.pkg")).toEncoded()
                          + "\"}]");
    DialogEcoSystemInstaller dialog(DialogEcoSystemInstaller::Optivo);
    QSignalSpy raised(&dialog, &DialogEcoSystemInstaller::eventDidDispatch);
    // Proves that the handler ran. Without it, the empty checks below would also pass if no
    // download dialog had opened.
    bool opened = false;
    DialogTest::whenModal<DialogDownloadManager>(this, [&](DialogDownloadManager& download) {
        opened = true;
        // Cancelled once the transfer hangs at the server, so that this
        // case's request has arrived within the case.
        QVERIFY(QTest::qWaitFor([&] { return m_server.hitCount(QStringLiteral("/dl/Slow.pkg")) == 1; }, 10000));
        QTest::mouseClick(part<QPushButton>(download, "btnCancel"), Qt::LeftButton); // cancels the download
    });
    DialogTest::runModal(dialog, [&] { part<QPushButton>(dialog, "btnInstall")->click(); });
    QVERIFY(opened);
    QVERIFY(raised.isEmpty());
    QVERIFY(OrvInstallerLaunch::requests().isEmpty());
    // Hidden files are included, so a partial file left by the cancelled download would be found.
    QCOMPARE(QDir(downloads()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestUpdateWindows::companionWithoutRequest_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    // Kind 0 does have a name, but like the unknown kinds it sends no request; those have an empty
    // name as well.
    QTest::newRow("recorder: no release information") << 0 << "Strimora4";
    QTest::newRow("unknown kind") << 7 << "";
    QTest::newRow("negative kind") << -1 << "";
}

void TestUpdateWindows::companionWithoutRequest()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    DialogEcoSystemInstaller dialog(kind);
    QSignalSpy raised(&dialog, &DialogEcoSystemInstaller::eventDidDispatch);
    dialog.show();
    QTest::mouseClick(part<QPushButton>(dialog, "btnInstall"), Qt::LeftButton);
    // A second click has to be as harmless as the first: the window stays open and there is still
    // no request.
    QTest::mouseClick(part<QPushButton>(dialog, "btnInstall"), Qt::LeftButton);
    QTest::qWait(100);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.name(), name);
    QCOMPARE(m_server.requests().size(), 0);
    QVERIFY(raised.isEmpty());
}

void TestUpdateWindows::companionReplyWithoutReleases()
{
    // Valid JSON, but an object in place of a list, so no release can be read from it. The
    // download dialog opens all the same, without an address, and fails.
    m_server.setRoute(kApiPath, 200, "{\"not\":\"a list\"}", "application/json");
    DialogEcoSystemInstaller dialog(DialogEcoSystemInstaller::Aurelo);
    QSignalSpy raised(&dialog, &DialogEcoSystemInstaller::eventDidDispatch);
    int errors = 0;
    // The error dialog opens while the download handler below is waiting for it, so both handlers
    // have to be registered before the click.
    DialogTest::whenModal<DialogInternetError>(this, [&](DialogInternetError& error) {
        ++errors;
        error.close();
    });
    // The marker differs from an empty path: if the download dialog never opened, the comparison
    // of the file name below would fail.
    QString target = QStringLiteral("<none>");
    DialogTest::whenModal<DialogDownloadManager>(this, [&](DialogDownloadManager& download) {
        target = download.targetFilePath();
        QVERIFY(QTest::qWaitFor([&] { return errors == 1; }, 5000));
        // The failed download dialog is rejected, so no 91 may follow.
        download.reject();
    });
    DialogTest::runModal(dialog, [&] { part<QPushButton>(dialog, "btnInstall")->click(); });
    QCOMPARE(errors, 1);
    QCOMPARE(QFileInfo(target).fileName(), QString());
    QVERIFY(raised.isEmpty());
}

void TestUpdateWindows::companionFailedRequestChangesNothing()
{
    // The body is a valid empty list, so it is the status 500 and not the content that makes the
    // request fail.
    m_server.setRoute(kApiPath, 500, "[]");
    DialogEcoSystemInstaller dialog(DialogEcoSystemInstaller::Optivo);
    QSignalSpy raised(&dialog, &DialogEcoSystemInstaller::eventDidDispatch);
    dialog.show();
    QTest::mouseClick(part<QPushButton>(dialog, "btnInstall"), Qt::LeftButton);
    // Waits for the first request before clicking again, so the two clicks are counted one by one.
    QTRY_COMPARE(m_server.hitCount(kApiPath), 1);
    QTest::mouseClick(part<QPushButton>(dialog, "btnInstall"), Qt::LeftButton);
    QTRY_COMPARE(m_server.hitCount(kApiPath), 2); // every click one more request
    QTest::qWait(100);
    QVERIFY(dialog.isVisible());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(raised.isEmpty());
}

void TestUpdateWindows::companionCancelHides()
{
    DialogEcoSystemInstaller dialog(DialogEcoSystemInstaller::Optivo);
    QSignalSpy raised(&dialog, &DialogEcoSystemInstaller::eventDidDispatch);
    const int result = DialogTest::runModal(dialog, [&] {
        QTest::mouseClick(part<QPushButton>(dialog, "btnCancel"), Qt::LeftButton);
    });
    // Cancel hides the window, and hiding a running dialog ends it as rejected, without an event
    // or a request.
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QVERIFY(raised.isEmpty());
    QCOMPARE(m_server.requests().size(), 0);
}

QTEST_MAIN(TestUpdateWindows)
#include "tst_update_windows.moc"
