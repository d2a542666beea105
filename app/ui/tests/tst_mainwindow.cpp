// The main window: pages made by id with their creation rules, the mask, the
// accessors' defaults, the ignored close request and the release of the pages.

#include "ui/MainWindow.h"
#include "ui/testsupport/UiRecordingPages.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtTest/QTest>

// Runs each slot against a freshly built MainWindow, so pages, registrations and device type never
// carry over from one test to the next. A test registers makers, sometimes sets a device type,
// then asks for pages by id and checks identity, parent container, geometry or the calls a
// recording page has noted. Those recording pages stand in for the real editors: they log what the
// window calls on them and hold the values its accessors read back. Containers are found by object
// name, which ties these tests to the names in the form.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // Finds a form widget by object name at any depth. qFatal ends the run on a missing name, so
    // callers use the result without a null check.
    static QWidget* container(MainWindow& window, const char* name)
    {
        auto* found = window.findChild<QWidget*>(QLatin1String(name));
        if (!found)
            qFatal("no %s in the form", name);
        return found;
    }

private slots:
    void form()
    {
        MainWindow window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Corvalen"));
        QCOMPARE(window.minimumSize(), QSize(1124, 700));
        QCOMPARE(window.maximumSize(), QSize(1124, 913));
        // Stacking from the bottom: mask, drawer, panel container, DSP container.
        QWidget* contents = container(window, "scrollAreaWidgetContents");
        QStringList order;
        // Qt keeps sibling widgets in children() in stacking order, bottom first, so the list of
        // names is the z-order. Children that are not widgets take no part in it and are skipped.
        for (QObject* child : contents->children()) {
            if (child->isWidgetType())
                order << child->objectName();
        }
        QCOMPARE(order, (QStringList{"lblMask", "widgetDrawer", "widgetMixer", "widgetDsp"}));
        QCOMPARE(container(window, "widgetDrawer")->geometry(), QRect(0, 44, 320, 867));
        QCOMPARE(container(window, "widgetMixer")->geometry(), QRect(0, 0, 1124, 911));
    }

    // Which ids give a page before and after registration, and how often a
    // page is made.
    void pagesById()
    {
        MainWindow window;
        for (int id : {200, 201, 202, 203, 204, 205, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216, -1})
            QVERIFY2(!window.getWidgetById(id), qPrintable(QString::number(id)));

        UiRecording::registerAll(window);
        window.setDeviceType(1);

        // The cast gives null both for a missing page and for one of another class, so the single
        // check below covers both.
        auto* zd77 = dynamic_cast<RecordingZd77Panel*>(window.getWidgetById(202));
        QVERIFY(zd77);
        QCOMPARE(window.getWidgetById(202), zd77);
        // Two requests have been made by now but one call is logged: this page is initialised when
        // it is made, not on each request as the drawer is.
        QCOMPARE(zd77->calls, QStringList{"initUi()"});

        auto* zd44 = dynamic_cast<RecordingZd44Panel*>(window.getWidgetById(204));
        QVERIFY(zd44);
        QCOMPARE(window.getWidgetById(204), zd44);
        QCOMPARE(zd44->calls, QStringList{"initUi()"});
        QCOMPARE(zd44->parentWidget(), zd77->parentWidget());
        QCOMPARE(zd77->parentWidget(), container(window, "widgetMixer"));

        QWidget* dsp = window.getWidgetById(203);
        QVERIFY(dsp);
        QCOMPARE(dsp->parentWidget(), container(window, "widgetDsp"));
        QCOMPARE(window.getWidgetById(203), dsp);

        QWidget* loading = window.getWidgetById(207);
        QVERIFY(loading);
        // 208 and 209 have no maker of their own; they answer with the page registered under 207.
        QCOMPARE(window.getWidgetById(208), loading);
        QCOMPARE(window.getWidgetById(209), loading);

        for (int id : {205, 213, 214}) {
            QWidget* page = window.getWidgetById(id);
            QVERIFY(page);
            QCOMPARE(window.getWidgetById(id), page);
        }
        for (int id : {201, 210, 211, 212, 206, 999})
            QVERIFY2(!window.getWidgetById(id), qPrintable(QString::number(id)));

        // A new editor on every request; the first is gone at once.
        QPointer<QWidget> first = window.getWidgetById(215);
        QVERIFY(first);
        QWidget* second = window.getWidgetById(215);
        QVERIFY(second);
        // No event loop has run since the second request, so the old editor was deleted directly
        // rather than through deleteLater(). The QPointer shows this reliably, whereas comparing
        // addresses could mislead if the new editor reused the memory.
        QVERIFY(!first);
    }

    // The ZD44 editor (1080 x 895) stands beside the drawer's 44-px strip,
    // flush with the window's right edge; what it leaves free shows the
    // window's dark ground.
    void zd44PanelBesideTheDrawerStrip()
    {
        MainWindow window;
        UiRecording::registerAll(window);
        // Registering an id again replaces the maker that registerAll gave it.
        window.registerPage(MainWindow::PAGE_ZD44_PANEL, [](QWidget* c) {
            auto* page = new RecordingZd44Panel(c);
            page->resize(1080, 895);
            page->setStyleSheet(QStringLiteral("background-color: rgb(200, 0, 0);"));
            // A QWidget subclass does not paint a style sheet background by itself; without this
            // attribute the red checks below would fail.
            page->setAttribute(Qt::WA_StyledBackground);
            return page;
        });
        window.setDeviceType(2);
        QWidget* panel = window.getWidgetById(MainWindow::PAGE_ZD44_PANEL);
        QVERIFY(panel);
        // Flush right gives x = 1124 - 1080 = 44, exactly the width of the strip.
        QCOMPARE(panel->geometry(), QRect(44, 0, 1080, 895));
        window.resize(1124, 913);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage picture = window.grab().toImage();
        QWidget* mixer = container(window, "widgetMixer");
        // The points are given in the container's coordinates, while the picture covers the whole
        // window, hence the mapping.
        const auto at = [&](int x, int y) { return picture.pixelColor(mixer->mapTo(&window, QPoint(x, y))); };
        QCOMPARE(at(600, 400), QColor(200, 0, 0));
        // The page spans x 44 to 1123 and y 0 to 894, so 1118 lies just inside its right edge. Of
        // the free points below, x 20 is left of it and y 905 is under it.
        QCOMPARE(at(1118, 400), QColor(200, 0, 0));
        // Left of the page (above the drawer's strip) and below it.
        for (const QPoint& free : {QPoint(20, 20), QPoint(600, 905)}) {
            const QColor c = at(free.x(), free.y());
            QVERIFY2(c.red() < 60 && c.green() < 60 && c.blue() < 60, qPrintable(c.name()));
        }
    }

    // The registered ids in ascending order, whatever the order of
    // registration; an empty maker takes its id back.
    void registeredPageIds()
    {
        MainWindow window;
        QVERIFY(window.registeredPageIds().isEmpty());
        window.registerPage(MainWindow::PAGE_LOADING_DEVICE, [](QWidget* c) { return new RecordingLoadingPage(c); });
        window.registerPage(MainWindow::PAGE_DRAWER, [](QWidget* c) { return new RecordingDrawer(c); });
        QCOMPARE(window.registeredPageIds(), (QList<int>{200, 207}));
        window.registerPage(MainWindow::PAGE_LOADING_DEVICE, MainWindow::PageMaker());
        QCOMPARE(window.registeredPageIds(), QList<int>{200});

        MainWindow all;
        UiRecording::registerAll(all);
        // 208 and 209 are absent although getWidgetById answers them: the list holds registered
        // ids only.
        QCOMPARE(all.registeredPageIds(), (QList<int>{200, 202, 203, 204, 205, 207, 213, 214, 215}));
    }

    // The drawer is made once, runs initUi on every request and follows the
    // scroll bar through one connection.
    void drawer()
    {
        MainWindow window;
        UiRecording::registerAll(window);
        window.setDeviceType(2);
        auto* drawer = dynamic_cast<RecordingDrawer*>(window.getWidgetById(200));
        QVERIFY(drawer);
        window.setDeviceType(1);
        QCOMPARE(window.getWidgetById(200), drawer);
        QCOMPARE(drawer->parentWidget(), container(window, "widgetDrawer"));
        // Each request passes on the device type set at that moment, first 2, then 1, to the same
        // drawer.
        QCOMPARE(drawer->calls, (QStringList{"initUi(ptr,2)", "initUi(ptr,1)"}));

        drawer->calls.clear();
        QScrollBar* bar = window.findChild<QScrollArea*>(QStringLiteral("scrollArea"))->verticalScrollBar();
        bar->setRange(0, 100);
        bar->setValue(30);
        // The drawer was requested twice above, so a connection made per request would log this
        // call twice.
        QCOMPARE(drawer->calls, QStringList{"updateDrawerScroll(30)"});
    }

    // A registered class that is not the page its id names is refused.
    void pageWithoutItsInterface()
    {
        MainWindow window;
        window.registerPage(202, [](QWidget* c) { return new RecordingLoginPage(c); });
        // Must come before the request that triggers the warning; the test also fails if the
        // message never appears.
        QTest::ignoreMessage(QtWarningMsg,
                             "[MainWindow::getWidgetById] page 202 does not offer its interface; refused");
        QVERIFY(!window.getWidgetById(202));
        // Refusal also deletes the page the maker built, so nothing is left under the window.
        QVERIFY(window.findChildren<RecordingLoginPage*>().isEmpty());
        QCOMPARE(window.getWidgetMixerCurrentMixerNumber(), 0);
    }

    void accessors()
    {
        MainWindow window;
        QVERIFY(window.getFunctionKeySnapshot(0).isNull());
        QCOMPARE(window.getWidgetMixerCurrentMixerNumber(), 0);

        UiRecording::registerAll(window);
        auto* zd77 = dynamic_cast<RecordingZd77Panel*>(window.getWidgetById(202));
        zd77->currentDeck = 1;
        zd77->snapshot = QImage(4, 4, QImage::Format_ARGB32);
        QCOMPARE(window.getWidgetMixerCurrentMixerNumber(), 1);
        // The image's pixels were never filled, so only its size is compared.
        QCOMPARE(window.getFunctionKeySnapshot(2).size(), QSize(4, 4));
    }

    void mask()
    {
        MainWindow window;
        window.show();
        auto* mask = window.findChild<QLabel*>(QStringLiteral("lblMask"));
        window.showMask(true);
        QCOMPARE(mask->geometry(), QRect(0, 2, 1124, 911));
        QVERIFY(mask->isVisible());
        // Raised above the containers.
        QCOMPARE(mask->parentWidget()->children().last(), mask);
        window.showMask(false);
        QCOMPARE(mask->geometry(), QRect(0, 0, 0, 0));
        QVERIFY(!mask->isVisible());
        QCOMPARE(mask->parentWidget()->children().first(), mask);
    }

    void closeRequestKeepsTheWindowOpen()
    {
        MainWindow window;
        window.show();
        // close() returns false when the window ignores the close event.
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
    }

    void destructionReleasesThePages()
    {
        // Declared outside the inner block so that the guarded pointers outlive the window and can
        // report each page's deletion.
        QList<QPointer<QWidget>> pages;
        {
            MainWindow window;
            UiRecording::registerAll(window);
            for (int id : {200, 202, 203, 204, 205, 207, 213, 214, 215})
                pages << window.getWidgetById(id);
        }
        // Pages released with deleteLater() would otherwise wait for an event loop that does not
        // run here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<QWidget>& page : pages)
            QVERIFY(!page);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
