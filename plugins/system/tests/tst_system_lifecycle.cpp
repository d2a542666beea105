// What the system actions share, row by row for each action the package
// makes: the choice between preset, payload and default, the three stored
// forms, the display attribute, the dispatch of events, the set-settings
// message of every edit with the key-image colour request after an image
// edit, the key pictures and action mode.

#include "SystemActionTestSupport.h"
#include "TestGif.h"

#include "KxVantorProxy.h"
#include "OrvClock.h"
#include "constants/OrvPluginCategories.h"
#include "frame/SystemAction.h"
#include "frame/SystemImageBarPanel.h"
#include "frame/SystemKeyFace.h"
#include "widgets/KxBaseHotkeyWidget.h"

#include <QtCore/QJsonDocument>
#include <QtTest/QtTest>
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketServer>
#include <QtGui/QImage>
#include <QtGui/QMovie>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

using namespace SystemTest;

namespace {

// One built action: its category, defaults, a preset that sets the title
// "FromPreset", a legacy payload with the versioned form it comes back in,
// and what is its own in the shared lifecycle.
struct ActionRow
{
    // Names the data rows: used alone by addRows, or with a case appended, such as "text preset
    // wins".
    const char* name;
    QString category;
    QString defaultTitle;
    QString defaultIcon;
    // The url row spells its preset with the lower-case keys "title" and "url"; the other rows use
    // "titlelist". Whatever the spelling, each must end in the title "FromPreset", which
    // initChoosesTheForm expects.
    QJsonObject preset;
    QJsonObject legacy;
    // Compared as a whole object, so it has to list every key that the action writes, defaults
    // included. A field added to an action's payload must be added here too. It is also fed back
    // in and must come out the same.
    QJsonObject legacyAsV1;
    int defaultReports = 0;     // reports of a default init
    bool answersUpdate = false; // answers the update-settings event
    // The image-bar panel shape (own title field, image edit button, image
    // signal without a state index) instead of the standard panel inside.
    bool imageBar = false;
};

// Built afresh on each call. The data functions store just an index and the test functions look
// the row up again, so the list has to come out in the same order every time. The hot-key and
// media-keys actions have no row here; reportedPayloadReadsBackUnchanged reaches them by category.
QList<ActionRow> actionRows()
{
    // The display attribute expected of a payload that has none, as with the legacy ones here:
    // each comes back with this full view added.
    const QJsonObject defaultView{{"family", ""}, {"size", 13},      {"color", "#ffffff"}, {"horAlignment", 132},
                                  {"bold", false}, {"italic", false}, {"underLine", false}};
    // The values are positional, and those left out at the end keep the struct's defaults: the url
    // row ends in 1, true (one report, answers the update event), while the file row has to spell
    // out 0, false to reach imageBar. The legacy title lands in both "titlelist" and
    // "actionTitle".
    return {
        {"text", QStringLiteral("com.orvane.system.text"), QStringLiteral("Text"),
         QStringLiteral(":/SystemActions/images/mainpage_btn_text.png"),
         QJsonObject{{"titlelist", QJsonArray{"FromPreset"}}},
         QJsonObject{{"Title", "Hello"}, {"ImagePath", "/pics/h.png"}, {"SendText", "hi"}, {"PressEnterStatus", "False"}},
         QJsonObject{{"version", 1},
                     {"titlelist", QJsonArray{"Hello"}},
                     {"iconlist", QJsonArray{"/pics/h.png"}},
                     {"SendText", "hi"},
                     {"PressEnterStatus", "False"},
                     {"actionTitle", "Hello"},
                     {"displayView", defaultView}}},
        {"url", QStringLiteral("com.orvane.system.openurl"), QStringLiteral("URL"),
         QStringLiteral(":/SystemActions/images/mainpage_btn_url.png"),
         QJsonObject{{"title", "FromPreset"}, {"url", "https://preset.example"}},
         QJsonObject{{"Url", "https://old.example/x"}, {"Title", "Old"}, {"ImagePath", "/pics/o.png"}},
         QJsonObject{{"version", 1},
                     {"titlelist", QJsonArray{"Old"}},
                     {"iconlist", QJsonArray{"/pics/o.png"}},
                     {"Url", "https://old.example/x"},
                     {"actionTitle", "Old"},
                     {"displayView", defaultView}},
         1, true},
        {"file", QStringLiteral("com.orvane.system.openapp"), QStringLiteral("App/File"),
         QStringLiteral(":/SystemActions/images/mainpage_btn_app.png"),
         QJsonObject{{"titlelist", QJsonArray{"FromPreset"}}},
         QJsonObject{{"Title", "T"}, {"ImagePath", "i.png"}, {"FilePath", "/x"}},
         QJsonObject{{"version", 1},
                     {"titlelist", QJsonArray{"T"}},
                     {"iconlist", QJsonArray{"i.png"}},
                     {"FilePath", "/x"},
                     {"actionTitle", "T"},
                     {"displayView", defaultView}},
         0, false, true},
        {"window control", QStringLiteral("com.orvane.system.windowscontrol"), QStringLiteral("W. Control"),
         QStringLiteral(":/SystemActions/images/mainpage_btn_window_control.svg"),
         QJsonObject{{"titlelist", QJsonArray{"FromPreset"}}},
         QJsonObject{{"onTitle", "Mail"}, {"onImagePath", "/pics/m.png"}, {"Title", "Ignored"}},
         QJsonObject{{"version", 1},
                     {"titlelist", QJsonArray{"Mail"}},
                     {"iconlist", QJsonArray{"/pics/m.png"}},
                     {"windowTitleName", ""},
                     {"processNameOfWindow", ""},
                     {"windowAction", ""},
                     {"leftTopPositionX", 0},
                     {"leftTopPositionY", 0},
                     {"windowSizeW", -1},
                     {"windowSizeH", -1},
                     {"actionTitle", "Mail"},
                     {"displayView", defaultView}}},
    };
}

// The payload an action holds, through a title edit in its panel that keeps
// the title (the action reports the whole payload).
QJsonObject payloadOf(KXPlugin* action)
{
    // Reads the action's record directly, so looking at the payload adds nothing to a Reports
    // count. The cast is unchecked: it holds only for actions that derive from SystemAction.
    return static_cast<SystemAction*>(action)->record().toJson();
}

} // namespace

// QtTest pairs each function with the _data function of the same name and runs it once per row.
// Each run makes its own action, so no row depends on what another left in one.
class TestSystemLifecycle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void initChoosesTheForm_data();
    void initChoosesTheForm();
    void legacyPayloadComesBackVersioned_data();
    void legacyPayloadComesBackVersioned();
    void displayViewWithOnlySizeKeepsTheOtherDefaults_data();
    void displayViewWithOnlySizeKeepsTheOtherDefaults();
    void wrongTypesReadAsEmpty_data();
    void wrongTypesReadAsEmpty();
    void reportedPayloadReadsBackUnchanged_data();
    void reportedPayloadReadsBackUnchanged();
    void eventsOtherThanTheKeysAndTriggerDoNothing_data();
    void eventsOtherThanTheKeysAndTriggerDoNothing();
    void everyEditSendsTheWholePayload_data();
    void everyEditSendsTheWholePayload();
    void imageEditAsksForTheKeyColourLater_data();
    void imageEditAsksForTheKeyColourLater();
    void keyPicturesChangeOnlyTheFace_data();
    void keyPicturesChangeOnlyTheFace();
    void actionModeLocksTitleIconAndStyle_data();
    void actionModeLocksTitleIconAndStyle();
    void imageBarPanelPreviewAndEdits_data();
    void imageBarPanelPreviewAndEdits();

private:
    void addRows();
};

// QtTest calls this once before the first test function, so every action made in the tests already
// runs on the shortened clock.
void TestSystemLifecycle::initTestCase()
{
    // 100 ms of the colour request become 10.
    OrvClock::setScale(0.1);
}

// For tests that need one run per action and no further data. The column holds the index into
// actionRows(), which the test function fetches as "row".
void TestSystemLifecycle::addRows()
{
    QTest::addColumn<int>("row");
    const QList<ActionRow> rows = actionRows();
    for (int i = 0; i < rows.size(); ++i)
        QTest::newRow(rows.at(i).name) << i;
}

// Five rows for each of the four actions, 20 in all. The first gives both forms, to show which one
// is taken; the last three give nothing usable and must all end in the action's defaults.
void TestSystemLifecycle::initChoosesTheForm_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QJsonObject>("settings");
    QTest::addColumn<QString>("title"); // empty: the row's default
    const QList<ActionRow> rows = actionRows();
    for (int i = 0; i < rows.size(); ++i) {
        const QByteArray n = rows.at(i).name;
        const QJsonObject preset = rows.at(i).preset;
        // Leaves out everything but the version and the title, so one payload serves all four
        // kinds of action.
        const QJsonObject payload{{"version", 1}, {"titlelist", QJsonArray{"FromPayload"}}};
        QTest::newRow(n + " preset wins") << i << QJsonObject{{"preset", preset}, {"payload", payload}}
                                          << QStringLiteral("FromPreset");
        QTest::newRow(n + " payload") << i << QJsonObject{{"payload", payload}} << QStringLiteral("FromPayload");
        // An object without keys counts as no payload at all, just like the string "x" in the next
        // row: both lead to the default title and icon.
        QTest::newRow(n + " empty payload") << i << QJsonObject{{"payload", QJsonObject()}} << QString();
        QTest::newRow(n + " payload not an object") << i << QJsonObject{{"payload", "x"}} << QString();
        QTest::newRow(n + " neither") << i << QJsonObject() << QString();
    }
}

// For example, "url payload" must give the title "FromPayload" and no report, while "url neither"
// must give "URL", the default icon and the one report that the row's defaultReports allows.
void TestSystemLifecycle::initChoosesTheForm()
{
    QFETCH(int, row);
    QFETCH(QJsonObject, settings);
    QFETCH(QString, title);
    const ActionRow a = actionRows().at(row);
    auto action = make(a.category);
    QVERIFY(action);
    // Attached before init, so that whatever init itself reports is counted. Tests that look only
    // at later reports attach it after init instead.
    Reports reports(action.get());
    QVERIFY(action->init(QStringLiteral("id-1"), settings));
    QCOMPARE(action->m_id, QStringLiteral("id-1"));
    const QJsonObject payload = payloadOf(action.get());
    QCOMPARE(payload.value("titlelist").toArray().first().toString(), title.isEmpty() ? a.defaultTitle : title);
    QCOMPARE(action->actionTitle(), title.isEmpty() ? a.defaultTitle : title);
    // Checked for the default rows alone: neither the preset nor the payload used here names an
    // icon, so the other rows have no expected value for it.
    if (title.isEmpty())
        QCOMPARE(payload.value("iconlist").toArray(), QJsonArray{a.defaultIcon});
    // The record carries version 1 whichever form it was filled from, so anything stored from now
    // on is in the versioned form.
    QCOMPARE(payload.value("version").toInt(), 1);
    // Filling face and panel reports nothing (an action may report its
    // defaults once).
    QCOMPARE(reports.count(), title.isEmpty() ? a.defaultReports : 0);
}

void TestSystemLifecycle::legacyPayloadComesBackVersioned_data()
{
    addRows();
}

// In the window control row "onTitle" is the title that counts: "Mail" goes to "titlelist" and
// "actionTitle", and the "Title" beside it, "Ignored", leaves no trace in the result.
void TestSystemLifecycle::legacyPayloadComesBackVersioned()
{
    QFETCH(int, row);
    const ActionRow a = actionRows().at(row);
    auto action = make(a.category);
    QVERIFY(action->init(QStringLiteral("id"), QJsonObject{{"payload", a.legacy}}));
    QCOMPARE(payloadOf(action.get()), a.legacyAsV1);
    // Read again, the versioned form gives the same.
    auto again = make(a.category);
    // A new object is used, so the result can only come from the stored form and not from what the
    // first action still held.
    QVERIFY(again->init(QStringLiteral("id"), QJsonObject{{"payload", a.legacyAsV1}}));
    QCOMPARE(payloadOf(again.get()), a.legacyAsV1);
}

void TestSystemLifecycle::displayViewWithOnlySizeKeepsTheOtherDefaults_data()
{
    addRows();
}

// A new display attribute replaces the old one and is not merged into it. After size 30, bold and
// red, a payload with size 20 alone must give size 20, not bold and "#ffffff".
void TestSystemLifecycle::displayViewWithOnlySizeKeepsTheOtherDefaults()
{
    QFETCH(int, row);
    const ActionRow a = actionRows().at(row);
    auto action = make(a.category);
    const QJsonObject bold{{"version", 1}, {"displayView", QJsonObject{{"size", 30}, {"bold", true}, {"color", "#ff0000"}}}};
    QVERIFY(action->init(QStringLiteral("id"), QJsonObject{{"payload", bold}}));
    // A second payload on the same object: whatever the attribute was before.
    QVERIFY(action->initWithPayload(QJsonObject{{"version", 1}, {"displayView", QJsonObject{{"size", 20}}}}));
    const QJsonObject view = payloadOf(action.get()).value("displayView").toObject();
    // The whole object is compared, so a key that went missing from the written view would fail
    // the test just as a wrong value would.
    QCOMPARE(view, (QJsonObject{{"family", ""}, {"size", 20}, {"color", "#ffffff"}, {"horAlignment", 132},
                                {"bold", false}, {"italic", false}, {"underLine", false}}));
}

void TestSystemLifecycle::wrongTypesReadAsEmpty_data()
{
    addRows();
}

// Stored settings of the wrong type must not stop init or get into the payload: a title given as a
// number, say, may not be written back as a number.
void TestSystemLifecycle::wrongTypesReadAsEmpty()
{
    QFETCH(int, row);
    const ActionRow a = actionRows().at(row);
    // One object holds the keys of all the kinds of action, and each action takes those it knows.
    // The lower-case "title" and "url" are there for the url action's preset.
    const QJsonObject wrong{{"version", "one"},   {"titlelist", "not a list"}, {"iconlist", QJsonArray{7}},
                            {"actionTitle", 5},   {"displayView", "bold"},    {"SendText", QJsonArray{}},
                            {"PressEnterStatus", true}, {"FilePath", 3},      {"Url", QJsonObject()},
                            {"title", 4},         {"url", false}};
    for (const QString& key : {QStringLiteral("payload"), QStringLiteral("preset")}) {
        auto action = make(a.category);
        QVERIFY(action->init(QStringLiteral("id"), QJsonObject{{key, wrong}}));
        const QJsonObject payload = payloadOf(action.get());
        QCOMPARE(payload.value("version").toInt(), 1);
        // "displayView" is a string here, so the view falls back to its defaults as a whole, with
        // size 13.
        QCOMPARE(payload.value("displayView").toObject().value("size").toInt(), 13);
        // Goes through what the action wrote rather than what it was given, so fields that the
        // wrong object never mentions are checked as well.
        for (auto it = payload.constBegin(); it != payload.constEnd(); ++it) {
            if (it.key() != QLatin1String("displayView") && it.key() != QLatin1String("version")) {
                // (Window control's position and size are numbers.)
                const bool number = it.key().startsWith(QLatin1String("leftTopPosition"))
                                 || it.key().startsWith(QLatin1String("windowSize"));
                QVERIFY2(number ? it.value().isDouble() : (it.value().isString() || it.value().isArray()),
                         qPrintable(it.key()));
            }
        }
        // What it writes reads back the same.
        auto again = make(a.category);
        // Given as "payload" even on the preset's turn: a record is always written in the payload
        // form, whichever form it was read from.
        QVERIFY(again->init(QStringLiteral("id"), QJsonObject{{"payload", payload}}));
        QCOMPARE(payloadOf(again.get()), payload);
    }
}

void TestSystemLifecycle::reportedPayloadReadsBackUnchanged_data()
{
    using namespace OrvPluginCategories;
    // Goes by category instead of by row, which brings in the hot-key and media-keys actions that
    // actionRows() leaves out.
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonObject>("stored");
    // Wrong types everywhere (a shared profile's payload), as a stored payload
    // and as a preset.
    const QJsonObject wrong = QJsonDocument::fromJson(
        R"({"version":"one","titlelist":"not a list","iconlist":[7],"actionTitle":5,"displayView":"bold",)"
        R"("SendText":[],"PressEnterStatus":true,"FilePath":3})").object();
    for (const QString& category : {kSystemOpenApp, kSystemOpenUrl, kSystemHotkey, kSystemMultimedia, kSystemText,
                                    kSystemWindowsControl}) {
        // A kind that the package makes no action for gets no rows, rather than a null action
        // inside the test.
        if (!make(category))
            continue;
        for (const QString& key : {QStringLiteral("payload"), QStringLiteral("preset")})
            QTest::newRow(qPrintable(category + QLatin1Char(' ') + key)) << category << key << wrong;
    }
}

// The payload an action reports after its init, stored and given to a new
// action of its kind, is reported again unchanged.
void TestSystemLifecycle::reportedPayloadReadsBackUnchanged()
{
    QFETCH(QString, category);
    QFETCH(QString, key);
    QFETCH(QJsonObject, stored);
    // Returns the last payload that a fresh action reports. The set-settings call after init draws
    // a report from actions that sent none during init; where init did report, the later one is
    // taken. An action that stays silent gives an empty object.
    auto reported = [&category](const QJsonObject& settings) {
        auto action = make(category);
        Reports reports(action.get());
        action->init(QStringLiteral("id"), settings);
        action->onSetSettingsEvent(QJsonObject());
        return reports.count() > 0 ? reports.last() : QJsonObject();
    };
    const QJsonObject first = reported(QJsonObject{{key, stored}});
    // Without this check an action that reports nothing would pass, since two empty objects
    // compare equal in the next line.
    QVERIFY(!first.isEmpty());
    QCOMPARE(reported(QJsonObject{{QStringLiteral("payload"), first}}), first);
}

// Five events for each action, less the update-settings one for the url action, which does answer
// it: 19 rows. The upper-case name shows that event names are matched by letter case, and the last
// two rows have no usable event object.
void TestSystemLifecycle::eventsOtherThanTheKeysAndTriggerDoNothing_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QJsonObject>("in");
    const QList<ActionRow> rows = actionRows();
    for (int i = 0; i < rows.size(); ++i) {
        const QByteArray n = rows.at(i).name;
        QTest::newRow(n + " set settings") << i << actionEvent(QStringLiteral("orv.kx.plugin.event.set.settings"));
        if (!rows.at(i).answersUpdate)
            QTest::newRow(n + " update settings") << i << actionEvent(QStringLiteral("orv.kx.plugin.event.update.settings"));
        QTest::newRow(n + " other case") << i << actionEvent(QStringLiteral("ORV.KX.PLUGIN.EVENT.KEY.DOWN"));
        QTest::newRow(n + " no event") << i << QJsonObject{{"target", "t"}};
        QTest::newRow(n + " event not an object") << i << QJsonObject{{"event", 3}};
    }
}

void TestSystemLifecycle::eventsOtherThanTheKeysAndTriggerDoNothing()
{
    QFETCH(int, row);
    QFETCH(QJsonObject, in);
    auto action = make(actionRows().at(row).category);
    QVERIFY(action->init(QStringLiteral("id"), QJsonObject()));
    // Attached only after init, because the url action reports its defaults once there and that
    // report is not what is counted here.
    Reports reports(action.get());
    // The reply starts with a key of its own, so that an action which clears or replaces it is
    // noticed as well as one which adds to it.
    const QJsonObject before{{"kept", true}};
    QJsonObject out = before;
    action->eventReceived(in, out);
    // The overload with a third argument must keep just as quiet as the one without.
    action->eventReceived(in, out, 2);
    QCOMPARE(out, before);
    QCOMPARE(reports.count(), 0);
}

void TestSystemLifecycle::everyEditSendsTheWholePayload_data()
{
    addRows();
}

// An edit is reported on every keystroke, and each report carries the whole payload rather than
// the changed field, so whoever stores it can simply replace what was there.
void TestSystemLifecycle::everyEditSendsTheWholePayload()
{
    QFETCH(int, row);
    auto action = make(actionRows().at(row).category);
    QVERIFY(action->init(QStringLiteral("edit-id"), QJsonObject()));
    Reports reports(action.get());
    QLineEdit* title = titleEdit(action->propertyWidget());
    QVERIFY(title);
    // The first letter then replaces the default title, which gives "A" and then "AB". Without the
    // selection the letters would be added to the default title.
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("AB"));
    QCOMPARE(reports.count(), 2); // "A", "AB"
    for (int i = 0; i < reports.count(); ++i)
        QVERIFY(reports.isSetSettings(i, QStringLiteral("edit-id")));
    QCOMPARE(reports.payload(0).value("titlelist").toArray(), QJsonArray{"A"});
    // The report and the record agree after the edit, so the next save or report starts from the
    // same state.
    QCOMPARE(reports.last(), payloadOf(action.get()));
    QCOMPARE(reports.last().value("titlelist").toArray(), QJsonArray{"AB"});
    QCOMPARE(reports.last().value("actionTitle").toString(), QStringLiteral("AB"));
    QCOMPARE(reports.last().value("version").toInt(), 1);
    // The face shows the edited title.
    auto* face = static_cast<SystemKeyFace*>(action->pluginWidget());
    const QList<QLabel*> labels = face->findChildren<QLabel*>();
    // Looks through all the labels of the face for the text, so the test does not depend on what
    // the title's label is called.
    QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [](QLabel* l) { return l->text() == QLatin1String("AB"); }));
}

void TestSystemLifecycle::imageEditAsksForTheKeyColourLater_data()
{
    addRows();
}

// Two things follow an image edit: the payload goes out during the call, and the request for the
// key's colour goes to the command server after a delay. The server here stands in for the
// application's and keeps every text frame it receives.
void TestSystemLifecycle::imageEditAsksForTheKeyColourLater()
{
    QFETCH(int, row);
    // The application's command server, on the loopback.
    QWebSocketServer server(QStringLiteral("test"), QWebSocketServer::NonSecureMode);
    // No port is named, so the system picks a free one; the proxy is then told which.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    KxVantorProxy::getInstance()->setPort(server.serverPort());
    QStringList frames;
    QList<QWebSocket*> clients;
    connect(&server, &QWebSocketServer::newConnection, this, [&] {
        QWebSocket* client = server.nextPendingConnection();
        clients.append(client);
        connect(client, &QWebSocket::textMessageReceived, this, [&](const QString& text) { frames.append(text); });
    });

    auto action = make(actionRows().at(row).category);
    QVERIFY(action->init(QStringLiteral("img-id"), QJsonObject()));
    // The edit waits until the proxy is connected, so that the request has a connection to go out
    // on.
    QTRY_COMPARE(clients.size(), 1);
    Reports reports(action.get());
    QWidget* panel = action->propertyWidget();
    const bool imageBar = actionRows().at(row).imageBar;
    // Plays the panel's own image edit without a file dialog. The two panel shapes announce it
    // under different names, and the standard one also passes a state index, 0 here. invokeMethod
    // gives false if the panel has no such method, which is why callers verify the result.
    const auto changeImage = [&](const QString& path) {
        return imageBar ? QMetaObject::invokeMethod(panel, "imageDidChange", Q_ARG(QString, path))
                        : QMetaObject::invokeMethod(panel, "assetChanged", Q_ARG(int, 0), Q_ARG(QString, path));
    };
    QVERIFY(changeImage(QStringLiteral("/pics/new.png")));
    // Reported at once, the colour asked for later.
    QCOMPARE(reports.count(), 1);
    QCOMPARE(reports.last().value("iconlist").toArray(), QJsonArray{"/pics/new.png"});
    QVERIFY(frames.isEmpty());
    // Waiting runs the event loop, which both the delay and the socket need.
    QTRY_COMPARE(frames.size(), 1);
    // The request names its action by the id given to init. The whole object is compared, so an
    // extra key would fail too.
    QCOMPARE(QJsonDocument::fromJson(frames.first().toUtf8()).object(),
             (QJsonObject{{"task", "remote.command.update.function.key.Image.Color"}, {"sender", "img-id"}}));

    // An action that goes before its request is due asks nothing.
    QVERIFY(changeImage(QStringLiteral("/pics/other.png")));
    // Deleting the action has to drop its pending request; one that still fired would arrive as a
    // second frame.
    action.reset();
    // Three times the scaled delay: 100 ms become 10 at this test's scale, so the wait is about 30
    // ms, long enough for a request that was not dropped to show up.
    QTest::qWait(int(OrvClock::scaled(SystemAction::kColorRequestDelayMs)) * 3);
    QCOMPARE(frames.size(), 1);
    // The sockets go while the list that their handlers append to still exists.
    qDeleteAll(clients);
    // The proxy is one object for the whole process, so it is not left pointing at the port of a
    // server that ends with this row.
    KxVantorProxy::getInstance()->setPort(0);
}

void TestSystemLifecycle::keyPicturesChangeOnlyTheFace_data()
{
    addRows();
}

// Pressing and releasing a key is display only. Nothing is stored, reported or answered, since a
// key press must not alter the user's settings.
void TestSystemLifecycle::keyPicturesChangeOnlyTheFace()
{
    QFETCH(int, row);
    auto action = make(actionRows().at(row).category);
    QVERIFY(action->init(QStringLiteral("id"), QJsonObject()));
    Reports reports(action.get());
    const QJsonObject before = payloadOf(action.get());
    QJsonObject out;
    action->eventReceived(actionEvent(QStringLiteral("orv.kx.plugin.event.key.down")), out);
    // The title comes back after the grab.
    auto* face = static_cast<SystemKeyFace*>(action->pluginWidget());
    const QList<QLabel*> labels = face->findChildren<QLabel*>();
    const QString title = actionRows().at(row).defaultTitle;
    QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [&](QLabel* l) { return l->text() == title; }));
    action->eventReceived(actionEvent(QStringLiteral("orv.kx.plugin.event.key.up")), out);
    // The same reply object went through both events, so its being empty here covers the press and
    // the release.
    QCOMPARE(out, QJsonObject());
    QCOMPARE(reports.count(), 0);
    QCOMPARE(payloadOf(action.get()), before);
}

// Each action is run in both modes; the rows without action mode show that the controls are there
// to begin with.
void TestSystemLifecycle::actionModeLocksTitleIconAndStyle_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("actionMode");
    const QList<ActionRow> rows = actionRows();
    for (int i = 0; i < rows.size(); ++i) {
        QTest::newRow(QByteArray(rows.at(i).name) + " action mode") << i << true;
        QTest::newRow(QByteArray(rows.at(i).name) + " alone") << i << false;
    }
}

// In action mode the title can be read but not edited, and the buttons for image and text style
// are hidden; outside it all three are available.
void TestSystemLifecycle::actionModeLocksTitleIconAndStyle()
{
    QFETCH(int, row);
    QFETCH(bool, actionMode);
    auto action = make(actionRows().at(row).category, actionMode);
    QVERIFY(action->init(QStringLiteral("id"), QJsonObject()));
    QWidget* panel = action->propertyWidget();
    // isVisible() is false for any child of a window that is not shown, so the rows outside action
    // mode would fail without this.
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    QCOMPARE(titleEdit(panel)->isReadOnly(), actionMode);
    // The button that changes the image has another object name in the image-bar shape, which only
    // the file row uses.
    auto* select = panel->findChild<QWidget*>(actionRows().at(row).imageBar ? QStringLiteral("btnPluginImageEdit")
                                                                             : QStringLiteral("btnSelect"));
    auto* textEdit = panel->findChild<QWidget*>(QStringLiteral("btnTextEdit"));
    // findChild gives null for a name that is not there; checked before the pointers are used
    // below.
    QVERIFY(select && textEdit);
    QCOMPARE(select->isVisible(), !actionMode);
    QCOMPARE(textEdit->isVisible(), !actionMode);
}

namespace {

// The image-bar shape with the controls an action's form gives it.
class ImageBarPanel : public SystemImageBarPanel
{
public:
    // Lays out the controls first and hands them to the base class last, since attachImageBar
    // needs them all to exist. Each has a Qt parent, which deletes it along with the panel.
    ImageBarPanel()
    {
        resize(970, 234);
        auto* bar = new QWidget(this);
        bar->setGeometry(0, 0, 240, 234);
        preview = new QLabel(bar);
        // Half the key face's 150 by 108 in each direction. The movie sizes expected in the data
        // rows follow from this box.
        preview->setGeometry(83, 90, 75, 54);
        previewTitle = new QLabel(bar);
        previewTitle->setGeometry(83, 123, 75, 18);
        imageEdit = new QPushButton(bar);
        imageEdit->setGeometry(206, 10, 22, 22);
        textEdit = new QPushButton(bar);
        textEdit->setGeometry(178, 10, 24, 24);
        textEdit->setCheckable(true);
        title = new QLineEdit(this);
        title->setGeometry(256, 32, 344, 24);
        attachImageBar(preview, previewTitle, title, imageEdit, textEdit);
    }
    // Public, so that the test can read and drive the controls directly.
    QLabel* preview;
    QLabel* previewTitle;
    QLineEdit* title;
    QPushButton* imageEdit;
    QPushButton* textEdit;
};

} // namespace

void TestSystemLifecycle::imageBarPanelPreviewAndEdits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("movie");
    QTest::addColumn<QSize>("shown"); // the movie's size in the preview
    // Movies keep their proportions and must fit into 75 by 54. Width decides here: 75 / 300 is
    // 0.25, so 100 rows become 25. In the tall row height decides: 54 / 300 is 0.18, so 100
    // columns become 18.
    QTest::newRow("wide gif") << "wide.gif" << QSize(300, 100) << true << QSize(75, 25);
    QTest::newRow("tall gif") << "tall.gif" << QSize(100, 300) << true << QSize(18, 54);
    QTest::newRow("face-sized gif") << "face.gif" << QSize(150, 108) << true << QSize(75, 54);
    // The file holds a real GIF, yet is shown as a still: the ending is matched by letter case,
    // and only ".gif" gives a movie.
    QTest::newRow("GIF in capitals is a still") << "still.GIF" << QSize(300, 100) << false << QSize();
    QTest::newRow("png") << "still.png" << QSize(150, 108) << false << QSize();
}

void TestSystemLifecycle::imageBarPanelPreviewAndEdits()
{
    QFETCH(QString, name);
    QFETCH(QSize, picture);
    QFETCH(bool, movie);
    QFETCH(QSize, shown);
    // Declared before the panel and so destroyed after it: the preview has let go of the picture
    // by the time the folder is removed.
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (name.endsWith(QLatin1String("png"))) {
        QImage image(picture, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(path, "PNG"));
    } else {
        // The file closes at the end of this block, so the picture is fully written before the
        // panel reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(TestGif::makeGif(picture.width(), picture.height(), {qRgb(0x20, 0x80, 0xA0)}));
    }

    ImageBarPanel panel;
    // In place before the setters are called, so that the count of 0 further down proves that
    // filling the panel is not taken for an edit.
    QSignalSpy titles(&panel, &SystemImageBarPanel::titleDidChange);
    panel.setPluginTitle(QStringLiteral("Start"));
    panel.setPluginIconPath(path);
    QCOMPARE(panel.currentImagePath(), path);
    // The label holds either a movie or a still picture, and the row says which.
    QCOMPARE(panel.preview->movie() != nullptr, movie);
    if (movie)
        QCOMPARE(panel.preview->movie()->scaledSize(), shown);
    else
        QVERIFY(!panel.preview->pixmap().isNull());
    QCOMPARE(panel.previewTitle->text(), QStringLiteral("Start"));
    QCOMPARE(titles.count(), 0);

    // Shown so that the buttons found hidden at the end were hidden by setActionModeState() and
    // not by a closed panel.
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // The cursor stands behind the text that was set, so "Start" becomes "Start!": one keystroke,
    // one signal, and the preview's title follows.
    QTest::keyClicks(panel.title, QStringLiteral("!"));
    QCOMPARE(titles.count(), 1);
    QCOMPARE(titles.at(0).at(0).toString(), QStringLiteral("Start!"));
    QCOMPARE(panel.previewTitle->text(), QStringLiteral("Start!"));

    // An empty family takes the panel's own.
    panel.setViewAttribute(KxDisplayViewAttribute());
    QCOMPARE(panel.viewAttribute().family, panel.font().family());

    panel.setActionModeState();
    QVERIFY(panel.title->isReadOnly());
    QVERIFY(!panel.imageEdit->isVisible());
    QVERIFY(!panel.textEdit->isVisible());
}

// Makes the QApplication that the faces and panels need, then runs the class. The moc file comes
// after it because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestSystemLifecycle)
#include "tst_system_lifecycle.moc"
