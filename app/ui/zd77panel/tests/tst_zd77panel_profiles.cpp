// Profiles through the application object with the real profile service, the
// real editor as page 202 and a ZD77 on the virtual bus: the stored hot-key
// profile's action is on the editor and the panel at the first connection, a
// choice in the profile combo switches the profile and brings its content
// (and a second choice brings the first one back), and a mixer profile switch
// brings that profile's mixer mode and deck back through the hub.

#include "Zd77PanelHubSupport.h"

#include "plugins/KxVantorPluginSystem.h"
#include "plugins/builtin/BuiltInActionRegistry.h"
#include "profiles/profileservices/KxProfileController.h"
#include "records/AppEventIds.h"
#include "records/OrvSlotList.h"
#include "settings/CommonSettingController.h"
#include "settings/OrvPlistFormat.h"
#include "tasks/PluginTaskCommand.h"
#include "ui/zd77panel/WidgetMixer.h"

#include "KXPlugin.h"
#include "OrvPaths.h"
#include "StoreWrites.h"
#include "ZdSimPanel.h"
#include "constants/OrvPluginCategories.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

using namespace HubTest;

namespace {

const QString kSerial = QStringLiteral("PANELPRO0077");
// One string serves twice: as the stored action's category in writeHotkeyStore() and as the key
// the RedFace factory is registered under. If the two differed, the stored action would not lead
// to a RedFace.
const QString kAction = OrvPluginCategories::kSystemDelay;
const QString kBaseId = QStringLiteral("base-profile");
const QString kOtherId = QStringLiteral("other-profile");
const QString kActionId = QStringLiteral("base-action");

// An action whose panel widget is a plain red face.
class RedFace : public KXPlugin
{
public:
    RedFace()
    {
        m_face->resize(150, 108);
        m_face->setStyleSheet(QStringLiteral("background-color:#ff0000;"));
    }
    // The action owns both widgets. pluginWidget() and propertyWidget() hand out bare pointers
    // that go dead with it.
    ~RedFace() override
    {
        delete m_face;
        delete m_view;
    }
    // The plug-in system files an action under the id it takes here.
    bool init(const QString& id, const QJsonObject&) override
    {
        m_id = id;
        return true;
    }
    void eventReceived(const QJsonObject& event, QJsonObject&) override { dispatchEventType(event); }
    QWidget* pluginWidget() override { return m_face; }
    QWidget* propertyWidget() override { return m_view; }
    QString actionTitle() const override { return QStringLiteral("face"); }
    QString actionIconFilePath() const override { return QString(); }
    int onAppTriggeredEvent(const QJsonObject&) override { return 0; }

private:
    QLabel* m_face = new QLabel;
    QWidget* m_view = new QWidget;
};

// Frames are decoded from JPEG, so a pure #ff0000 may come back slightly off, such as (254, 1, 0),
// and the test uses ranges. An invalid colour, which pixelColor() gives on a null image, has red 0
// and counts as not red.
bool isRed(const QColor& c)
{
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

// The hot-key store as an earlier run left it: "Base" (current) with one
// action on cell (1, 1) of page 2, and an empty "Other".
bool writeHotkeyStore()
{
    StoreWrites::done();
    QDir().mkpath(OrvPaths::path(OrvPaths::Config));
    QSettings s(OrvPaths::filePath(OrvPaths::Config, QStringLiteral("KxHotkeyProfiles.plist")),
                OrvPlistFormat::format());
    // Keys left from an earlier store would otherwise stay beside the ones written below.
    s.clear();
    s.beginGroup(QStringLiteral("App Info"));
    s.setValue(QStringLiteral("RecentUsedHotkeyProfileId"), kBaseId);
    s.setValue(QStringLiteral("HotkeyProfileVersion"), 103);
    s.endGroup();
    s.beginGroup(QStringLiteral("ProfileGroup"));
    s.beginWriteArray(QStringLiteral("ProfileArray"), 2);
    for (int p = 0; p < 2; ++p) {
        s.setArrayIndex(p);
        s.setValue(QStringLiteral("profile_id"), p == 0 ? kBaseId : kOtherId);
        s.setValue(QStringLiteral("title"), p == 0 ? QStringLiteral("Base") : QStringLiteral("Other"));
        s.setValue(QStringLiteral("type"), QStringLiteral("widgets"));
        // The size is written at once, so "Other" gets an explicit count of 0 although no element
        // follows.
        s.beginWriteArray(QStringLiteral("plugins"), p == 0 ? 1 : 0);
        if (p == 0) {
            s.setArrayIndex(0);
            // Page 2 and cell (1, 1) must agree with the page set in initTestCase() and the cell
            // that the tests query.
            const QList<std::pair<const char*, QVariant>> fields = {
                {"id", kActionId},         {"category", kAction},   {"packageId", QString()},
                {"type", "hotkey"},        {"slot", "widget"},      {"groupId", QString()},
                {"page", 2},               {"x", 1},                {"y", 1},
                {"w", 1},                  {"h", 1},                {"payload", QByteArray("{\"version\":1}")}};
            for (const auto& [key, value] : fields)
                s.setValue(QLatin1String(key), value);
        }
        s.endArray();
    }
    s.endArray();
    s.endGroup();
    // QSettings may hold writes back. Syncing first puts them in the file and lets status() report
    // a failed write to the caller.
    s.sync();
    return s.status() == QSettings::NoError;
}

// A reply without "success" or "id" falls through the empty JSON defaults to an empty string, so
// callers need only check isEmpty().
QString newId(const QJsonObject& reply)
{
    return reply.value(QStringLiteral("success")).toObject().value(QStringLiteral("id")).toString();
}

} // namespace

// The slots share one running application and one connected device. Qt Test runs them in
// declaration order, so the check that needs no choice made comes first, and the combo test starts
// with "Base" current and ends by restoring it.
class TestZd77PanelProfiles : public QObject
{
    Q_OBJECT

public:
    explicit TestZd77PanelProfiles(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void storedProfileLoadsAtConnection();
    void comboChoiceSwitchesTheProfile();
    void mixerSwitchBringsModeAndDeckBack();

private:
    // The receiver is attached before the application opens the device, so that it is already
    // there for the first frame.
    bool connectController()
    {
        m_device = Zd77PanelHub::plugZd77(kSerial);
        m_receiver = std::make_unique<ZdSim::PanelReceiver>(m_device);
        return Zd77PanelHub::openWhenListed(m_app, kSerial);
    }
    // Gives a null image while no frame has arrived or if the last one can't be decoded. Each call
    // decodes afresh, so a polling check sees newer frames.
    QImage lastFrame() const
    {
        const QList<ZdSim::ReceivedFrame> frames = m_receiver->frames();
        return frames.isEmpty() ? QImage() : QImage::fromData(frames.last().data, "JPG");
    }
    // The reply is read as soon as executeTask() returns, so this suits only tasks that fill it
    // before returning.
    QJsonObject run(const QJsonObject& task)
    {
        QJsonObject reply;
        m_app.profileController()->executeTask(task, reply);
        return reply;
    }
    // Needs m_view to be set. An unknown title gives -1.
    int comboIndex(const QString& title) const
    {
        return m_view->findChild<QComboBox*>(QStringLiteral("cbProfileList"))->findText(title);
    }

    MainController& m_app;
    RecordingAnalytics m_analytics;
    UiRecordingPopups m_popups;
    ZdSim::ControllerPtr m_device;
    // Declared after m_device, so it is destroyed before the test lets go of its own handle on the
    // device.
    std::unique_ptr<ZdSim::PanelReceiver> m_receiver;
    // Borrowed from the application and null until initTestCase() finds the page. If that lookup
    // fails, Qt Test runs none of the test slots, so they use it unchecked.
    WidgetMixer* m_view = nullptr;
};

void TestZd77PanelProfiles::initTestCase()
{
    // The store has to be on disk before the application starts, and the factory below registered
    // before the device connects, for the stored action to load as a RedFace.
    QVERIFY(writeHotkeyStore());
    Zd77PanelHub::startWithEditor(m_app, m_analytics, m_popups);
    BuiltInActionRegistry::getInstance()->registerAction(kAction, [] { return new RedFace(); });
    // Both profiles were left on page 2.
    CommonSettingController::getInstance()->setWidgetsPage(kBaseId, 2);
    CommonSettingController::getInstance()->setWidgetsPage(kOtherId, 2);
    QVERIFY(connectController());
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver->frames().size() >= 1, 30000);
    m_view = qobject_cast<WidgetMixer*>(m_app.getWidgetById(MainWindow::PAGE_ZD77_PANEL));
    QVERIFY(m_view);
    QTRY_VERIFY_WITH_TIMEOUT(m_app.profileController(), 10000);
}

void TestZd77PanelProfiles::storedProfileLoadsAtConnection()
{
    // The stored "Base" profile's action is on its cell, on the editor and on
    // the controller's panel, with no choice made.
    QTRY_COMPARE_WITH_TIMEOUT(m_view->getPluginIdWithPos(1, 1), kActionId, 15000);
    QVERIFY(m_view->getPluginById(kActionId));
    QTRY_VERIFY_WITH_TIMEOUT(isRed(lastFrame().pixelColor(250, 180)), 15000);
}

void TestZd77PanelProfiles::comboChoiceSwitchesTheProfile()
{
    // The spy starts before the choice, so an event sent directly from setCurrentIndex() is
    // recorded too.
    QSignalSpy events(m_view, &WidgetMixer::eventDidDispatch);
    const int other = comboIndex(QStringLiteral("Other"));
    QVERIFY(other >= 0);
    m_view->findChild<QComboBox*>(QStringLiteral("cbProfileList"))->setCurrentIndex(other);
    QTRY_VERIFY_WITH_TIMEOUT(m_app.profileController()->queryCurrentHotkeyProfileId() == kOtherId, 10000);
    QVariantList switches;
    for (const QList<QVariant>& e : std::as_const(events))
        if (e.at(1).toInt() == EVENT_PROFILE_WIDGET_SWITCH)
            switches << e.at(2);
    // Argument 1 of the signal is the event id and argument 2 its slot list. One choice must give
    // one switch event; a repeat recorded by now would make the count 2.
    QCOMPARE(switches.size(), 1);
    QCOMPARE(OrvSlotList::value(switches.first(), 21).toString(), kOtherId);
    // The new (empty) content arrived: 409 for it, and the action is gone.
    QTRY_VERIFY_WITH_TIMEOUT(!m_view->getPluginById(kActionId), 5000);
    QVERIFY(m_view->getPluginIdWithPos(1, 1).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!isRed(lastFrame().pixelColor(250, 180)), 15000);

    // A second choice brings "Base" and its action back.
    events.clear();
    m_view->findChild<QComboBox*>(QStringLiteral("cbProfileList"))->setCurrentIndex(comboIndex(QStringLiteral("Base")));
    QTRY_VERIFY_WITH_TIMEOUT(m_app.profileController()->queryCurrentHotkeyProfileId() == kBaseId, 10000);
    // The list and the spy are both emptied; otherwise the switch to "Other" would still be
    // counted and come first.
    switches.clear();
    for (const QList<QVariant>& e : std::as_const(events))
        if (e.at(1).toInt() == EVENT_PROFILE_WIDGET_SWITCH)
            switches << e.at(2);
    QCOMPARE(switches.size(), 1);
    QCOMPARE(OrvSlotList::value(switches.first(), 21).toString(), kBaseId);
    // The 2 matches the page that initTestCase() set for "Base".
    QCOMPARE(OrvSlotList::value(switches.first(), 5).toInt(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(m_view->getPluginIdWithPos(1, 1), kActionId, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(isRed(lastFrame().pixelColor(250, 180)), 15000);
}

void TestZd77PanelProfiles::mixerSwitchBringsModeAndDeckBack()
{
    const QString dual = newId(run(PluginTaskCommand().createMixerProfile(QStringLiteral("Dual"))));
    QVERIFY(!dual.isEmpty());
    // Mode and output are set to 1 while another profile is current, so the values checked later
    // have to arrive with the switch.
    QVERIFY(run(PluginTaskCommand().updateMixerProfileMode(dual, 1)).contains(QStringLiteral("success")));
    QVERIFY(run(PluginTaskCommand().updateMixerProfileOutput(dual, 1)).contains(QStringLiteral("success")));
    m_app.initMixerProfiles();
    // If "Dual" were already current, the wait after updateMixerProfile() would pass without any
    // switch.
    QVERIFY(m_view->getCurrentMixerData().profileId != dual);

    QSignalSpy events(m_view, &WidgetMixer::eventDidDispatch);
    m_view->updateMixerProfile(dual);
    QTRY_COMPARE_WITH_TIMEOUT(m_view->getCurrentMixerData().profileId, dual, 10000);
    QCOMPARE(m_view->getCurrentMixerDeck(), 1);
    QVariantList modes;
    // The whole comma expression runs again on each poll: empty the list, refill it from the spy,
    // test it. Without the clear, an event seen in two polls would be listed twice. The outer
    // parentheses keep the macro from splitting at the commas.
    QTRY_VERIFY_WITH_TIMEOUT(
        (modes.clear(),
         [&] {
             for (const QList<QVariant>& e : std::as_const(events))
                 if (e.at(1).toInt() == EVENT_CHANCE_AUDIO_MIXER_MODE)
                     modes << e.at(2);
         }(),
         !modes.isEmpty()),
        5000);
    // More than one mode event may have come, so the latest is the one checked.
    QCOMPARE(OrvSlotList::value(modes.last(), 26).toInt(), 1);
    QCOMPARE(OrvSlotList::value(modes.last(), 23).toInt(), 1);
    QCOMPARE(OrvSlotList::value(modes.last(), 21).toString(), dual);
    QCOMPARE(OrvSlotList::value(modes.last(), 27).toBool(), true);
    int switches = 0;
    // The comparison binds tighter than +=, so each matching event adds 1 and others add 0.
    for (const QList<QVariant>& e : std::as_const(events))
        switches += e.at(1).toInt() == EVENT_PROFILE_MIXER_SWITCH;
    QCOMPARE(switches, 1);
}

// The class is declared in a .cpp file, so its moc output has to be included after it.
ORV_HUB_TEST_MAIN(TestZd77PanelProfiles, 0.2)
#include "tst_zd77panel_profiles.moc"
