// The UI facade over recording pages and a recording popup factory: event
// routing, the page switch, the guards of the forwarding operations, sleep and
// wake, and the pop-up rules; the hub is a spy on eventDidDispatch.

#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/shell/OrvMessageDialog.h"
#include "ui/testsupport/UiRecordingPages.h"
#include "ui/testsupport/UiRecordingPopups.h"

#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtCore/QTranslator>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <memory>

namespace {

// Records "<shown>" in a recording page's log each time the page is shown.
class ShowMarker : public QObject
{
public:
    // The marker keeps a reference to the page's own log, so that page must outlive it. A test
    // declares the marker after its Rig, and reverse destruction then removes the marker first; Qt
    // drops the event filter of a destroyed object by itself.
    explicit ShowMarker(QStringList& log) : m_log(log) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        // ShowToParent reaches a child widget on an explicit show() even while its window is
        // hidden. A plain Show event would not come then, because the test that uses this marker
        // does not show the main window.
        if (event->type() == QEvent::ShowToParent)
            m_log << QStringLiteral("<shown>");
        // Returning false lets the event go on to the page, so the marker observes without
        // changing how the page behaves.
        return false;
    }

private:
    // Held by reference so that "<shown>" lands between the page's own entries, which makes the
    // order of showing and of other calls comparable in one list.
    QStringList& m_log;
};

// The main window, the facade, recording pages and popups, set up as the
// application object does it; the spy plays the hub.
struct Rig
{
    // Members are built in this order and destroyed in reverse: the spy and the popups go before
    // the facade, and the facade goes before the window whose pages it was given.
    MainWindow window;
    UiController ui;
    UiRecordingPopups popups;
    // The spy listens from construction on, so it also catches events sent during set-up; the
    // clear() at the end of the constructor drops them.
    QSignalSpy hub{&ui, &UiController::eventDidDispatch};
    // A null pointer below means that the page was not set up for this rig's model. logs() and
    // shownPages() skip null entries, so a test can use them with a partial set of pages.
    RecordingSettingsDialog* settings = nullptr;
    RecordingLoginPage* login = nullptr;
    RecordingInfoPage* info = nullptr;
    RecordingFirmwareInfoPage* firmwareInfo = nullptr;
    RecordingLoadingPage* loading = nullptr;
    RecordingZd77Panel* zd77 = nullptr;
    RecordingDspPage* dsp = nullptr;
    RecordingZd44Panel* zd44 = nullptr;
    RecordingMultiActionEditor* editor = nullptr;
    RecordingDrawer* drawer = nullptr;

    // Type 1 is a ZD77, type 2 a ZD44 and 0 leaves no model connected. With recordingPopups false
    // the facade keeps its own factory, and settings then stays null.
    explicit Rig(int type, bool recordingPopups = true)
    {
        // Registration comes before the page() calls below, which look pages up in the window by
        // id and abort the run on a miss.
        UiRecording::registerAll(window);
        // The recording makers must be in place before setupVantorSetting(), since that call asks
        // the factory for the settings dialog. Installed later, they would miss it and the rig
        // would have no dialog to inspect.
        if (recordingPopups)
            popups.install(ui.popupFactory());
        ui.setMainWindow(&window);
        ui.setupVantorSetting();
        settings = popups.settingsDialog;
        ui.setupWidgetLoginAndSignUp(login = page<RecordingLoginPage>(205));
        ui.setupWidgetVantorInfo(info = page<RecordingInfoPage>(214));
        ui.setupWidgetUpgradeFirmwareInfo(firmwareInfo = page<RecordingFirmwareInfoPage>(213));
        ui.setupWidgetLoading(loading = page<RecordingLoadingPage>(207));
        ui.setupWidgetStoreMainPage(true);
        if (type)
            connectModel(type);
        // Runs last so that a test starts from empty logs. Without it the loading message of id
        // 208, sent while a ZD77 connects, would show up in the expected lists.
        clear();
    }

    // The cast checks the class as well as the id: a missing widget and a widget of another class
    // both give null and end the run, rather than failing later on a bad pointer.
    template <typename Page>
    Page* page(int id)
    {
        auto* found = dynamic_cast<Page*>(window.getWidgetById(id));
        if (!found)
            qFatal("no page %d", id);
        return found;
    }

    // Follows the order of a connection: first the model, in the facade and in the window, then
    // the panel, the editor and the drawer. The model has to come first because the facade refuses
    // the ZD77 pages while another type is set. The logs are not cleared here; the constructor
    // does that.
    void connectModel(int type)
    {
        ui.setDeviceType(type);
        window.setDeviceType(type);
        if (type == 2) {
            ui.setupWidgetZd44Panel(zd44 = page<RecordingZd44Panel>(204));
            ui.setTouchEffect(true);
            ui.setupWidgetMultiActionEditor(editor = page<RecordingMultiActionEditor>(215));
        } else if (type == 1) {
            // Puts a loading page in front before the ZD77 panel is taken. After construction a
            // ZD77 rig therefore shows the loading page, not the panel.
            ui.showWidgetById(208);
            ui.setupWidgetZd77Panel(zd77 = page<RecordingZd77Panel>(202));
            ui.setTouchEffect(true);
            // The callback answers through its reference parameter; a fixed folder means the DSP
            // page needs no user to choose one.
            ui.setupWidgetZd77Dsp(dsp = page<RecordingDspPage>(203), [](QString& folder) { folder = "/dir"; });
            ui.setupWidgetMultiActionEditor(editor = page<RecordingMultiActionEditor>(215));
        }
        ui.setupWidgetDrawer(drawer = page<RecordingDrawer>(200), 800, QStringLiteral("/packages"));
    }

    // Empties the hub's record and the logs of the pages held by this rig. Pop-ups made by the
    // recording factory keep their logs, except the settings dialog, so a test clears a pop-up's
    // own calls itself.
    void clear()
    {
        hub.clear();
        for (QStringList* calls : logs())
            calls->clear();
    }

    // The pointers lead into the living pages, so the list must not be kept past a page's
    // deletion. The order is fixed, with the settings dialog last, which makes a concatenation of
    // the logs predictable.
    QList<QStringList*> logs()
    {
        QList<QStringList*> all;
        for (RecordingPage* p : std::initializer_list<RecordingPage*>{login, info, firmwareInfo, loading, zd77, dsp,
                                                                      zd44, editor, drawer}) {
            if (p)
                all << &p->calls;
        }
        if (settings)
            all << &settings->calls;
        return all;
    }

    // Event ids and data the hub received; every sender must be the facade
    // unless the test says otherwise.
    QList<QPair<int, QVariant>> received(QObject* expectedSender = nullptr)
    {
        // The signal carries the sender, the id and the data in that order. The returned pairs
        // hold just id and data; a test about the sender itself reads the spy's first argument.
        QList<QPair<int, QVariant>> events;
        for (const QList<QVariant>& args : hub) {
            QObject* sender = args.at(0).value<QObject*>();
            if (sender != (expectedSender ? expectedSender : &ui))
                qWarning() << "event" << args.at(1).toInt() << "from an unexpected sender" << sender;
            events.append({args.at(1).toInt(), args.at(2)});
        }
        return events;
    }

    // The drawer is left out because it is no page of the switch. Comparing the result with a
    // one-element list thus checks two things at once: the expected page is shown and the others
    // are hidden.
    QList<QWidget*> shownPages() const
    {
        QList<QWidget*> shown;
        for (QWidget* p :
             std::initializer_list<QWidget*>{login, info, firmwareInfo, loading, zd77, dsp, zd44, editor}) {
            // isHidden() tells the page's own state. isVisible() would be false for pages inside a
            // main window that was not shown, which is the case in most of these tests.
            if (p && !p->isHidden())
                shown << p;
        }
        return shown;
    }

    // Finds a container by its object name at any depth, and gives null when no widget has that
    // name.
    QWidget* container(const char* name) { return window.findChild<QWidget*>(QLatin1String(name)); }
};

// The default is an invalid QVariant, which equals the data of an event raised without any. So
// ev(314) matches raiseEvent(314).
QPair<int, QVariant> ev(int id, const QVariant& data = QVariant())
{
    return {id, data};
}

} // namespace

// Qt Test runs the private slots in order and feeds a slot from the one with the same name plus
// _data, once per row. Tests of the facade build their own Rig inside the slot, so neither logs
// nor the current page carry over between rows.
class TestUiController : public QObject
{
    Q_OBJECT

private slots:
    // --- Event routing -----------------------------------------------------

    void menuEvents_data()
    {
        // panelCalls and drawerCalls are complete logs, so an empty list demands that the page was
        // left alone. In the last column "panel" and "dsp" name the page that must be in front
        // afterwards, and an empty text means that the page must not change.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("panelCalls");
        QTest::addColumn<QStringList>("drawerCalls");
        QTest::addColumn<QString>("shown");
        // Home on a ZD77 folds the profile group but does not switch pages, hence the empty last
        // column.
        QTest::newRow("ZD77 home") << 1 << 69 << "Home Menu" << QStringList{"hideProfileGroup()"} << QStringList{}
                                   << "";
        // The panel's 74 comes back through the facade and checks the drawer's entry.
        QTest::newRow("ZD77 hot-key") << 1 << 70 << "Hotkey Menu" << QStringList{"switchHotkeyModeStyle()"}
                                      << QStringList{"setMenuHotkey()"} << "panel";
        QTest::newRow("ZD77 mixer") << 1 << 71 << "Mixer Menu" << QStringList{"switchMixerModeStyle()"}
                                    << QStringList{"setMenuMixer()"} << "panel";
        // The DSP entry switches the page without a call to the panel or the drawer, unlike the
        // hot-key and mixer entries.
        QTest::newRow("ZD77 DSP") << 1 << 72 << "Dsp Menu" << QStringList{} << QStringList{} << "dsp";
        QTest::newRow("ZD77 knob") << 1 << 73 << "Knob Menu" << QStringList{} << QStringList{} << "";
        QTest::newRow("ZD77 system volume") << 1 << 63 << "System Volume Menu" << QStringList{} << QStringList{} << "";
        // On a ZD44 the same five ids just report the menu's name: no panel call, no drawer call,
        // no page switch. The array must follow the id order, since id - 69 is its index; 71 gives
        // index 2, "Mixer Menu".
        for (int id : {69, 70, 71, 72, 73}) {
            const char* names[] = {"Home Menu", "Hotkey Menu", "Mixer Menu", "Dsp Menu", "Knob Menu"};
            QTest::addRow("ZD44 %d", id) << 2 << id << names[id - 69] << QStringList{} << QStringList{} << "";
        }
    }

    void menuEvents()
    {
        QFETCH(int, type);
        QFETCH(int, id);
        QFETCH(QString, menu);
        QFETCH(QStringList, panelCalls);
        QFETCH(QStringList, drawerCalls);
        QFETCH(QString, shown);
        Rig rig(type);
        QWidget* loadingShown = rig.loading;
        // Gives the test a page known to be in front. A page switch hides it, so the rows without
        // a switch can tell by its state that nothing moved.
        rig.loading->show();
        rig.drawer->raiseEvent(id);

        // The hub sees 78 with the menu's name instead of the id that the drawer raised, and
        // exactly one such event. The outer parentheses keep the comma inside the template
        // arguments from splitting the macro's arguments.
        QCOMPARE(rig.received(), (QList<QPair<int, QVariant>>{ev(78, menu)}));
        // The panel of the connected model is checked; the other pointer is null in this rig and
        // must not be read.
        QCOMPARE(type == 1 ? rig.zd77->calls : rig.zd44->calls, panelCalls);
        QCOMPARE(rig.drawer->calls, drawerCalls);
        if (shown == QLatin1String("panel"))
            QCOMPARE(rig.shownPages(), QList<QWidget*>{rig.zd77});
        else if (shown == QLatin1String("dsp"))
            QCOMPARE(rig.shownPages(), QList<QWidget*>{rig.dsp});
        else
            QVERIFY(!loadingShown->isHidden()); // the page did not change
    }

    // Ids the facade keeps for itself never reach the hub.
    void consumedEvents()
    {
        Rig rig(2);
        rig.settings->show();
        // 52 closes the settings dialog. The dialog was shown first, so that hiding it is a
        // visible effect.
        rig.drawer->raiseEvent(52);
        QVERIFY(rig.settings->isHidden());

        rig.drawer->raiseEvent(76); // on a ZD44 only the drawer's entry
        QCOMPARE(rig.drawer->calls, QStringList{"setMenuDsp()"});
        // These two ids come from the panel and only move the drawer's marked entry: 74 to
        // hot-key, 75 to mixer. The log is not cleared in between, so the comparison below also
        // contains the DSP entry from above.
        rig.zd44->raiseEvent(74);
        rig.zd44->raiseEvent(75);
        QCOMPARE(rig.drawer->calls, (QStringList{"setMenuDsp()", "setMenuHotkey()", "setMenuMixer()"}));
        // 77 is swallowed: neither it nor the ids before it may have reached the hub.
        rig.zd44->raiseEvent(77);
        QVERIFY(rig.hub.isEmpty());

        rig.editor->show();
        rig.editor->raiseEvent(80); // leaving the editor shows the panel
        QCOMPARE(rig.shownPages(), QList<QWidget*>{rig.zd44});
        QVERIFY(rig.hub.isEmpty());
    }

    void otherEventsPassOnWithTheFacadeAsSender_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QVariant>("data");
        // 78 is also what the facade sends for a menu entry. Raised by a page, it goes through
        // once with its data unchanged.
        QTest::newRow("menu use raised by a page") << 78 << QVariant(QStringLiteral("Settings Menu"));
        QTest::newRow("action key") << 410 << QVariant(QStringLiteral("{instance}"));
        QTest::newRow("settings page") << 53 << QVariant(9);
        // An id unknown to the facade is not filtered. The same holds for the negative one below,
        // so a new event id needs no entry here to get to the hub.
        QTest::newRow("unknown id") << 123456 << QVariant();
        QTest::newRow("negative id") << -4 << QVariant(QStringList{"x"});
    }

    void otherEventsPassOnWithTheFacadeAsSender()
    {
        QFETCH(int, id);
        QFETCH(QVariant, data);
        Rig rig(1);
        // The panel raises the event, yet the hub must see the facade as its sender. A listener
        // can therefore rely on one source for page events.
        rig.zd77->raiseEvent(id, data);
        QCOMPARE(rig.received(), (QList<QPair<int, QVariant>>{ev(id, data)}));
        QCOMPARE(rig.hub.at(0).at(0).value<QObject*>(), &rig.ui);
    }

    // A repeated set-up connects a page once.
    void repeatedSetupConnectsOnce()
    {
        Rig rig(2);
        // Both calls pass the objects that are already set up, the drawer even with other
        // arguments. The facade has to take the new arguments without connecting the signal a
        // second time.
        rig.ui.setupWidgetZd44Panel(rig.zd44);
        rig.ui.setupWidgetDrawer(rig.drawer, 700, QString());
        rig.zd44->raiseEvent(410, QStringLiteral("a"));
        rig.drawer->raiseEvent(73);
        // One 410 from the panel and one 78 for the drawer's entry 73. With doubled connections
        // there would be four events.
        QCOMPARE(rig.received().size(), 2);
    }

    // The ZD77 dealer's key click reaches the panel, whose 410 reaches the hub.
    void functionKeyRoad()
    {
        Rig rig(1);
        // The call goes through the interface that the dealer works with, which also checks that
        // the facade implements it.
        IDeviceDealerUi* dealerUi = &rig.ui;
        dealerUi->triggerFunctionKeyPlugin(2);
        QCOMPARE(rig.zd77->calls, QStringList{"triggerFunctionKeyPlugin(2)"});
        rig.zd77->raiseEvent(410, QStringLiteral("{key}"));
        QCOMPARE(rig.received(), (QList<QPair<int, QVariant>>{ev(410, QStringLiteral("{key}"))}));

        // On a ZD44 the function key call has no addressee and is dropped, while the screen call
        // reaches the panel. The single log entry proves both.
        Rig zd44(2);
        static_cast<IDeviceDealerUi&>(zd44.ui).triggerFunctionKeyPlugin(2);
        static_cast<IDeviceDealerUi&>(zd44.ui).triggerScreenPlugin(1, 3);
        QCOMPARE(zd44.zd44->calls, QStringList{"triggerScreenPlugin(1,3)"});
    }

    // --- Page switch -------------------------------------------------------

    void panelSwitchQueriesTheVersionOnce()
    {
        Rig rig(0);
        QVERIFY(!rig.shownPages().isEmpty()); // login and loading shown at set-up
        // No panel exists yet, so the switch hides the shown pages and puts nothing in their
        // place. The version query still goes out with this first switch.
        rig.ui.showWidgetById(201);
        QVERIFY(rig.shownPages().isEmpty());
        QCOMPARE(rig.settings->calls, QStringList{"querySoftwareVersion()"});
        rig.ui.showWidgetById(201);
        rig.ui.showWidgetById(203);
        // Connecting a model must not re-arm the query. The settings dialog's log is not cleared
        // here, so the last comparison counts over the whole test: five page ids and one
        // connection, one query.
        rig.connectModel(1);
        rig.ui.showWidgetById(203);
        QCOMPARE(rig.settings->calls, QStringList{"querySoftwareVersion()"});
    }

    void panelSwitchStacksPanelUnderDrawer()
    {
        Rig rig(1);
        // Another page goes in front first, so that the switch back to the panel has something to
        // restack.
        rig.ui.showWidgetById(203);
        rig.ui.showWidgetById(201);
        QCOMPARE(rig.shownPages(), QList<QWidget*>{rig.zd77});
        // For sibling widgets the order of children() is the stacking order, with the topmost one
        // last. The drawer's container must be last and the panel's directly before it, or the
        // panel would cover the drawer.
        const QObjectList stack = rig.container("widgetMixer")->parentWidget()->children();
        QCOMPARE(stack.at(stack.size() - 1), rig.container("widgetDrawer"));
        QCOMPARE(stack.at(stack.size() - 2), rig.container("widgetMixer"));
    }

    void loginPageData_data()
    {
        QTest::addColumn<QVariant>("data");
        QTest::addColumn<QStringList>("calls");
        // A key that is absent causes no call, so the login page keeps what it had for that field.
        QTest::newRow("account only") << QVariant(QVariantHash{{"account", "a@b.c"}})
                                      << QStringList{"updateLoginAccount(a@b.c)"};
        // The keep-login flag is applied before the account. The log compares in order, so
        // swapping the two calls fails this row. The recording page writes true as 1.
        QTest::newRow("both") << QVariant(QVariantHash{{"account", "a@b.c"}, {"keepLogin", true}})
                              << QStringList{"updateKeepLoginAccount(1)", "updateLoginAccount(a@b.c)"};
        // A map is accepted as well as a hash, and a false flag is passed on rather than taken for
        // a missing one.
        QTest::newRow("map") << QVariant(QVariantMap{{"keepLogin", false}}) << QStringList{"updateKeepLoginAccount(0)"};
        // Data of another kind is ignored without a message; the page is shown all the same. The
        // list in the next row is not unpacked, even though its element alone would be valid.
        QTest::newRow("text") << QVariant(QStringLiteral("account")) << QStringList{};
        QTest::newRow("list") << QVariant(QVariantList{QVariantHash{{"account", "x"}}}) << QStringList{};
        QTest::newRow("nothing") << QVariant() << QStringList{};
    }

    void loginPageData()
    {
        QFETCH(QVariant, data);
        QFETCH(QStringList, calls);
        Rig rig(1);
        rig.ui.showWidgetById(205, data);
        QCOMPARE(rig.login->calls, calls);
        QCOMPARE(rig.shownPages(), QList<QWidget*>{rig.login});
    }

    void loadingMessages_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("calls");
        // No translator is installed in this test, so the texts arrive as their raw keys and the
        // rows can name the keys directly.
        const QString info = QStringLiteral("LAB_OP_LOADING_INFO");
        QTest::newRow("207") << 207 << QStringList{"setMessage(LAB_OP_LOADING_PART_01," + info + ")"};
        QTest::newRow("208") << 208 << QStringList{"setMessage(LAB_OP_LOADING_PART_02," + info + ")"};
        QTest::newRow("209") << 209 << QStringList{"setMessage(LAB_OP_LOADING_PART_03," + info + ")"};
        // 210 and 212 have no second line; it arrives as an empty text, which clears what an
        // earlier message may have left.
        QTest::newRow("210") << 210 << QStringList{"setMessage(LAB_DRIVER_ERROR_CLOSE_RETRY,)"};
        // Only this id also starts the animation, after its message. The argument is 1 on the ZD77
        // rig used here and 2 on the ZD44 rig of englishLoadingText().
        QTest::newRow("211") << 211
                             << QStringList{"setMessage(LAB_UPDATING_STEP02,LAB_UPDATING_IFO)", "playUpgradeGif(1)"};
        QTest::newRow("212") << 212 << QStringList{"setMessage(LAB_TITLE_UPDATE_FIN,)"};
    }

    void loadingMessages()
    {
        QFETCH(int, id);
        QFETCH(QStringList, calls);
        Rig rig(1);
        rig.ui.showWidgetById(id);
        // The constructor has cleared the message of id 208 from the connection, so the log holds
        // just the calls of this switch, also in the row for 208 itself.
        QCOMPARE(rig.loading->calls, calls);
        QCOMPARE(rig.shownPages(), QList<QWidget*>{rig.loading});
    }

    void englishLoadingText()
    {
        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/languages/language_en_US.qm")));
        // Must be installed before the page switch, because the text is looked up at the moment
        // the message is set.
        QCoreApplication::installTranslator(&english);
        Rig rig(2);
        rig.ui.showWidgetById(211);
        // The log already holds the finished strings, so the translator can go before the
        // comparison, which leaves the function early when it fails.
        QCoreApplication::removeTranslator(&english);
        QCOMPARE(
            rig.loading->calls,
            (QStringList{QStringLiteral("setMessage(Installing new firmware…,Updating, do not remove the device.)"),
                         "playUpgradeGif(2)"}));
    }

    void idOutsideTheTableOnlyHides_data()
    {
        QTest::addColumn<int>("id");
        // 206 lies inside the range of page ids without being one. The 200 below is the drawer's
        // id in the window, and it is not a page to switch to either.
        QTest::newRow("206") << 206;
        QTest::newRow("200") << 200;
        QTest::newRow("999") << 999;
        QTest::newRow("-1") << -1;
    }

    void idOutsideTheTableOnlyHides()
    {
        QFETCH(int, id);
        Rig rig(1);
        // Puts the panel in front so that there is a page to hide; otherwise the empty result
        // below would prove nothing.
        rig.ui.showWidgetById(201);
        // The expected message has to be announced before the call that prints it. Qt Test fails a
        // test whose announced message does not come.
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("[UiController][showWidgetById] %1").arg(id)));
        // The login data goes along to show that it is not delivered when the id is not the login
        // page's.
        rig.ui.showWidgetById(id, QVariantHash{{"account", "x"}});
        QVERIFY(rig.shownPages().isEmpty());
        QVERIFY(rig.login->calls.isEmpty());
    }

    // --- Guards ------------------------------------------------------------

    void gettersByModel_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("deck");
        QTest::addColumn<int>("mixerDeck");
        QTest::addColumn<QString>("mixerTitle");
        QTest::addColumn<int>("knobProfiles");
        QTest::addColumn<QString>("functionKeyId");
        QTest::addColumn<bool>("micMonitor");
        QTest::newRow("ZD77") << 1 << 1 << 1 << "Stream" << 0 << "{fk}" << true;
        // The fallbacks differ by getter: -1 for the current deck, but a default node with deck 0
        // and no title for the mixer data. Knob profiles are the ZD44's own, so there the count is
        // 1 and for the others it is 0.
        QTest::newRow("ZD44") << 2 << -1 << 0 << "" << 1 << "" << false;
        QTest::newRow("none") << 0 << -1 << 0 << "" << 0 << "" << false;
    }

    void gettersByModel()
    {
        QFETCH(int, type);
        Rig rig(0);
        // Both panels exist; only the connected model answers.
        rig.ui.setDeviceType(1);
        // Type 1 has to be set while this panel is handed over, or the facade refuses it. The type
        // under test is set after both panels are in place, so a wrong guard would find a panel to
        // answer and be noticed.
        rig.ui.setupWidgetZd77Panel(rig.zd77 = rig.page<RecordingZd77Panel>(202));
        rig.ui.setupWidgetZd44Panel(rig.zd44 = rig.page<RecordingZd44Panel>(204));
        rig.zd77->currentDeck = 1;
        rig.zd77->mixerData.deck = 1;
        rig.zd77->mixerData.title = QStringLiteral("Stream");
        rig.zd77->mixerData.volume = 80;
        rig.zd77->functionKeyId = QStringLiteral("{fk}");
        rig.zd77->micMonitor = true;
        // One default entry is enough, since the test compares the number of profiles and not
        // their content.
        rig.zd44->knobProfiles = {AudioMixer::KnobProfiles{}};
        rig.ui.setDeviceType(type);

        // QTEST compares with the named column of the current row, so these columns need no
        // QFETCH.
        QTEST(rig.ui.getCurrentMixerDeck(), "deck");
        const AudioMixer::PluginAudioMixerNode node = rig.ui.getMixerData(1);
        QTEST(node.deck, "mixerDeck");
        QTEST(node.title, "mixerTitle");
        // 80 comes from the ZD77 panel's node; the other types get the default node with volume 0.
        QCOMPARE(node.volume, type == 1 ? 80 : 0);
        // The test left these fields at their defaults, so they must be empty or zero for both a
        // real node and a fallback one.
        QVERIFY(node.profileId.isEmpty() && !node.muted && node.knobs.isEmpty() && node.micXlrGain == 0);
        QTEST(int(rig.ui.getKnobProfiles().size()), "knobProfiles");
        QTEST(rig.ui.getFunctionKeyIdWithPos(0), "functionKeyId");
        QTEST(rig.ui.getMicMonitor(), "micMonitor");
        // The test gives the panel a key id but no position, so even the ZD77 answers -1.
        // commandHandlerPart() covers the case with a position set.
        QCOMPARE(rig.ui.getFunctionKeyPosWithId(QStringLiteral("{fk}")), -1);
    }

    void zd77PagesRefusedOnOtherModels()
    {
        Rig rig(2);
        // The container is its parent and deletes it with the window, although the facade refuses
        // it.
        auto* other = new RecordingZd77Panel(rig.container("widgetMixer"));
        // The number at the end of the message is the current device type, here the ZD44's 2.
        QTest::ignoreMessage(QtWarningMsg, "[setupWidgetZd77Panel] 2");
        rig.ui.setupWidgetZd77Panel(other);
        QVERIFY(!rig.ui.isWidgetZd77PanelExisted());
        QTest::ignoreMessage(QtWarningMsg, "[setupWidgetZd77Dsp] 2");
        rig.ui.setupWidgetZd77Dsp(new RecordingDspPage(rig.container("widgetDsp")), {});
        // Without a DSP page the request must stop before the drawer's entry is changed; the
        // drawer would otherwise mark a page that is not there.
        rig.ui.gotoDspMicMode();
        QVERIFY(rig.drawer->calls.isEmpty());
        QTest::ignoreMessage(QtWarningMsg, "[restorePluginInfo] 2");
        rig.ui.restorePluginInfo();
        // A refused panel must not have been connected either, so its events do not arrive at the
        // hub.
        other->raiseEvent(410);
        QVERIFY(rig.hub.isEmpty());
        QVERIFY(rig.ui.isWidgetZd44PanelExisted());
    }

    void forwardingByModel_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("zd77");
        QTest::addColumn<QStringList>("zd44");
        QTest::addColumn<QStringList>("editor");
        // The recording pages write lists as their sizes and flags as 0 or 1:
        // "setupWidgetsProfiles(2,1)" means two profiles and the index 1,
        // "setupBorderTransparency(30,1)" means 30 and true.
        QTest::newRow("ZD77") << 1
                              << QStringList{"setupWidgetsProfiles(2,1)",
                                             "setupBorderTransparency(30,1)",
                                             "setupPluginPos(null,1,2,3)",
                                             "setupWidgetProfileContent(1,P)",
                                             "setupPluginCategory(1)",
                                             "updateMixerDeck(1)",
                                             "setupMixerDashboardColor(#ff0000)",
                                             "setupAudioMixerDashboardVolume(0,1,40)"}
                              << QStringList{} << QStringList{"initSideList(1)"};
        // The ZD44 gets the calls for profiles, border, position, content and category under its
        // own method names. Deck, dashboard colour and dashboard volume have no ZD44 counterpart
        // and are dropped.
        QTest::newRow("ZD44") << 2 << QStringList{}
                              << QStringList{"setupZd44WidgetsProfiles(2,1)", "setupZd44BorderTransparency(30,1)",
                                             "setupZd44PluginPos(null,1,2,3)", "setupZd44WidgetProfileContent(1,P)",
                                             "setupZd44PluginCategory(1)"}
                              << QStringList{"initSideList(1)"};
        // The action editor belongs to both models and is served whatever the type is, so its side
        // list is filled even with no model connected.
        QTest::newRow("none") << 0 << QStringList{} << QStringList{} << QStringList{"initSideList(1)"};
    }

    void forwardingByModel()
    {
        QFETCH(int, type);
        Rig rig(0);
        rig.ui.setDeviceType(1);
        rig.ui.setupWidgetZd77Panel(rig.zd77 = rig.page<RecordingZd77Panel>(202));
        rig.ui.setupWidgetZd44Panel(rig.zd44 = rig.page<RecordingZd44Panel>(204));
        rig.ui.setupWidgetMultiActionEditor(rig.editor = rig.page<RecordingMultiActionEditor>(215));
        // Handing pages over may already write to their logs. The pages are stored in the rig's
        // fields above so that this call reaches them.
        rig.clear();
        rig.ui.setDeviceType(type);

        rig.ui.setupWidgetsProfiles({AudioMixer::WidgetsProfiles{}, AudioMixer::WidgetsProfiles{}}, 1);
        rig.ui.setupBorderTransparency(30, true);
        rig.ui.setupPluginPos(nullptr, 1, 2, 3);
        rig.ui.setupWidgetsProfileContent({QList<QVariant>{}}, QStringLiteral("P"));
        // One category goes to two places: the panel of the connected model and the editor's side
        // list.
        rig.ui.setupPluginCategory({AudioMixer::PluginHotKeyNode{}});
        rig.ui.updateMixerDeck(1);
        rig.ui.setupMixerDashboardColor(QColor()); // an invalid colour is skipped
        rig.ui.setupMixerDashboardColor(QColor(Qt::red));
        rig.ui.setupMixerDashboardVolume(0, 1, 40);
        QTEST(rig.zd77->calls, "zd77");
        QTEST(rig.zd44->calls, "zd44");
        QTEST(rig.editor->calls, "editor");
    }

    void profileLoadLeavesTheEditorFirst()
    {
        Rig rig(1);
        // The marker writes into the panel's own log, so that showing the panel and loading the
        // profile can be compared in order.
        ShowMarker marker(rig.zd77->calls);
        rig.zd77->installEventFilter(&marker);
        rig.ui.switchWidgetMultiActionEditor();
        QCOMPARE(rig.shownPages(), QList<QWidget*>{rig.editor});
        // With an edit under way, a profile load has to bring the panel back before it touches the
        // profile; the log below must start with "<shown>".
        rig.editor->editing = true;
        rig.ui.updateWidgetProfile(QStringLiteral("P"));
        QCOMPARE(rig.zd77->calls, (QStringList{"<shown>", "updateWidgetProfile(P)"}));
        QCOMPARE(rig.shownPages(), QList<QWidget*>{rig.zd77});

        // The opposite case: an editor that is open but not editing stays in front, and the panel
        // takes the new profile behind it without being shown.
        rig.editor->editing = false;
        rig.ui.switchWidgetMultiActionEditor();
        rig.zd77->calls.clear();
        rig.ui.updateWidgetProfile(QStringLiteral("Q"));
        QCOMPARE(rig.zd77->calls, QStringList{"updateWidgetProfile(Q)"});
        QCOMPARE(rig.shownPages(), QList<QWidget*>{rig.editor});
    }

    // A page deleted elsewhere is missing, not a dangling pointer.
    void deletedPagesAreMissing()
    {
        Rig rig(1);
        // Both objects are deleted behind the facade's back. The calls below must then act as if
        // the pages had never been set up: no crash, nothing to show, and -1 for the deck.
        delete rig.zd77;
        delete rig.loading;
        rig.ui.showWidgetById(201);
        rig.ui.showWidgetById(211);
        rig.ui.updateFwProgress(50);
        QCOMPARE(rig.ui.getCurrentMixerDeck(), -1);
        QVERIFY(!rig.ui.isWidgetZd77PanelExisted());
        // The rig's raw pointers do not notice a deletion, so they are reset by hand for the
        // helpers that walk over them.
        rig.zd77 = nullptr;
        rig.loading = nullptr;
    }

    // A widget that is not the page a set-up call names is not taken, and the
    // page held before stays.
    void setupRefusesOtherWidgets()
    {
        Rig rig(2);
        // A bare widget without a parent. Were it taken as the loading page, the switch to 210
        // would show it as a window.
        QWidget plain;
        QTest::ignoreMessage(QtWarningMsg, "[setupWidgetLoading] the widget is not that page");
        rig.ui.setupWidgetLoading(&plain);
        QTest::ignoreMessage(QtWarningMsg, "[setupWidgetZd44Panel] no page");
        // A null page is refused with its own message and does not clear the one held before; the
        // next check needs that panel still in place.
        rig.ui.setupWidgetZd44Panel(nullptr);
        QVERIFY(rig.ui.isWidgetZd44PanelExisted());
        rig.ui.showWidgetById(210);
        // The earlier loading page must still be the one in use, so it gets both the message and
        // the progress.
        rig.ui.updateFwProgress(10);
        QVERIFY(plain.isHidden());
        QCOMPARE(rig.loading->calls,
                 (QStringList{"setMessage(LAB_DRIVER_ERROR_CLOSE_RETRY,)", "updateFwProgress(10)"}));
        rig.ui.switchKnobProfile(QStringLiteral("K"));
        QCOMPARE(rig.zd44->calls, QStringList{"switchKnobProfile(K)"});
        // The saved user parameters reach the ZD44 editor with its page.
        rig.zd44->calls.clear();
        rig.ui.restoreUserParams(4, true, false);
        QCOMPARE(rig.zd44->calls, QStringList{"restoreZd44UserParams(4,1,0)"});
    }

    void sleepAndWake()
    {
        Rig rig(1);
        // What the handler does is irrelevant here. The recording panel logs only whether it
        // received a set or an empty one.
        rig.ui.setFrameHandler([](QByteArray) {});
        QVERIFY(bool(rig.zd77->frameHandler));
        // Going to sleep first takes the frame handler away and then suspends the rendering. That
        // order is fixed by the log, so no frame can be delivered to the handler once rendering
        // stops.
        rig.ui.notifySystemSleep();
        QVERIFY(!rig.zd77->rendering);
        // Waking resumes the rendering but does not bring the handler back; the facade leaves that
        // to whoever calls setFrameHandler() again.
        rig.ui.notifySystemWakeup();
        QCOMPARE(rig.zd77->calls, (QStringList{"setFrameHandler(set)", "setFrameHandler(empty)", "suspendRendering()",
                                               "resumeRendering()"}));
        QVERIFY(rig.zd77->rendering);
        QVERIFY(!rig.zd77->frameHandler);

        // The ZD44 editor loses its handler too; the wake's re-connection
        // installs it again.
        Rig zd44(2);
        zd44.ui.setFrameHandler([](QByteArray) {});
        // The message belongs to the wake call, but it is announced before both. The ZD44 has no
        // rendering to suspend or resume, so its log ends with the emptied handler.
        QTest::ignoreMessage(QtWarningMsg, "[notifySystemWakeup] 2");
        zd44.ui.notifySystemSleep();
        zd44.ui.notifySystemWakeup();
        QCOMPARE(zd44.zd44->calls, (QStringList{"setFrameHandler(set)", "setFrameHandler(empty)"}));
        QVERIFY(!zd44.zd44->frameHandler);
    }

    void settingsForwarding()
    {
        Rig rig(2);
        // Name and e-mail reach the dialog as two calls; the id "7" appears in neither.
        rig.ui.updateMembershipSettingProfile(Profile{"7", "name", "a@b.c"});
        // A Facebook login adds one call before the list is rebuilt, which the Google list below
        // does not cause. Both lists are reset before they are filled, so an empty list really
        // ends up empty.
        rig.ui.updateMembershipSettingAccountList({AccountInfo{}}, QStringLiteral("Facebook"));
        rig.ui.updateMembershipSettingAccountList({}, QStringLiteral("Google"));
        rig.ui.setupLineOutSource(Zd77KnobButton::MIXER(1)); // ZD77 only
        rig.ui.updateObsState(true, true);                   // ZD77 only
        rig.ui.setupVantorSettingData(QVariant());
        // The tip goes to two places, the settings dialog and the drawer, and is checked in both
        // logs.
        rig.ui.showUpgradeTip(true);
        rig.ui.setupVantorSetting(); // once only
        QCOMPARE(rig.popups.count(UiPopupFactory::SettingsDialog), 1);
        QCOMPARE(rig.settings->calls, (QStringList{"updateUserName(name)", "updateUserEmail(a@b.c)",
                                                   "setLoginByFacebook()", "resetMembershipAccountList()",
                                                   "setMembershipAccountList(1)", "resetMembershipAccountList()",
                                                   "setMembershipAccountList(0)", "initData(2)", "showUpgradeTip(1)"}));
        QCOMPARE(rig.drawer->calls, QStringList{"showUpgradeTip(1)"});
    }

    // --- The main window's part --------------------------------------------

    void mainWindowPart()
    {
        Rig rig(1);
        rig.zd77->currentDeck = 1;
        IDeviceDealerUi* dealerUi = &rig.ui;
        QCOMPARE(dealerUi->getWidgetMixerCurrentMixerNumber(), 1);
        // The mask is tested with isVisible(), which is true only while the ancestors are shown
        // too, so this test has to show the window.
        rig.window.show();
        dealerUi->showMask(true);
        QVERIFY(rig.window.findChild<QLabel*>(QStringLiteral("lblMask"))->isVisible());
        dealerUi->showMask(false);
        QVERIFY(!rig.window.findChild<QLabel*>(QStringLiteral("lblMask"))->isVisible());

        // The answer must be stored before the call, because the guide runs modally inside it and
        // there is no later moment to give one.
        rig.popups.answers[UiPopupFactory::DriverActivationGuide].execResult = 2;
        dealerUi->runDriverActivationGuide();
        QCOMPARE(rig.popups.count(UiPopupFactory::DriverActivationGuide), 1);
        QVERIFY(!rig.popups.last(UiPopupFactory::DriverActivationGuide)); // gone after its answer
    }

    // The command handlers reach the page of the connected model.
    void commandHandlerPart()
    {
        // Both rigs get some calls that their model does not support. Complete logs are compared,
        // so a call that should have been dropped would appear as an extra entry.
        Rig zd77(1);
        IRemoteHandlerUi* handlers = &zd77.ui;
        zd77.zd77->functionKeyPos = 3;
        handlers->updateMixerDeck(1);
        handlers->updateMicMonitor(true);
        // Knob profiles are a ZD44 matter: on this rig the call leaves no trace in the panel's
        // log, while the same call on the ZD44 below does.
        handlers->switchKnobProfile(QStringLiteral("K"));
        // Microphone data goes to the DSP page and not to the panel, so it is looked for in the
        // other log.
        handlers->updateMicCoreData(true, AudioMixer::MicCoreType(4), 2);
        // Switching the settings page also opens the dialog, as the isHidden() check shows.
        handlers->switchSettingPage(6);
        QCOMPARE(handlers->getFunctionKeyPosWithId(QStringLiteral("{fk}")), 3);
        QVERIFY(handlers->getKnobProfiles().isEmpty());
        QCOMPARE(zd77.zd77->calls, (QStringList{"updateMixerDeck(1)", "updateMicMonitor(1)"}));
        QCOMPARE(zd77.dsp->calls, QStringList{"updateMicCoreData(1,4,2)"});
        QCOMPARE(zd77.settings->calls, QStringList{"switchSettingPage(6)"});
        QVERIFY(!zd77.settings->isHidden());

        Rig zd44(2);
        handlers = &zd44.ui;
        handlers->updateMixerDeck(1);
        handlers->updateMicMonitor(true);
        // Dropped on the ZD44, as are the deck and the microphone monitor above; only the knob and
        // hot-key profiles get through.
        handlers->updateMixerProfile(QStringLiteral("M"));
        handlers->switchKnobProfile(QStringLiteral("K"));
        handlers->updateWidgetProfile(QStringLiteral("H"));
        QVERIFY(!handlers->getMicMonitor());
        QCOMPARE(handlers->getFunctionKeyPosWithId(QStringLiteral("{fk}")), -1);
        QCOMPARE(zd44.zd44->calls, (QStringList{"switchKnobProfile(K)", "updateWidgetProfile(H)"}));
    }

    // --- Pop-ups -----------------------------------------------------------

    void installProgress()
    {
        Rig rig(1);
        // Progress alone creates the window but does not show it. 89 is the last value below the
        // limit, so the install state keeps its untouched -1.
        rig.ui.updatePackageInstallWindowProgress(89);
        RecordingPopup* window = rig.popups.last(UiPopupFactory::PackageInstallWindow);
        QVERIFY(window);
        QCOMPARE(window->installState, -1);
        // At 90 the state turns to 1, still in the same window and still hidden.
        rig.ui.updatePackageInstallWindowProgress(90);
        QCOMPARE(window->installState, 1);
        QVERIFY(window->isHidden());
        QCOMPARE(rig.popups.count(UiPopupFactory::PackageInstallWindow), 1);

        // Showing the window for a package sets the state back to 0, so the end of an earlier
        // installation does not carry over.
        rig.ui.showPackageInstallWindow(QStringLiteral("com.pkg"), QStringLiteral("Pad"), true);
        QCOMPARE(window->installState, 0);
        QVERIFY(!window->isHidden());

        // The window's events reach the hub with the window as sender.
        window->raiseEvent(2004, QStringLiteral("com.pkg"));
        QCOMPARE(rig.received(window), (QList<QPair<int, QVariant>>{ev(2004, QStringLiteral("com.pkg"))}));

        // A guarded pointer, because the test has to see when the window is really destroyed.
        QPointer<RecordingPopup> first = window;
        rig.ui.hidePackageInstallWindow();
        rig.ui.hidePackageInstallWindow(); // nothing left to hide
        // The hidden window has been given up, so this progress creates a second one in its
        // initial state.
        rig.ui.updatePackageInstallWindowProgress(50);
        QCOMPARE(rig.popups.count(UiPopupFactory::PackageInstallWindow), 2);
        RecordingPopup* fresh = rig.popups.last(UiPopupFactory::PackageInstallWindow);
        // The first window still exists here, as its deletion is only queued. The two addresses
        // therefore cannot be equal by chance.
        QVERIFY(fresh != first);
        QVERIFY(fresh->isHidden());
        QCOMPARE(fresh->installState, -1);
        // Deferred deletions wait for an event loop that this test does not run; they have to be
        // sent by hand before the pointer can turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);

        // One call, two receivers: the panel gets the package with its progress, and the open
        // install window gets 95, which is over the limit of 90 and sets its state to 1.
        rig.ui.upgradingPackage(QStringLiteral("com.pkg"), 95);
        QCOMPARE(rig.zd77->calls, QStringList{"upgradingPackage(com.pkg,95)"});
        QCOMPARE(fresh->installState, 1);
    }

    void autoInstallAnswer_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("autoInstall");
        QTest::addColumn<bool>("notAuto");
        // The test ticks the box in each row, but the tick counts only together with result 1. The
        // "not automatic" flag stays false in all three.
        QTest::newRow("closed") << 0 << false << false;
        QTest::newRow("other result") << 5 << false << false;
        QTest::newRow("accepted") << 1 << true << false;
    }

    void autoInstallAnswer()
    {
        QFETCH(int, result);
        QFETCH(bool, autoInstall);
        QFETCH(bool, notAuto);
        Rig rig(1);
        rig.ui.showAutoInstallListWindow(QStringLiteral("Profile"), {QStringLiteral("A"), QStringLiteral("B")});
        RecordingPopup* hint = rig.popups.last(UiPopupFactory::AutoInstallHint);
        // The tick is cleared before the profile name and the list are set; the list is logged by
        // its length.
        QCOMPARE(hint->calls, (QStringList{
                                  "recoverNoAsk()",
                                  "setProfileName(Profile)",
                                  "setInstallableList(2)",
                              }));
        QVERIFY(!hint->isHidden());
        hint->answer.noAskAutoInstall = true; // the user ticked
        hint->calls.clear();
        // done() ends the hint as a user's answer would. The facade reacts with a single event 85
        // that carries the result and the two flags as a JSON object.
        hint->done(result);

        const QJsonObject expected{{"DialogFinishCode", result},
                                   {"SelectNoAskAndAutoInstall", autoInstall},
                                   {"SelectNoAskAndNotAutoInstall", notAuto}};
        QCOMPARE(rig.received(), (QList<QPair<int, QVariant>>{ev(85, QVariant::fromValue(expected))}));
        // An answer other than 1 also takes the tick back in the hint, so a closed hint leaves no
        // decision behind. After 1 the tick stays until the next show.
        QCOMPARE(hint->calls, result == 1 ? QStringList{} : QStringList{"recoverNoAsk()"});
        QCOMPARE(hint->answer.noAskAutoInstall, result == 1);

        rig.ui.showAutoInstallListWindow(QStringLiteral("Again"), {});
        // The hint is kept and reused, unlike the one-answer dialogs, which is why its tick must
        // be cleared at every show.
        QCOMPARE(rig.popups.count(UiPopupFactory::AutoInstallHint), 1);
        QVERIFY(!hint->answer.noAskAutoInstall); // cleared on every show
    }

    void importAnswer_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("hub");
        QTest::addColumn<QStringList>("applied");
        // The hub column writes an event as "id:data", so "53:9" is event 53 with the number 9. It
        // is sent only when the user confirms the failure, not when the window is closed.
        QTest::newRow("failure acknowledged") << 1 << false << "" << 1 << QStringList{"53:9"} << QStringList{};
        QTest::newRow("failure closed") << 1 << false << "" << 0 << QStringList{} << QStringList{};
        QTest::newRow("hot-key") << 1 << true << "hotkey" << 1 << QStringList{}
                                 << QStringList{"updateWidgetProfile(P1)"};
        QTest::newRow("mixer on a ZD77") << 1 << true << "mixer" << 1 << QStringList{}
                                         << QStringList{"updateMixerProfile(P1)"};
        // A ZD44 has no mixer profile to switch, so the imported profile is not applied and no
        // event is sent.
        QTest::newRow("mixer on a ZD44") << 2 << true << "mixer" << 1 << QStringList{} << QStringList{};
        QTest::newRow("dsp") << 1 << true << "dsp" << 1 << QStringList{} << QStringList{"updateDspProfile(P1)"};
        QTest::newRow("unknown type") << 1 << true << "knob" << 1 << QStringList{} << QStringList{};
        // A successful import is applied on confirmation only; closing the window leaves the
        // current profile as it was.
        QTest::newRow("success closed") << 1 << true << "hotkey" << 0 << QStringList{} << QStringList{};
    }

    void importAnswer()
    {
        QFETCH(int, type);
        QFETCH(bool, success);
        QFETCH(QString, kind);
        QFETCH(int, result);
        QFETCH(QStringList, hub);
        QFETCH(QStringList, applied);
        Rig rig(type);
        rig.ui.showProfileImportingWindow();
        RecordingPopup* window = rig.popups.last(UiPopupFactory::ProfileImportWindow);
        // Ends the window opened above. The end call does not open one by itself; without a window
        // it only logs, see endCallsWithoutTheirWindow().
        rig.ui.showProfileImportEndWindow(success, QJsonObject{{"type", kind}, {"profileId", "P1"}});
        if (success) {
            // The type text is turned into the category number that the window is given: "hotkey"
            // 100, "mixer" 200, "dsp" 300, and 0 for anything else, such as "knob".
            const int category = kind == "hotkey" ? 100 : kind == "mixer" ? 200 : kind == "dsp" ? 300 : 0;
            QCOMPARE(window->calls.at(1), QStringLiteral("updateCategoryProfileId(%1,P1)").arg(category));
        }
        QVERIFY(!window->isHidden());
        // From here on the logs hold just the effects of the user's answer.
        rig.clear();
        // The message is announced only for the row that prints it: an unknown type matters at
        // confirmation, when a page has to be chosen.
        if (kind == "knob" && result == 1)
            QTest::ignoreMessage(QtWarningMsg,
                                 "[UiController][showProfileWindowImporting][after finished, category not found]");
        window->done(result);

        QStringList events;
        for (const auto& e : rig.received())
            events << QStringLiteral("%1:%2").arg(e.first).arg(e.second.toString());
        QCOMPARE(events, hub);
        // The logs of the rig's pages and its settings dialog are joined, so the expected call
        // must be the only one among them. A profile applied to a wrong page would show up as
        // well.
        QStringList all;
        for (QStringList* calls : rig.logs())
            all << *calls;
        QCOMPARE(all, applied);
    }

    void endCallsWithoutTheirWindow()
    {
        Rig rig(1);
        // Each of the next four calls finds no window, logs a critical message and returns.
        // Announcing each message right before its call ties it to that call.
        QTest::ignoreMessage(QtCriticalMsg, "[UiController][showProfileWindowImportEnd][window is null, function end]");
        rig.ui.showProfileImportEndWindow(true, QJsonObject{{"type", "hotkey"}});
        QTest::ignoreMessage(QtCriticalMsg, "[UiController][hideProfileImportingWindow][window is null, function end]");
        rig.ui.hideProfileImportingWindow();
        QTest::ignoreMessage(QtCriticalMsg, "[UiController][hideProfileSwitchWindow][window is null, function end]");
        rig.ui.hideProfileSwitchWindow();
        QTest::ignoreMessage(QtCriticalMsg, "[UiController][hidePackageRemovingWindow][window is null, function end]");
        rig.ui.hidePackageRemovingWindow();
        // These two are silent when there is nothing to hide, so no message is announced for them.
        rig.ui.hideAutoInstallListWindow();
        rig.ui.hidePackageInstalledHint();
        QCOMPARE(rig.popups.made.size(), 1); // the settings dialog only
        QVERIFY(!rig.ui.isShowingRemovingWindow());
    }

    void busyPopups()
    {
        Rig rig(1);
        rig.ui.showPackageRemovingWindow();
        // A second show while the pop-up is open must not stack another one on top, as hiding
        // would then close just one of them.
        rig.ui.showPackageRemovingWindow();
        QCOMPARE(rig.popups.count(UiPopupFactory::BusyPopup), 1);
        RecordingPopup* removing = rig.popups.last(UiPopupFactory::BusyPopup);
        QCOMPARE(removing->calls,
                 (QStringList{"setupTitle(LAB_POPUP_TITLE_DELETE_WIDGET)",
                              "setupImage(:/images/img_widget_package_delete.svg)",
                              "setupDisplayMessage(LAB_POPUP_DELETEING_WIDGET)", "hideCancelButton()"}));
        QVERIFY(rig.ui.isShowingRemovingWindow());
        rig.ui.hidePackageRemovingWindow();
        QVERIFY(!rig.ui.isShowingRemovingWindow());

        rig.ui.showProfileSwitchWindow();
        RecordingPopup* switching = rig.popups.last(UiPopupFactory::BusyPopup);
        QVERIFY(switching != removing);
        QCOMPARE(switching->calls.size(), 3); // keeps its cancel button
        rig.ui.hideProfileSwitchWindow();
        QVERIFY(switching->isHidden());
    }

    void accountHint_data()
    {
        QTest::addColumn<int>("accountType");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("settings");
        // Twitch, Spotify and type 5 lead to settings page 4, Streamlabs to page 3 and OBS to page
        // 2.
        QTest::newRow("Twitch") << 2 << true << "ACCOUNT" << QStringList{"switchSettingPage(4)"};
        QTest::newRow("Spotify") << 6 << true << "ACCOUNT" << QStringList{"switchSettingPage(4)"};
        QTest::newRow("Streamlabs") << 3 << true << "SLOBS" << QStringList{"switchSettingPage(3)"};
        QTest::newRow("OBS") << 7 << true << "OBS" << QStringList{"switchSettingPage(2)"};
        QTest::newRow("type 5") << 5 << true << "" << QStringList{"switchSettingPage(4)"};
        // With "later" the user declines: no page is chosen and the settings dialog stays closed.
        QTest::newRow("later") << 7 << false << "OBS" << QStringList{};
    }

    void accountHint()
    {
        QFETCH(int, accountType);
        QFETCH(bool, confirm);
        QFETCH(QString, name);
        QFETCH(QStringList, settings);
        Rig rig(1);
        // Stored before the call, since the hint is asked and answered within it.
        rig.popups.answers[UiPopupFactory::AccountHint].confirm = confirm;
        rig.ui.showAccountSettingDialog(accountType);
        QCOMPARE(rig.popups.count(UiPopupFactory::AccountHint), 1);
        QCOMPARE(rig.popups.made.last().isNull(), true); // released after its answer
        QCOMPARE(rig.settings->calls, settings);
        QCOMPARE(!rig.settings->isHidden(), confirm);
    }

    void accountHintRequest()
    {
        Rig rig(1);
        UiPopupFactory::Request seen;
        // Replaces the recording maker for this kind alone, in order to keep the request that the
        // facade fills in. The local variable is captured by reference and must live as long as
        // the maker may be called.
        rig.ui.popupFactory().setMaker(UiPopupFactory::AccountHint, [&](const UiPopupFactory::Request& request) {
            seen = request;
            auto* popup = new RecordingPopup(UiPopupFactory::AccountHint, request, {});
            popup->answer.confirm = true;
            return popup;
        });
        rig.ui.showAccountSettingDialog(5);
        // The request's number tells the kind of hint and not the account type: type 5 goes in and
        // 6 comes out, while the re-login hint uses 7.
        QCOMPARE(seen.number, 6);
        QCOMPARE(seen.name, QString());
        // The answer prepared in the maker is returned to the caller, and the account's name is
        // passed on unchanged as the request's name.
        QVERIFY(rig.ui.showReloginDialog(QStringLiteral("Twitch")));
        QCOMPARE(seen.number, 7);
        QCOMPARE(seen.name, QStringLiteral("Twitch"));
    }

    void forcedNewVersionNotice()
    {
        Rig rig(1);
        rig.ui.showNewVersionDialog(QStringLiteral("2.0"), QStringLiteral("notes"), false, true);
        QCOMPARE(rig.popups.count(UiPopupFactory::NewVersionNotice), 1);
        QPointer<RecordingPopup> first = rig.popups.last(UiPopupFactory::NewVersionNotice);
        // The notice ended with 0, that is, without an answer of its own, so the facade has it
        // report 0 to the outside after exec(). The object can still be read because its deletion
        // is only queued.
        QCOMPARE(first->calls, (QStringList{"setupVersionInfo(1,2.0,notes)", "exec()", "signalNotifyOutside(0)"}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);

        // Answered with 1: the notice reported its own answer.
        rig.popups.answers[UiPopupFactory::NewVersionNotice].execResult = 1;
        rig.ui.showNewVersionDialog(QStringLiteral("2.1"), QString(), false, true);
        QCOMPARE(rig.popups.count(UiPopupFactory::NewVersionNotice), 2);
        QCOMPARE(rig.popups.last(UiPopupFactory::NewVersionNotice)->calls,
                 (QStringList{"setupVersionInfo(1,2.1,)", "exec()"}));

        // An optional notice started minimised stays and is reused.
        rig.ui.showNewVersionDialog(QStringLiteral("2.2"), QString(), true, false);
        // Two optional calls make one notice; with the two forced ones from above the count is
        // three.
        rig.ui.showNewVersionDialog(QStringLiteral("2.2"), QString(), false, false);
        QCOMPARE(rig.popups.count(UiPopupFactory::NewVersionNotice), 3);
        RecordingPopup* optional = rig.popups.last(UiPopupFactory::NewVersionNotice);
        // The reused notice was connected once, so its answer arrives at the hub once despite the
        // two shows.
        optional->raiseEvent(803, QStringLiteral("answer"));
        QCOMPARE(rig.received(), (QList<QPair<int, QVariant>>{ev(803, QStringLiteral("answer"))}));
    }

    void modalMessagesPassTheirEvents()
    {
        Rig rig(1);
        // The event is raised while exec() is running. It can reach the hub only if the facade
        // connects the dialog before it starts it.
        rig.popups.answers[UiPopupFactory::MultiDeviceMessage].eventDuringExec = 56;
        rig.popups.answers[UiPopupFactory::CompanionInstaller].eventDuringExec = 91;
        rig.ui.showMultiDevWarningMessage();
        rig.ui.showEcoSystemInstaller(2);
        QCOMPARE(rig.received(), (QList<QPair<int, QVariant>>{ev(56), ev(91)}));
        QCOMPARE(rig.popups.last(UiPopupFactory::CompanionInstaller), nullptr); // released
        // The settings dialog from the set-up, the message and the installer.
        QCOMPARE(rig.popups.madeKinds.size(), 3);
    }

    void tutorials()
    {
        Rig rig(1);
        rig.ui.showDialogZd77Tutorial();
        rig.ui.showDialogZd77Tutorial();
        // The "what's new" call reuses the tutorial that is already open instead of making another
        // dialog.
        rig.ui.showDialogZd77WhatsNew(3);
        QCOMPARE(rig.popups.count(UiPopupFactory::Zd77Tutorial), 1);
        RecordingPopup* tutorial = rig.popups.last(UiPopupFactory::Zd77Tutorial);
        QCOMPARE(tutorial->parentWidget(), rig.zd77);
        tutorial->raiseEvent(314);
        QCOMPARE(rig.received(), (QList<QPair<int, QVariant>>{ev(314)}));

        Rig zd44(2);
        zd44.ui.showDialogZd44Tutorial();
        // The ZD44's tutorial is made anew on each call, in contrast to the ZD77's.
        zd44.ui.showDialogZd44Tutorial();
        QCOMPARE(zd44.popups.count(UiPopupFactory::Zd44Tutorial), 2);
        QPointer<RecordingPopup> made = zd44.popups.last(UiPopupFactory::Zd44Tutorial);
        QCOMPARE(made->parentWidget(), zd44.zd44);
        // Closing is enough to release the dialog; the deletion is queued and has to be sent by
        // hand here.
        made->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!made);
    }

    void storeConfirmations()
    {
        Rig rig(1);
        auto& install = rig.popups.answers[UiPopupFactory::StoreInstallHint];
        install.execResult = 1;
        install.hintChecked = true;
        bool noAsk = false;
        // Two results come back: the return value is the decision, and the reference parameter
        // takes the state of the hint's check box.
        QVERIFY(rig.ui.showWidgetStoreInstallHintDialog(QStringLiteral("Pad"), noAsk));
        QVERIFY(noAsk);
        rig.popups.answers[UiPopupFactory::StoreRemoveHint].execResult = 0;
        // The variable is still true from the installation above. Seeing it false afterwards
        // proves that the call writes it even when the user refuses.
        QVERIFY(!rig.ui.showWidgetStoreRemoveHintDialog(QStringLiteral("Pad"), noAsk));
        QVERIFY(!noAsk);
        // This dialog reports through its own cancel flag, not through the result of exec(): true
        // means that cancel was chosen.
        QVERIFY(!rig.ui.showWidgetStoreNotExistDialog());
        rig.popups.answers[UiPopupFactory::StoreNotExist].selectCancel = true;
        QVERIFY(rig.ui.showWidgetStoreNotExistDialog());
        rig.ui.showWidgetStoreInvalidDialog(QStringLiteral("one"), QStringLiteral("two"));
        for (const QPointer<RecordingPopup>& popup : rig.popups.made)
            QVERIFY(!popup); // each one-answer dialog is gone after its answer
    }

    void storePage()
    {
        Rig rig(1);
        RecordingStorePage* store = rig.popups.storePage();
        // The flag given to setupWidgetStoreMainPage(). The entry survives the rig's clear()
        // because the store page is not among the logs cleared there.
        QCOMPARE(store->calls, QStringList{"setGaSetting(1)"});
        rig.ui.openWidgetStorePageAndShowDetail(QStringLiteral("com.pkg"));
        QVERIFY(!store->isHidden());
        rig.ui.enableWidgetStoreMainPage(false);
        QVERIFY(!store->isEnabled());
        // Disabling the page blocks user input but not its signal, so a running operation can
        // still report to the hub.
        store->raiseEvent(2010, QStringLiteral("x"));
        QCOMPARE(rig.received(), (QList<QPair<int, QVariant>>{ev(2010, QStringLiteral("x"))}));
        // Besides hiding the store page, the call makes the panel close its routing table.
        rig.ui.hideAllDialogs();
        QVERIFY(store->isHidden());
        QCOMPARE(rig.zd77->calls, QStringList{"hideRoutingTable()"});
    }

    // With the product's factory nothing is asked, installed, removed or
    // re-logged: questions get their refusing answer and nothing shows.
    void productFactoryRefuses()
    {
        // Announced before the rig is built, because the settings dialog is already requested in
        // its constructor.
        QTest::ignoreMessage(QtWarningMsg, "[UiController] no settings dialog available; skipped");
        Rig rig(1, false);
        // Starts as true, so that the check after the refused installation shows that the flag was
        // really cleared.
        bool noAsk = true;
        QTest::ignoreMessage(QtWarningMsg, "[UiController] no store install hint available; skipped");
        QVERIFY(!rig.ui.showWidgetStoreInstallHintDialog(QStringLiteral("Pad"), noAsk));
        QVERIFY(!noAsk);
        QTest::ignoreMessage(QtWarningMsg, "[UiController] no store remove hint available; skipped");
        QVERIFY(!rig.ui.showWidgetStoreRemoveHintDialog(QStringLiteral("Pad"), noAsk));
        QTest::ignoreMessage(QtWarningMsg, "[UiController] no account hint available; skipped");
        QVERIFY(!rig.ui.showReloginDialog(QStringLiteral("Twitch")));
        QTest::ignoreMessage(QtWarningMsg, "[UiController] no store not-exist dialog available; skipped");
        // Here true is the answer that does nothing: it is the same as choosing cancel in the
        // dialog.
        QVERIFY(rig.ui.showWidgetStoreNotExistDialog());
        QTest::ignoreMessage(QtWarningMsg, "[UiController] no auto-install hint available; skipped");
        rig.ui.showAutoInstallListWindow(QStringLiteral("Profile"), {QStringLiteral("A")});
        QTest::ignoreMessage(QtWarningMsg, "[UiController] no package-install window available; skipped");
        rig.ui.showPackageInstallWindow(QStringLiteral("com.pkg"), QStringLiteral("Pad"), false);
        QTest::ignoreMessage(QtWarningMsg, "[UiController] no new-version notice available; skipped");
        rig.ui.showNewVersionDialog(QStringLiteral("2.0"), QString(), false, true);
        QTest::ignoreMessage(QtWarningMsg, "[UiController] no account hint available; skipped");
        rig.ui.showAccountSettingDialog(2);
        // With no settings dialog these two calls have nothing to act on. They are made to show
        // that neither they nor the page switch after them opens a window or sends an event.
        rig.ui.openVantorSetting();
        rig.ui.switchSettingPage(4);
        rig.ui.showWidgetById(201);
        QVERIFY(rig.hub.isEmpty());
        // Looks at the application's windows and not at the rig's, so a dialog created anywhere
        // would be found. The main window counts too and is hidden, as this test does not show it.
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY2(top->isHidden(), qPrintable(top->metaObject()->className()));
    }

    // Both panels get the facade's factory when it takes them.
    void panelsGetTheFactory()
    {
        Rig rig(1);
        // Compares addresses: the panel must hold the facade's factory itself, so that makers set
        // on it later also count for the panel's dialogs.
        QCOMPARE(rig.zd77->popupFactory, &rig.ui.popupFactory());
        Rig other(2);
        QCOMPARE(other.zd44->popupFactory, &other.ui.popupFactory());
    }

    // A panel's dialog without a maker: none, and one warning per kind.
    void panelDialogWithoutMakerWarnsOnce()
    {
        UiPopupFactory factory;
        QTest::ignoreMessage(QtWarningMsg, "[UiPopupFactory] no action context menu available; the panel goes without");
        QVERIFY(!factory.makeForPanel(UiPopupFactory::PluginCtrlMenu, {}));
        QVERIFY(!factory.makeForPanel(UiPopupFactory::PluginCtrlMenu, {}));
        // The warning is kept per kind: the action menu has already used up its own, yet a
        // different kind still warns.
        QTest::ignoreMessage(QtWarningMsg, "[UiPopupFactory] no paste error available; the panel goes without");
        QVERIFY(!factory.makeForPanel(UiPopupFactory::PastePluginError, {}));
    }

    // The recording message answers as the real one: the ask-again box at
    // once, then the confirmed type with its entries before exec() ends.
    void recordingProfileMessage_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<int>("noAskEvent");
        QTest::addColumn<int>("entry");
        // The last column is the index in the 100-element list where the ids are expected: 24
        // holds the first id as text, 25 the whole list, and -1 means that no entry is set. Type
        // 405 reports its check box with 1000, the other three with 1001.
        QTest::newRow("delete confirmed") << 405 << true << 1000 << 24;
        QTest::newRow("overwrite ids") << 413 << true << 1001 << 25;
        QTest::newRow("paste overwrite") << 414 << true << 1001 << -1;
        // Cancelling does not take back the check box event, since that one is sent at the moment
        // of the click.
        QTest::newRow("knob overwrite cancelled") << 420 << false << 1001 << -1;
    }

    void recordingProfileMessage()
    {
        QFETCH(int, type);
        QFETCH(bool, confirmed);
        QFETCH(int, noAskEvent);
        QFETCH(int, entry);
        UiPopupFactory factory;
        UiRecordingPopups popups;
        popups.install(factory);
        RecordingPopup::Answer answer;
        answer.confirmed = confirmed;
        answer.toggleNoAsk = true;
        answer.noAsk = true;
        // The answer is stored before the dialog is made, as the recording maker hands it over on
        // creation.
        popups.answers.insert(UiPopupFactory::ProfileEventMessage, answer);
        UiPopupFactory::Request request;
        request.number = type;
        request.ids = QStringList{QStringLiteral("a"), QStringLiteral("b")};
        // The factory returns a plain pointer; here the test is the owner and frees the dialog at
        // the end.
        std::unique_ptr<QDialog> dialog(factory.makeForPanel(UiPopupFactory::ProfileEventMessage, request));
        QVERIFY(dialog);
        // The signal is named by text because the pointer is a plain QDialog, which does not
        // declare it. The spy must be in place before exec(), which raises the events.
        QSignalSpy events(dialog.get(), SIGNAL(eventDidDispatch(QObject*, int, QVariant)));
        QCOMPARE(dialog->exec(), confirmed ? 900 : 0);
        QCOMPARE(events.size(), confirmed ? 2 : 1);
        QCOMPARE(events.at(0).at(1).toInt(), noAskEvent);
        QCOMPARE(events.at(0).at(2), QVariant(true));
        // A cancelled message has sent one event, so there is no second one to look at.
        if (!confirmed)
            return;
        QCOMPARE(events.at(1).at(1).toInt(), type);
        const QVariantList list = events.at(1).at(2).toList();
        // The list has its full length even when just one entry is filled or none is.
        QCOMPARE(list.size(), 100);
        if (entry == 24)
            QCOMPARE(list.at(24).toString(), QStringLiteral("a"));
        else if (entry == 25)
            QCOMPARE(list.at(25).toStringList(), request.ids);
        else
            QVERIFY(std::all_of(list.cbegin(), list.cend(), [](const QVariant& v) { return v.isNull(); }));
    }

    void feedbackResults_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // The texts are compared exactly, including the leading space of some second lines.
        QTest::newRow("limit") << 0 << "Submission Limit"
                               << ":/images/img_warning_infor.svg"
                               << "You've reached your daily submission limit (10)."
                               << " Sorry for the inconvenience.";
        QTest::newRow("no response") << 1 << "Network Unresponsive"
                                     << ":/images/img_warning_infor.svg"
                                     << "Please check the network status."
                                     << "";
        QTest::newRow("success") << 2 << "Submitted Successfully"
                                 << ":/images/img_warning_success.svg"
                                 << "Thank you for your valuable inputs."
                                 << " Our R&D team will do follow-up studies based on your suggestions.";
        QTest::newRow("failed") << 3 << "Submission Failed"
                                << ":/images/img_warning_fail.svg"
                                << "Due to an unexplained failure."
                                << "Please send an error report from our Homepage. We apologize for any "
                                   "inconvenience.";
    }

    void feedbackResults()
    {
        QFETCH(int, which);
        QFETCH(QString, icon);
        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/languages/language_en_US.qm")));
        // Installed before the rig and the dialog, so that the labels are filled with the English
        // texts the rows expect.
        QCoreApplication::installTranslator(&english);
        Rig rig(0);
        QStringList seen;
        QImage seenIcon;
        bool okOnly = false;
        // The show call below blocks in a modal loop, so the inspection is queued in advance and
        // runs inside that loop. It copies what it needs into local values and then accepts the
        // dialog, which lets the blocked call return.
        QTimer::singleShot(0, [&] {
            OrvMessageDialog* dialog = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* d = qobject_cast<OrvMessageDialog*>(top); d && d->isVisible())
                    dialog = d;
            }
            // If no dialog is up, the captured texts stay empty and the comparison at the end
            // reports it.
            if (!dialog)
                return;
            for (const char* name : {"labelTitle", "labelInfo1", "labelInfo2"})
                seen << dialog->findChild<QLabel*>(QLatin1String(name))->text();
            seenIcon = dialog->findChild<QLabel*>(QStringLiteral("labelIcon"))->pixmap().toImage();
            // These are pure notices: the cancel button must be hidden, leaving OK as the one
            // button to answer with.
            okOnly = dialog->findChild<QWidget*>(QStringLiteral("btnCancel"))->isHidden();
            QVERIFY(dialog->isModal());
            dialog->accept();
        });
        switch (which) {
        case 0: rig.ui.showFeedbackLimitReached(); break;
        case 1: rig.ui.showFeedbackNoResponse(); break;
        case 2: rig.ui.showFeedbackSendSuccess(); break;
        default: rig.ui.showFeedbackSendFail(); break;
        }
        // Everything was captured while the dialog was open, so the translator is no longer needed
        // for the comparisons.
        QCoreApplication::removeTranslator(&english);
        QFETCH(QString, title);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QCOMPARE(seen, (QStringList{title, first, second}));
        // Compares the picture itself, since the label keeps no file name to check.
        QCOMPARE(seenIcon, QPixmap(icon).toImage());
        QVERIFY(okOnly);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the test class is declared in a source file, not in a header.
QTEST_MAIN(TestUiController)
#include "tst_uicontroller.moc"
