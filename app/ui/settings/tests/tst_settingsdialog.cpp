// The settings dialog and its General page driven offscreen through their real
// buttons and message dialogs, with recording hosted pages, recording
// questions and the real settings store in a temporary home: the form and the
// side list of each model, page switching with its leave checks, the close
// button, the events kept and passed on, what is stored, the version check,
// the data load with its conversions, and the General page's events.

#include "ui/settings/DialogVantorSettingCtrl.h"
#include "ui/settings/WidgetVantorSettingGeneral.h"
#include "ui/mic/WidgetZd77SettingGuide.h"
#include "ui/mic/WidgetZd77SettingGuideCell.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/testsupport/UiRecordingPopups.h"
#include "ui/testsupport/UiRecordingSettingsPages.h"

#include "base/KxVantorAttr.h"
#include "profiles/WidgetSettingProfiles.h"
#include "records/AppEventIds.h"
#include "records/KxDeviceType.h"
#include "settings/CommonSettingController.h"

#include "OrvClock.h"
#include "PlistPy.h"
#include "TestHome.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QTimer>
#include <QtCore/QTranslator>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace {

// One event as the dialog raised it. The sender is kept for comparing addresses; the log does not
// own it.
struct Raised
{
    QObject* sender;
    int id;
    QVariant data;
};

// Holds the five keys of a readable LED text. All are needed: unreadableLedTextsKeepDefaults
// leaves out peakEnable and the whole text is refused.
QVariantHash ledText(int section, int mode, const char* color, int speed, bool peak)
{
    return {{QStringLiteral("section"), section},
            {QStringLiteral("mode"), mode},
            {QStringLiteral("color"), QString::fromLatin1(color)},
            {QStringLiteral("speed"), speed},
            {QStringLiteral("peakEnable"), peak}};
}

// The settings record carries LED values as JSON text inside a string, not as nested hashes, so
// they are flattened here.
QString jsonText(const QVariantHash& h)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(h).toJson(QJsonDocument::Compact));
}

// A full record with a different value in nearly each field, so that a mixed-up key shows in the
// recorded calls. Groups come both as QVariantMap (Obs, Slobs) and as QVariantHash (the others),
// and the load has to read both kinds.
QVariantHash zd77Record()
{
    // The left top key is a full LED text, while the other three corners are bare colours. The
    // load turns both kinds into LED settings, for example "#ff0000" into 1/0/#ff0000/1/0.
    QVariantHash fnKey{{QStringLiteral("fnKeyLTString"),
                        QStringLiteral(R"({"section":1,"mode":2,"color":"#00ff00","speed":0,"peakEnable":false})")},
                       {QStringLiteral("fnKeyRTColor"), QStringLiteral("#ff0000")},
                       {QStringLiteral("fnKeyLBColor"), QStringLiteral("#00ffff")},
                       {QStringLiteral("fnKeyRBColor"), QStringLiteral("#ffff00")}};
    QVariantHash knob{{QStringLiteral("knobMasterString"), jsonText(ledText(2, 8, "#0099ff", 0, true))},
                      {QStringLiteral("audienceColor"), QStringLiteral("#ff7d00")}};
    QVariantHash aura{{QStringLiteral("auraString"), jsonText(ledText(3, 7, "#0000ff", 6, false))}};
    QVariantHash panel{{QStringLiteral("sleep"), 1200},
                       {QStringLiteral("bright"), 50},
                       {QStringLiteral("transparency"), 40},
                       {QStringLiteral("hide"), true},
                       {QStringLiteral("touchEffect"), true},
                       {QStringLiteral("panelBgList"), QStringList{QStringLiteral("a.png"), QStringLiteral("b.png")}},
                       {QStringLiteral("setting"), QStringLiteral("{}")}};
    // The record LED is unreadable on purpose; the load must then hand over the default
    // 0/0/#0000ff/0/0 next to the readable stream LED.
    QVariantHash interactive{{QStringLiteral("enableInteractive"), true},
                             {QStringLiteral("isStreamFirst"), false},
                             {QStringLiteral("streamLedString"), jsonText(ledText(3, 3, "#0000ff", 6, false))},
                             {QStringLiteral("recordLedString"), QStringLiteral("not json")}};
    QVariantHash output{{QStringLiteral("hpVolume"), 85}, {QStringLiteral("lineoutVolume"), 70}};
    return {{QStringLiteral("Obs"), QVariantMap{{QStringLiteral("port"), 4455},
                                                {QStringLiteral("password"), QStringLiteral("pw")},
                                                {QStringLiteral("ipAddress"), QStringLiteral("127.0.0.1")}}},
            {QStringLiteral("Slobs"),
             QVariantMap{{QStringLiteral("token"), QStringLiteral("tok")}, {QStringLiteral("port"), 59650}}},
            {QStringLiteral("Interactive"), interactive},
            {QStringLiteral("Output"), output},
            {QStringLiteral("Panel"), panel},
            {QStringLiteral("FnKey"), fnKey},
            {QStringLiteral("Knob"), knob},
            {QStringLiteral("Aura"), aura}};
}

// Shares all but two groups with the ZD77 record, so differences between the two loads come from
// the model, the knobs and the missing Slobs group.
QVariantHash zd44Record()
{
    QVariantHash r = zd77Record();
    // Four separate colours replace the master knob text. The empty fourth one is no colour and
    // arrives at the page as "invalid".
    r[QStringLiteral("Knob")] = QVariantHash{{QStringLiteral("knobA"), QStringLiteral("#112233")},
                                             {QStringLiteral("knobB"), QStringLiteral("#445566")},
                                             {QStringLiteral("knobC"), QStringLiteral("#778899")},
                                             {QStringLiteral("knobD"), QStringLiteral("")},
                                             {QStringLiteral("knobMode"), 1}};
    r.remove(QStringLiteral("Slobs")); // a missing group reads empty
    return r;
}

} // namespace

class TestSettingsDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formAndPages();
    void obsLeaveCheck_data();
    void obsLeaveCheck();
    void streamlabsCloseAsksThenCloses();
    void feedbackLeaveCheck();
    void titleBarCloseRaisesNothing();
    void pageNumbersOutsideTheList();
    void pageNamesAndEmptySlots();
    void keptEventsAreStored();
    void eventsFromOtherSendersPassOn();
    void withoutMakersSlotsStayEmpty();
    void versionCheck();
    void versionQueryWaitsFiveSeconds();
    void facadeQueriesOnceAtItsFirstPanel();
    void zd44LoadThenZd77();
    void zd77LoadConversions();
    void unreadableLedTextsKeepDefaults();
    void forwarders();
    void pagesWaitForTheFirstShow();
    void backupPageNeighbours();

    void generalLogOut();
    void generalApplyLanguage();
    void generalCloseType_data();
    void generalCloseType();
    void generalResetAsksFirst_data();
    void generalResetAsksFirst();
    void generalSettersAndRoutines();

private:
    template <typename T = QWidget>
    T* part(QWidget* root, const char* name)
    {
        return root->findChild<T*>(QLatin1String(name));
    }
    // Searched anew at each call because the page exists from the dialog's first show on. Before
    // that, or after m_dialog is deleted, it must not be used.
    WidgetVantorSettingGeneral* general() { return m_dialog->findChild<WidgetVantorSettingGeneral*>(); }
    QPushButton* side(const char* name) { return part<QPushButton>(m_dialog, name); }
    void clickSide(const char* name) { QTest::mouseClick(side(name), Qt::LeftButton); }
    // Has to be called before the step that opens the message dialog, since that step does not
    // return until the dialog is answered.
    void answerModal(const char* name) { UiRecording::answerNextModal(this, name); }
    QList<int> ids() const;
    // Reads the file from disk at each call, so it shows what was really written and not what the
    // controller holds in memory.
    QJsonObject plist() const { return PlistPy::read(CommonSettingController::commonSettingsFilePath()); }

    // A member because installTranslator() does not take ownership; the translator has to live as
    // long as texts are looked up.
    QTranslator m_translator;
    // These five are created in init() and deleted in cleanup(), in an order that matters: the
    // dialog keeps using the factory and the version check.
    UiPopupFactory* m_factory = nullptr;
    UiRecordingPopups* m_popups = nullptr;
    UiRecordingSettingsPages* m_pages = nullptr;
    ScriptedVersionCheck* m_check = nullptr;
    DialogVantorSettingCtrl* m_dialog = nullptr;
    QList<Raised> m_raised;
    // Filled through the static RecordingPopup::trace with one entry for each message dialog run,
    // such as "<kind>.exec()".
    QStringList m_trace;
};

void TestSettingsDialog::initTestCase()
{
    // Comes first: the settings controller below works with files in the home directory, and the
    // tests must not write to the user's own.
    useTemporaryHome();
    // Delays run at a hundredth of their length, so the five seconds before the version query
    // become 50 ms.
    OrvClock::setScale(0.01);
    QVERIFY(m_translator.load(QStringLiteral(":/languages/language_en_US.qm")));
    QCoreApplication::installTranslator(&m_translator);
    QVERIFY(CommonSettingController::getInstance()->init());
}

void TestSettingsDialog::init()
{
    m_factory = new UiPopupFactory;
    m_popups = new UiRecordingPopups;
    // The makers have to be in the factory before the dialog asks it for a question.
    m_popups->install(*m_factory);
    m_pages = new UiRecordingSettingsPages;
    m_check = new ScriptedVersionCheck;
    // Takes the factory by reference, so cleanup() deletes the dialog first.
    m_dialog = new DialogVantorSettingCtrl(*m_factory, m_pages->makers(m_check));
    m_raised.clear();
    // Connected before initUi() and show(), so an event raised while the dialog is built would
    // stay in the list. Tests that expect an empty list at their start, such as
    // pageNumbersOutsideTheList, check this as well.
    connect(m_dialog, &DialogVantorSettingCtrl::eventDidDispatch, this,
            [this](QObject* sender, int id, const QVariant& data) {
                m_raised << Raised{sender, id, data};
            });
    m_dialog->initUi();
    // The first show makes the hosted pages; without it the page pointers in m_pages would be null
    // in most tests.
    m_dialog->show();
    m_trace.clear();
    RecordingPopup::trace = &m_trace;
}

// Undoes init() in reverse, the dialog before everything it uses. m_dialog may be null here, as
// versionCheck deletes it itself, and deleting null does nothing.
void TestSettingsDialog::cleanup()
{
    // The pointer is static and would otherwise outlast the test that set it.
    RecordingPopup::trace = nullptr;
    delete m_dialog;
    delete m_check;
    delete m_pages;
    delete m_popups;
    delete m_factory;
}

QList<int> TestSettingsDialog::ids() const
{
    QList<int> out;
    for (const Raised& r : m_raised)
        out << r.id;
    return out;
}

void TestSettingsDialog::formAndPages()
{
    QCOMPARE(m_dialog->size(), QSize(880, 750));
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Settings"));
    // The button's text ends in a space, while the page name raised with event 79 is "Audio
    // Output" without one.
    QCOMPARE(side("btnOutput")->text(), QStringLiteral("Audio Output "));
    QCOMPARE(part<QPushButton>(m_dialog, "btnQuit")->geometry(), QRect(740, 20, 120, 24));
    QCOMPARE(side("btnProfiles")->geometry(), QRect(14, 274, 213, 30));
    QVERIFY(side("btnGeneral")->isChecked());
    QVERIFY(side("btnIndicatorGeneral")->isChecked());
    // Every maker ran once, with the page area as parent and the dialog's factory.
    QWidget* area = part(m_dialog, "widgetSetting");
    for (QWidget* page : QList<QWidget*>{m_pages->output, m_pages->member, m_pages->obs, m_pages->streamlabs,
                                         m_pages->feedback})
        QCOMPARE(page->parentWidget(), area);
    QCOMPARE(m_pages->popups, m_factory);
    QVERIFY(!m_pages->interactive); // made by the first ZD77 load
    // Each hardware page is made by the first load of its controller kind.
    QVERIFY(!m_pages->zd77Hardware);
    QVERIFY(!m_pages->zd44Hardware);
    // The two loads in a row show that a model's hardware page waits for its own load and that the
    // earlier page stays when the other one is made.
    m_dialog->initData(DEVICE_ZD44, zd44Record());
    QVERIFY(!m_pages->zd77Hardware);
    QCOMPARE(m_pages->zd44Hardware->parentWidget(), area);
    m_dialog->initData(DEVICE_ZD77, zd77Record());
    QCOMPARE(m_pages->zd77Hardware->parentWidget(), area);
    QCOMPARE(m_dialog->findChild<WidgetSettingProfiles*>()->parentWidget(), area);
    QCOMPARE(m_dialog->findChild<WidgetZd77SettingGuide*>()->parentWidget(), area);
    QVERIFY(general()->isVisible());
    QVERIFY(!m_pages->obs->isVisible());
    // A second initUi makes nothing new.
    QPointer<QWidget> output = m_pages->output.data();
    m_dialog->initUi();
    QCOMPARE(m_pages->output.data(), output.data());
    QCOMPARE(m_dialog->findChildren<WidgetVantorSettingGeneral*>().size(), 1);
}

// Both answers to the question are tried: confirming applies the edit, refusing restores the old
// values. The page is left either way.
void TestSettingsDialog::obsLeaveCheck_data()
{
    QTest::addColumn<bool>("apply");
    QTest::newRow("apply") << true;
    QTest::newRow("leave") << false;
}

void TestSettingsDialog::obsLeaveCheck()
{
    QFETCH(bool, apply);
    // Sets beforehand how the recorded question will be answered; it runs without a window.
    m_popups->answers[UiPopupFactory::AccountHint].confirm = apply;
    m_dialog->initData(DEVICE_ZD77, zd77Record());
    clickSide("btnOBS");
    QCOMPARE(m_dialog->currentPage(), 2);
    const QVariantList edit{4455, QStringLiteral("pw"), QStringLiteral("127.0.0.1")};
    // 308 tells the dialog that the connection values were edited but not yet applied. It keeps
    // the list (port, password, address) for the time of leaving.
    m_pages->obs->raiseEvent(308, edit);
    m_raised.clear();

    clickSide("btnOBS"); // 2 -> 2 asks nothing
    QCOMPARE(m_popups->count(UiPopupFactory::AccountHint), 0);

    m_pages->obs->calls.clear();
    // The click on the current page may have raised an event of its own; just the leave below is
    // to be compared.
    m_raised.clear();
    clickSide("btnGeneral");
    QCOMPARE(m_popups->count(UiPopupFactory::AccountHint), 1);
    QCOMPARE(m_trace, QStringList{QString::number(int(UiPopupFactory::AccountHint)) + QStringLiteral(".exec()")});
    if (apply) {
        QCOMPARE(m_pages->obs->calls, QStringList{QStringLiteral("obsApply()")});
        // The order is part of the check: the kept edit goes out as 307 before 79 announces the
        // new page.
        QCOMPARE(ids(), (QList<int>{307, 79}));
        QCOMPARE(m_raised.at(0).sender, m_dialog);
        QCOMPARE(m_raised.at(0).data.toList(), edit);
    } else {
        QCOMPARE(m_pages->obs->calls, QStringList{QStringLiteral("restoreObsSocketData()")});
        QCOMPARE(ids(), QList<int>{79});
    }
    QCOMPARE(m_raised.last().data.toString(), QStringLiteral("General"));

    // The question was made without parent for kind 6, "ApplySetting"; the next leave asks nothing.
    clickSide("btnOBS");
    clickSide("btnGeneral");
    // The count stays at one because either answer settles the pending edit.
    QCOMPARE(m_popups->count(UiPopupFactory::AccountHint), 1);
}

void TestSettingsDialog::streamlabsCloseAsksThenCloses()
{
    m_popups->answers[UiPopupFactory::AccountHint].confirm = true;
    clickSide("btnSLOBS");
    const QVariantList edit{QStringLiteral("tok"), 59650};
    // 309 does for Streamlabs what 308 does for OBS: it leaves an edit pending, here token and
    // port.
    m_pages->streamlabs->raiseEvent(309, edit);
    m_raised.clear();
    QTest::mouseClick(part<QPushButton>(m_dialog, "btnQuit"), Qt::LeftButton);
    QCOMPARE(m_popups->count(UiPopupFactory::AccountHint), 1);
    // Closing with the button runs the same leave check as switching pages. The edit goes out as
    // 306 first, then 52 asks for the close.
    QCOMPARE(ids(), (QList<int>{306, 52}));
    QCOMPARE(m_raised.at(0).data.toList(), edit);
    QCOMPARE(m_pages->streamlabs->calls.last(), QStringLiteral("slobsApply()"));

    // Applied on the page: nothing pending, the close asks nothing.
    m_pages->streamlabs->raiseEvent(309, edit);
    // The same id coming from the page means that the user applied the edit there, and this ends
    // the pending state.
    m_pages->streamlabs->raiseEvent(306, edit);
    m_raised.clear();
    QTest::mouseClick(part<QPushButton>(m_dialog, "btnQuit"), Qt::LeftButton);
    QCOMPARE(m_popups->count(UiPopupFactory::AccountHint), 1);
    QCOMPARE(ids(), QList<int>{52});
}

void TestSettingsDialog::feedbackLeaveCheck()
{
    m_popups->answers[UiPopupFactory::AccountHint].confirm = true;
    clickSide("btnFeedback");
    // Here the dialog asks the page whether something could be sent, instead of following edit
    // events as for OBS and Streamlabs.
    m_pages->feedback->sendable = true;
    clickSide("btnGuide");
    QCOMPARE(m_popups->count(UiPopupFactory::AccountHint), 1);
    QCOMPARE(m_pages->feedback->calls.last(), QStringLiteral("feedbackRequired()"));
    QCOMPARE(m_raised.last().data.toString(), QStringLiteral("Setting Guide"));

    // Without a maker of the question nothing is confirmed.
    m_factory->setMaker(UiPopupFactory::AccountHint, nullptr);
    clickSide("btnFeedback");
    m_pages->feedback->calls.clear();
    // ignoreMessage() also makes the test fail if the warning does not come.
    QTest::ignoreMessage(QtWarningMsg,
                         "[DialogVantorSettingCtrl] no account hint for FEEDBACK available; not confirmed");
    QTest::mouseClick(part<QPushButton>(m_dialog, "btnQuit"), Qt::LeftButton);
    QVERIFY(m_pages->feedback->calls.isEmpty());
    // The missing question does not hold up the close: 52 is still raised.
    QCOMPARE(m_raised.last().id, 52);
}

void TestSettingsDialog::titleBarCloseRaisesNothing()
{
    clickSide("btnOBS");
    // Leaves an edit pending, so that a leave check, if one ran, would have something to ask
    // about.
    m_pages->obs->raiseEvent(308, QVariantList{1, QString(), QString()});
    m_raised.clear();
    // close() is what the title bar triggers. It hides the dialog without going through btnQuit,
    // so neither the question nor 52 follows.
    m_dialog->close();
    QVERIFY(!m_dialog->isVisible());
    QVERIFY(m_raised.isEmpty());
    QCOMPARE(m_popups->count(UiPopupFactory::AccountHint), 0);
}

void TestSettingsDialog::pageNumbersOutsideTheList()
{
    // The numbers just below and just above the valid range of 0 to 9, and one far off. Each is
    // remembered as the current page, yet buttons, visible page and events stay as they were.
    for (int page : {-1, 10, 42}) {
        m_dialog->switchSettingPage(page);
        QCOMPARE(m_dialog->currentPage(), page);
    }
    QVERIFY(m_raised.isEmpty());
    QVERIFY(side("btnGeneral")->isChecked());
    QVERIFY(general()->isVisible());
    // Shows that a valid switch still works after the odd numbers, using the last page.
    m_dialog->switchSettingPage(9);
    QCOMPARE(m_raised.last().data.toString(), QStringLiteral("Feedback"));
}

void TestSettingsDialog::pageNamesAndEmptySlots()
{
    // Needed because the hardware and interactive pages do not exist before a ZD77 load, and the
    // list below would hold null pointers.
    m_dialog->initData(DEVICE_ZD77, zd77Record());
    // Buttons, names and pages share one index, the page number. A new page has to be put at the
    // same place in all three lists.
    const char* const buttons[] = {"btnGeneral",  "btnOutput",      "btnOBS",      "btnSLOBS", "btnMember",
                                   "btnHardware", "btnInteractive", "btnProfiles", "btnGuide", "btnFeedback"};
    const QStringList names{QStringLiteral("General"),
                            QStringLiteral("Audio Output"),
                            QStringLiteral("OBS"),
                            QStringLiteral("Streamlabs Desktop"),
                            QStringLiteral("Link Applications"),
                            QStringLiteral("Custom Lighting"),
                            QStringLiteral("Interactive Lighting"),
                            QStringLiteral("Backup and Recovery"),
                            QStringLiteral("Setting Guide"),
                            QStringLiteral("Feedback")};
    const QList<QWidget*> pages{general(),
                                m_pages->output,
                                m_pages->obs,
                                m_pages->streamlabs,
                                m_pages->member,
                                m_pages->zd77Hardware,
                                m_pages->interactive,
                                m_dialog->findChild<WidgetSettingProfiles*>(),
                                m_dialog->findChild<WidgetZd77SettingGuide*>(),
                                m_pages->feedback};
    for (int page = 0; page < 10; ++page) {
        // Cleared on each round, so that exactly one event for each click can be checked. This
        // holds for page 0 too, which is already shown when the loop starts.
        m_raised.clear();
        clickSide(buttons[page]);
        QCOMPARE(ids(), QList<int>{79});
        QCOMPARE(m_raised.first().data.toString(), names.at(page));
        QVERIFY(side(buttons[page])->isChecked());
        // Compares all ten pages each time, so a page left visible under the new one is found.
        for (int other = 0; other < 10; ++other)
            QCOMPARE(pages.at(other)->isVisible(), other == page);
    }

    // A ZD44: page 6 marks its buttons, raises its name and shows no page.
    m_dialog->initData(DEVICE_ZD44, zd44Record());
    m_raised.clear();
    // Called directly, as a ZD44 load hides the button of this page.
    m_dialog->switchSettingPage(6);
    QVERIFY(side("btnInteractive")->isChecked());
    QVERIFY(side("btnIndicatorInteractive")->isChecked());
    QCOMPARE(m_raised.last().data.toString(), QStringLiteral("Interactive Lighting"));
    // The interactive page still exists from the ZD77 load, but it does not belong to a ZD44 and
    // must stay hidden.
    for (QWidget* page : pages)
        QVERIFY(!page->isVisible());
    m_dialog->switchSettingPage(5);
    // Page 5 is one number for two pages; the current model decides which of them is shown.
    QVERIFY(m_pages->zd44Hardware->isVisible());
    QVERIFY(!m_pages->zd77Hardware->isVisible());
}

void TestSettingsDialog::keptEventsAreStored()
{
    // Both hardware pages exist (a ZD44 was loaded before); the ZD77 is current.
    m_dialog->initData(DEVICE_ZD44, zd44Record());
    // Drops the event of the first load, so the 79 expected below is the one from the ZD77 load.
    m_raised.clear();
    m_dialog->initData(DEVICE_ZD77, zd77Record());
    LedSetting led(LedSetting::SECTION_FN_KEY);
    led.setMode(LedSetting::MODE_CONSTANT);
    led.setColor(QColor(QStringLiteral("#123456")));
    // 322, 319 and 323 are handled inside the dialog, which writes their values to the settings;
    // they are absent from the ids below.
    m_pages->zd77Hardware->raiseEvent(322, QVariant::fromValue(led));
    m_pages->zd77Hardware->raiseEvent(319, QStringList{QStringLiteral("/bg/one.png")});
    m_pages->zd77Hardware->raiseEvent(321, QVariant::fromValue(led));
    // Comes from the page of the model that is not current, and its colour is stored all the same.
    m_pages->zd44Hardware->raiseEvent(323, QVariant::fromValue(QColor(QStringLiteral("#abcdef"))));
    auto* guide = m_dialog->findChild<WidgetZd77SettingGuide*>();
    // The guide's fifth cell has index 4, which is the one entry expected as watched in the file.
    QTest::mouseClick(guide->cells().at(4)->button(), Qt::LeftButton);

    // Only 321 and the guide's 87 reach the facade.
    QCOMPARE(ids(), (QList<int>{79, 321, 87}));
    QCOMPARE(m_raised.at(1).sender, m_pages->zd77Hardware.data());
    QCOMPARE(m_raised.at(2).sender, guide);

    // Read after all events, in one go, so the checks below look at one state of the file.
    const QJsonObject file = plist();
    // A stored entry is an array, and its element 1 holds the value.
    QCOMPARE(file.value(QStringLiteral("LED.button")).toArray().at(1).toString(), led.toString());
    // A single LED colour is written to the three other corners as well.
    for (const char* key : {"LED.FnKeyRTColor", "LED.FnKeyLBColor", "LED.FnKeyRBColor"})
        QCOMPARE(file.value(QLatin1String(key)).toArray().at(1).toString(), QStringLiteral("#123456"));
    // One colour from event 323 fills all four knob colours.
    for (const char* key : {"ZD44.Zd44KnobAColor", "ZD44.Zd44KnobBColor", "ZD44.Zd44KnobCColor", "ZD44.Zd44KnobDColor"})
        QCOMPARE(file.value(QLatin1String(key)).toArray().at(1).toString(), QStringLiteral("#abcdef"));
    QCOMPARE(file.value(QStringLiteral("ZD44.Zd44KnobMode")).toArray().at(1).toInt(), 0);
    const QJsonArray watched =
        file.value(QStringLiteral("ZD77_GUIDE_WATCHED.ZD77_GUIDE_WATCHED")).toArray().at(1).toArray();
    // The whole list of 13 is written even though a single cell was clicked. Each element is
    // itself an array with the watched flag at index 1.
    QCOMPARE(watched.size(), 13);
    for (int i = 0; i < 13; ++i)
        QCOMPARE(watched.at(i).toArray().at(1).toBool(), i == 4);
    QVERIFY(CommonSettingController::getInstance()->getScreenBgThemes().contains(QStringLiteral("/bg/one.png")));
}

void TestSettingsDialog::eventsFromOtherSendersPassOn()
{
    // The ids the dialog keeps from its pages pass on from anyone else.
    const QList<int> kept{308, 309, 322, 323, 319, 357};
    // Raises the same ids from a page that does not own them. The dialog goes by sender and id
    // together, so these are neither kept nor changed.
    for (int id : kept)
        m_pages->member->raiseEvent(id, 7);
    QCOMPARE(ids(), kept);
    for (const Raised& r : m_raised) {
        // The sender passed on is the page that raised the event, not the dialog.
        QCOMPARE(r.sender, m_pages->member.data());
        QCOMPARE(r.data.toInt(), 7);
    }
    // 308 from the member page left the OBS page applied: leaving asks nothing.
    clickSide("btnOBS");
    clickSide("btnGeneral");
    QCOMPARE(m_popups->count(UiPopupFactory::AccountHint), 0);
}

void TestSettingsDialog::withoutMakersSlotsStayEmpty()
{
    UiPopupFactory factory;
    // A default SettingsDialogPages holds no makers, so the hosted page slots stay empty and every
    // call below has to cope with that.
    DialogVantorSettingCtrl bare(factory, SettingsDialogPages());
    bare.initUi();
    bare.show();
    QSignalSpy spy(&bare, &DialogVantorSettingCtrl::eventDidDispatch);
    bare.initData(DEVICE_ZD77, zd77Record());
    bare.setPowerSavingDisable();
    bare.updateObsState(true, true);
    bare.initGA(true);
    bare.setMembershipAccountList({AccountInfo()});
    bare.setCurrentLineOutSource(1);
    bare.switchSettingPage(1);
    QCOMPARE(spy.size(), 2); // 79 "General" after the load, 79 "Audio Output"
    // The switch to page 1 hides General even though there is no page to show in its place.
    QVERIFY(!bare.findChild<WidgetVantorSettingGeneral*>()->isVisible());

    // No version check handed over: 344 logs and nothing answers.
    spy.clear();
    QTest::ignoreMessage(QtWarningMsg, "[DialogVantorSettingCtrl] no application version check available; not checked");
    QTest::mouseClick(bare.findChild<QPushButton*>(QStringLiteral("btnCheck")), Qt::LeftButton);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(1).toInt(), 344);
}

void TestSettingsDialog::versionCheck()
{
    auto* check = part<QPushButton>(general(), "btnCheck");
    QTest::mouseClick(check, Qt::LeftButton);
    QCOMPARE(m_check->checks, 1);
    // The General page raises 344, and the dialog both starts the check and passes the event on.
    QCOMPARE(ids(), QList<int>{344}); // passed on
    QCOMPARE(m_raised.at(0).sender, general());

    const QStringList info{QStringLiteral("1.2.0"), QStringLiteral("notes"), QStringLiteral("1.0.0")};
    m_check->info = info;
    // The ids raised besides 344 by one check with the result (-1: no check ran).
    const auto answer = [&](int result) -> QList<int> {
        m_raised.clear();
        QTest::mouseClick(check, Qt::LeftButton);
        if (!m_check->answer(result))
            return {-1};
        QList<int> out = ids();
        // The click raises 344 each time; taking it out leaves what the result caused.
        out.removeAll(344);
        return out;
    };
    QCOMPARE(answer(2417), QList<int>{805});
    QCOMPARE(m_raised.last().data.toStringList(), info);
    QCOMPARE(m_raised.last().sender, m_dialog);
    // 805 goes out once for a version. 806 for result 2418, in contrast, is raised each time.
    QCOMPARE(answer(2417), QList<int>{}); // the same version again
    QCOMPARE(answer(2418), QList<int>{806});
    QCOMPARE(answer(2418), QList<int>{806});
    QCOMPARE(answer(2419), QList<int>{804});
    // 2419 and 2420 both end in 804; for 2420 the payload is 0.
    QCOMPARE(answer(2420), QList<int>{804});
    QCOMPARE(m_raised.last().data.toInt(), 0);
    QCOMPARE(answer(1), QList<int>{});
    m_check->info = QStringList{QStringLiteral("1.3.0")};
    // Another version text counts as new, so 805 is raised again.
    QCOMPARE(answer(2417), QList<int>{805});

    // With no version information there is nothing to announce: both results log an error and
    // raise no event.
    m_check->info.clear();
    QTest::ignoreMessage(QtCriticalMsg, "[DialogVantorSettingCtrl][NEWER_VERSION_FOUND][No software info received]");
    QCOMPARE(answer(2417), QList<int>{});
    QTest::ignoreMessage(QtCriticalMsg, "[DialogVantorSettingCtrl][FORCE_UPDATE_VERSION][No software info received]");
    QCOMPARE(answer(2418), QList<int>{});

    // A result that arrives after the dialog is gone is dropped.
    QTest::mouseClick(check, Qt::LeftButton);
    delete m_dialog;
    // Keeps general(), side() and cleanup() from touching the deleted dialog.
    m_dialog = nullptr;
    // True means the check was still open and the answer was delivered; with the dialog gone it
    // must not reach a dead object.
    QVERIFY(m_check->answer(2420));
}

void TestSettingsDialog::versionQueryWaitsFiveSeconds()
{
    m_dialog->querySoftwareVersion();
    // The query is scheduled, so nothing has run when the call returns.
    QCOMPARE(m_check->checks, 0);
    // 5000 ms at the test's time scale.
    QTRY_COMPARE_WITH_TIMEOUT(m_check->checks, 1, 5000);
    QCOMPARE(ids(), QList<int>{344});
}

void TestSettingsDialog::facadeQueriesOnceAtItsFirstPanel()
{
    UiController ui;
    UiRecordingSettingsPages pages;
    ScriptedVersionCheck check;
    // The facade builds its dialog through the factory, and this maker lets it use the real dialog
    // with recording pages.
    ui.popupFactory().setMaker(UiPopupFactory::SettingsDialog, [&](const UiPopupFactory::Request& request) -> QDialog* {
        return new DialogVantorSettingCtrl(ui.popupFactory(), pages.makers(&check), request.parent);
    });
    ui.setupVantorSetting();
    QSignalSpy raised(&ui, &UiController::eventDidDispatch);
    ui.setDeviceType(DEVICE_ZD77);
    // The panel is shown, left and shown again. The first showing starts the delayed query, the
    // second must not start another.
    ui.showWidgetById(MainWindow::PAGE_PANEL);
    ui.showWidgetById(MainWindow::PAGE_ZD77_DSP);
    ui.showWidgetById(MainWindow::PAGE_PANEL);
    QCOMPARE(check.checks, 0);
    QTRY_COMPARE_WITH_TIMEOUT(check.checks, 1, 5000);
    // Waits 60 ms at the test's scale, longer than the 50 ms delay, so a second query would have
    // run by now.
    QTest::qWait(OrvClock::scaled(6000));
    QCOMPARE(check.checks, 1);
    // 344 reached the facade's listeners as the General page raised it.
    QCOMPARE(raised.size(), 1);
    QCOMPARE(raised.at(0).at(1).toInt(), 344);
}

void TestSettingsDialog::zd44LoadThenZd77()
{
    m_dialog->initData(DEVICE_ZD44, zd44Record());
    QCOMPARE(m_dialog->deviceType(), DEVICE_ZD44);
    QVERIFY(!m_pages->interactive);
    // A ZD44 load gives nothing to the output page, although the record holds an Output group.
    QVERIFY(m_pages->output->calls.isEmpty());
    QVERIFY(!m_pages->zd77Hardware);
    QCOMPARE(m_pages->obs->calls, QStringList{QStringLiteral("updateObsSocketData(4455,pw,127.0.0.1)")});
    // The record lacks the Slobs group, so the token is empty and the port 0.
    QCOMPARE(m_pages->streamlabs->calls, QStringList{QStringLiteral("updateSlobsData(,0)")});
    QCOMPARE(
        m_pages->zd44Hardware->calls,
        (QStringList{QStringLiteral("initKnobData(0,2/0/#112233/0/0,2/0/#445566/1/0,2/0/#778899/2/0,2/0/invalid/3/0)"),
                     QStringLiteral("initPanelSleepData(1200)"), QStringLiteral("initPanelBrightData(50)"),
                     QStringLiteral("initPanelGridTransparencyData(40)"), QStringLiteral("initPanelGridHideData(1)"),
                     QStringLiteral("initPanelTouchEffect(1)"), QStringLiteral("initPanelBgListData(2)"),
                     QStringLiteral("initPanelBgSettingData({})")}));
    // The button moves up 36 pixels, from 274 to 238, and its indicator with it. The ZD77 load
    // below has to move both back.
    QCOMPARE(side("btnProfiles")->y(), 238);
    QCOMPARE(side("btnIndicatorProfiles")->y(), 238);
    // isHidden() tells whether the button itself was hidden, whatever the state of the widgets
    // around it.
    QVERIFY(side("btnOutput")->isHidden());
    QVERIFY(side("btnInteractive")->isHidden());
    QVERIFY(side("btnIndicatorOutput")->isHidden());
    QCOMPARE(side("btnGuide")->y(), 310);
    QVERIFY(part(general(), "lblDriverVersion")->isHidden());
    QCOMPARE(m_raised.last().data.toString(), QStringLiteral("General"));

    // Knob colour refreshes reach the ZD44 page only on a ZD44.
    m_dialog->updateZd44KnobData(
        QVariantMap{{QStringLiteral("id"), 2}, {QStringLiteral("color"), QStringLiteral("#ff0000")}});
    // The recorded text lists the keys in alphabetical order, not in the order of the map above.
    QCOMPARE(m_pages->zd44Hardware->calls.last(), QStringLiteral(R"(updateKnobData({"color":"#ff0000","id":2}))"));

    m_dialog->initData(DEVICE_ZD77, zd77Record());
    QCOMPARE(side("btnProfiles")->pos(), QPoint(14, 274));
    QCOMPARE(side("btnIndicatorProfiles")->y(), 274);
    for (const char* b : {"btnOutput", "btnInteractive", "btnIndicatorOutput", "btnIndicatorInteractive"})
        QVERIFY(!side(b)->isHidden());
    QVERIFY(!part(general(), "lblDriverVersion")->isHidden());
    QCOMPARE(m_pages->interactiveMade, 1);
    // Counting before and after shows that the page of the other model receives nothing while it
    // still exists.
    const int before = m_pages->zd44Hardware->calls.size();
    m_dialog->updateZd44KnobData(QVariantMap{{QStringLiteral("id"), 1}});
    QCOMPARE(m_pages->zd44Hardware->calls.size(), before);

    // A later ZD44 load keeps the interactive page and does not refresh it.
    m_pages->interactive->calls.clear();
    // Going back to the first model shows that a switch in either direction reuses the pages
    // already made.
    m_dialog->initData(DEVICE_ZD44, zd44Record());
    QVERIFY(m_pages->interactive);
    QVERIFY(m_pages->interactive->calls.isEmpty());
    QCOMPARE(m_pages->interactiveMade, 1);
}

void TestSettingsDialog::zd77LoadConversions()
{
    m_dialog->initData(DEVICE_ZD77, zd77Record());
    // An LED reads section/mode/colour/speed/peak. One made from a bare colour has mode 0 and its
    // place in the list as the fourth number: the right bottom key, last of four, is
    // 1/0/#ffff00/3/0.
    QCOMPARE(
        m_pages->zd77Hardware->calls.mid(0, 4),
        (QStringList{QStringLiteral("initFnkeyData(1/2/#00ff00/0/0,1/0/#ff0000/1/0,1/0/#00ffff/2/0,1/0/#ffff00/3/0)"),
                     QStringLiteral("initKnobData(2/8/#0099ff/0/1,2/0/#ff7d00/1/0)"),
                     QStringLiteral("initAuraData(3/7/#0000ff/6/0)"), QStringLiteral("initPanelSleepData(1200)")}));
    // Three calls for the lights and seven for the panel, from sleep time to background settings.
    QCOMPARE(m_pages->zd77Hardware->calls.size(), 10);
    QVERIFY(!m_pages->zd44Hardware);
    // The second LED comes from the text "not json" and has the default values instead of an
    // error.
    QCOMPARE(m_pages->interactive->calls,
             (QStringList{QStringLiteral("initInteractiveState(1,0)"),
                          QStringLiteral("initInteractiveData(3/3/#0000ff/6/0,0/0/#0000ff/0/0)")}));
    QCOMPARE(m_pages->output->calls,
             (QStringList{QStringLiteral("updateHeadphonesVolume(85)"), QStringLiteral("updateLineooutVolume(70)")}));
    QCOMPARE(m_pages->streamlabs->calls, QStringList{QStringLiteral("updateSlobsData(tok,59650)")});

    // The connection values alone.
    m_pages->obs->calls.clear();
    // Updates the connection page without a full load. Values missing from the group read as 0 and
    // empty text, so a caller has to send all of them.
    m_dialog->setWebSocketData(
        QVariantHash{{QStringLiteral("Obs"), QVariantMap{{QStringLiteral("password"), QStringLiteral("x")}}}});
    QCOMPARE(m_pages->obs->calls, QStringList{QStringLiteral("updateObsSocketData(0,x,)")});
}

void TestSettingsDialog::unreadableLedTextsKeepDefaults()
{
    QVariantHash record = zd77Record();
    QVariantHash fnKey = record.value(QStringLiteral("FnKey")).toHash();
    // Just peakEnable is missing, yet nothing of the text is used: mode 2 and the green colour are
    // dropped and the key falls back to 1/0/#0000ff/0/0.
    fnKey[QStringLiteral("fnKeyLTString")] = QStringLiteral(R"({"section":1,"mode":2,"color":"#00ff00","speed":0})");
    record[QStringLiteral("FnKey")] = fnKey;
    // This is valid JSON but an array, not an object, so it is refused too. The audience colour is
    // absent and arrives as "invalid".
    record[QStringLiteral("Knob")] = QVariantHash{{QStringLiteral("knobMasterString"), QStringLiteral("[1,2]")}};
    // A text where a group is expected reads as an empty group, and the aura keeps its defaults.
    record[QStringLiteral("Aura")] = QStringLiteral("not a group");
    m_dialog->initData(DEVICE_ZD77, record);
    QCOMPARE(
        m_pages->zd77Hardware->calls.mid(0, 3),
        (QStringList{QStringLiteral("initFnkeyData(1/0/#0000ff/0/0,1/0/#ff0000/1/0,1/0/#00ffff/2/0,1/0/#ffff00/3/0)"),
                     QStringLiteral("initKnobData(2/0/#0000ff/0/0,2/0/invalid/1/0)"),
                     QStringLiteral("initAuraData(3/0/#0000ff/0/0)")}));
}

void TestSettingsDialog::forwarders()
{
    m_dialog->initData(DEVICE_ZD44, zd44Record());
    m_dialog->setPowerSavingDisable();
    m_dialog->setPowerSaving20Min();
    // The load itself made calls on this page, so just the last two are compared.
    QCOMPARE(m_pages->zd44Hardware->calls.mid(m_pages->zd44Hardware->calls.size() - 2),
             (QStringList{QStringLiteral("setPowerSavingDisable()"), QStringLiteral("setPowerSaving20Min()")}));
    QVERIFY(!m_pages->zd77Hardware);

    m_dialog->initGA(true);
    m_dialog->initBeta(false);
    m_dialog->disableFeedbackConfirmButton();
    // One entry point serves all three: the second argument tells them apart and the third is the
    // value.
    QCOMPARE(m_pages->feedback->calls,
             (QStringList{QStringLiteral("execute(ptr,0,true)"), QStringLiteral("execute(ptr,1,false)"),
                          QStringLiteral("execute(ptr,2,0)")}));
    AccountInfo a;
    a.username = QStringLiteral("ann");
    AccountInfo b;
    b.username = QStringLiteral("bob");
    m_dialog->resetMembershipAccountList();
    // Adds one row for each account behind those already there, which is why the reset comes
    // first.
    m_dialog->setMembershipAccountList({a, b});
    m_dialog->updateSpotifyWarning(true);
    QCOMPARE(m_pages->member->calls,
             (QStringList{QStringLiteral("resetMembershipAccountList()"), QStringLiteral("appendAccount(ann)"),
                          QStringLiteral("appendAccount(bob)"), QStringLiteral("updateSpotifyWarning(1)")}));
    KxSdk::AudioFormat format;
    format.sampleRate = 48000;
    m_dialog->setAudioFormatList({format, format});
    m_dialog->setCurrentAudioFormat(format);
    m_dialog->setCurrentLineOutSource(2);
    m_dialog->setCurrentMicSource(1);
    // The output page takes these calls even with a ZD44 loaded; just the load itself leaves it
    // out.
    QCOMPARE(m_pages->output->calls,
             (QStringList{QStringLiteral("setAudioFormatList(2)"), QStringLiteral("setCurrentAudioFormat(48000)"),
                          QStringLiteral("setCurrentLineOutSource(2)"), QStringLiteral("setCurrentMicSource(1)")}));
    m_dialog->updateObsState(true, false);
    QCOMPARE(m_pages->obs->calls.last(), QStringLiteral("updateObsConnectMessage(1,0)"));
    m_dialog->updateGuideWatched({false, true});
    // The flags go by position: the second one belongs to cell 1.
    QVERIFY(m_dialog->findChild<WidgetZd77SettingGuide*>()->cells().at(1)->watched());
}

// A dialog never shown makes no page; what the facade handed the pages in the
// meantime reaches them at the first show, the newest value of each and the
// account rows since the last reset.
void TestSettingsDialog::pagesWaitForTheFirstShow()
{
    // A dialog of its own is needed because init() has already shown m_dialog.
    UiRecordingSettingsPages pages;
    ScriptedVersionCheck check;
    DialogVantorSettingCtrl dialog(*m_factory, pages.makers(&check));
    QSignalSpy raised(&dialog, &DialogVantorSettingCtrl::eventDidDispatch);
    dialog.initUi();
    AccountInfo a;
    a.username = QStringLiteral("ann");
    AccountInfo b;
    b.username = QStringLiteral("bob");
    // Both names arrive before there is a page. The General page must show "second" when it is
    // made.
    dialog.updateUserName(QStringLiteral("first"));
    dialog.updateUserName(QStringLiteral("second"));
    // The account calls are kept as a sequence, as their order counts. The second reset makes all
    // before it pointless, so "ann" from the first list is dropped. What remains is reset, "bob",
    // the newest warning value and then "ann" again.
    dialog.resetMembershipAccountList();
    dialog.setMembershipAccountList({a});
    dialog.updateSpotifyWarning(true);
    dialog.resetMembershipAccountList();
    dialog.setMembershipAccountList({b});
    dialog.updateSpotifyWarning(false);
    dialog.updateSpotifyWarning(true);
    dialog.setMembershipAccountList({a});
    dialog.initGA(true);
    dialog.initGA(false);
    // The load has to do two things here: make the hardware page at once and keep the values for
    // the pages that do not exist yet.
    dialog.initData(DEVICE_ZD77, zd77Record());
    dialog.updateObsState(true, false);
    KxSdk::AudioFormat format;
    format.sampleRate = 48000;
    dialog.setAudioFormatList({format});
    dialog.setCurrentAudioFormat(format);
    dialog.updateGuideWatched({false, true});
    // A hundred calls must not pile up to a hundred replays. The last i is 99, and 99 % 3 is 0, so
    // 0 is the one value to arrive.
    for (int i = 0; i < 100; ++i)
        dialog.setCurrentMicSource(i % 3);
    // The version check the General page asks for runs without the page.
    dialog.initGeneralData();
    QCOMPARE(check.checks, 1);
    // Shows that 344 still goes out although the General page, which raises it otherwise, is not
    // there.
    QCOMPARE(raised.size() >= 1 && raised.last().at(1).toInt() == 344, true);

    QVERIFY(!dialog.pagesMade());
    QVERIFY(!pages.output && !pages.member && !pages.obs && !pages.streamlabs && !pages.feedback);
    QVERIFY(!dialog.findChild<WidgetVantorSettingGeneral*>());
    QVERIFY(!dialog.findChild<WidgetZd77SettingGuide*>());
    QVERIFY(pages.zd77Hardware); // the controller's page came with its load

    // Makes the pages and hands them the kept values in one step; all checks below look at the
    // result of this line.
    dialog.show();
    QVERIFY(dialog.pagesMade());
    auto* general = dialog.findChild<WidgetVantorSettingGeneral*>();
    QVERIFY(general && general->isVisible());
    QCOMPARE(part<QLabel>(general, "lblName")->text(), QStringLiteral("second"));
    QCOMPARE(pages.member->calls,
             (QStringList{QStringLiteral("resetMembershipAccountList()"), QStringLiteral("appendAccount(bob)"),
                          QStringLiteral("updateSpotifyWarning(1)"), QStringLiteral("appendAccount(ann)")}));
    // Two calls were made, true and then false, and just the second one is replayed.
    QCOMPARE(pages.feedback->calls, QStringList{QStringLiteral("execute(ptr,0,false)")});
    QVERIFY(pages.obs->calls.contains(QStringLiteral("updateObsConnectMessage(1,0)")));
    QCOMPARE(pages.obs->calls.count(QStringLiteral("updateObsConnectMessage(1,0)")), 1);
    QVERIFY(pages.obs->calls.join(QLatin1Char(' ')).contains(QStringLiteral("4455")));
    const QStringList output = pages.output->calls;
    QCOMPARE(output.count(QStringLiteral("setCurrentMicSource(0)")), 1); // the last of the hundred
    // The list has to come first, since the current format is looked up in it.
    QVERIFY(output.indexOf(QStringLiteral("setAudioFormatList(1)"))
            < output.indexOf(QStringLiteral("setCurrentAudioFormat(48000)")));
    QVERIFY(!output.contains(QStringLiteral("setCurrentMicSource(1)")));
    QVERIFY(dialog.findChild<WidgetZd77SettingGuide*>()->cells().at(1)->watched());
    // Made once: a second show and an initUi make nothing new.
    dialog.hide();
    dialog.show();
    dialog.initUi();
    QCOMPARE(dialog.findChildren<WidgetVantorSettingGeneral*>().size(), 1);
}

void TestSettingsDialog::backupPageNeighbours()
{
    // The number travels as the payload of 345, with the dialog as sender.
    m_dialog->startResotre(3);
    m_dialog->updateGaV4BackupEvent();
    QCOMPARE(ids(), (QList<int>{345, 346}));
    QCOMPARE(m_raised.at(0).data.toInt(), 3);
    QCOMPARE(m_raised.at(0).sender, m_dialog);

    // The answer is arranged first because confirm() blocks until its message dialog is closed. OK
    // gives true, Cancel false.
    answerModal("btnOk");
    QVERIFY(m_dialog->confirm(QStringLiteral("t"), QString(), QStringLiteral("m"), QString()));
    answerModal("btnCancel");
    QVERIFY(!m_dialog->confirm(QStringLiteral("t"), QString(), QStringLiteral("m"), QString()));
}

// --- General page --------------------------------------------------------------

void TestSettingsDialog::generalLogOut()
{
    QTest::mouseClick(part<QPushButton>(general(), "btnLogout"), Qt::LeftButton);
    // The log-out goes out before the request to close, both raised by the General page. 302
    // carries no data, 52 carries 0.
    QCOMPARE(ids(), (QList<int>{302, 52}));
    QVERIFY(!m_raised.at(0).data.isValid());
    QCOMPARE(m_raised.at(1).data.toInt(), 0);
    QCOMPARE(m_raised.at(1).sender, general());
}

void TestSettingsDialog::generalApplyLanguage()
{
    auto* combo = part<QComboBox>(general(), "cbLanguages");
    QCOMPARE(combo->count(), 6);
    QCOMPARE(combo->itemText(0), QStringLiteral("中文 (繁體, 台灣)"));
    QCOMPARE(combo->itemText(5), QStringLiteral("Deutsch (Deutschland)"));
    QCOMPARE(combo->currentIndex(), 0);
    // The choice takes effect with Apply, so it can still be overwritten, as the next call does
    // with 5.
    combo->setCurrentIndex(3); // choosing alone raises nothing
    QVERIFY(m_raised.isEmpty());
    m_dialog->setCurrentLanguage(5);
    QCOMPARE(combo->currentIndex(), 5);
    QVERIFY(m_raised.isEmpty());

    // Applying the same language twice raises the event and the restart notice twice; there is no
    // comparison with the language already applied.
    for (int round = 1; round <= 2; ++round) {
        QTest::mouseClick(part<QPushButton>(general(), "btnApply"), Qt::LeftButton);
        QCOMPARE(m_raised.size(), round);
        QCOMPARE(m_raised.last().id, 338);
        QCOMPARE(m_raised.last().data.toInt(), 5);
        QCOMPARE(m_popups->count(UiPopupFactory::RestartMessage), round);
    }
    const QString made = QString::number(int(UiPopupFactory::RestartMessage)) + QStringLiteral(".exec()");
    QCOMPARE(m_trace, (QStringList{made, made}));

    // Without the maker the notice is skipped with a warning.
    m_factory->setMaker(UiPopupFactory::RestartMessage, nullptr);
    QTest::ignoreMessage(QtWarningMsg, "[VANTOR Settings/General] no restart message available; skipped");
    QTest::mouseClick(part<QPushButton>(general(), "btnApply"), Qt::LeftButton);
    QCOMPARE(m_raised.last().id, 338);
}

// Just 1 stands for closing; every other number tried, negative ones too, selects minimising.
void TestSettingsDialog::generalCloseType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("closeChecked");
    QTest::newRow("1 closes") << 1 << true;
    QTest::newRow("0 minimises") << 0 << false;
    QTest::newRow("2 minimises") << 2 << false;
    QTest::newRow("-1 minimises") << -1 << false;
}

void TestSettingsDialog::generalCloseType()
{
    QFETCH(int, type);
    QFETCH(bool, closeChecked);
    auto* close = part<QRadioButton>(general(), "rbCloseApp");
    auto* minimise = part<QRadioButton>(general(), "rbMinimalApp");
    // Starts from the checked "close" button, so the rows that expect "minimise" really have to
    // switch over.
    m_dialog->updateCloseWindowType(1);
    m_dialog->updateCloseWindowType(type);
    QCOMPARE(close->isChecked(), closeChecked);
    QCOMPARE(minimise->isChecked(), !closeChecked);
    QVERIFY(m_raised.isEmpty());

    // Clicking the checked one raises its value again.
    QRadioButton* checked = closeChecked ? close : minimise;
    // Clicks near the left edge, where the indicator is; a radio button reacts to its indicator
    // and text, not to the empty space beside them.
    QTest::mouseClick(checked, Qt::LeftButton, {}, QPoint(5, checked->height() / 2));
    QTest::mouseClick(checked, Qt::LeftButton, {}, QPoint(5, checked->height() / 2));
    // The button was checked before the first click, so the event follows the click and not a
    // change of state.
    QCOMPARE(ids(), (QList<int>{355, 355}));
    QCOMPARE(m_raised.last().data.toInt(), closeChecked ? 1 : 0);
}

void TestSettingsDialog::generalResetAsksFirst_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<bool>("raised");
    QTest::newRow("OK") << QByteArray("btnOk") << true;
    QTest::newRow("Cancel") << QByteArray("btnCancel") << false;
}

void TestSettingsDialog::generalResetAsksFirst()
{
    QFETCH(QByteArray, button);
    QFETCH(bool, raised);
    // The answer is given later from a pointer to the name, so the bytes are kept in static
    // storage, which outlives this call.
    static QByteArray name;
    name = button;
    answerModal(name.constData());
    QTest::mouseClick(part<QPushButton>(general(), "btnResetNotify"), Qt::LeftButton);
    // Cancelling leaves no trace, not even an event that says so.
    QCOMPARE(ids(), raised ? QList<int>{358} : QList<int>{});
}

void TestSettingsDialog::generalSettersAndRoutines()
{
    // The dialog takes these texts from the shared attribute object and not as arguments, so they
    // have to be set before updateAppAttr().
    KxVantorAttr::getInstance()->version = QStringLiteral("1.1.2.73");
    KxVantorAttr::getInstance()->extraText1 = QStringLiteral("fw 2.0");
    KxVantorAttr::getInstance()->extraText2 = QStringLiteral("drv 3.1");
    m_dialog->updateAppAttr();
    QCOMPARE(part<QLabel>(general(), "lblAPVersion")->text(), QStringLiteral("1.1.2.73"));
    QCOMPARE(part<QLabel>(general(), "lblFWVersion")->text(), QStringLiteral("fw 2.0"));
    QCOMPARE(part<QLabel>(general(), "lblDriverVersion")->text(), QStringLiteral("drv 3.1"));

    // The placeholder shown until a user name arrives.
    QCOMPARE(part<QLabel>(general(), "lblName")->text(), QStringLiteral("N/A"));
    m_dialog->updateUserName(QStringLiteral("Ann"));
    m_dialog->updateUserEmail(QStringLiteral("ann@example.com"));
    QCOMPARE(part<QLabel>(general(), "lblName")->text(), QStringLiteral("Ann"));
    QCOMPARE(part<QLabel>(general(), "lblAccount")->text(), QStringLiteral("ann@example.com"));
    // No icon until a way of logging in is set; the setter below brings one.
    QVERIFY(part<QLabel>(general(), "lblProfileIcon")->pixmap().isNull());
    m_dialog->setLoginByOrvane();
    QVERIFY(!part<QLabel>(general(), "lblProfileIcon")->pixmap().isNull());

    auto* badge = part<QLabel>(general(), "imgUpgradeTip");
    QVERIFY(badge->isHidden());
    m_dialog->showUpgradeTip(true);
    QVERIFY(!badge->isHidden());
    // Neither this event nor the unknown number 7 may touch the badge or raise anything; the badge
    // follows showUpgradeTip().
    general()->execute(m_dialog, WidgetVantorSettingGeneral::SOFTWARE_VERSION_RESULT, true);
    general()->execute(m_dialog, static_cast<WidgetVantorSettingGeneral::EVENT>(7), 1);
    QVERIFY(!badge->isHidden());
    QVERIFY(part(general(), "btnAutoStartup")->isHidden());
    QVERIFY(part(general(), "lblAutoStartup")->isHidden());
    QVERIFY(m_raised.isEmpty());
    QCOMPARE(part<QLabel>(general(), "lblCopyRight")->text().isEmpty(), false);
    // A text that begins with "LAB_" would be a key without translation.
    QVERIFY(!part<QLabel>(general(), "lblCopyRight")->text().startsWith(QLatin1String("LAB_")));
}

QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
