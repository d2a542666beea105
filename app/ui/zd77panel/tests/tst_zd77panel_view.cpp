// The ZD77 panel editor's page: made by the main window for page 202 once,
// its form after initUi, its hidden virtual panel, its profile action menu
// from the facade's popup factory, and what its deletion leaves.

#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/testsupport/UiRecordingPopups.h"
#include "ui/zd77panel/WidgetMixer.h"
#include "ui/zd77panel/WidgetVirtualPanel.h"
#include "ui/zd77panel/Zd77PanelPages.h"

#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

// Searches the whole subtree by object name, at whatever depth, and gives null when no child of
// type T carries it. The tests use the result unchecked, so the names they pass must match the
// form's.
template <typename T = QWidget>
T* child(QWidget* parent, const char* name)
{
    return parent->findChild<T*>(QLatin1String(name));
}

// A panel widget as the hub hands it over: named by its instance id, with
// the action's data as properties "<id><suffix>".
QLabel* panelWidget(const QString& id, const QColor& colour)
{
    // Made without a parent: the test owns the label and must delete it, also after a view has
    // taken it in for a while.
    auto* face = new QLabel;
    face->setObjectName(id);
    // Twice the editor's 75 x 54 cell in both directions.
    face->resize(150, 108);
    face->setStyleSheet(QStringLiteral("background-color:%1;").arg(colour.name()));
    // For the id "c1" this sets the property "c1title" to "Title c1". The id is part of the key,
    // so a reader of the property has to know the widget's id first.
    face->setProperty((id + QLatin1String("title")).toUtf8(), QStringLiteral("Title ") + id);
    face->setProperty((id + QLatin1String("groupId")).toUtf8(), QString());
    return face;
}

} // namespace

class TestZd77PanelView : public QObject
{
    Q_OBJECT

private slots:
    void madeOnceForPage202()
    {
        MainWindow window;
        // Has to come before the lookups below: it is what makes page 202 known to the window.
        Zd77PanelPages::registerPages(window);
        QVERIFY(window.registeredPageIds().contains(202));
        auto* view = qobject_cast<WidgetMixer*>(window.getWidgetById(202));
        QVERIFY(view);
        QCOMPARE(view->objectName(), QStringLiteral("WidgetMixer"));
        QCOMPARE(view->size(), QSize(1124, 911));
        // The second lookup must return the same object; a new page would lose the editor's state.
        QCOMPARE(window.getWidgetById(202), view);
        // initUi ran once: its two button groups, and no more.
        QCOMPARE(view->findChildren<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly).size(), 2);
    }

    void formAfterInitUi()
    {
        WidgetMixer view;
        view.initUi();
        QVERIFY(child<QPushButton>(&view, "btnIndicatorPage0")->isChecked());
        QVERIFY(child<QPushButton>(&view, "btnIndicatorMixer1")->isChecked());
        // The view is never shown here, so isVisible() would be false for every child. isHidden()
        // is true just for those the form hid explicitly.
        for (const char* hidden :
             {"btnIndicatorMixer1", "btnIndicatorMixer2", "lineIndicatorPage", "widgetProfileGroup", "lblHotkeyMixer"})
            QVERIFY2(child(&view, hidden)->isHidden(), hidden);
        QCOMPARE(child<QLabel>(&view, "lblMixerName")->text(), QStringLiteral("Master Mix"));
        // An exact run of 122 blanks, so trimming the box's text or changing its length fails
        // here.
        QCOMPARE(child<QCheckBox>(&view, "ckbEndabeDualMix")->text(), QString(122, QLatin1Char(' ')));
        QCOMPARE(view.getCurrentMixerDeck(), 0);
        // The cell grid and the six knob cells where the form puts them.
        QCOMPARE(child(&view, "imgFK_00")->geometry(), QRect(407, 166, 75, 54));
        QCOMPARE(child(&view, "imgFK_D")->geometry(), QRect(986, 317, 75, 54));
        QCOMPARE(child(&view, "widgetLineInKmob")->geometry(), QRect(485, 451, 108, 124));
        // Stacking: the page bars above the mask, the key labels above the cells.
        const QObjectList order = view.children();
        // Qt keeps sibling widgets in children() from bottom to top, and raise() and lower()
        // reorder that list. A smaller index therefore means painted beneath.
        const auto at = [&](const char* name) { return order.indexOf(child(&view, name)); };
        QVERIFY(at("bgComDrawer") < at("bgMixerPanel"));
        QVERIFY(at("imgIndicatorMask") < at("btnIndicatorPage0"));
        QVERIFY(at("imgFK_43") < at("imgFK_A"));
        QVERIFY(at("imgFK_D") < at("imgFK_C"));
        QVERIFY(at("btnIndicatorPage4") < at("lineIndicatorPage"));
    }

    void storeButtonRaisesItsPackage()
    {
        WidgetMixer view;
        view.initUi();
        QSignalSpy events(&view, &WidgetMixer::eventDidDispatch);
        auto* install = child<QPushButton>(&view, "storeInstallButton");
        // The button's object name at the time of the click is what the event carries as its data.
        // The lookup by the form's name has to happen before this renaming.
        install->setObjectName(QStringLiteral("com.orvane.obs"));
        view.show();
        install->show();
        install->click();
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().at(1).toInt(), 67);
        QCOMPARE(events.first().at(2), QVariant(QStringLiteral("com.orvane.obs")));
    }

    void hiddenVirtualPanelRenders()
    {
        WidgetMixer view;
        view.initUi();
        view.show();
        auto* panel = view.findChild<WidgetVirtualPanel*>();
        QVERIFY(panel);
        // The panel sits in a container of size 0 x 0, so it counts as shown yet has no visible
        // region. render() still draws its full 1492 x 744.
        QCOMPARE(panel->parentWidget(), child(&view, "widgetVirtualContainer"));
        QCOMPARE(panel->parentWidget()->size(), QSize(0, 0));
        QVERIFY(panel->visibleRegion().isEmpty());
        QPixmap picture(1492, 744);
        // A new pixmap's content is undefined; the white ground makes a spot the panel left
        // unpainted differ from both colours checked below.
        picture.fill(Qt::white);
        panel->render(&picture);
        const QImage image = picture.toImage();
        QCOMPARE(image.size(), QSize(1492, 744));
        // A face on key 0 would start at 1054, 208 and be 150 x 108, so x 1129 is its middle and y
        // 360 lies 44 pixels below its lower edge.
        QCOMPARE(image.pixelColor(1129, 360), QColor(119, 119, 119)); // key A's background
        QCOMPARE(image.pixelColor(500, 660), QColor(11, 11, 11));     // the touch panel
    }

    void profileMenuComesWithTheFactory()
    {
        UiController ui;
        UiRecordingPopups popups;
        // The recording popups must be in the factory before the view is handed over, because the
        // view asks for its menu at that moment.
        popups.install(ui.popupFactory());
        ui.setDeviceType(1);
        auto* view = new WidgetMixer;
        view->initUi();
        ui.setupWidgetZd77Panel(view);
        QCOMPARE(popups.count(UiPopupFactory::ProfileActionMenu), 1);
        RecordingPopup* menu = popups.last(UiPopupFactory::ProfileActionMenu);
        QCOMPARE(menu->parentWidget(), view);
        // Its events reach the hub through the view, after the menu's own pass.
        QSignalSpy hub(&ui, &UiController::eventDidDispatch);
        menu->raiseEvent(347, QVariantMap{{QStringLiteral("path"), QStringLiteral("/p")}});
        // Nothing may arrive inside raiseEvent itself. The event is delivered once QTRY_COMPARE
        // runs the event loop.
        QVERIFY(hub.isEmpty());
        QTRY_COMPARE(hub.size(), 1);
        QCOMPARE(hub.first().at(1).toInt(), 347);
        // A second hand-over makes no second menu.
        view->setPopupFactory(&ui.popupFactory());
        QCOMPARE(popups.count(UiPopupFactory::ProfileActionMenu), 1);
        // Deleted while the controller and the recorder still live; the menu is the view's child
        // and goes with it.
        delete view;
    }

    void noFactoryMenuWarnsOnce()
    {
        // No popups are installed in this factory, so the request for a menu comes back empty. It
        // is declared before the view and so outlives it.
        UiPopupFactory factory;
        WidgetMixer view;
        // The test fails if this warning does not come.
        QTest::ignoreMessage(QtWarningMsg, "[UiPopupFactory] no profile action menu available; the panel goes without");
        view.setPopupFactory(&factory);
        view.setPopupFactory(&factory);
        QVERIFY(view.findChildren<QDialog*>().isEmpty());
    }

    void placedActionsOnKeysAndCells()
    {
        WidgetMixer view;
        view.initUi();
        QLabel* key = panelWidget(QStringLiteral("k1"), Qt::red);
        QLabel* cell = panelWidget(QStringLiteral("c1"), Qt::green);
        QLabel* other = panelWidget(QStringLiteral("o1"), Qt::blue);
        // Coordinates from 100 up address the function keys, two to a row: the key is (x - 100) +
        // 2 * (y - 100). So 101, 100 is key 1, and 100, 101 further down is key 2.
        view.setupPluginPos(key, 101, 100, 0);
        view.setupPluginPos(cell, 1, 2, 2);
        view.setupPluginPos(other, 0, 0, 3); // another page: not shown
        const QMap<int, QString> keys = view.getFunctionKeyPluginsId();
        // All four keys have an entry, a vacant one with an empty id.
        QCOMPARE(keys, (QMap<int, QString>{{0, QString()}, {1, QStringLiteral("k1")}, {2, QString()}, {3, QString()}}));
        QCOMPARE(view.getFunctionKeyPosWithId(QStringLiteral("k1")), 1);
        // An action on a grid cell has no key position, which reads as -1.
        QCOMPARE(view.getFunctionKeyPosWithId(QStringLiteral("c1")), -1);
        // The view's editor label bears the same object name as the face. Looking at direct
        // children only tells them apart, since the face lies deeper, inside the virtual panel.
        auto* editorCell = view.findChild<QLabel*>(QStringLiteral("c1"), Qt::FindDirectChildrenOnly);
        QVERIFY(editorCell);
        // The editor's pitch is 79 across and 58 down, so cell 1, 2 sits at 407 + 1 * 79 and 166 +
        // 2 * 58.
        QCOMPARE(editorCell->geometry(), QRect(407 + 79, 166 + 116, 75, 54));
        QCOMPARE(editorCell->property("c1title"), QVariant(QStringLiteral("Title c1")));
        // The face uses the virtual panel's pitch, double the editor's: 121 + 1 * 158 and 185 + 2
        // * 116.
        QCOMPARE(cell->pos(), QPoint(121 + 158, 185 + 232));
        QVERIFY(!view.findChild<QLabel*>(QStringLiteral("o1"), Qt::FindDirectChildrenOnly));
        QVERIFY(other->isHidden());

        // Placing one twice keeps one entry and replaces its editor widget.
        QTest::ignoreMessage(QtWarningMsg,
                             "WidgetMixer setupPluginPos try to add plugin, but m_pluginWidgetList already contain it");
        // Moves the action from key 1 to key 2; the old key must read empty afterwards.
        view.setupPluginPos(key, 100, 101, 0);
        QCOMPARE(view.getFunctionKeyPluginsId().value(2), QStringLiteral("k1"));
        QCOMPARE(view.getFunctionKeyPluginsId().value(1), QString());
        view.setupPluginPos(key, 102, 100, 0); // beyond the grid: ignored
        QCOMPARE(view.getFunctionKeyPluginsId().value(2), QStringLiteral("k1"));
        delete key;
        delete cell;
        delete other;
    }

    void deletionLeavesActionWidgets()
    {
        auto* view = new WidgetMixer;
        view->initUi();
        view->show();
        // QPointer turns null when its object is destroyed, which is how the checks after the
        // deletion can tell survivors from deleted labels.
        QPointer<QLabel> key = panelWidget(QStringLiteral("k"), Qt::red);
        QPointer<QLabel> cell = panelWidget(QStringLiteral("c"), Qt::green);
        view->setupPluginPos(key, 100, 100, 0);
        view->setupPluginPos(cell, 2, 1, 2);
        QPointer<QLabel> keyEditor = view->findChild<QLabel*>(QStringLiteral("k"), Qt::FindDirectChildrenOnly);
        QPointer<QLabel> cellEditor = view->findChild<QLabel*>(QStringLiteral("c"), Qt::FindDirectChildrenOnly);
        // isVisible() asks only whether the widget and its ancestors are shown, so it holds even
        // inside the 0 x 0 container.
        QVERIFY(keyEditor && cellEditor && key->isVisible());
        delete view;
        // The action widgets stay with the action system, free of the view;
        // the editor labels the view made for them go with it.
        for (const QPointer<QLabel>& w : {key, cell}) {
            QVERIFY(w);
            QVERIFY(!w->parent());
            // Taking a widget out of its parent hides it, so no face pops up as a window of its
            // own.
            QVERIFY(w->isHidden());
        }
        QVERIFY(!keyEditor && !cellEditor);
        for (const QPointer<QLabel>& w : {key, cell})
            delete w.data();
    }

    void snapshotOfKeys()
    {
        WidgetMixer view;
        view.initUi();
        QCOMPARE(view.getFunctionKeySnapshot(0).size(), QSize(75, 54));
        // Keys run from 0 to 3; the numbers just outside give a null pixmap, while a vacant key
        // still gives a picture of full size.
        QVERIFY(view.getFunctionKeySnapshot(4).isNull());
        QVERIFY(view.getFunctionKeySnapshot(-1).isNull());
    }
};

// Creates the QApplication that widgets need before the first slot runs.
QTEST_MAIN(TestZd77PanelView)
#include "tst_zd77panel_view.moc"
