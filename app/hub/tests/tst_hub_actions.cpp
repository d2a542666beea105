// The built-in actions end to end: the application object with the real
// profile service, plug-in system and command server, the real ZD77 panel
// editor as page 202 and a ZD77 on the virtual bus. Actions are placed on a
// function key through the hub, edited through their property panels, and run
// by pressing the key on the virtual controller; what they ask for reaches
// the controller's wire.

#include "../../ui/zd77panel/tests/Zd77PanelHubSupport.h"
#include "HubSubscriber.h"

#include "actions/multiaction/KxPluginDelegateMultiAction.h"
#include "actions/multiaction/MultiActionController.h"
#include "actions/multiaction/PluginMultiAction.h"
#include "actions/soundboard/PluginSoundBoardPlayer.h"
#include "hub/BuiltInActions.h"
#include "plugins/KxVantorPluginSystem.h"
#include "profiles/dsp/EasyDspProfileHelper.h"
#include "remotehandlers/DeferredCommandHandlers.h"
#include "profiles/profileservices/KxProfileController.h"
#include "profiles/profileservices/PluginInfo.h"
#include "profiles/results/ParserTaskCommand.h"
#include "records/AppEventIds.h"
#include "records/AudioMixerData.h"
#include "remote/RemoteCommandController.h"
#include "tasks/PluginTaskCommand.h"
#include "ui/multiaction/EditorElementList.h"
#include "ui/multiaction/MultiActionEditor.h"
#include "ui/multiaction/MultiActionPages.h"
#include "ui/zd77panel/WidgetMixer.h"

#include "HostAudio.h"
#include "MacSoundPlayer.h"
#include "SoundTestWav.h"
#include "ZdProtocol.h"
#include "ZdSimInput.h"
#include "ZdSimPanel.h"
#include "OrvClock.h"
#include "ZdSimSettings.h"
#include "constants/OrvPluginCategories.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>

using namespace HubTest;

namespace {

const QString kSerial = QStringLiteral("HUBACT000077");

// Register writes of bank 0x10 that cover `address`, since `since`.
int registerWrites(quint8 address, qint64 since)
{
    int n = 0;
    for (const ZdSim::TransferRecord& r : ZdSim::Bus::instance().log(ZdSim::TransferRecord::SetFeature)) {
        if (r.serial != kSerial || r.timeNs < since || r.data.size() < 4)
            continue;
        const auto b = [&r](int i) { return quint8(r.data.at(i)); };
        if (b(0) == ZdProtocol::Target::McuWrite && b(1) == ZdProtocol::Group::Registers && b(2) <= address
            && address < b(2) + b(3))
            ++n;
    }
    return n;
}

// The times of the panel-off commands since `since`.
QList<qint64> panelOffTimes(qint64 since)
{
    QList<qint64> times;
    for (const ZdSim::TransferRecord& r : ZdSim::Bus::instance().log(ZdSim::TransferRecord::SetFeature))
        if (r.serial == kSerial && r.timeNs >= since && r.data.size() >= 3
            && quint8(r.data.at(1)) == ZdProtocol::Group::Panel && quint8(r.data.at(2)) == ZdProtocol::kPanelOff)
            times << r.timeNs;
    return times;
}

int panelOffCommands(qint64 since)
{
    return int(panelOffTimes(since).size());
}

// Register writes of bank 0x10 that cover channel `channel`'s volume of any mix, since `since`.
int channelWrites(int channel, qint64 since)
{
    int n = 0;
    for (int mix = 0; mix < ZdProtocol::kMixes; ++mix)
        n += registerWrites(quint8(ZdProtocol::Reg::MixerVolume + ZdProtocol::kMixerStride * mix + channel), since);
    return n;
}

} // namespace

class TestHubActions : public QObject
{
    Q_OBJECT

public:
    explicit TestHubActions(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void volumeKeySetsTheChannel();
    void pageSwitchKeyTurnsTheEditorsPage();
    void panelOffKeyDarkensThePanel();
    void mixSwitchKeyInSingleMixReachesNothing();
    void multiActionRunsItsSteps();
    void muteKeyMutesTheCreatorMicrophone();
    void dspSwitchKeyReachesTheDspPage();
    void effectKeyReachesTheDspPage();
    void hotkeySwitchKeyReachesThePanel();
    void soundBoardKeysPlayAndStop();
    void multiActionEditorFromItsPanel();

private:
    // Clears the key of an earlier case's action, as the editor deletes one.
    void freeKey(int key)
    {
        if (const QString earlier = m_view->getFunctionKeyIdWithPos(key); !earlier.isEmpty()) {
            m_view->deletePluginById(earlier);
            QTRY_VERIFY_WITH_TIMEOUT(m_view->getFunctionKeyIdWithPos(key).isEmpty(), 5000);
        }
    }
    QString place(const QString& category, const QString& title, int key)
    {
        m_app.eventReceived(&m_app, PLUGIN_TASK_CREATE_PLUGIN, onFunctionKey(category, title, key));
        return m_app.rememberedPluginId();
    }
    // Down and up, as the controller reports it: key 0 is wire bit 0x08, key 1 0x04, key 2 0x02.
    void pressKey(int key)
    {
        m_device->injectInput(ZdSim::InputReport().keys(quint8(0x08 >> key)).bytes());
        m_device->injectInput(ZdSim::InputReport().bytes());
    }
    // Presses the key once and waits until `done` holds: a press the
    // controller reported is never lost, also while an action's client of
    // the command server is still connecting (it holds what it sends).
    bool pressAndWait(int key, const std::function<bool()>& done)
    {
        pressKey(key);
        return QTest::qWaitFor(done, 10000);
    }
    // The calls of the recording DSP page.
    QStringList dspCalls()
    {
        auto* page = dynamic_cast<RecordingPage*>(m_app.getWidgetById(MainWindow::PAGE_ZD77_DSP));
        return page ? page->calls : QStringList();
    }
    // The payload the profile keeps for the action.
    QJsonObject storedPayload(const QString& category, const QString& id)
    {
        for (const PluginInfo* info : m_app.profileController()->queryPluginListByCategory(category))
            if (info && info->id == id)
                return info->payload;
        return QJsonObject();
    }

    MainController& m_app;
    RecordingAnalytics m_analytics;
    UiRecordingPopups m_popups;
    MultiActionController m_steps;
    ZdSim::ControllerPtr m_device;
    std::unique_ptr<ZdSim::PanelReceiver> m_receiver;
    WidgetMixer* m_view = nullptr;
};

void TestHubActions::initTestCase()
{
    registerBuiltInActions();
    Zd77PanelHub::startWithEditor(m_app, m_analytics, m_popups, &m_steps, &MultiActionPages::registerPages);
    m_device = Zd77PanelHub::plugZd77(kSerial);
    m_receiver = std::make_unique<ZdSim::PanelReceiver>(m_device);
    QVERIFY(Zd77PanelHub::openWhenListed(m_app, kSerial));
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver->frames().size() >= 1, 30000);
    m_view = qobject_cast<WidgetMixer*>(m_app.getWidgetById(MainWindow::PAGE_ZD77_PANEL));
    QVERIFY(m_view);
    QTRY_VERIFY_WITH_TIMEOUT(m_app.profileController(), 10000);
    m_app.pluginSystem()->deviceDidConnect(DEVICE_ZD77);
    QVERIFY(ensureHotkeyProfile(m_app));
}

void TestHubActions::volumeKeySetsTheChannel()
{
    const QString id = place(OrvPluginCategories::kOrvaneMixerVolume, QStringLiteral("Mixer - Volume"), 0);
    QVERIFY(!id.isEmpty());
    QCOMPARE(m_view->getFunctionKeyIdWithPos(0), id);
    // The user picks channel 2 ("CONSOLE") and volume 35 in the panel.
    QWidget* panel = m_app.pluginSystem()->queryPluginPropertyWidget(id);
    QVERIFY(panel);
    auto* channel = panel->findChild<QComboBox*>(QStringLiteral("cbChannel"));
    QVERIFY(channel);
    QTest::keyClick(channel, Qt::Key_Down);
    QTest::keyClick(channel, Qt::Key_Down);
    QCOMPARE(channel->currentText(), QStringLiteral("CONSOLE"));
    panel->findChild<QSlider*>(QStringLiteral("sbVolume"))->setValue(35);
    const QString category = OrvPluginCategories::kOrvaneMixerVolume;
    QTRY_COMPARE_WITH_TIMEOUT(storedPayload(category, id).value("volume").toInt(), 35, 5000);
    QCOMPARE(storedPayload(category, id).value("channel").toInt(), 2);
    QCOMPARE(storedPayload(category, id).value("deck").toInt(), 0);

    // The action follows the mixer through its own client of the command server.
    const auto subscribed = [this] {
        for (const RemoteClient& c : m_app.commandServer()->clients())
            if (c.subjects.contains(QStringLiteral("remote.subject.mixer.volume")))
                return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(subscribed(), 5000);

    // Channel 2's volume register of one of the controller's mixes.
    const auto channelWrites = [](qint64 since) {
        int n = 0;
        for (int mix = 0; mix < ZdProtocol::kMixes; ++mix)
            n += registerWrites(quint8(ZdProtocol::Reg::MixerVolume + ZdProtocol::kMixerStride * mix + 2), since);
        return n;
    };
    const qint64 since = ZdSim::Bus::instance().nowNs();
    QVERIFY(pressAndWait(0, [&] { return channelWrites(since) >= 1; }));

    // The current mixer profile keeps the volume.
    QJsonObject content;
    m_app.profileController()->executeTask(
        PluginTaskCommand().queryMixerProfileContent(m_app.audioMixerData().profileId), content);
    const QList<AudioMixer::PluginAudioMixerNode> nodes = ParserTaskCommand().parserMixerProfileContent(content);
    bool found = false;
    for (const AudioMixer::PluginAudioMixerNode& node : nodes)
        if (node.deck == 0 && node.knobs.size() > 2) {
            QCOMPARE(node.knobs.at(2).volume, 35);
            found = true;
        }
    QVERIFY(found);
}

// A page switch on function key 2 with page 4 as its target: the editor
// shows page 4 (and not what a swipe code 3 would do).
void TestHubActions::pageSwitchKeyTurnsTheEditorsPage()
{
    const QString id = place(OrvPluginCategories::kOrvanePageSwitch, QStringLiteral("Mixer - Page"), 2);
    QVERIFY(!id.isEmpty());
    auto* combo = m_app.pluginSystem()->queryPluginPropertyWidget(id)->findChild<QComboBox*>(QStringLiteral("cbPage"));
    QVERIFY(combo);
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    QTRY_COMPARE_WITH_TIMEOUT(storedPayload(OrvPluginCategories::kOrvanePageSwitch, id).value("page").toInt(), 3, 5000);
    auto* page4 = m_view->findChild<QPushButton*>(QStringLiteral("btnIndicatorPage3"));
    QVERIFY(page4);
    m_view->updateWidgetsPage(1);
    // A page switch waits for the editor's page to settle: one made during
    // the settle is dropped.
    QTRY_VERIFY_WITH_TIMEOUT(!m_view->m_pageSwitching, 10000);
    QVERIFY(!page4->isChecked());
    QVERIFY(pressAndWait(2, [&] { return page4->isChecked(); }));
}

void TestHubActions::panelOffKeyDarkensThePanel()
{
    const QString id = place(OrvPluginCategories::kSystemPanelOff, QStringLiteral("System - Panel Off"), 1);
    QVERIFY(!id.isEmpty());
    QCOMPARE(m_view->getFunctionKeyIdWithPos(1), id);
    const qint64 since = ZdSim::Bus::instance().nowNs();
    // Its client of the command server may still be connecting: it holds
    // the request until its connection is open.
    QVERIFY(pressAndWait(1, [&] { return panelOffCommands(since) >= 1; }));
    QTRY_VERIFY_WITH_TIMEOUT(!ZdSim::deviceSettings(*m_device).panelOn, 5000);
}

// In single mix the mix switch's key is invalid: a press sends no command.
void TestHubActions::mixSwitchKeyInSingleMixReachesNothing()
{
    QCOMPARE(m_app.audioMixerData().mixerMode, 0);
    Subscriber headphone;
    QVERIFY(headphone.start(*m_app.commandServer(), {QStringLiteral("remote.subject.headphone.output")}));
    const QString id = place(OrvPluginCategories::kOrvaneMixSwitch, QStringLiteral("Mixer - Mix Switch"), 3);
    QVERIFY(!id.isEmpty());
    QCOMPARE(m_view->getFunctionKeyIdWithPos(3), id);
    QWidget* face = m_app.pluginSystem()->queryPluginWidget(id);
    QTRY_VERIFY_WITH_TIMEOUT(!face->findChild<QLabel*>(QStringLiteral("lblMaskInvalid"))->isHidden(), 5000);
    const int deck = m_app.audioMixerData().deckSelected;
    pressKey(3);
    QTest::qWait(500);
    QVERIFY(headphone.messages.isEmpty());
    QCOMPARE(m_app.audioMixerData().deckSelected, deck);
}

// A multi-action on function key 2 with a panel-off step (pause 500 ms) and
// a volume step, edited as the editor page does: the steps are stored in
// the multi-action's group, and a key press runs them on the controller in
// order, the second after the pause.
void TestHubActions::multiActionRunsItsSteps()
{
    freeKey(2);
    if (QTest::currentTestFailed())
        return;
    const QString id = place(OrvPluginCategories::kSystemMultiAction, QStringLiteral("System - Multi Action"), 2);
    QVERIFY(!id.isEmpty());
    auto* action = dynamic_cast<PluginMultiAction*>(m_app.pluginSystem()->queryMultiActionDelegate(id));
    QVERIFY(action);
    // Its client is greeted and has the support list.
    QTRY_VERIFY_WITH_TIMEOUT(action->isCategorySupport(OrvPluginCategories::kSystemPanelOff), 10000);
    const int clientsBefore = int(m_app.commandServer()->clients().size());

    QString off;
    QString volume;
    QCOMPARE(action->insertAction(OrvPluginCategories::kSystemPanelOff, off, 0, QStringLiteral("System - Panel Off"),
                                  QJsonObject()),
             1);
    action->editActionDelayTime(off, 500);
    QCOMPARE(action->insertAction(OrvPluginCategories::kOrvaneMixerVolume, volume, 1,
                                  QStringLiteral("Mixer - Volume"), QJsonObject()),
             2);
    const auto stored = [this](const QString& category, const QString& stepId) -> const PluginInfo* {
        for (const PluginInfo* info : m_app.profileController()->queryPluginListByCategory(category))
            if (info && info->id == stepId)
                return info;
        return nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(stored(OrvPluginCategories::kOrvaneMixerVolume, volume)
                                 && stored(OrvPluginCategories::kOrvaneMixerVolume, volume)->x == 1,
                             10000);
    const PluginInfo* offInfo = stored(OrvPluginCategories::kSystemPanelOff, off);
    QVERIFY(offInfo);
    QCOMPARE(offInfo->groupId, id);
    QCOMPARE(offInfo->page, -99);
    QCOMPARE(offInfo->x, 0);
    QCOMPARE(offInfo->y, -1);
    QCOMPARE(stored(OrvPluginCategories::kOrvaneMixerVolume, volume)->groupId, id);
    // The multi-action's stored payload lists both steps.
    QTRY_COMPARE_WITH_TIMEOUT(storedPayload(OrvPluginCategories::kSystemMultiAction, id)
                                  .value("actionlist").toArray().size(),
                              2, 5000);
    // The steps' own clients are connected before the key is pressed.
    QTRY_VERIFY_WITH_TIMEOUT(m_app.commandServer()->clients().size() >= clientsBefore + 2, 10000);

    // One press runs the steps.
    const qint64 since = ZdSim::Bus::instance().nowNs();
    pressKey(2);
    QTRY_VERIFY_WITH_TIMEOUT(panelOffCommands(since) >= 1, 10000);
    const qint64 offAt = panelOffTimes(since).first();
    QTRY_VERIFY_WITH_TIMEOUT(channelWrites(0, offAt) >= 1, 10000);
    qint64 volumeAt = 0;
    for (const ZdSim::TransferRecord& r : ZdSim::Bus::instance().log(ZdSim::TransferRecord::SetFeature)) {
        if (r.serial != kSerial || r.timeNs < offAt || r.data.size() < 4
            || quint8(r.data.at(0)) != ZdProtocol::Target::McuWrite
            || quint8(r.data.at(1)) != ZdProtocol::Group::Registers)
            continue;
        const int first = quint8(r.data.at(2));
        const int count = quint8(r.data.at(3));
        for (int mix = 0; mix < ZdProtocol::kMixes && !volumeAt; ++mix) {
            const int address = ZdProtocol::Reg::MixerVolume + ZdProtocol::kMixerStride * mix;
            if (first <= address && address < first + count)
                volumeAt = r.timeNs;
        }
        if (volumeAt)
            break;
    }
    QVERIFY(volumeAt > 0);
    // The first step runs at the press; the second follows the first's pause.
    // The panel-off command itself may reach the wire later than its step ran.
    QVERIFY2(volumeAt - since >= 480'000'000LL, qPrintable(QString::number((volumeAt - since) / 1000000)));

    // A step of a category outside the support list is not made.
    action->client()->requestCreateInstances(QJsonObject{{"pluginId", id},
                                                         {"actionId", "foreign-step"},
                                                         {"category", "com.example.not.supported"},
                                                         {"title", "Foreign"},
                                                         {"index", 2}});
    QTest::qWait(int(OrvClock::scaled(1000)) + 300);
    QJsonObject read;
    m_app.profileController()->executeTask(PluginTaskCommand().readPlugin(QStringLiteral("foreign-step")), read);
    QVERIFY(!read.contains("success"));
}

// A mute action limited to the creator microphone on function key 1: the
// press mutes that channel on the controller (its mute register written once
// the dealer's muting re-sync ran), and the face shows muted after the push.
void TestHubActions::muteKeyMutesTheCreatorMicrophone()
{
    freeKey(1);
    const QString id = place(OrvPluginCategories::kOrvaneMixerMuteAudioChannel, QStringLiteral("Mixer - Mute"), 1);
    QVERIFY(!id.isEmpty());
    QWidget* panel = m_app.pluginSystem()->queryPluginPropertyWidget(id);
    QVERIFY(panel);
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    QTest::mouseClick(panel->findChild<QRadioButton*>(QStringLiteral("rbMuteSelect")), Qt::LeftButton);
    for (QCheckBox* box : panel->findChildren<QCheckBox*>())
        if (box->objectName() != QLatin1String("cbCreatorsMic") && box->isChecked())
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    const QString category = OrvPluginCategories::kOrvaneMixerMuteAudioChannel;
    QTRY_VERIFY_WITH_TIMEOUT(!storedPayload(category, id).value("creatorsGame").toBool(true), 5000);
    QVERIFY(storedPayload(category, id).value("creatorsMic").toBool());
    QVERIFY(!storedPayload(category, id).value("muteAll").toBool(true));
    panel->hide();
    QWidget* face = m_app.pluginSystem()->queryPluginWidget(id);
    const QString unmuted = face->findChild<QLabel*>(QStringLiteral("lblTitle"))->text();

    const int mix = m_app.audioMixerData().deckSelected;
    const quint8 muteRegister = quint8(ZdProtocol::Reg::MixerMute + mix);
    const qint64 since = ZdSim::Bus::instance().nowNs();
    QVERIFY(pressAndWait(1, [&] { return registerWrites(muteRegister, since) >= 1; }));
    // The controller keeps channel 0 (the microphone) of the mix muted.
    QTRY_VERIFY_WITH_TIMEOUT(
        quint8(m_device->registers(ZdProtocol::Group::Registers, muteRegister, 1).at(0)) & 0x01, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(face->findChild<QLabel*>(QStringLiteral("lblTitle"))->text() != unmuted, 5000);
}

// A DSP switch on function key 0 with the second of two DSP profiles: the
// press reaches the DSP page's profile switch about 200 ms later.
void TestHubActions::dspSwitchKeyReachesTheDspPage()
{
    auto* store = dynamic_cast<EasyDspProfileHelper*>(m_app.dspProfiles());
    QVERIFY(store);
    QJsonObject listed;
    store->list(listed);
    for (int n = int(listed.value("success").toArray().size()); n < 2; ++n) {
        QJsonObject created;
        store->create(created, QStringLiteral("Dsp %1").arg(n), QStringLiteral("ZD77"), QString());
    }
    store->list(listed);
    const QJsonArray profiles = listed.value("success").toArray();
    QVERIFY(profiles.size() >= 2);
    const QString second = profiles.at(1).toObject().value("id").toString();

    freeKey(0);
    const QString id = place(OrvPluginCategories::kOrvaneMixerSwitchDspProfile, QStringLiteral("Mixer - DSP"), 0);
    QVERIFY(!id.isEmpty());
    QWidget* panel = m_app.pluginSystem()->queryPluginPropertyWidget(id);
    auto* combo = panel->findChild<QComboBox*>(QStringLiteral("cbSwitchDspProfile"));
    QTRY_VERIFY_WITH_TIMEOUT(combo->count() >= 2, 10000);
    // The user picks the second profile.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    QTRY_COMPARE_WITH_TIMEOUT(
        storedPayload(OrvPluginCategories::kOrvaneMixerSwitchDspProfile, id).value("profileId").toString(), second,
        5000);
    const QString expected = QStringLiteral("updateDspProfile(%1)").arg(second);
    const int before = int(dspCalls().count(expected));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(pressAndWait(0, [&] { return dspCalls().count(expected) > before; }));
    // The switch waits its delay (on the test's clock scale) after the press.
    QVERIFY2(clock.elapsed() >= OrvClock::scaled(DeferredCommandHandlers::kDspSwitchDelayMs) * 3 / 4,
             qPrintable(QString::number(clock.elapsed())));
}

// An effect key (the reverb with preset 2, switch on) on function key 3
// reaches the DSP page's effect switch with type and preset.
void TestHubActions::effectKeyReachesTheDspPage()
{
    freeKey(3);
    const QString id = place(OrvPluginCategories::kOrvaneMixerEffect, QStringLiteral("Mixer - Effect"), 3);
    QVERIFY(!id.isEmpty());
    QWidget* panel = m_app.pluginSystem()->queryPluginPropertyWidget(id);
    auto* effects = panel->findChild<QComboBox*>(QStringLiteral("cbEffect"));
    auto* reverb = panel->findChild<QComboBox*>(QStringLiteral("cbReverbProfile"));
    effects->setFocus();
    QTest::keyClick(effects, Qt::Key_End); // Reverb
    reverb->setFocus();
    QTest::keyClick(reverb, Qt::Key_Down);
    QTest::keyClick(reverb, Qt::Key_Down);
    const QString category = OrvPluginCategories::kOrvaneMixerEffect;
    QTRY_COMPARE_WITH_TIMEOUT(storedPayload(category, id).value("reverbPresetId").toInt(), 2, 5000);
    QCOMPARE(storedPayload(category, id).value("effectType").toInt(), 4);
    const QString expected = QStringLiteral("updateMicCoreData(1,4,2)");
    QVERIFY2(pressAndWait(3, [&] { return dspCalls().contains(expected); }), qPrintable(dspCalls().join(' ')));
}

// A hot-key switch on function key 1 with a second hot-key profile as its
// target: the press makes the panel load that profile.
void TestHubActions::hotkeySwitchKeyReachesThePanel()
{
    KxProfileController* profiles = m_app.profileController();
    const QString current = profiles->queryCurrentHotkeyProfileId();
    QJsonObject created;
    profiles->executeTask(PluginTaskCommand().createWidgetsProfile(QStringLiteral("Second")), created);
    const QString target = created.value("success").toObject().value("id").toString();
    QVERIFY(!target.isEmpty());
    m_app.initKxDeviceWidgetsProfiles(); // the editor lists it
    freeKey(1);
    const QString id =
        place(OrvPluginCategories::kOrvaneMixerSwitchHotkeyProfile, QStringLiteral("Mixer - Hot-key Profile"), 1);
    QVERIFY(!id.isEmpty());
    auto* combo = m_app.pluginSystem()->queryPluginPropertyWidget(id)->findChild<QComboBox*>(
        QStringLiteral("cbProfile"));
    QTRY_VERIFY_WITH_TIMEOUT(combo->findData(target) >= 0, 10000);
    combo->setFocus();
    while (combo->currentData().toString() != target && combo->currentIndex() < combo->count() - 1)
        QTest::keyClick(combo, Qt::Key_Down);
    const QString category = OrvPluginCategories::kOrvaneMixerSwitchHotkeyProfile;
    QTRY_COMPARE_WITH_TIMEOUT(storedPayload(category, id).value("profileId").toString(), target, 5000);
    QVERIFY(pressAndWait(1, [&] { return profiles->queryCurrentHotkeyProfileId() == target; }));
    QVERIFY(current != target);
}

// A sound-board player on function key 0 and a stop on key 1: a press of
// key 0 plays a WAV into a host-audio device chosen in the player's panel; a
// press of key 1 stops it through the command server's stop subject.
void TestHubActions::soundBoardKeysPlayAndStop()
{
    using namespace HostAudio;
    DeviceSetup setup;
    setup.name = QStringLiteral("Hub Speakers");
    setup.uid = QStringLiteral("hub-actions-speakers");
    StreamSetup stream;
    stream.format = StreamFormat::floatNonInterleaved(48000, 2);
    stream.available = {stream.format};
    setup.outputStreams << stream;
    const ObjectId speakers = System::instance().addDevice(setup);
    const auto cleanup = qScopeGuard([speakers] {
        System::instance().removeDevice(speakers);
        PluginSoundBoardPlayer::setPlayerMaker({});
    });
    PluginSoundBoardPlayer::setPlayerMaker([] { return new MacSoundPlayer(makeHostAudioSoundOutput()); });
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("tone.wav"));
    QVERIFY(SoundTest::writeToneWav(wav, 48000 * 5, 0.8f));
    const auto sounding = [&] {
        System::instance().clearCapturedOutput(speakers);
        System::instance().runCycle(speakers, 512);
        return SoundTest::peak(System::instance().capturedOutput(speakers, 0)) > 0.1f;
    };

    freeKey(0);
    freeKey(1);
    if (QTest::currentTestFailed())
        return;
    const QString player = place(OrvPluginCategories::kOrvaneSoundboardPlayer, QStringLiteral("Player"), 0);
    QVERIFY(!player.isEmpty());
    const QString stop = place(OrvPluginCategories::kOrvaneSoundboardStop, QStringLiteral("Stop"), 1);
    QVERIFY(!stop.isEmpty());
    QCOMPARE(m_view->getFunctionKeyIdWithPos(0), player);
    QCOMPARE(m_view->getFunctionKeyIdWithPos(1), stop);

    // The user types the file and picks the device in the player's panel.
    QWidget* panel = m_app.pluginSystem()->queryPluginPropertyWidget(player);
    QVERIFY(panel);
    auto* file = panel->findChild<QLineEdit*>(QStringLiteral("leFile"));
    auto* output = panel->findChild<QComboBox*>(QStringLiteral("cbOutput"));
    auto* mode = panel->findChild<QComboBox*>(QStringLiteral("cbPlay"));
    QVERIFY(file && output && mode);
    QTest::keyClick(mode, Qt::Key_Home);
    QTest::keyClick(mode, Qt::Key_Down);
    file->setText(wav);
    QTest::mousePress(output, Qt::LeftButton); // rebuilds the list
    output->hidePopup();
    QTest::keyClick(output, Qt::Key_Home);
    for (int i = 0; i < output->count() && output->currentData().toString() != setup.uid; ++i)
        QTest::keyClick(output, Qt::Key_Down);
    const QString category = OrvPluginCategories::kOrvaneSoundboardPlayer;
    QTRY_COMPARE_WITH_TIMEOUT(storedPayload(category, player).value("output").toString(), setup.uid, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(storedPayload(category, player).value("filePath").toString(), wav, 5000);
    QCOMPARE(storedPayload(category, player).value("playMode").toInt(), int(PlayRestart));

    // The player listens for the stop subject on its own client.
    const auto subscribed = [this] {
        for (const RemoteClient& c : m_app.commandServer()->clients())
            if (c.subjects.contains(PluginSoundBoardPlayer::kStopSubject))
                return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(subscribed(), 5000);
    QVERIFY(!sounding());
    QVERIFY(pressAndWait(0, [&] { return sounding(); }));

    // The stop's client may still be connecting: it holds its request until
    // its connection is open.
    QVERIFY(pressAndWait(1, [&] { return !sounding(); }));
    QTest::qWait(100);
    QVERIFY(!sounding());
}

// The multi-action's "Edit Multi Action" button makes the hub show the editor
// page the program registers, bound to that multi-action; a step added there
// is stored in the multi-action's group.
void TestHubActions::multiActionEditorFromItsPanel()
{
    freeKey(2);
    if (QTest::currentTestFailed())
        return;
    const QString id = place(OrvPluginCategories::kSystemMultiAction, QStringLiteral("System - Multi Action"), 2);
    QVERIFY(!id.isEmpty());
    auto* action = dynamic_cast<PluginMultiAction*>(m_app.pluginSystem()->queryMultiActionDelegate(id));
    QVERIFY(action);
    QTRY_VERIFY_WITH_TIMEOUT(action->isCategorySupport(OrvPluginCategories::kSystemPanelOff), 10000);
    // The editor page the connection made (asking the window for page 215
    // would make a new one).
    const auto shownEditor = []() -> MultiActionEditor* {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* page = top->findChild<MultiActionEditor*>(); page && page->isEditing())
                return page;
        return nullptr;
    };

    QWidget* panel = m_app.pluginSystem()->queryPluginPropertyWidget(id);
    QVERIFY(panel);
    QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("btnEdit")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(shownEditor(), 10000);
    MultiActionEditor* editor = shownEditor();
    QVERIFY(editor->isVisible());
    QCOMPARE(action->editor(), static_cast<IMultiActionEditor*>(editor));

    editor->stepList()->addItemToLast(OrvPluginCategories::kSystemPanelOff);
    QCOMPARE(action->model().order().size(), 1);
    const QString step = action->model().order().first();
    const auto stored = [this, &step]() -> const PluginInfo* {
        for (const PluginInfo* info :
             m_app.profileController()->queryPluginListByCategory(OrvPluginCategories::kSystemPanelOff))
            if (info && info->id == step)
                return info;
        return nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(stored() != nullptr, 10000);
    QCOMPARE(stored()->groupId, id);
    QCOMPARE(stored()->page, -99);
}

ORV_HUB_TEST_MAIN(TestHubActions, 0.2)
#include "tst_hub_actions.moc"
