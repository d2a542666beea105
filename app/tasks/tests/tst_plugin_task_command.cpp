// Exact content of the task objects and action event messages.

#include "tasks/PluginTaskCommand.h"

#include <QtCore/QJsonDocument>
#include <QtTest/QtTest>

namespace {
QJsonObject parse(const char* json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        qFatal("bad expected JSON in test table: %s", json);
    return doc.object();
}

QString compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}
} // namespace

class TestPluginTaskCommand : public QObject
{
    Q_OBJECT
private slots:
    void builders_data();
    void builders();
    void multiActionIsCreatePlusIdAndFlag();
    void compactForm();
};

void TestPluginTaskCommand::builders_data()
{
    QTest::addColumn<QJsonObject>("built");
    QTest::addColumn<QJsonObject>("expected");
    PluginTaskCommand c;
    const QJsonObject payload{{"title", "T"}, {"n", 1}};
    auto row = [](const char* name, const QJsonObject& built, const char* expected) {
        QTest::newRow(name) << built << parse(expected);
    };

    // Placed actions.
    row("queryPluginCategory", c.queryPluginCategory(), R"({"task":"profile.controller.task.query.plugin.category"})");
    row("createPlugin", c.createPlugin("com.orvane.twitch.viewer", "hotkey", "widget", 2, 3, 1, 1, 1, 0, "Twitch", "Viewer", "", payload),
        R"({"task":"profile.controller.task.create.plugin","param":{"id":"","category":"com.orvane.twitch.viewer","type":"hotkey",
            "slot":"widget","page":2,"x":3,"y":1,"w":1,"h":1,"layout":0,"packageName":"Twitch","widgetName":"Viewer",
            "groupId":"","payload":{"title":"T","n":1}}})");
    row("createPlugin group member", c.createPlugin("c", "hotkey", "widget", -1, 0, 0, 1, 1, 0, "", "", "g-1", {}),
        R"({"task":"profile.controller.task.create.plugin","param":{"id":"","category":"c","type":"hotkey","slot":"widget",
            "page":-1,"x":0,"y":0,"w":1,"h":1,"layout":0,"packageName":"","widgetName":"","groupId":"g-1","payload":{}}})");
    row("createMultiActionPlugin step", c.createMultiActionPlugin("step-1", "c", "hotkey", "widget", -99, 4, -1, 1, 1, 0, "P", "W", "ma", {}),
        R"({"task":"profile.controller.task.create.plugin","param":{"id":"step-1","category":"c","type":"hotkey","slot":"widget",
            "page":-99,"x":4,"y":-1,"w":1,"h":1,"layout":0,"packageName":"P","widgetName":"W","groupId":"ma","payload":{},
            "multiActionMode":true}})");
    row("pastePlugin", c.pastePlugin("src", "c", "widget", "function_key", 0, 1, 2, 2, 2, 1, "P", "W", "", payload),
        R"({"task":"profile.controller.task.create.plugin","param":{"source_id":"src","category":"c","type":"widget",
            "slot":"function_key","page":0,"x":1,"y":2,"w":2,"h":2,"layout":1,"packageName":"P","widgetName":"W","groupId":"",
            "payload":{"title":"T","n":1}}})");
    row("updatePlugin", c.updatePlugin("a", "", "widget", 1, 2, 3),
        R"({"task":"profile.controller.task.update.plugin.slot","param":{"id":"a","groupId":"","slot":"widget","page":1,"x":2,"y":3}})");
    row("updatePluginBatch", c.updatePluginBatch(QJsonArray{c.updatePlugin("a", "m", "widget", -99, 0, -1)}),
        R"({"task":"profile.controller.task.update.plugin.slot.batch","param":{"requests":[
            {"task":"profile.controller.task.update.plugin.slot","param":{"id":"a","groupId":"m","slot":"widget","page":-99,"x":0,"y":-1}}]}})");
    row("updatePluginBatch empty", c.updatePluginBatch({}),
        R"({"task":"profile.controller.task.update.plugin.slot.batch","param":{"requests":[]}})");
    row("deletePlugin", c.deletePlugin("a"), R"({"task":"profile.controller.task.delete.plugin","param":{"id":"a"}})");
    row("readPlugin", c.readPlugin(""), R"({"task":"profile.controller.task.query.plugin","param":{"id":""}})");

    // Hot-key profiles.
    row("queryWidgetsProfiles", c.queryWidgetsProfiles(), R"({"task":"profile.controller.task.query.profiles"})");
    row("recentUsedWidgetsProfile", c.recentUsedWidgetsProfile(), R"({"task":"profile.controller.task.query.recent.used.hotkey.profile"})");
    row("queryWidgetsProfileContent", c.queryWidgetsProfileContent("p"), R"({"task":"profile.controller.task.query.profile.content","param":{"id":"p"}})");
    row("queryWidgetsProfilePackages", c.queryWidgetsProfilePackages("p"), R"({"task":"profile.controller.task.query.profile.packages","param":{"id":"p"}})");
    row("refreshUnsupportedWidgets", c.refreshUnsupportedWidgets("p", "pkg"),
        R"({"task":"profile.controller.task.refresh.unsupport","param":{"id":"p","packageId":"pkg"}})");
    row("createWidgetsProfile", c.createWidgetsProfile("New"),
        R"({"task":"profile.controller.task.create.widget.profile","param":{"source":"","target":{"title":"New"}}})");
    row("copyWidgetsProfile", c.copyWidgetsProfile("p", "Copy"),
        R"({"task":"profile.controller.task.create.widget.profile","param":{"source":"p","target":{"title":"Copy"}}})");
    row("deleteWidgetsProfile", c.deleteWidgetsProfile("p"), R"({"task":"profile.controller.task.delete.widget.profile","param":{"id":"p"}})");
    row("updateWidgetsProfileTitle", c.updateWidgetsProfileTitle("p", " t "),
        R"({"task":"profile.controller.task.update.hotkey.profile.title","param":{"id":"p","title":" t "}})");
    row("switchWidgetsProfile", c.switchWidgetsProfile("p"), R"({"task":"profile.controller.task.switch.hotkey.profile","param":{"id":"p"}})");
    row("restoreWidgetsProfile", c.restoreWidgetsProfile("p"), R"({"task":"profile.controller.task.restore.hotkey.profile.title","param":{"id":"p"}})");
    row("queryHotkeyGroup", c.queryHotkeyGroup("g", "p"), R"({"task":"profile.controller.task.query.group.content","param":{"groupId":"g","profileId":"p"}})");
    row("cloneHotkeyGroup", c.cloneHotkeyGroup("s", "g", "p", payload),
        R"({"task":"profile.controller.task.clone.group","param":{"source":"s","groupId":"g","profileId":"p","payload":{"title":"T","n":1}}})");
    row("deleteHotkeyGroup", c.deleteHotkeyGroup("g", "p"), R"({"task":"profile.controller.task.delete.group","param":{"groupId":"g","profileId":"p"}})");

    // Mixer profiles.
    row("queryMixerProfiles", c.queryMixerProfiles(), R"({"task":"profile.controller.task.query.mixer.profiles"})");
    row("queryRcentUsedMixerProfile", c.queryRcentUsedMixerProfile(), R"({"task":"profile.controller.task.query.recent.used.mixer.profile"})");
    row("queryMixerProfileContent", c.queryMixerProfileContent("m"), R"({"task":"profile.controller.task.query.mixer.profile.content","param":{"id":"m"}})");
    row("queryMixerMode", c.queryMixerMode("m"), R"({"task":"profile.controller.task.query.profile.mixer.mode","param":{"id":"m"}})");
    row("queryMixerOutput", c.queryMixerOutput("m"), R"({"task":"profile.controller.task.query.profile.mixer.output","param":{"id":"m"}})");
    row("updateRcentUsedMixerProfile", c.updateRcentUsedMixerProfile("m"), R"({"task":"profile.controller.task.update.recent.used.mixer.profile","param":{"id":"m"}})");
    row("deleteMixerProfile", c.deleteMixerProfile("m"), R"({"task":"profile.controller.task.remove.mixer.profile","param":{"id":"m"}})");
    row("updateMixerProfileTitle", c.updateMixerProfileTitle("m", "T"), R"({"task":"profile.controller.task.update.mixer.profile.title","param":{"id":"m","title":"T"}})");
    row("updateMixerProfileMode", c.updateMixerProfileMode("m", 1), R"({"task":"profile.controller.task.update.profile.mixer.mode","param":{"id":"m","mode":1}})");
    row("updateMixerProfileOutput", c.updateMixerProfileOutput("m", 0), R"({"task":"profile.controller.task.update.profile.mixer.output","param":{"id":"m","output":0}})");
    row("updateMixerDeckVolume", c.updateMixerDeckVolume("m", 1, 80),
        R"({"task":"profile.controller.task.update.mixer.profile.deck.parameters","param":{"id":"m","deck":1,"volume":80}})");
    row("updateMixerDeckMuted", c.updateMixerDeckMuted("m", 0, true),
        R"({"task":"profile.controller.task.update.mixer.profile.deck.parameters","param":{"id":"m","deck":0,"muted":true}})");
    row("updateMixerDeckMutedAndVolume", c.updateMixerDeckMutedAndVolume("m", 0, false, 5),
        R"({"task":"profile.controller.task.update.mixer.profile.deck.parameters","param":{"id":"m","deck":0,"muted":false,"volume":5}})");
    row("updateMixerKnobVolume", c.updateMixerKnobVolume("m", 1, 5, 100),
        R"({"task":"profile.controller.task.update.mixer.profile.knob.parameters","param":{"id":"m","deck":1,"category":5,"volume":100}})");
    row("updateMixerKnobMuted", c.updateMixerKnobMuted("m", 0, 2, true),
        R"({"task":"profile.controller.task.update.mixer.profile.knob.parameters","param":{"id":"m","deck":0,"category":2,"muted":true}})");
    row("updateMixerKnobMonitor", c.updateMixerKnobMonitor("m", 0, 3, false),
        R"({"task":"profile.controller.task.update.mixer.profile.knob.parameters","param":{"id":"m","deck":0,"category":3,"monitor":false}})");
    row("updateMixerKnobMutedAndVolume", c.updateMixerKnobMutedAndVolume("m", 1, 0, true, 0),
        R"({"task":"profile.controller.task.update.mixer.profile.knob.parameters","param":{"id":"m","deck":1,"category":0,"muted":true,"volume":0}})");
    row("setMixerMic48V", c.setMixerMic48V("m", true), R"({"task":"profile.controller.task.update.mixer.profile.mic.param","param":{"id":"m","48V":true}})");
    row("setMixerMicGain", c.setMixerMicGain("m", 30), R"({"task":"profile.controller.task.update.mixer.profile.mic.param","param":{"id":"m","micGain":30}})");
    row("updateMixerProfileMicTypeGain", c.updateMixerProfileMicTypeGain("m", 2, 10, 20, 30),
        R"({"task":"profile.controller.task.update.mixer.profile.mic.type.gain","param":{"id":"m","micType":2,"micXLRGain":10,"mic48vGain":20,"mic63mmGain":30}})");
    row("createMixerProfile", c.createMixerProfile("Mix"),
        R"({"task":"profile.controller.task.create.mixer.profile","param":{"source":"","target":{"title":"Mix"}}})");
    row("copyMixerProfile", c.copyMixerProfile("m", "Mix 2"),
        R"({"task":"profile.controller.task.create.mixer.profile","param":{"source":"m","target":{"title":"Mix 2"}}})");

    // Archives.
    row("importHotkeyProfile", c.importHotkeyProfile("/tmp/a b.zip"), R"({"task":"import.hotkey.profile","param":{"path":"/tmp/a b.zip"}})");
    row("exportHotkeyProfile", c.exportHotkeyProfile("p", "/x.zip"), R"({"task":"export.hotkey.profile","param":{"id":"p","path":"/x.zip"}})");
    row("importMixerProfile", c.importMixerProfile("/m.zip"), R"({"task":"import.mixer.profile","param":{"path":"/m.zip"}})");
    row("exportMixerProfile", c.exportMixerProfile("m", "/m.zip"), R"({"task":"export.mixer.profile","param":{"id":"m","path":"/m.zip"}})");
    row("importDspProfile", c.importDspProfile(""), R"({"task":"import.dsp.profile","param":{"path":""}})");
    row("exportDspProfile", c.exportDspProfile("d", "/d.zip"), R"({"task":"export.dsp.profile","param":{"id":"d","path":"/d.zip"}})");

    // Action events.
    row("keyDownEvent", c.keyDownEvent("X"),
        R"({"task":"profile.controller.task.sent.event.to.plugin","param":{"target":"X","event":{"type":"orv.kx.plugin.event.key.down"}}})");
    row("keyUpEvent", c.keyUpEvent("X"),
        R"({"task":"profile.controller.task.sent.event.to.plugin","param":{"target":"X","event":{"type":"orv.kx.plugin.event.key.up"}}})");
    row("keyUpEvent empty id broadcasts", c.keyUpEvent(""),
        R"({"task":"profile.controller.task.sent.event.to.plugin","param":{"target":"","event":{"type":"orv.kx.plugin.event.key.up"}}})");
    row("execPluginTask", c.execPluginTask("X"),
        R"({"task":"profile.controller.task.sent.event.to.plugin","param":{"target":"X","event":{"type":"orv.kx.plugin.event.app.triggered","payload":"private_data"}}})");
    row("deviceDidConnect", c.deviceDidConnect(""),
        R"({"task":"profile.controller.task.sent.event.to.plugin","param":{"target":"","event":{"type":"orv.kx.plugin.event.device.did.connect"}}})");
    row("deviceDidDisconnect", c.deviceDidDisconnect("t"),
        R"({"task":"profile.controller.task.sent.event.to.plugin","param":{"target":"t","event":{"type":"orv.kx.plugin.event.device.did.disconnect"}}})");
    row("setLanguageEvent", c.setLanguageEvent(4),
        R"({"task":"profile.controller.task.sent.event.to.plugin","param":{"target":"","event":{"type":"orv.set.language","language":4}}})");
}

void TestPluginTaskCommand::builders()
{
    QFETCH(QJsonObject, built);
    QFETCH(QJsonObject, expected);
    // QJsonObject equality is exact in types: true is not 1 and 1 is not "1".
    QCOMPARE(compact(built), compact(expected));
    QCOMPARE(built, expected);
}

void TestPluginTaskCommand::multiActionIsCreatePlusIdAndFlag()
{
    PluginTaskCommand c;
    QJsonObject create = c.createPlugin("c", "t", "s", 1, 2, 3, 4, 5, 6, "p", "w", "g", {{"k", true}});
    QJsonObject multi = c.createMultiActionPlugin("id-9", "c", "t", "s", 1, 2, 3, 4, 5, 6, "p", "w", "g", {{"k", true}});
    QJsonObject param = create.value("param").toObject();
    param.insert("id", "id-9");
    param.insert("multiActionMode", true);
    create.insert("param", param);
    QCOMPARE(multi, create);
    QVERIFY(multi.value("param").toObject().value("multiActionMode").isBool());
}

void TestPluginTaskCommand::compactForm()
{
    const PluginTaskCommand c;
    QCOMPARE(compact(c.keyUpEvent("X")),
             QStringLiteral(R"({"param":{"event":{"type":"orv.kx.plugin.event.key.up"},"target":"X"},"task":"profile.controller.task.sent.event.to.plugin"})"));
}

QTEST_GUILESS_MAIN(TestPluginTaskCommand)
#include "tst_plugin_task_command.moc"
