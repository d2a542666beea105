// The effect and RTX effect key actions and their property panels: the
// stored payload and the presets, the wiring of panel, face and action, the
// settings reports, the panel's camera and effect lists with their warnings,
// the RTX modes, and the RTX face's press on the loopback fake engine.

#include "keys/PluginOptivoEffect.h"
#include "keys/WidgetIconPluginOptivoEffect.h"
#include "keys/WidgetPropertyPluginOptivoEffect.h"
#include "ui_WidgetPropertyPluginOptivoEffect.h"
#include "keys/PluginOptivoRtxEffect.h"
#include "keys/WidgetIconPluginOptivoRtxEffect.h"
#include "keys/WidgetPropertyPluginOptivoRtxEffect.h"
#include "ui_WidgetPropertyPluginOptivoRtxEffect.h"

#include "CloudServiceUrlManager.h"
#include "FakeOptivoEngine.h"
#include "remote/RemoteCommandController.h"
#include "constants/KxRemoteCommands.h"
#include "ui_WidgetIconPluginOptivoEffect.h"

#include "engine/COptivoConnector.h"
#include "TestHome.h"
#include "OrvClock.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTranslator>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

using namespace OrvPluginOptivo;

namespace {

// The panel's slots take the engine's messages as text, so the tests build an object and serialise
// it here. The compact form puts no line breaks or padding into the message.
QString text(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Wraps the entries in the reply form that onReplyRequest tells apart by "request-type". The same
// builder serves the RTX test, where the panel has to ignore the message.
QString effectList(const QJsonArray& entries)
{
    return text(QJsonObject{{"request-type", "UpdateFaceEffectTypeList"}, {"data", entries}});
}

// The index is the engine's own number for an effect and need not match its row: below, "Hat" sits
// in row 1 but carries index 3.
QJsonObject effect(int index, const QString& name)
{
    return QJsonObject{{"index", index}, {"name", name}};
}

// The engine is usable, so only the panel's own rows decide the warning.
void engineReady(WidgetPropertyPluginOptivoEffect& panel)
{
    panel.OptivoStateChanged(1);
    panel.onSupportApiVersionChanged(true);
    panel.onGraphRunningChanged(true);
    panel.onSupportModeChanged(true);
    // The support answer comes as a reply, not through a state slot. Without this last step the
    // panel shows "This widget is not supported.", which panelCameraList checks by making the
    // other four calls alone.
    panel.onReplyRequest(text(QJsonObject{{"request-type", "UpdateSupportFunction"}, {"data", true}}));
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. initTestCase prepares the
// process once, and cleanup follows each test function, and for payloads each data row. The tests
// share the clock scale, the translator and the service settings, so a test that redirects the
// engine address puts the old settings back at its end.
class TestOptivoEffects : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void payloads_data();
    void payloads();
    void settingsReports();
    void panelCameraList();
    void panelEffectList();
    void rtxPayloadAndModes();
    void rtxFacePress();
    void effectLed();

private:
    // A member, because the application keeps just a pointer to an installed translator: it has to
    // live as long as the tests whose texts go through it.
    QTranslator m_translator;
};

void TestOptivoEffects::initTestCase()
{
    useTemporaryHome();
    // Process-wide and not reset by the tests below, so they all run under this scale.
    OrvClock::setScale(0.05);
    // A failed check in initTestCase keeps Qt Test from running the test functions, so a missing
    // translation shows up here once and not as many wrong titles and warnings later.
    QVERIFY(m_translator.load(QStringLiteral(":/Optivo/language_en_US.qm")));
    // Installed before an action or panel exists, so texts that are translated during construction
    // already pass through it.
    QCoreApplication::installTranslator(&m_translator);
}

void TestOptivoEffects::cleanup()
{
    // The faces of a test are gone, and with them the shared connector.
    QVERIFY(!g_OptivoConnector);
}

// Each row streams its values in the order of the columns added here, and payloads() fetches them
// by column name and type. A new column therefore needs a value in every row and a matching
// QFETCH.
void TestOptivoEffects::payloads_data()
{
    QTest::addColumn<QJsonObject>("settings");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("actionTitle");
    QTest::addColumn<int>("effectId");
    QTest::addColumn<QString>("effectName");
    QTest::addColumn<int>("function");
    const QStringList defaults{"Effect", "Effect Off"};
    // With nothing stored the effect id is -1, meaning no choice, since 0 is a valid engine index
    // ("Crown" has it in the list tests). The action title falls back to the first title.
    QTest::newRow("nothing") << QJsonObject() << defaults << "Effect" << -1 << "" << 1;
    QTest::newRow("empty payload") << QJsonObject{{"payload", QJsonObject()}} << defaults << "Effect" << -1 << "" << 1;
    // The stored version 7 is there to show that it is not carried over: payloads() expects
    // version 1 from toJson for this row too. With no "actionTitle" stored, the title becomes "A",
    // the on title.
    QTest::newRow("stored payload without action title")
        << QJsonObject{{"payload", QJsonObject{{"version", 7}, {"TitleTextOn", "A"}, {"TitleTextOff", "B"},
                                               {"EffectId", 2}, {"EffectName", "Hat"}, {"HotkeyFun", 3}}}}
        << QStringList{"A", "B"} << "A" << 2 << "Hat" << 3;
    // With both objects present the preset decides: id 4, not 9, and title "P", not "A". Its title
    // list has one entry, so the second title keeps the default "Effect Off".
    QTest::newRow("preset before payload")
        << QJsonObject{{"preset", QJsonObject{{"title list", QJsonArray{"P"}}, {"Effect id", 4},
                                              {"Effect name", "Crown"}, {"hotkey function", 2}}},
                       {"payload", QJsonObject{{"TitleTextOn", "A"}, {"EffectId", 9}}}}
        << QStringList{"P", "Effect Off"} << "P" << 4 << "Crown" << 2;
    // A preset that lacks the keys is not the same as no preset: id and function become 0, not the
    // defaults -1 and 1. The empty title list leaves both titles at their defaults, yet the action
    // title is empty.
    QTest::newRow("preset without effect keys")
        << QJsonObject{{"preset", QJsonObject{{"title list", QJsonArray{}}}}} << defaults << "" << 0 << "" << 0;
}

void TestOptivoEffects::payloads()
{
    QFETCH(QJsonObject, settings);
    QFETCH(QStringList, titles);
    QFETCH(QString, actionTitle);
    QFETCH(int, effectId);
    QFETCH(QString, effectName);
    QFETCH(int, function);
    PluginOptivoEffect action;
    // Attached before init, so that a report sent while the settings are being read would be
    // counted. Loading settings must not send them back, which the count of 0 below checks.
    QSignalSpy sent(&action, &KXPlugin::eventSent);
    QVERIFY(action.init("e", settings));
    QCOMPARE(action.payload().titleList, titles);
    QCOMPARE(action.actionTitle(), actionTitle);
    QCOMPARE(action.payload().effectId, effectId);
    QCOMPARE(action.payload().effectName, effectName);
    QCOMPARE(action.payload().hotkeyFunction, function);
    QCOMPARE(action.payload().iconList.size(), 2);
    QCOMPARE(sent.count(), 0);
    const QJsonObject json = action.payload().toJson();
    // QJsonObject returns its keys sorted, with capitals before small letters, so the expected
    // list must be in that order too. It is the complete set: an added or dropped key fails here.
    QCOMPARE(json.keys(), (QStringList{"DeviceId", "DeviceName", "EffectId", "EffectName", "HotkeyFun",
                                       "ImageOffFilename", "ImageOnFilename", "TitleTextOff", "TitleTextOn",
                                       "actionTitle", "displayView", "version"}));
    QCOMPARE(json.value("version").toInt(), 1);
    QCOMPARE(json.value("EffectId").toInt(), effectId);
    // The face and the panel start from the same values.
    QCOMPARE(action.face()->effectId(), effectId);
    // The face is checked for the id alone, the panel for id and name, because the panel finds a
    // remembered effect in a new list by its name.
    QCOMPARE(action.panel()->effectId(), effectId);
    QCOMPARE(action.panel()->effectName(), effectName);
}

void TestOptivoEffects::settingsReports()
{
    PluginOptivoEffect action;
    QSignalSpy sent(&action, &KXPlugin::eventSent);
    action.init("e", QJsonObject());
    const QJsonObject json = action.payload().toJson();
    QCOMPARE(json.value("ImageOnFilename").toString(), QStringLiteral(":/Optivo/images/mainpage_btn_optivo_effect_on.svg"));
    QCOMPARE(json.value("ImageOffFilename").toString(), QStringLiteral(":/Optivo/images/mainpage_btn_optivo_effect_off.svg"));
    // The title size lies in the nested "displayView" object; 13 is the value written when nothing
    // was stored.
    QCOMPARE(json.value("displayView").toObject().value("size").toInt(), 13);

    // The off title edit is the action title too.
    action.panel()->form()->offTabClickArea->click();
    // One key press gives one report. The character lands behind the existing text, so "Effect
    // Off" becomes "Effect Offx".
    QTest::keyClicks(action.panel()->form()->txtEditPluginTitleOff, "x");
    QCOMPARE(action.actionTitle(), QStringLiteral("Effect Offx"));
    QCOMPARE(sent.count(), 1);
    // The action title now follows the off edit, but the action icon is still the on image: the
    // two are not switched together.
    QCOMPARE(action.actionIconFilePath(), QStringLiteral(":/Optivo/images/mainpage_btn_optivo_effect_on.svg"));

    // An effect picked in the panel reaches the payload and the face.
    emit action.panel()->faceEffectTypeChanged("Hat", 2);
    // The count runs on from the title edit: report 1 was the key press, this is report 2, and the
    // function change below is report 3.
    QCOMPARE(sent.count(), 2);
    // A report is a single JSON object argument, with the payload nested under "event". The last
    // report is read, as the earlier one still holds the old effect.
    const QJsonObject payload = sent.last().first().toJsonObject().value("event").toObject().value("payload").toObject();
    QCOMPARE(payload.value("EffectId").toInt(), 2);
    QCOMPARE(payload.value("EffectName").toString(), QStringLiteral("Hat"));
    QCOMPARE(action.face()->effectId(), 2);
    emit action.panel()->iconButtonFunctionDidChanged(3);
    QCOMPARE(action.payload().hotkeyFunction, 3);
    QCOMPARE(sent.count(), 3);

    // Two did-receive-settings events: two reports, each after 500 ms.
    sent.clear();
    QJsonObject out;
    const QJsonObject did{{"event", QJsonObject{{"type", "orv.kx.plugin.event.did.receive.settings"}}}};
    // The two events are sent back to back to show that they are not merged into one report. The
    // count of 0 right after them shows that the answer is delayed and not sent from within
    // eventReceived.
    action.eventReceived(did, out);
    action.eventReceived(did, out);
    QCOMPARE(sent.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(sent.count(), 2, 5000);
    // The report is addressed with the id that was given to init, here "e", so the receiver can
    // tell which key's settings it holds.
    const QJsonObject event = sent.last().first().toJsonObject();
    QCOMPARE(event.value("target").toString(), QStringLiteral("e"));
    QCOMPARE(event.value("event").toObject().value("type").toString(), QStringLiteral("orv.kx.plugin.event.set.settings"));

    // Not connected: a key down changes nothing but answers; source 2 and a
    // type in other letter case are not handled.
    QJsonObject reply;
    action.eventReceived(QJsonObject{{"event", QJsonObject{{"type", "orv.kx.plugin.event.key.down"}}}}, reply);
    QCOMPARE(reply.value("success").toString(), QStringLiteral("test to show key down success message"));
    // Starts with a key of its own, so that both an added answer and a cleared object would be
    // noticed. For the third argument 2 the object has to come back exactly as it went in.
    QJsonObject untouched{{"k", 1}};
    action.eventReceived(QJsonObject{{"event", QJsonObject{{"type", "orv.kx.plugin.event.key.down"}}}}, untouched, 2);
    QCOMPARE(untouched, (QJsonObject{{"k", 1}}));
    action.eventReceived(QJsonObject{{"event", QJsonObject{{"type", "ORV.kx.plugin.event.did.receive.settings"}}}}, out);
    // A report for the wrongly cased type would come late, not at once, so events must run for a
    // while before the unchanged count of 2 proves that nothing was scheduled.
    QTest::qWait(100);
    QCOMPARE(sent.count(), 2);

    // The connect state reaches the panel once per change.
    emit action.face()->connectStateChange(1);
    QVERIFY(action.isConnected());
    // Checks only that the launch text is gone, not that the line is empty: being connected does
    // not answer whether the camera and the widget are supported, so another warning may take its
    // place.
    QVERIFY(action.panel()->form()->lblUnconnectWarning->text() != QStringLiteral("Launch Optivo"));
    emit action.face()->connectStateChange(0);
    QVERIFY(!action.isConnected());
    QCOMPARE(action.panel()->form()->lblUnconnectWarning->text(), QStringLiteral("Launch Optivo"));
}

void TestOptivoEffects::panelCameraList()
{
    // "Cam B" is listed before "Cam A" on purpose. Row 0 is later expected to be "Cam A", which
    // holds only if the panel sorts the cameras by name.
    const QString list = text(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", "b"}, {"name", "Cam B"}},
                                                              QJsonObject{{"id", "a"}, {"name", "Cam A"}}}}});
    {
        WidgetPropertyPluginOptivoEffect panel;
        // A new panel shows no warning. The launch text appears with showWidgetUi, even when that
        // is given an empty object.
        QCOMPARE(panel.form()->lblUnconnectWarning->text(), QString());
        QJsonObject empty;
        panel.showWidgetUi(empty);
        QCOMPARE(panel.form()->lblUnconnectWarning->text(), QStringLiteral("Launch Optivo"));
        QVERIFY(!panel.form()->comboBoxPluginOptivoEffectType->isEnabled());
        QVERIFY(!panel.form()->radioButtonPluginOn->isEnabled());
        // One list collects three signals, so that their order is checked as well as their
        // arrival. Separate spies would not show which came first.
        QStringList order;
        connect(&panel, &WidgetPropertyPluginOptivoEffect::requestUpdateSupportFuncions, this, [&](QString) { order << "support"; });
        connect(&panel, &WidgetPropertyPluginOptivoEffect::deviceIdChanged, this, [&](QString id, QString) { order << "device " + id; });
        connect(&panel, &WidgetPropertyPluginOptivoEffect::iconButtonFunctionDidChanged, this, [&](int f) { order << QString::number(f); });
        // An empty camera list leaves nothing to adopt, so no camera, support request or function
        // goes out.
        panel.onDeviceListChanged(QStringLiteral("{\"data\":[]}"));
        QVERIFY(order.isEmpty());
        panel.onDeviceListChanged(list);
        QCOMPARE(panel.form()->comboBoxPluginDeviceList->itemText(0), QStringLiteral("Cam A"));
        // With no camera stored the first row is adopted: the support request goes out first, then
        // the camera "a", then the default function 1. Each appears once.
        QCOMPARE(order, (QStringList{"support", "device a", "1"}));
        // Connected, but no support answer yet: only the camera list works.
        panel.OptivoStateChanged(1);
        panel.onSupportApiVersionChanged(true);
        panel.onGraphRunningChanged(true);
        panel.onSupportModeChanged(true);
        QCOMPARE(panel.form()->lblUnconnectWarning->text(), QStringLiteral("This widget is not supported."));
        QVERIFY(panel.form()->comboBoxPluginDeviceList->isEnabled());
        QVERIFY(!panel.form()->comboBoxPluginOptivoEffectType->isEnabled());
    }
    {
        WidgetPropertyPluginOptivoEffect panel;
        // The camera "gone" is not in the list, so its stored name has to stand in for it. The
        // function 2 is the one that checks the On radio button.
        QJsonObject stored{{"deviceId", "gone"}, {"deviceName", "Old Cam"}, {"iconFun", 2}};
        panel.showWidgetUi(stored);
        QVERIFY(panel.form()->radioButtonPluginOn->isChecked());
        panel.onReplyRequest(text(QJsonObject{{"request-type", "UpdateDeviceList"},
                                              {"data", QJsonDocument::fromJson(list.toUtf8()).object().value("data")}}));
        panel.onDeviceListChanged(list);
        QComboBox* box = panel.form()->comboBoxPluginDeviceList;
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->currentText(), QStringLiteral("Old Cam"));
        // No flags at all means that the row is neither enabled nor selectable. It shows the old
        // name, but the user cannot pick it again.
        QCOMPARE(qobject_cast<QStandardItemModel*>(box->model())->item(2)->flags(), Qt::ItemFlags());
        // Until here a missing engine would explain a warning. With the engine usable, the lost
        // camera is the remaining cause, so the text must be the one about changed data.
        engineReady(panel);
        QCOMPARE(panel.form()->lblUnconnectWarning->text(), QStringLiteral("The data has been changed and cannot be linked ."));
        box->setCurrentIndex(1);
        QCOMPARE(box->count(), 2);
        QCOMPARE(panel.deviceId(), QStringLiteral("b"));
        QCOMPARE(panel.form()->lblUnconnectWarning->text(), QString());
        // Texts that are no object, and other types, change nothing.
        panel.onReplyRequest(QStringLiteral("[1]"));
        // The type resembles "UpdateSupportFunction" but is a different one, so neither the camera
        // rows nor the support state may react to it.
        panel.onReplyRequest(text(QJsonObject{{"request-type", "SupportFunctions"}, {"deviceId", "999"}}));
        QCOMPARE(box->count(), 2);
        QCOMPARE(panel.form()->lblUnconnectWarning->text(), QString());
    }
}

void TestOptivoEffects::panelEffectList()
{
    // The indices have gaps, so that row and index differ: rows 0, 1, 2 carry 0, 3, 5. A panel
    // that reported the row instead of the index would fail below.
    const QJsonArray effects{effect(0, "Crown"), effect(3, "Hat"), effect(5, "Mask")};
    // Nothing remembered: the first effect is adopted once.
    {
        WidgetPropertyPluginOptivoEffect panel;
        QSignalSpy chosen(&panel, &WidgetPropertyPluginOptivoEffect::faceEffectTypeChanged);
        panel.onReplyRequest(effectList(effects));
        QCOMPARE(panel.form()->comboBoxPluginOptivoEffectType->count(), 3);
        QCOMPARE(chosen.count(), 1);
        // The signal carries the name first and the engine's index second, the same order in which
        // settingsReports emits it by hand.
        QCOMPARE(chosen.first(), (QVariantList{"Crown", 0}));
        // The user's pick carries the engine's index.
        panel.form()->comboBoxPluginOptivoEffectType->setCurrentIndex(1);
        QCOMPARE(chosen.count(), 2);
        QCOMPARE(chosen.last(), (QVariantList{"Hat", 3}));
    }
    // A remembered effect is selected by name, without a report.
    {
        WidgetPropertyPluginOptivoEffect panel;
        QJsonObject stored{{"deviceId", "a"}, {"deviceName", "Cam A"}, {"effectId", 5}, {"effectName", "Mask"}};
        panel.showWidgetUi(stored);
        // The stored camera has to be in the list. Otherwise the warning about changed data would
        // already stand for the camera, and the effect's own part in it could not be told apart.
        panel.onDeviceListChanged(text(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", "a"}, {"name", "Cam A"}}}}}));
        engineReady(panel);
        // Attached after the set-up, so that it counts only what the effect lists and picks below
        // cause.
        QSignalSpy chosen(&panel, &WidgetPropertyPluginOptivoEffect::faceEffectTypeChanged);
        panel.onReplyRequest(effectList(effects));
        QCOMPARE(panel.form()->comboBoxPluginOptivoEffectType->currentText(), QStringLiteral("Mask"));
        QCOMPARE(chosen.count(), 1); // the change of row from 0 to 2
        QCOMPARE(chosen.first(), (QVariantList{"Mask", 5}));
        QCOMPARE(panel.form()->lblUnconnectWarning->text(), QString());
        // A new list without it: the stored choice stays, nothing is
        // reported, and the change warning shows.
        chosen.clear();
        // "Mask" is missing and index 5 is not reused. The panel keeps 5 and "Mask" as its values
        // while the list selects no row (-1), so a later list that holds "Mask" can still match.
        panel.onReplyRequest(effectList(QJsonArray{effect(0, "Crown"), effect(1, "Ears")}));
        QCOMPARE(chosen.count(), 0);
        QCOMPARE(panel.effectId(), 5);
        QCOMPARE(panel.effectName(), QStringLiteral("Mask"));
        QCOMPARE(panel.form()->comboBoxPluginOptivoEffectType->currentIndex(), -1);
        QCOMPARE(panel.form()->lblUnconnectWarning->text(), QStringLiteral("The data has been changed and cannot be linked ."));
        // Picking one clears the warning.
        panel.form()->comboBoxPluginOptivoEffectType->setCurrentIndex(1);
        QCOMPARE(chosen.count(), 1);
        // Row and index are both 1 here, and the row changes from -1, so the pick counts as a
        // change and is reported.
        QCOMPARE(chosen.first(), (QVariantList{"Ears", 1}));
        QCOMPARE(panel.form()->lblUnconnectWarning->text(), QString());
        // Bad entries: a list that is no array empties the list, no crash.
        panel.onReplyRequest(text(QJsonObject{{"request-type", "UpdateFaceEffectTypeList"}, {"data", 3}}));
        // A number in place of the array is read as a list without entries: the two rows from
        // before are removed, not kept.
        QCOMPARE(panel.form()->comboBoxPluginOptivoEffectType->count(), 0);
    }
}

void TestOptivoEffects::rtxPayloadAndModes()
{
    PluginOptivoRtxEffect action;
    QSignalSpy sent(&action, &KXPlugin::eventSent);
    action.init("r", QJsonObject());
    QCOMPARE(action.payload().titleList, (QStringList{"RTX Effect", "RTX Off"}));
    QCOMPARE(action.actionIconFilePath(), QStringLiteral(":/Optivo/images/mainpage_btn_optivo_rtx_effect_on.svg"));
    // An empty stored mode selects "transparency" and reports it.
    QCOMPARE(action.payload().effectName, QStringLiteral("transparency"));
    // The RTX action is identified by its mode name alone. The id stays 0 whichever mode is
    // chosen.
    QCOMPARE(action.payload().effectId, 0);
    QCOMPARE(action.face()->mode(), QStringLiteral("transparency"));
    QComboBox* modes = action.panel()->form()->comboBoxPluginOptivoEffectType;
    QCOMPARE(modes->count(), 4);
    QStringList labels;
    for (int i = 0; i < 4; ++i)
        labels << modes->itemText(i);
    // The labels are translated texts, while the stored and reported values are fixed words in
    // small letters: the row "Blur" reports "blur". Settings therefore do not depend on the
    // language.
    QCOMPARE(labels, (QStringList{"Transparency", "Color", "Blur", "File"}));
    QCOMPARE(action.panel()->form()->labelPluginOptivoEttectType->text(), QStringLiteral("Mode"));
    // A pick: the mode in "RtxEffectName", the id 0.
    sent.clear();
    modes->setCurrentIndex(2);
    QCOMPARE(sent.count(), 1);
    const QJsonObject payload = sent.last().first().toJsonObject().value("event").toObject().value("payload").toObject();
    QCOMPARE(payload.value("RtxEffectName").toString(), QStringLiteral("blur"));
    QCOMPARE(payload.value("RtxEffectId").toInt(), 0);
    // The RTX action shares the effect action's form but writes its own keys, so its payload must
    // not carry the plain effect's name.
    QVERIFY(!payload.contains("EffectName"));
    QCOMPARE(action.face()->mode(), QStringLiteral("blur"));
    // The panel ignores an effect list.
    action.panel()->onReplyRequest(effectList(QJsonArray{effect(0, "Crown")}));
    QCOMPARE(modes->count(), 4);

    // A stored mode is selected; presets use their own keys.
    PluginOptivoRtxEffect stored;
    // The id 7 is stored to show that it does not survive: selecting the row for "color" reports
    // the mode, and that report sets the id to 0.
    stored.init("s", QJsonObject{{"payload", QJsonObject{{"TitleTextOn", "R"}, {"RtxEffectName", "color"}, {"RtxEffectId", 7}}}});
    QCOMPARE(stored.panel()->form()->comboBoxPluginOptivoEffectType->currentText(), QStringLiteral("Color"));
    // Selecting the stored row reports the mode again, which sets the id 0.
    QCOMPARE(stored.payload().effectId, 0);
    QCOMPARE(stored.payload().effectName, QStringLiteral("color"));
    PluginOptivoRtxEffect preset;
    // The plain "Effect name" is added as a decoy. The RTX action must take "file" from its own
    // key and leave "x" alone.
    preset.init("p", QJsonObject{{"preset", QJsonObject{{"RtxEffect id", 1}, {"RtxEffect name", "file"}, {"Effect name", "x"}}}});
    QCOMPARE(preset.payload().effectName, QStringLiteral("file"));
    QCOMPARE(preset.panel()->form()->comboBoxPluginOptivoEffectType->currentText(), QStringLiteral("File"));
}

void TestOptivoEffects::rtxFacePress()
{
    // Declared outside the block that holds the face, so the engine outlives its client and the
    // face closes its side first.
    FakeOptivoEngine engine;
    QVERIFY(engine.listen());
    FakeOptivoEngine::Camera c1;
    c1.id = "c1";
    c1.name = "Cam One";
    engine.setCameras({c1});
    CloudServiceSettings hosts = CloudServiceUrlManager::settings();
    const CloudServiceSettings before = hosts;
    hosts.optivoEngineUrl = engine.url();
    // Has to happen before the face is created, since the face connects to the engine address from
    // these settings. The old settings are kept for the end of the test.
    CloudServiceUrlManager::setSettings(hosts);
    {
        WidgetIconPluginOptivoRtxEffect face;
        QJsonObject data{{"uuid", "rtx-key"}, {"titleOn", "RTX Effect"}, {"titleOff", "RTX Off"},
                         {"deviceId", "c1"}, {"deviceName", "Cam One"}, {"rtxEffectId", 0},
                         {"rtxEffectName", "transparency"}, {"iconFun", 1}};
        face.showWidgetIconUi(data);
        QTRY_COMPARE_WITH_TIMEOUT(face.runState(), 4, 8000);
        // The RTX face asks whether the camera can remove its background, where the plain effect
        // would need the list of effects.
        QVERIFY(!engine.requests("isSupportBackgroundRemove").isEmpty());
        QVERIFY(engine.requests("getSupportEffects").isEmpty()); // no effect list
        // The fake's camera removes the background by "blur": off for this key.
        QTRY_VERIFY_WITH_TIMEOUT(!engine.requests("getBackgroundRemoveMode").isEmpty(), 3000);
        // The key is on when the engine's mode equals the key's mode. The engine has "blur" and
        // the key "transparency", so the answer that has just been requested must not turn it on.
        QVERIFY(!face.isStateOn());
        face.onRtxEffectModeChanged("blur");
        // Marks the end of the start-up traffic, so that the order check below begins with the
        // first frame of the press.
        const int from = engine.frameCount();
        face.exeAction();
        face.exeAction(); // busy
        // The GUI thread stays free during the pause: events run meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(!engine.requests("setCurrentDevice").isEmpty(), 3000);
        // The camera has been selected but the press is not finished. Busy must hold across the
        // pause, as it is what makes the second exeAction above do nothing.
        QVERIFY(face.isBusy());
        QTRY_VERIFY_WITH_TIMEOUT(!engine.requests("setBackgroundRemoveMode").isEmpty(), 3000);
        QVERIFY(!face.isBusy());
        QStringList order;
        qint64 selected = 0, enabled = 0;
        for (const auto& f : engine.framesFrom(from)) {
            // The message id is part of the check. It is the face's object id times 1000 plus a
            // number for the request: for object id 3 the three frames carry 3012, 3043 and 3045.
            order.append(f.requestType() + ' ' + f.object.value("message-id").toString());
            if (f.requestType() == QLatin1String("setCurrentDevice"))
                selected = f.atMs;
            if (f.requestType() == QLatin1String("setEnableBackgroundRemove"))
                enabled = f.atMs;
        }
        // Compares the first three frames only, because the face may already have begun to read
        // the new state back when the frames are collected.
        QCOMPARE(order.mid(0, 3), (QStringList{"setCurrentDevice " + QString::number(face.objId() * 1000 + 12),
                                               "setEnableBackgroundRemove " + QString::number(face.objId() * 1000 + 43),
                                               "setBackgroundRemoveMode " + QString::number(face.objId() * 1000 + 45)}));
        // The times are taken where the engine receives the frames, so this measures the pause
        // between selecting the camera and enabling the removal. On failure the measured gap is
        // printed.
        QVERIFY2(enabled - selected >= 250, qPrintable(QString::number(enabled - selected)));
        const QJsonObject mode = engine.requests("setBackgroundRemoveMode").last().object;
        QCOMPARE(mode.value("id").toString(), QStringLiteral("c1"));
        QCOMPARE(mode.value("mode").toString(), QStringLiteral("blur"));
        QCOMPARE(engine.requests("setEnableBackgroundRemove").last().object.value("id").toString(), QStringLiteral("c1"));
        // The engine's change event is read back: the on look.
        QTRY_VERIFY_WITH_TIMEOUT(face.isStateOn(), 3000);
        // Checked at the very end, when a delayed second press would have shown: two calls of
        // exeAction gave one camera selection.
        QCOMPARE(engine.requests("setCurrentDevice").size(), 1);
    }
    CloudServiceUrlManager::setSettings(before);
}

void TestOptivoEffects::effectLed()
{
    FakeOptivoEngine engine;
    QVERIFY(engine.listen());
    FakeOptivoEngine::Camera c1;
    c1.id = "c1";
    c1.name = "Cam One";
    engine.setCameras({c1});
    const CloudServiceSettings before = CloudServiceUrlManager::settings();
    CloudServiceSettings hosts = before;
    hosts.optivoEngineUrl = engine.url();
    CloudServiceUrlManager::setSettings(hosts);
    // Started before the action exists, so that the key's first light and colour commands already
    // find a server and are seen by the lambda below.
    RemoteCommandController server;
    QVERIFY(server.init());
    QList<int> levels;
    int colours = 0;
    // Counts what the server dispatches, not what the action believes it sent. The sender filter
    // keeps commands of other keys out of the two counters.
    connect(&server, &RemoteCommandController::eventDidDispatch, this, [&](QWebSocket*, const QJsonObject& m) {
        if (m.value("task") == KxRemoteCommands::kUpdateFunctionKeyLedLevel && m.value("sender") == QLatin1String("fx-key"))
            levels.append(m.value("level").toInt());
        if (m.value("task") == KxRemoteCommands::kUpdateFunctionKeyImageColor && m.value("sender") == QLatin1String("fx-key"))
            ++colours;
    });
    {
        PluginOptivoEffect action;
        // Camera and effect are both stored, so the key becomes usable without a choice in the
        // panel.
        action.init("fx-key", QJsonObject{{"payload", QJsonObject{{"TitleTextOn", "Effect"}, {"TitleTextOff", "Effect Off"},
                                                                  {"DeviceId", "c1"}, {"DeviceName", "Cam One"},
                                                                  {"EffectId", 3}, {"EffectName", "Crown"},
                                                                  {"HotkeyFun", 1}}}});
        QTRY_COMPARE_WITH_TIMEOUT(action.face()->runState(), 4, 8000);
        // The emptiness test must come first: the first command may not have arrived yet, and
        // last() must not be called on an empty list.
        QTRY_VERIFY_WITH_TIMEOUT(!levels.isEmpty() && levels.last() == 100, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(colours > 0, 3000);
        QVERIFY(action.isConnected());
        // No effect chosen: the unusable mark, level 0, presses refused.
        action.face()->onFaceEffectTypeChanged(QString(), -1);
        QTRY_VERIFY_WITH_TIMEOUT(levels.last() == 0, 3000);
        QVERIFY(action.face()->form()->imgPluginImageClick->styleSheet().contains("mainpage_btn_invalid"));
        // The count is taken before the press and compared afterwards, so requests from the
        // start-up do not matter.
        const int presses = engine.requests("setCurrentDevice").size();
        action.onAppTriggeredEvent({});
        // That nothing is sent can be shown only by letting events run for a while; comparing at
        // once would pass even if the press were still on its way.
        QTest::qWait(200);
        QCOMPARE(engine.requests("setCurrentDevice").size(), presses);
        // Chosen again: level 100 once more.
        action.face()->onFaceEffectTypeChanged("Crown", 3);
        QTRY_VERIFY_WITH_TIMEOUT(levels.last() == 100, 3000);
    }
    CloudServiceUrlManager::setSettings(before);
}

// Supplies main with the application object that widgets need and runs the slots of the class.
// Because the class is defined in a source file, its moc output has to be included below.
QTEST_MAIN(TestOptivoEffects)
#include "tst_optivo_effects.moc"
