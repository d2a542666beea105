// The window shell's pages: the loading page, the drawer (menu, heights,
// package import) and their registration with the main window.

#include "records/AppEventIds.h"
#include "records/OrvSlotList.h"
#include "ui/MainWindow.h"
#include "ui/shell/ShellPages.h"
#include "ui/shell/WidgetDrawer.h"
#include "ui/shell/WidgetLoading.h"

#include "OrvClock.h"
#include "OrvPaths.h"
#include "FileDialogAnswer.h"
#include "TestHome.h"
#include "ZipPy.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtGui/QMovie>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {

// A missing label or movie gives an empty string, so the comparison in the test fails with a
// readable message instead of a null access.
QString movieFile(const QWidget& page, const char* label)
{
    auto* l = page.findChild<QLabel*>(QString::fromLatin1(label));
    return l && l->movie() ? l->movie()->fileName() : QString();
}

// Collects the ids of the drawer's button group. They are sorted because the tests care about
// which ids exist, not about the order in which the buttons were added. A drawer without a group
// gives an empty list.
QList<int> groupIds(const WidgetDrawer& drawer)
{
    auto* group = drawer.findChild<QButtonGroup*>();
    QList<int> ids;
    if (group) {
        for (QAbstractButton* b : group->buttons())
            ids.append(group->id(b));
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Each recorded eventDidDispatch call holds the sender at 0, the event id at 1 and the parameter
// at 2. This picks out the ids in the order they were raised, so one comparison checks both number
// and sequence.
QList<int> eventIds(const QSignalSpy& spy)
{
    QList<int> ids;
    for (const QList<QVariant>& call : spy)
        ids.append(call.at(1).toInt());
    return ids;
}

// The marker text for a file that cannot be opened keeps a lost file from comparing equal to an
// empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// The tests click the real child buttons, found by object name, and watch eventDidDispatch with a
// signal spy. Model type 1 is the zd77, 2 the zd44 and 0 no model. Qt Test runs the slots in the
// order they are declared, and the import tests share one temporary folder on disk, so each has to
// leave it in a state the next can use.
class TestShellPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Comes first, before a test asks for the Downloads or temporary folder, since the import
        // tests create and delete files there.
        useTemporaryHome();
        OrvClock::setScale(0.01);
    }

    // Loading page
    void loadingStartsWithAnimationsAndHiddenBar();
    void loadingProgressStaysInRange_data();
    void loadingProgressStaysInRange();
    void loadingUpgradeAnimation_data();
    void loadingUpgradeAnimation();
    void loadingEmptySubMessage();

    // Drawer
    void drawerGroupPerModel_data();
    void drawerGroupPerModel();
    void drawerModelSwapKeepsOneConnection();
    void drawerMenuAnimatesOnlyAtRest();
    void drawerSetMenuChecksWithoutEvent();
    void drawerModelSwapKeepsOneChecked_data();
    void drawerModelSwapKeepsOneChecked();
    void drawerHeights();
    void drawerUpgradeTipsSwapImages();

    // Import
    void importCancelledRaisesNothing();
    void importUnpacksACopy();
    void importFromDownloadsLeavesTheFile();
    void importHostileArchiveStillEnds();
    void importWithoutWorkFolderStopsAfterPath();

    // Registration
    void mainWindowMakesShellPages();

private:
    // Not a slot, because Qt Test would take a private slot for a test and run it.
    void runImport(WidgetDrawer& drawer, const QString& chosen);
};

void TestShellPages::loadingStartsWithAnimationsAndHiddenBar()
{
    WidgetLoading page;
    // isVisible is false for every child of a page that is not shown, so without this the last
    // check would pass even if the page never hid its bar.
    page.show();
    QCOMPARE(movieFile(page, "imgLoadingDevice"), QString::fromLatin1(WidgetLoading::kDeviceAnimation));
    QCOMPARE(movieFile(page, "imgLoadingBar"), QString::fromLatin1(WidgetLoading::kBusyBarAnimation));
    // The file name alone would also match a resource that cannot be read; isValid shows that the
    // animation can be decoded.
    QVERIFY(page.findChild<QLabel*>("imgLoadingDevice")->movie()->isValid());
    QVERIFY(page.findChild<QLabel*>("imgLoadingBar")->movie()->isValid());
    QVERIFY(!page.findChild<QSlider*>("sliderProgress")->isVisible());
}

void TestShellPages::loadingProgressStaysInRange_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("shown");
    // 150 is cut to 100 and -5 to 0. A QSlider ends at 99 by default, so showing 100 also proves
    // that the page sets the range itself.
    QTest::newRow("above") << 150 << 100;
    QTest::newRow("below") << -5 << 0;
    QTest::newRow("inside") << 42 << 42;
}

void TestShellPages::loadingProgressStaysInRange()
{
    QFETCH(int, percent);
    QFETCH(int, shown);
    WidgetLoading page;
    page.show();
    page.updateFwProgress(percent);
    auto* slider = page.findChild<QSlider*>("sliderProgress");
    // The bar is hidden on a new page, so this call to updateFwProgress is also what brings it up.
    QVERIFY(slider->isVisible());
    QCOMPARE(slider->value(), shown);
}

// A second value of -1 means that playUpgradeGif is called just once. 2 selects the zd44 animation
// and 1 the zd77 one, while 0 and the unknown 7 leave the current animation alone: 2 then 0 still
// shows the zd44, and 7 on a new page keeps the one it started with.
void TestShellPages::loadingUpgradeAnimation_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("shown");
    const QString zd77 = QString::fromLatin1(WidgetLoading::kDeviceAnimation);
    const QString zd44 = QString::fromLatin1(WidgetLoading::kZd44Animation);
    QTest::newRow("zd44") << 2 << -1 << zd44;
    QTest::newRow("zd44 then none keeps") << 2 << 0 << zd44;
    QTest::newRow("zd44 then zd77") << 2 << 1 << zd77;
    QTest::newRow("unknown keeps") << 7 << -1 << zd77;
}

void TestShellPages::loadingUpgradeAnimation()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, shown);
    WidgetLoading page;
    page.show();
    page.playUpgradeGif(first);
    if (second >= 0)
        page.playUpgradeGif(second);
    QCOMPARE(movieFile(page, "imgLoadingDevice"), shown);
    // Fetched after the last playUpgradeGif, so that it is the movie the label holds now. The same
    // pointer is used across hide and show below, which means the page has to pause and resume
    // this movie rather than make another.
    QMovie* movie = page.findChild<QLabel*>("imgLoadingDevice")->movie();
    QCOMPARE(movie->state(), QMovie::Running);
    // A page nobody sees plays no animation, and goes on when shown again.
    page.hide();
    QCOMPARE(movie->state(), QMovie::Paused);
    page.show();
    QCOMPARE(movie->state(), QMovie::Running);
}

void TestShellPages::loadingEmptySubMessage()
{
    WidgetLoading page;
    page.setMessage(QStringLiteral("first"), QStringLiteral("second"));
    // The second call has to clear the "second" left by the first one. With an empty sub message
    // the title is expected in bold and in the colour checked below.
    page.setMessage(QStringLiteral("title"), QString());
    auto* message = page.findChild<QLabel*>("lblMessage");
    QCOMPARE(message->text(), QStringLiteral("title"));
    QVERIFY(message->font().bold());
    QVERIFY(message->styleSheet().contains(QStringLiteral("rgb(255,153,0)")));
    QVERIFY(page.findChild<QLabel*>("lblSubMessage")->text().isEmpty());
}

// Ids 0 and 1 exist for each model. 2 and 3 come with widgetAudioMix and widgetDsp on the zd77,
// and 4 with widgetKnob on the zd44. widgetVolume stays hidden in all three rows.
void TestShellPages::drawerGroupPerModel_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("zd77") << 1 << QList<int>{0, 1, 2, 3} << QStringList{"widgetKnob", "widgetVolume"}
                          << QStringList{"widgetAudioMix", "widgetDsp"};
    QTest::newRow("zd44") << 2 << QList<int>{0, 1, 4} << QStringList{"widgetAudioMix", "widgetDsp", "widgetVolume"}
                          << QStringList{"widgetKnob"};
    QTest::newRow("none") << 0 << QList<int>{0, 1} << QStringList{"widgetVolume"} << QStringList{};
}

void TestShellPages::drawerGroupPerModel()
{
    QFETCH(int, type);
    QFETCH(QList<int>, ids);
    QFETCH(QStringList, hidden);
    QFETCH(QStringList, shown);
    // Declared before the drawer on purpose: locals are destroyed in reverse order, so the drawer
    // leaves its parent before the container would delete its children.
    QWidget container;
    WidgetDrawer drawer(&container);
    drawer.initUi(&container, type);
    // The visibility checks below need a shown ancestor; until then every child reports itself as
    // not visible.
    container.show();
    QCOMPARE(groupIds(drawer), ids);
    QCOMPARE(drawer.getParentWidget(), &container);
    // QVERIFY2 prints the widget's name, as the line number alone would not tell which entry of
    // the list failed.
    for (const QString& name : hidden)
        QVERIFY2(!drawer.findChild<QWidget*>(name)->isVisible(), qPrintable(name));
    for (const QString& name : shown)
        QVERIFY2(drawer.findChild<QWidget*>(name)->isVisible(), qPrintable(name));
}

void TestShellPages::drawerModelSwapKeepsOneConnection()
{
    QWidget container;
    WidgetDrawer drawer(&container);
    QSignalSpy spy(&drawer, &WidgetDrawer::eventDidDispatch);
    drawer.initUi(&container, 1);
    // A second initUi on the same drawer must replace the first model's set-up. If it connected
    // the buttons again, the three clicks below would raise six events instead of three.
    drawer.initUi(&container, 2);
    container.show();
    QCOMPARE(groupIds(drawer), (QList<int>{0, 1, 4}));
    QVERIFY(drawer.findChild<QWidget*>("widgetKnob")->isVisible());
    QVERIFY(!drawer.findChild<QWidget*>("widgetDsp")->isVisible());
    QVERIFY(!drawer.findChild<QWidget*>("widgetVolume")->isVisible());

    drawer.findChild<QPushButton*>("btnStore")->click();
    drawer.findChild<QPushButton*>("btnSettings")->click();
    drawer.findChild<QPushButton*>("btnKnob")->click();
    QCOMPARE(eventIds(spy), (QList<int>{EVENT_OPEN_WIDGET_STORE, EVENT_OPEN_SETTINGS, EVENT_KNOB_MENU}));
    // The sender is the drawer, not the clicked button, and a plain menu event carries 0 as its
    // parameter.
    QCOMPARE(spy.at(0).at(0).value<QObject*>(), &drawer);
    QCOMPARE(spy.at(0).at(2).toInt(), 0);
}

void TestShellPages::drawerMenuAnimatesOnlyAtRest()
{
    QWidget window;
    QWidget container(&window);
    // The container is the widget whose width is animated, between 320 when expanded and 44 when
    // collapsed. As a child of window it takes these sizes exactly, without a window manager
    // having a say. Its y of 44 has nothing to do with the width and is checked at the end.
    container.setGeometry(0, 44, 320, 600);
    WidgetDrawer drawer(&container);
    drawer.initUi(&container, 1);
    QSignalSpy spy(&drawer, &WidgetDrawer::eventDidDispatch);
    window.show();

    // Expanded: the menu button raises 69 and nothing moves.
    drawer.findChild<QPushButton*>("btnMenu")->click();
    QCOMPARE(container.width(), 320);
    // A page button collapses it in 200 ms.
    drawer.findChild<QPushButton*>("btnHotkey")->click();
    // Polls while the event loop runs, which the animation needs in order to advance. The height
    // check after it shows that the animation changes the width and leaves the rest of the
    // geometry alone.
    QTRY_COMPARE(container.width(), 44);
    QCOMPARE(container.height(), 600);
    // Collapsed: a page button raises its event without animating.
    drawer.findChild<QPushButton*>("btnDsp")->click();
    QCOMPARE(container.width(), 44);
    // At a width in between nothing moves, the event still comes.
    container.setGeometry(0, 44, 100, 600);
    drawer.findChild<QPushButton*>("btnMenu")->click();
    // Gives an animation started by mistake time to move the width away from 100.
    QTest::qWait(50);
    QCOMPARE(container.width(), 100);
    // Puts the container back at a resting width; from 44 the menu button is expected to expand it
    // to 320.
    container.setGeometry(0, 44, 44, 600);
    drawer.findChild<QPushButton*>("btnMenu")->click();
    QTRY_COMPARE(container.width(), 320);
    QCOMPARE(container.y(), 44);
    // Five clicks give five events in click order, including the one made at width 100: whether
    // the drawer animates has no influence on whether the event is raised.
    QCOMPARE(eventIds(spy),
             (QList<int>{EVENT_HOME_MENU, EVENT_HOTKEY_MENU, EVENT_DSP_MENU, EVENT_HOME_MENU, EVENT_HOME_MENU}));
}

// The setMenu methods mark a page from the program's side. They move the check mark and collapse
// an expanded drawer as a click would, but raise no event, so a listener that calls them in reply
// to an event does not get another one back.
void TestShellPages::drawerSetMenuChecksWithoutEvent()
{
    QWidget window;
    QWidget container(&window);
    container.setGeometry(0, 44, 44, 600);
    WidgetDrawer drawer(&container);
    drawer.initUi(&container, 1);
    QSignalSpy spy(&drawer, &WidgetDrawer::eventDidDispatch);
    drawer.setMenuDsp();
    QVERIFY(drawer.findChild<QPushButton*>("btnDsp")->isChecked());
    QVERIFY(!drawer.findChild<QPushButton*>("btnMenu")->isChecked());
    QCOMPARE(container.width(), 44);

    // Expanded, it collapses.
    container.setGeometry(0, 44, 320, 600);
    drawer.setMenuHotkey();
    QVERIFY(drawer.findChild<QPushButton*>("btnHotkey")->isChecked());
    QTRY_COMPARE(container.width(), 44);

    // A ZD44 has no mixer button: nothing is checked.
    drawer.initUi(&container, 2);
    // The call finds no button to check in this group and must leave the current one as it is.
    // btnHotkey is still checked because both models have it, so it also survived the swap.
    drawer.setMenuMixer();
    QVERIFY(drawer.findChild<QPushButton*>("btnHotkey")->isChecked());
    // Covers the three setMenu calls and the model swap together, as the spy has been listening
    // since before the first of them.
    QCOMPARE(spy.count(), 0);
}

// The rule behind the table: a checked page that the new model also has stays checked, otherwise
// the check falls back to btnMenu. From btnDsp on type 1, a change to type 2 gives btnMenu, while
// btnHotkey exists on both and is kept.
void TestShellPages::drawerModelSwapKeepsOneChecked_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("checked");
    QTest::newRow("zd77 microphone, then zd44") << 1 << "btnDsp" << 2 << "btnMenu";
    QTest::newRow("zd77 mixer, then zd44") << 1 << "btnAudioMix" << 2 << "btnMenu";
    QTest::newRow("zd44 knob, then zd77") << 2 << "btnKnob" << 1 << "btnMenu";
    QTest::newRow("zd77 hot keys, then zd44") << 1 << "btnHotkey" << 2 << "btnHotkey";
    QTest::newRow("zd44 hot keys, then zd44 again") << 2 << "btnHotkey" << 2 << "btnHotkey";
}

void TestShellPages::drawerModelSwapKeepsOneChecked()
{
    QFETCH(int, from);
    QFETCH(QString, clicked);
    QFETCH(int, to);
    QFETCH(QString, checked);
    QWidget window;
    QWidget container(&window);
    container.setGeometry(0, 44, 44, 600);
    WidgetDrawer drawer(&container);
    drawer.initUi(&container, from);
    window.show();
    // A fresh drawer starts on btnMenu, so the click below is a real change of page.
    QVERIFY(drawer.findChild<QPushButton*>("btnMenu")->isChecked());
    drawer.findChild<QPushButton*>(clicked)->click();
    drawer.initUi(&container, to);

    // Exactly one upper button is checked, and it is one the user sees.
    QStringList marked;
    // Goes through the buttons of both models, hidden ones included. A button that was taken out
    // of the group but left checked would show up as a second entry in marked.
    for (const char* name : {"btnMenu", "btnHotkey", "btnAudioMix", "btnDsp", "btnKnob"}) {
        auto* button = drawer.findChild<QPushButton*>(name);
        if (button->isChecked())
            marked << QString::fromLatin1(name);
    }
    QCOMPARE(marked, QStringList{checked});
    QVERIFY(drawer.findChild<QPushButton*>(checked)->isVisible());
    // Back on the first model, the page button it left is not marked again.
    drawer.initUi(&container, from);
    // For btnDsp, where the check went to btnMenu, this expects false; for the hot key rows, where
    // the page was kept, true.
    QCOMPARE(drawer.findChild<QPushButton*>(clicked)->isChecked(), clicked == checked);
}

// The drawer is 46 lower than the height passed in: 700 gives 654. The scroll value is added to
// that base and not to the current height, so 30 gives 684 and 0 returns to 654. The width is not
// touched.
void TestShellPages::drawerHeights()
{
    WidgetDrawer drawer;
    drawer.resize(320, 100);
    drawer.updateDrawerHeight(700);
    QCOMPARE(drawer.height(), 654);
    drawer.updateDrawerScroll(30);
    QCOMPARE(drawer.height(), 684);
    drawer.updateDrawerScroll(0);
    QCOMPARE(drawer.height(), 654);
    QCOMPARE(drawer.width(), 320);
}

void TestShellPages::drawerUpgradeTipsSwapImages()
{
    WidgetDrawer drawer;
    auto* settings = drawer.findChild<QPushButton*>("btnSettings");
    auto* store = drawer.findChild<QPushButton*>("btnStore");
    drawer.showUpgradeTip(true);
    drawer.showWidgetStoreUpgradeTip(true);
    // The spelling "stting" belongs to the resource name and has to match the file.
    QVERIFY(settings->styleSheet().contains(QStringLiteral(":/images/component_btn_window_stting_update_n.svg")));
    QVERIFY(settings->styleSheet().contains(QStringLiteral("padding-left:3px")));
    QVERIFY(store->styleSheet().contains(QStringLiteral(":/images/component_btn_sidebar_plugin_update_n.svg")));
    // A style sheet may name a picture that does not exist and still contain the text searched for
    // above, so the resource itself is looked up here.
    QVERIFY(QFile::exists(QStringLiteral(":/images/component_btn_window_stting_update_m.svg")));
    drawer.showUpgradeTip(false);
    drawer.showWidgetStoreUpgradeTip(false);
    QVERIFY(settings->styleSheet().contains(QStringLiteral(":/images/component_btn_sidebar_window_stting_n.svg")));
    QVERIFY(store->styleSheet().contains(QStringLiteral(":/images/component_btn_sidebar_plugin_n.svg")));
}

// The answer has to be arranged first, because the file dialog opens inside setImportPackage. An
// empty path stands for a cancelled dialog.
void TestShellPages::runImport(WidgetDrawer& drawer, const QString& chosen)
{
    TestSupport::answerFileDialog(chosen);
    drawer.setImportPackage();
}

void TestShellPages::importCancelledRaisesNothing()
{
    WidgetDrawer drawer;
    QSignalSpy spy(&drawer, &WidgetDrawer::eventDidDispatch);
    runImport(drawer, QString());
    // Leaves time for an event that would be raised late, since a count of 0 would otherwise hold
    // trivially.
    QTest::qWait(30);
    QCOMPARE(spy.count(), 0);
    // A cancelled dialog does not change the remembered path, which is still the Downloads folder
    // a new drawer starts with.
    QCOMPARE(drawer.packagePath(), QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
}

// Follows one import from end to end. The chosen path is reported first, then the start with a
// package id, and after the unpacking a list that names the package and its folder. Neither the
// chosen file nor an unrelated Pad.zip in Downloads may change on the way, so the archive has to
// be handled as a copy somewhere else.
void TestShellPages::importUnpacksACopy()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QVERIFY(QDir().mkpath(downloads));
    // A file the user already had in Downloads under the archive's name.
    QFile old(downloads + QStringLiteral("/Pad.zip"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the user's own archive");
    old.close();

    QTemporaryDir elsewhere;
    const QString chosen = elsewhere.filePath(QStringLiteral("Pad.corvalenApp"));
    QVERIFY(ZipPy::make(chosen, {{QStringLiteral("manifest.json"), "{}"}, {QStringLiteral("bin/a.txt"), "A"}}));
    const QByteArray original = readAll(chosen);

    WidgetDrawer drawer;
    QSignalSpy spy(&drawer, &WidgetDrawer::eventDidDispatch);
    runImport(drawer, chosen);

    // Both events are there as soon as setImportPackage returns; the third needs the event loop
    // and is waited for below.
    QCOMPARE(eventIds(spy), (QList<int>{EVENT_IMPORT_PACKAGE_MENU, EVENT_PACKAGE_START_INSTALL}));
    QCOMPARE(spy.at(0).at(2).toString(), chosen);
    QCOMPARE(drawer.packagePath(), chosen);
    const QJsonObject start = spy.at(1).at(2).toJsonObject();
    const QString id = start.value(QStringLiteral("packageId")).toString();
    // The id doubles as a folder name under the temporary folder, so it must not carry the braces
    // that the default text form of a QUuid has.
    QVERIFY(!id.isEmpty() && !id.contains(QLatin1Char('{')));
    QCOMPARE(start.value(QStringLiteral("selectFromLocalFile")).toBool(), true);
    const QString folder = OrvPaths::filePath(OrvPaths::Temp, id);
    QVERIFY(!QFile::exists(folder)); // nothing unpacked before the start

    QTRY_COMPARE(spy.count(), 3);
    // QTRY_COMPARE stops at the first moment the count is 3. This extra wait lets a surplus fourth
    // event arrive before the count is checked again.
    QTest::qWait(20);
    QCOMPARE(spy.count(), 3);
    const QVariantList params = spy.at(2).at(2).toList();
    QCOMPARE(spy.at(2).at(1).toInt(), int(EVENT_IMPORT_PACKAGE_AFTER_UNZIPPED));
    // The list has its full length however few entries are filled, which lets a receiver index it
    // by slot. An entry without a value is an invalid QVariant, as the check of 40 shows.
    QCOMPARE(params.size(), OrvSlotList::kSize);
    QCOMPARE(params.at(OrvSlotList::PackageName).toString(), QStringLiteral("Pad"));
    QCOMPARE(params.at(OrvSlotList::PackagePath).toString(), folder);
    QVERIFY(!params.at(40).isValid());
    QCOMPARE(readAll(folder + QStringLiteral("/bin/a.txt")), QByteArray("A"));

    QCOMPARE(readAll(chosen), original);
    QCOMPARE(readAll(downloads + QStringLiteral("/Pad.zip")), QByteArray("the user's own archive"));
    // The work folder is gone; the package folder stays for the hub.
    const QStringList left = QDir(OrvPaths::path(OrvPaths::Temp)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // An exact comparison, so tests that run before this one must not leave folders in the
    // temporary folder.
    QCOMPARE(left, QStringList{id});
    QDir(folder).removeRecursively();
}

void TestShellPages::importFromDownloadsLeavesTheFile()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QVERIFY(QDir().mkpath(downloads));
    // A name without the suffix in its letter case: the archive name would be
    // the chosen file itself.
    const QString chosen = downloads + QStringLiteral("/Deck.zip");
    QVERIFY(ZipPy::make(chosen, {{QStringLiteral("manifest.json"), "{}"}}));
    const QByteArray original = readAll(chosen);

    WidgetDrawer drawer;
    // Sets the remembered folder to the one the chosen file lies in, the case in which a copy made
    // next to it would collide with the original.
    drawer.updatePackagePath(downloads);
    QSignalSpy spy(&drawer, &WidgetDrawer::eventDidDispatch);
    runImport(drawer, chosen);
    QTRY_COMPARE(spy.count(), 3);
    const QVariantList params = spy.at(2).at(2).toList();
    QCOMPARE(params.at(OrvSlotList::PackageName).toString(), QStringLiteral("Deck"));
    // Compares the bytes and not just the existence: copying a file onto itself could leave it in
    // place but empty.
    QCOMPARE(readAll(chosen), original);
    QVERIFY(QFile::exists(params.at(OrvSlotList::PackagePath).toString() + QStringLiteral("/manifest.json")));
    // The unpacked folder outlives the import, so the test that received its path has to remove
    // it.
    QDir(params.at(OrvSlotList::PackagePath).toString()).removeRecursively();
}

// Two of the three entries point outside the package folder, one through its path and one as a
// link. The import still has to go through all its events, so that whoever saw the start also sees
// an end.
void TestShellPages::importHostileArchiveStillEnds()
{
    QTemporaryDir elsewhere;
    const QString chosen = elsewhere.filePath(QStringLiteral("Evil.corvalenApp"));
    QVERIFY(ZipPy::make(chosen, {{QStringLiteral("ok.txt"), "x"},
                                 {QStringLiteral("../../escaped.txt"), "bad"},
                                 {QStringLiteral("link"), "/etc/passwd", 0120777}}));
    WidgetDrawer drawer;
    QSignalSpy spy(&drawer, &WidgetDrawer::eventDidDispatch);
    runImport(drawer, chosen);
    QTRY_COMPARE(spy.count(), 3);
    QTest::qWait(20);
    QCOMPARE(spy.count(), 3);
    const QVariantList params = spy.at(2).at(2).toList();
    QCOMPARE(params.at(OrvSlotList::PackageName).toString(), QStringLiteral("Evil"));
    const QString folder = params.at(OrvSlotList::PackagePath).toString();
    // ok.txt is harmless and comes first in the archive, yet it must be absent too: one bad entry
    // means that nothing of the archive is left in the package folder.
    QVERIFY(!QFile::exists(folder + QStringLiteral("/ok.txt")));
    // From the package folder, <temp>/<id>/../../escaped.txt comes out as <temp>/../escaped.txt.
    // The next check covers an unpacking folder two levels below the system's temporary folder.
    QVERIFY(!QFile::exists(OrvPaths::path(OrvPaths::Temp) + QStringLiteral("/../escaped.txt")));
    QVERIFY(!QFile::exists(QDir::tempPath() + QStringLiteral("/escaped.txt")));
    QVERIFY(QFile::exists(chosen));
}

void TestShellPages::importWithoutWorkFolderStopsAfterPath()
{
    QTemporaryDir elsewhere;
    const QString chosen = elsewhere.filePath(QStringLiteral("Pad.corvalenApp"));
    QVERIFY(ZipPy::make(chosen, {{QStringLiteral("manifest.json"), "{}"}}));
    // The application's temporary folder cannot be made: a file has its name.
    const QString temp = OrvPaths::path(OrvPaths::Temp);
    // The folder has to go first, because a file cannot be created under the name of an existing
    // directory.
    QDir(temp).removeRecursively();
    QFile blocker(temp);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    WidgetDrawer drawer;
    QSignalSpy spy(&drawer, &WidgetDrawer::eventDidDispatch);
    runImport(drawer, chosen);
    QTest::qWait(50);
    // The start event is missing on purpose: the work folder must be made before it is raised, or
    // a listener would wait for an install that never ends.
    QCOMPARE(eventIds(spy), QList<int>{EVENT_IMPORT_PACKAGE_MENU});
    QVERIFY(QFile::exists(chosen));
    // Clears the way for later code that needs the folder, and also shows that the import did not
    // remove the blocking file itself.
    QVERIFY(QFile::remove(temp));
}

void TestShellPages::mainWindowMakesShellPages()
{
    MainWindow window;
    // The pages have to be registered before getWidgetById can hand them out.
    ShellPages::registerPages(window);
    window.setDeviceType(1);
    QWidget* drawer = window.getWidgetById(MainWindow::PAGE_DRAWER);
    QVERIFY(qobject_cast<WidgetDrawer*>(drawer));
    QCOMPARE(groupIds(*qobject_cast<WidgetDrawer*>(drawer)), (QList<int>{0, 1, 2, 3}));
    window.setDeviceType(2);
    // A change of device type sets up the existing drawer again instead of making a second one, so
    // pointers to the page stay valid.
    QCOMPARE(window.getWidgetById(MainWindow::PAGE_DRAWER), drawer);
    QCOMPARE(groupIds(*qobject_cast<WidgetDrawer*>(drawer)), (QList<int>{0, 1, 4}));

    QWidget* loading = window.getWidgetById(MainWindow::PAGE_LOADING_DEVICE);
    QVERIFY(qobject_cast<WidgetLoading*>(loading));
    // The three loading ids share one widget, so a text or animation set through one of them shows
    // under the others too.
    QCOMPARE(window.getWidgetById(MainWindow::PAGE_LOADING_DATA), loading);
    QCOMPARE(window.getWidgetById(MainWindow::PAGE_LOADING_LOGIN), loading);
    // An id for which registerPages supplies no page gives null, so callers have to check the
    // result.
    QVERIFY(!window.getWidgetById(MainWindow::PAGE_VANTOR_INFO));
}

QTEST_MAIN(TestShellPages)
#include "tst_shellpages.moc"
