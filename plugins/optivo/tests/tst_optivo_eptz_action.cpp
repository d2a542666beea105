// The ePTZ key action with its key face and property panel: the views'
// setters and signals, the payload, the status chain on a plain server that
// records what the action's delegate sends, the warnings, and the whole road
// through the application's command server, the camera service and the fake
// webcam engine.

#include "eptz/KxPluginDelegateOptivoEptz.h"
#include "CoarseTimer.h"
#include "eptz/OptivoService.h"
#include "eptz/PluginOptivoEptz.h"
#include "eptz/WidgetOptivoEptzIcon.h"
#include "eptz/WidgetOptivoEptzProperty.h"
#include "ui_WidgetOptivoEptzProperty.h"

#include "FakeOptivoEngine.h"
#include "TestHome.h"
#include "remote/RemoteCommandController.h"

#include "CloudServiceUrlManager.h"
#include "KxVantorProxy.h"
#include "OrvClock.h"
#include "constants/KxRemoteCommands.h"
#include "widgets/KxBaseHotkeyWidget.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtGui/QImage>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketServer>

#include <memory>

using namespace Optivo::ePTZ;

namespace {

// The expected texts are compared character for character with the panel's label, so spacing
// counts. They hold once initTestCase() has installed the English translation.
const QString kLaunch = QStringLiteral("Launch Optivo");
const QString kThirdParty = QStringLiteral("Optivo is not being used by any third-party software.");
const QString kNotAr = QStringLiteral("This widget will be disabled when using VTuber Profile.");
const QString kSupport = QStringLiteral("This widget is not supported.");
const QString kChange = QStringLiteral("The data has been changed and cannot be linked .");

// Builds a frame in the shape both directions use. The params are a QJsonValue because the device
// list travels as an array while the other messages carry an object.
QJsonObject msg(const QString& task, const QJsonValue& params)
{
    return QJsonObject{{"task", task}, {"params", params}};
}

// Stands in for the command server: takes the delegate's connection,
// records its frames with the server's own clock and sends frames back.
class PlainServer
{
public:
    // Has to run before an action is made: the action's delegate reaches this server through the
    // port published in KxVantorProxy. Returns false when listening fails.
    bool start()
    {
        // No port is given, so the system picks a free one and runs side by side do not collide;
        // serverPort() tells which one it was.
        if (!m_server.listen(QHostAddress::LocalHost))
            return false;
        m_oldPort = KxVantorProxy::getInstance()->port();
        KxVantorProxy::getInstance()->setPort(m_server.serverPort());
        // Started before the first client can connect, so the stamps in m_frames and the values of
        // now() share one zero and can be subtracted.
        m_clock.start();
        QObject::connect(&m_server, &QWebSocketServer::newConnection, &m_server, [this] {
            QWebSocket* side = m_server.nextPendingConnection();
            m_sides.append(side);
            // The socket is also the context object, so the lambda goes away with it.
            QObject::connect(side, &QWebSocket::textMessageReceived, side, [this](const QString& text) {
                // Text that is no JSON object is stored as an empty object rather than dropped;
                // tasks() then does not find it under a real task name.
                m_frames.append({m_clock.elapsed(), QJsonDocument::fromJson(text.toUtf8()).object()});
            });
        });
        return true;
    }
    // Gives the proxy its old port back for the tests that follow. The sockets are deleted here,
    // while m_frames still exists, rather than left to m_server, which is destroyed after it as
    // the first declared member.
    ~PlainServer()
    {
        KxVantorProxy::getInstance()->setPort(m_oldPort);
        qDeleteAll(m_sides);
    }
    // Spins the event loop for up to five seconds. Connections are never taken off m_sides, so
    // once a client has come this returns true at once, even if that client has left again.
    bool waitForClient() { return QTest::qWaitFor([this] { return !m_sides.isEmpty(); }, 5000); }
    // Sends to the newest connection. Call it only after waitForClient() has succeeded: last() on
    // an empty list is undefined.
    void send(const QJsonObject& message)
    {
        m_sides.last()->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    }
    QList<QPair<qint64, QJsonObject>> frames() const { return m_frames; }
    // Collects the frames in the order they arrived, so first(), last() and at(1) on the result
    // speak about time. The result is a copy; a caller that waits must call this again inside its
    // condition, as the QTRY checks do.
    QList<QJsonObject> tasks(const QString& task) const
    {
        QList<QJsonObject> out;
        for (const auto& f : m_frames) {
            if (f.second.value("task").toString() == task)
                out.append(f.second);
        }
        return out;
    }
    // Stamp of the first frame with this task in milliseconds, or -1 if none has come. Wait for
    // the frame before using it in a subtraction, or the -1 takes part in the sum.
    qint64 timeOf(const QString& task) const
    {
        for (const auto& f : m_frames) {
            if (f.second.value("task").toString() == task)
                return f.first;
        }
        return -1;
    }
    // Same clock as the frame stamps. Read just before a send it gives the start of a span that
    // timeOf() ends.
    qint64 now() const { return m_clock.elapsed(); }
    int count() const { return m_frames.size(); }

private:
    QWebSocketServer m_server{QStringLiteral("plain"), QWebSocketServer::NonSecureMode};
    // One entry per connection, in the order of connecting; send() uses the last.
    QList<QWebSocket*> m_sides;
    QList<QPair<qint64, QJsonObject>> m_frames;
    QElapsedTimer m_clock;
    // The proxy's port before start() changed it, kept for the destructor.
    int m_oldPort = 0;
};

// Takes the rows from top to bottom, so a comparison checks their order as well as their texts.
QStringList listTexts(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out.append(box->itemText(i));
    return out;
}

// Items of a standard model also carry flags such as editable and drag enabled. They are masked
// out, so a locked row compares equal to an empty Qt::ItemFlags() and a usable row to exactly the
// two flags. The row must exist and the box must keep a QStandardItemModel, as neither pointer is
// checked.
Qt::ItemFlags flagsOf(QComboBox* box, int row)
{
    return qobject_cast<QStandardItemModel*>(box->model())->item(row)->flags() & (Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

} // namespace

// The tests come in three depths. Some hand messages straight to handleResponse(), which needs no
// server and shows its effect at once; some let the action talk to a PlainServer and wait for
// frames; the last one runs the real command server, service and a fake engine. The helpers stand
// outside the slots section because Qt Test would run them as tests there.
class TestOptivoEptzAction : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void panelSettersAreSilentUserChangesSignalOnce();
    void panelModesAndUnknownValues_data();
    void panelModesAndUnknownValues();
    void panelCameraList();
    void picturesFitTheirLabels();
    void freshActionAndPayload();
    void settingsPresetPayloadAndShortLists();
    void statusChainOnAPlainServer();
    void warnings_data();
    void warnings();
    void messagesForOthersChangeNothing_data();
    void messagesForOthersChangeNothing();
    void missingCameraAndUnregister();
    void presetPicture();
    void chainThroughTheServiceAndTheEngine();

private:
    // An action on the plain server, its delegate linked.
    std::unique_ptr<PluginOptivoEptz> linkedAction(PlainServer& server, const QJsonObject& settings = {});
    // Hands the positive chain to an action directly: camera c1 listed,
    // supported, and ePTZ enabled in `mode`.
    void makeUsable(PluginOptivoEptz& action, int mode, bool enabled = true);

    // installTranslator() does not take ownership, so the translator is a member and lives as long
    // as the test object.
    QTranslator m_translator;
};

void TestOptivoEptzAction::initTestCase()
{
    useTemporaryHome();
    // A failure here stops the whole run: Qt Test executes no test function after a failed
    // initTestCase(). Without the translation the warning texts could not be compared.
    QVERIFY(m_translator.load(QStringLiteral(":/Optivo/language_en_US.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

void TestOptivoEptzAction::cleanup()
{
    // Qt Test calls cleanup() after each test function and data row, also when a check failed and
    // returned early. The scale that the last test sets therefore cannot reach another one.
    OrvClock::setScale(1.0);
}

// Gives back nullptr when a wait runs out, so callers check the pointer first. QVERIFY cannot be
// used in here, since it leaves the function with a plain return and this one has a value to
// return.
std::unique_ptr<PluginOptivoEptz> TestOptivoEptzAction::linkedAction(PlainServer& server, const QJsonObject& settings)
{
    auto action = std::make_unique<PluginOptivoEptz>();
    action->init(QStringLiteral("A"), settings);
    // Linked once the greeting has its answer.
    if (!server.waitForClient())
        return nullptr;
    server.send(QJsonObject{{"task", KxRemoteCommands::kRegisterToServer}, {"success", true}});
    // The subscription is the delegate's reaction to the accepted registration. Once it is here,
    // later queries of the action reach the server too.
    if (!QTest::qWaitFor([&] { return !server.tasks(KxRemoteCommands::kSubscribeSubjects).isEmpty(); }, 5000))
        return nullptr;
    return action;
}

// Walks the status chain in its own order: connection, graph, profile mode, camera list, support,
// enable state. The list must come before support and enable, because those two name c1, which an
// action without a stored camera adopts from the list. None of the messages has a pluginId; the
// action takes them as meant for it. The on face, index 1, results only if `mode` equals the
// payload's mode and `enabled` is true.
void TestOptivoEptzAction::makeUsable(PluginOptivoEptz& action, int mode, bool enabled)
{
    using namespace KxRemoteCommands;
    action.handleResponse(msg(kUpdateOptivoConnected, QJsonObject{{"connect", true}}));
    action.handleResponse(msg(kUpdateOptivoGraphRunningState, QJsonObject{{"running", true}}));
    action.handleResponse(msg(kUpdateOptivoProfileMode, QJsonObject{{"arMode", false}}));
    action.handleResponse(msg(kUpdateOptivoDeviceList, QJsonArray{QJsonObject{{"id", "c1"}, {"name", "Cam One"}}}));
    action.handleResponse(msg(kUpdateOptivoEptzSupport, QJsonObject{{"deviceId", "c1"}, {"support", QJsonObject{{"manual", true}}}}));
    action.handleResponse(msg(kUpdateOptivoEptzEnable, QJsonObject{{"deviceId", "c1"}, {"mode", mode}, {"enable", enabled}}));
}

// The first half goes through the panel's own setters and expects silence; the second half works
// the child widgets as a user would and expects signals.
void TestOptivoEptzAction::panelSettersAreSilentUserChangesSignalOnce()
{
    WidgetOptivoEptzProperty panel;
    // Showing the panel lets its layout give the radio buttons their final size, which the mouse
    // clicks further down use.
    panel.show();
    Ui_WidgetOptivoEptzProperty* ui = panel.form();
    QSignalSpy device(&panel, &WidgetOptivoEptzProperty::onDeviceChanged);
    QSignalSpy mode(&panel, &WidgetOptivoEptzProperty::onModeChanged);
    QSignalSpy option(&panel, &WidgetOptivoEptzProperty::onSwitchOptionChanged);
    QSignalSpy live(&panel, &WidgetOptivoEptzProperty::onLiveFeedStateChanged);
    // A new panel: Toggle, preset 1, no camera, live box off, no warning.
    QVERIFY(ui->radioBtnToggle->isChecked());
    QCOMPARE(ui->comboBoxMode->currentIndex(), 0);
    QCOMPARE(ui->comboBoxDeviceList->count(), 0);
    QVERIFY(!ui->chkBoxLiveFeed->isChecked());
    QVERIFY(ui->lblWarning->text().isEmpty());
    QCOMPARE(panel.getCurrentSelectedDeviceId(), QString());

    // Filling an empty list selects its first entry. The device spy is already attached, so the
    // sum of zero below covers this step too.
    panel.refreshDeviceList({{"a", "Cam A"}, {"b", "Cam B"}, {"c", "Cam C"}});
    QCOMPARE(panel.getCurrentSelectedDeviceId(), QStringLiteral("a"));
    panel.setCurrentDevice("c", false);
    panel.setCurrentMode(200);
    panel.setCurrentSwitchOption(Off);
    panel.setLiveFeedChecked(true);
    // Device c and its display name come back as a pair, so the row kept both the id and the text.
    QCOMPARE(panel.getCurrentSelectedDeviceInfo(), std::make_pair(QStringLiteral("c"), QStringLiteral("Cam C")));
    QCOMPARE(ui->comboBoxMode->currentText(), QStringLiteral("Adjust to fit speaker"));
    QVERIFY(ui->radioBtnOff->isChecked());
    QVERIFY(ui->chkBoxLiveFeed->isChecked());
    // Counts cannot be negative, so a sum of zero proves that each of the four signals stayed
    // silent.
    QCOMPARE(device.count() + mode.count() + option.count() + live.count(), 0);

    // The user's changes: one signal each.
    ui->comboBoxDeviceList->setCurrentIndex(1);
    QCOMPARE(device.count(), 1);
    QCOMPARE(device.first(), (QVariantList{"b", "Cam B"}));
    ui->comboBoxDeviceList->setCurrentIndex(1); // the selected entry again
    QCOMPARE(device.count(), 1);
    // The rows hold modes rather than row numbers: rows 0 to 5 carry presets 1 to 6, so row 2
    // reports Preset3.
    ui->comboBoxMode->setCurrentIndex(2);
    QCOMPARE(mode.count(), 1);
    QCOMPARE(mode.first().first().value<Mode>(), Preset3);
    // A radio button reacts on its indicator and text, not on the free space beside them. Eight
    // pixels from the left edge hits the indicator, where the centre of a stretched button might
    // miss.
    QTest::mouseClick(ui->radioBtnOn, Qt::LeftButton, {}, QPoint(8, ui->radioBtnOn->height() / 2));
    QTest::mouseClick(ui->radioBtnOn, Qt::LeftButton, {}, QPoint(8, ui->radioBtnOn->height() / 2));
    QCOMPARE(option.count(), 2); // the checked button again reports again
    QCOMPARE(option.at(1).first().value<SwitchOption>(), On);
    // setLiveFeedChecked(true) above left the box checked, so this click clears it and the signal
    // carries false.
    ui->chkBoxLiveFeed->click();
    QCOMPARE(live.count(), 1);
    QCOMPARE(live.first().first().toBool(), false);
}

// An option of -1 means that the row sets no option. The last row tries both setters: -100 is as
// unknown to the mode list as 5 is to the switch options.
void TestOptivoEptzAction::panelModesAndUnknownValues_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("option");
    QTest::newRow("mode 300") << 300 << -1;
    QTest::newRow("mode -1") << -1 << -1;
    QTest::newRow("manual mode 0") << 0 << -1;
    QTest::newRow("switch option 5") << -100 << 5;
}

void TestOptivoEptzAction::panelModesAndUnknownValues()
{
    QFETCH(int, mode);
    QFETCH(int, option);
    WidgetOptivoEptzProperty panel;
    Ui_WidgetOptivoEptzProperty* ui = panel.form();
    QCOMPARE(listTexts(ui->comboBoxMode),
             (QStringList{"Preset 1", "Preset 2", "Preset 3", "Preset 4", "Preset 5", "Preset 6",
                          "Adjust to fit everyone", "Adjust to fit speaker"}));
    // Texts and stored modes are checked separately, because what the panel reports is the value
    // under kModeRole and not the row number.
    QList<int> data;
    for (int i = 0; i < ui->comboBoxMode->count(); ++i)
        data.append(ui->comboBoxMode->itemData(i, WidgetOptivoEptzProperty::kModeRole).toInt());
    QCOMPARE(data, (QList<int>{1, 2, 3, 4, 5, 6, 100, 200}));

    // Starts away from the defaults of a new panel, which are row 0 and Toggle. An unknown value
    // that fell back to the defaults would show up here, not only one that picked a wrong row.
    panel.setCurrentMode(100);
    panel.setCurrentSwitchOption(On);
    QSignalSpy modeSpy(&panel, &WidgetOptivoEptzProperty::onModeChanged);
    panel.setCurrentMode(mode);
    if (option >= 0)
        panel.setCurrentSwitchOption(option);
    // Row 6 is mode 100, \"Adjust to fit everyone\", as set before the unknown value; the value
    // was ignored without a signal.
    QCOMPARE(ui->comboBoxMode->currentIndex(), 6);
    QVERIFY(ui->radioBtnOn->isChecked());
    QCOMPARE(modeSpy.count(), 0);
}

// Follows one camera list through empty, filled, a camera marked as missing and found again, and
// then through the enabling calls of the panel.
void TestOptivoEptzAction::panelCameraList()
{
    WidgetOptivoEptzProperty panel;
    Ui_WidgetOptivoEptzProperty* ui = panel.form();
    QSignalSpy device(&panel, &WidgetOptivoEptzProperty::onDeviceChanged);
    panel.refreshDeviceList({});
    QCOMPARE(ui->comboBoxDeviceList->count(), 0);
    panel.refreshDeviceList({{"a", "Cam A"}, {"b", "Cam B"}, {"gone", "Old Cam"}});
    QCOMPARE(ui->comboBoxDeviceList->currentText(), QStringLiteral("Cam A"));
    // An unavailable camera stays selected and cannot be picked again.
    panel.setCurrentDevice("gone", true);
    QCOMPARE(panel.getCurrentSelectedDeviceId(), QStringLiteral("gone"));
    // Row 2 is \"gone\". It has lost both flags while it is the current entry, which is possible
    // because the selection is set by code and not by a pick from the list.
    QCOMPARE(flagsOf(ui->comboBoxDeviceList, 2), Qt::ItemFlags());
    QCOMPARE(flagsOf(ui->comboBoxDeviceList, 0), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // The same call with false undoes the marking, so a camera that returns can be picked again.
    panel.setCurrentDevice("gone", false);
    QCOMPARE(flagsOf(ui->comboBoxDeviceList, 2), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    panel.setCurrentDevice("GONE", true); // exact match only
    QCOMPARE(panel.getCurrentSelectedDeviceId(), QStringLiteral("gone"));
    QCOMPARE(device.count(), 0);

    // The options leave the camera list usable; its outlook only dims it.
    panel.disableOptions();
    QVERIFY(!ui->comboBoxMode->isEnabled() && !ui->radioBtnToggle->isEnabled() && !ui->chkBoxLiveFeed->isEnabled());
    QVERIFY(ui->comboBoxDeviceList->isEnabled());
    // Disabling the camera list does not disable the widget: the user must still be able to open
    // it and choose another camera. Only the property changes, and the style works from that.
    panel.disableDeviceOptions();
    QVERIFY(ui->comboBoxDeviceList->isEnabled());
    // An unset dynamic property would read as false too; the check for true after
    // enableDeviceOptions() shows that the panel really maintains it.
    QCOMPARE(ui->comboBoxDeviceList->property("outlookEnabled").toBool(), false);
    panel.enableDeviceOptions();
    panel.enableOptions();
    QCOMPARE(ui->comboBoxDeviceList->property("outlookEnabled").toBool(), true);
    QVERIFY(ui->comboBoxMode->isEnabled() && ui->radioBtnOff->isEnabled());
}

// Both views scale a 16:9 picture to the label's width and centre it. The pixels checked lie on
// either side of the edges this gives.
void TestOptivoEptzAction::picturesFitTheirLabels()
{
    QPixmap wide(1920, 1080);
    wide.fill(Qt::red);
    WidgetOptivoEptzIcon face;
    QVERIFY(face.isEptzImageShown()); // visible but empty until the action decides
    face.setEptzImage(wide);
    QVERIFY(face.isEptzImageShown());
    const QImage drawn = face.eptzImageLabel()->pixmap().toImage();
    // The drawn pixmap fills the whole label of 150 by 108. At width 150 the picture is 150 * 1080
    // / 1920 = 84 rows high, which leaves 24 rows, 12 above and 12 below; red therefore runs from
    // row 12 to row 95.
    QCOMPARE(drawn.size(), QSize(150, 108));
    // The free bands of the face take its ground: the key's picture under
    // the label does not show through.
    QCOMPARE(drawn.pixelColor(75, 11), QColor(30, 30, 30));
    QCOMPARE(drawn.pixelColor(75, 12), QColor(Qt::red));
    QCOMPARE(drawn.pixelColor(75, 95), QColor(Qt::red));
    QCOMPARE(drawn.pixelColor(75, 96), QColor(30, 30, 30));
    face.showEptzImage();
    face.setEptzImage(QPixmap());
    // On the key face an empty pixmap also hides the label, even right after showEptzImage(). The
    // panel behaves differently, see the end of this test.
    QVERIFY(!face.isEptzImageShown());

    WidgetOptivoEptzProperty panel;
    panel.setEptzImage(wide);
    const QImage small = panel.form()->lblEptzImage->pixmap().toImage();
    // The same sum for the panel: 75 wide gives 42 rows, and (54 - 42) / 2 = 6, so red runs from
    // row 6 to row 47. The bands here are transparent instead of filled.
    QCOMPARE(small.size(), QSize(75, 54));
    QCOMPARE(small.pixelColor(37, 5).alpha(), 0);
    QCOMPARE(small.pixelColor(37, 6), QColor(Qt::red));
    QCOMPARE(small.pixelColor(37, 47), QColor(Qt::red));
    QCOMPARE(small.pixelColor(37, 48).alpha(), 0);
    panel.showEptzImage();
    panel.setEptzImage(QPixmap()); // only empties the label
    QVERIFY(panel.form()->lblEptzImage->pixmap().isNull());
    // isHidden() tells whether the label itself was hidden. isVisible() would be false in any
    // case, as this panel is never shown.
    QVERIFY(!panel.form()->lblEptzImage->isHidden());
}

// An empty settings object gives the defaults: Toggle, preset 1, no live feed. Before any status
// message the action counts as not connected, hence the launch warning and the locked options.
void TestOptivoEptzAction::freshActionAndPayload()
{
    PluginOptivoEptz action;
    action.init(QStringLiteral("A"), QJsonObject());
    const PluginOptivoEptz::PayloadImpl& p = action.payload();
    QCOMPARE(p.titleList, (QStringList{"ePTZ Off", "ePTZ"}));
    QCOMPARE(p.iconList, (QStringList{":/Optivo/images/mainpage_btn_optivo_eptz_off.svg",
                                      ":/Optivo/images/mainpage_btn_optivo_eptz_on.svg"}));
    QCOMPARE(p.mode, 1);
    QCOMPARE(p.option, 0);
    QVERIFY(!p.liveFeed);
    QCOMPARE(action.propertyView()->form()->lblWarning->text(), kLaunch);
    QVERIFY(!action.propertyView()->form()->comboBoxMode->isEnabled());
    QCOMPARE(action.getIconWidgetCurrentIndex(), 0);
    // For a preset the index equals the mode, here 1. Modes that are no preset give -1, as the
    // stored mode 100 in the next test shows.
    QCOMPARE(action.getEptzIndex(), 1);

    const QJsonObject json = p.toJson();
    // keys() returns the names sorted, so this list is alphabetical and a new payload field has to
    // be added at its sorted place.
    QCOMPARE(json.keys(), (QStringList{"deviceId", "deviceName", "displayView", "iconlist", "liveFeed", "mode",
                                       "option", "titlelist", "version"}));
    QCOMPARE(json.value("version").toInt(), 1);
    QCOMPARE(json.value("displayView").toObject().size(), 7);

    // Not usable: key events refuse, eventReceived still succeeds, the
    // update-settings event writes the payload.
    QCOMPARE(action.onKeyDownEvent({}), -1);
    QCOMPARE(action.onKeyUpEvent({}), -1);
    QCOMPARE(action.onAppTriggeredEvent({}), -1);
    // Attached after init(), so only the answer to the event below is counted.
    QSignalSpy sent(&action, &KXPlugin::eventSent);
    QJsonObject out;
    action.eventReceived(QJsonObject{{"event", QJsonObject{{"type", "orv.kx.plugin.event.update.settings"}}}}, out);
    QCOMPARE(out, (QJsonObject{{"success", true}}));
    QCOMPARE(sent.count(), 1);
    const QJsonObject event = sent.first().first().toJsonObject();
    QCOMPARE(event.value("target").toString(), QStringLiteral("A"));
    QCOMPARE(event.value("event").toObject().value("type").toString(), QStringLiteral("orv.kx.plugin.event.set.settings"));
    QCOMPARE(event.value("event").toObject().value("SDKVersion").toString(), QStringLiteral("1.0.0"));
    QCOMPARE(event.value("event").toObject().value("AppVersion").toString(), QStringLiteral("1.1.0"));
    // The event carries the payload exactly as toJson() writes it; comparing whole objects also
    // catches an extra or a missing field.
    QCOMPARE(event.value("event").toObject().value("payload").toObject(), json);
    out = {};
    // An unknown event type and a message without an event are both answered with success but
    // cause no further event: the count stays at 1.
    action.eventReceived(QJsonObject{{"event", QJsonObject{{"type", "other"}}}}, out);
    action.eventReceived(QJsonObject{}, out);
    QCOMPARE(out, (QJsonObject{{"success", true}}));
    QCOMPARE(sent.count(), 1);
}

// Each block builds its own action, so no state carries over from one kind of settings to the
// next.
void TestOptivoEptzAction::settingsPresetPayloadAndShortLists()
{
    const QJsonObject stored{{"titlelist", QJsonArray{"Off A", "On A"}},
                             {"iconlist", QJsonArray{"x.svg", "y.svg"}},
                             {"deviceId", "c2"}, {"deviceName", "Cam Two"}, {"mode", 100}, {"option", 2},
                             {"liveFeed", true}};
    const QJsonObject preset{{"titlelist", QJsonArray{"Only"}}, {"iconlist", QJsonArray{"a", "b", "c"}}, {"mode", 4}};
    {
        PluginOptivoEptz action;
        action.init("A", QJsonObject{{"preset", preset}, {"payload", stored}});
        // The preset wins; its short lists are completed from the defaults.
        QCOMPARE(action.payload().mode, 4);
        QCOMPARE(action.payload().titleList, (QStringList{"Only", "ePTZ"}));
        // Both lists always end up with two entries, one for each face: the missing title is
        // filled with the default \"ePTZ\", and the third icon \"c\" is cut off.
        QCOMPARE(action.payload().iconList, (QStringList{"a", "b"}));
        QVERIFY(!action.propertyView()->form()->chkBoxLiveFeed->isHidden());
    }
    {
        PluginOptivoEptz action;
        action.init("A", QJsonObject{{"payload", stored}});
        // The stored titles survive the way in and out again; defaults step in only for entries
        // that are missing.
        QCOMPARE(action.payload().toJson().value("titlelist").toArray(), (QJsonArray{"Off A", "On A"}));
        QCOMPARE(action.payload().deviceName, QStringLiteral("Cam Two"));
        QCOMPARE(action.getEptzIndex(), -1);
        // Mode 100: no live option; the stored camera is listed alone.
        QVERIFY(action.propertyView()->form()->chkBoxLiveFeed->isHidden());
        QCOMPARE(action.propertyView()->getCurrentSelectedDeviceId(), QStringLiteral("c2"));
        // No device list has arrived yet. The panel shows the stored camera from the payload so
        // the user sees the choice before the service answers.
        QCOMPARE(action.propertyView()->form()->comboBoxDeviceList->count(), 1);
        QVERIFY(action.propertyView()->form()->radioBtnOff->isChecked());
    }
    {
        PluginOptivoEptz action;
        action.init("A", QJsonObject{{"payload", QJsonObject{{"deviceId", "c3"}}}});
        // The defaults replace a payload only when it is empty as a whole. This one has a
        // deviceId, so its missing mode reads as 0, while the missing titles are still completed.
        QCOMPARE(action.payload().mode, 0); // absent: 0
        QCOMPARE(action.payload().titleList, (QStringList{"ePTZ Off", "ePTZ"}));
    }
    {
        PluginOptivoEptz action;
        action.init("A", QJsonObject{{"payload", QJsonObject()}});
        QCOMPARE(action.payload().mode, 1); // an empty payload gives the defaults
    }
}

// Plays the service by hand. Each answer sent makes the action ask the next question, so each wait
// for a query also proves that the answer before it was accepted.
void TestOptivoEptzAction::statusChainOnAPlainServer()
{
    using namespace KxRemoteCommands;
    PlainServer server;
    // The port has to be published before the action is made and starts to connect.
    QVERIFY(server.start());
    auto action = std::make_unique<PluginOptivoEptz>();
    action->init(QStringLiteral("A"), QJsonObject());
    QVERIFY(server.waitForClient());
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);

    server.send(QJsonObject{{"task", kRegisterToServer}, {"success", true}});
    QTRY_VERIFY_WITH_TIMEOUT(!server.tasks(kQueryOptivoConnectState).isEmpty(), 3000);
    // The subscription is the very first frame, ahead of any query. The whole object is compared,
    // so an added field would fail here.
    QCOMPARE(server.frames().first().second,
             (QJsonObject{{"task", kSubscribeSubjects}, {"subjects", QJsonArray{"remote.subject.optivo.eptz"}}}));
    // As early as coarse timers may come; whole-millisecond stamps.
    QVERIFY(server.timeOf(kQueryOptivoConnectState) - server.timeOf(kSubscribeSubjects)
            >= CoarseTimer::earliestMs(200) - 1);
    QCOMPARE(server.tasks(kQueryOptivoConnectState).first().value("params").toObject(), (QJsonObject{{"pluginId", "A"}}));

    // Read before the send, so the span also holds the way to the action and back. That can only
    // lengthen it, and the lower bound for the delay stays valid.
    qint64 from = server.now();
    server.send(msg(kUpdateOptivoConnected, QJsonObject{{"pluginId", "A"}, {"connect", true}}));
    QTRY_VERIFY_WITH_TIMEOUT(!server.tasks(kQueryOptivoGraphRunningState).isEmpty(), 3000);
    QVERIFY(server.timeOf(kQueryOptivoGraphRunningState) - from >= CoarseTimer::earliestMs(50) - 1);
    // Connected, but nothing is known about the graph yet: the warning moves on from the launch
    // text to the next link of the chain.
    QCOMPARE(action->propertyView()->form()->lblWarning->text(), kThirdParty);

    from = server.now();
    server.send(msg(kUpdateOptivoGraphRunningState, QJsonObject{{"running", true}}));
    QTRY_VERIFY_WITH_TIMEOUT(!server.tasks(kQueryOptivoProfileMode).isEmpty(), 3000);
    QVERIFY(server.timeOf(kQueryOptivoProfileMode) - from >= CoarseTimer::earliestMs(50) - 1);

    server.send(msg(kUpdateOptivoProfileMode, QJsonObject{{"arMode", false}}));
    QTRY_VERIFY_WITH_TIMEOUT(!server.tasks(kQueryOptivoDeviceList).isEmpty(), 3000);
    QCOMPARE(server.tasks(kQueryOptivoDeviceList).first().value("params").toObject(), (QJsonObject{{"pluginId", "A"}}));

    // A fresh action adopts the first camera and stores it.
    server.send(msg(kUpdateOptivoDeviceList, QJsonArray{QJsonObject{{"id", "c1"}, {"name", "Cam One"}},
                                                        QJsonObject{{"id", "c2"}, {"name", "Cam Two"}}}));
    QTRY_VERIFY_WITH_TIMEOUT(!server.tasks(kQueryOptivoEptzSupport).isEmpty(), 3000);
    // Adopting the camera stores the settings exactly once, and the payload in that event already
    // names c1.
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.first().first().toJsonObject().value("event").toObject().value("payload").toObject().value("deviceId"),
             QJsonValue("c1"));
    QCOMPARE(server.tasks(kQueryOptivoEptzSupport).first().value("params").toObject(),
             (QJsonObject{{"pluginId", "A"}, {"deviceId", "c1"}}));
    // The action also tells the service which camera, option and mode it stands for.
    // currentEnabled is false because no enable state has arrived. last() is used so that earlier
    // reports do not matter.
    QCOMPARE(server.tasks(kUpdateOptivoEptzClientRecordingData).last().value("params").toObject(),
             (QJsonObject{{"pluginId", "A"}, {"deviceId", "c1"}, {"option", 0}, {"mode", 1}, {"currentEnabled", false}}));
    QCOMPARE(action->propertyView()->getCurrentSelectedDeviceId(), QStringLiteral("c1"));
    QCOMPARE(action->propertyView()->form()->comboBoxDeviceList->count(), 2);

    server.send(msg(kUpdateOptivoEptzSupport,
                    QJsonObject{{"deviceId", "c1"}, {"support", QJsonObject{{"autoframing", true}}}}));
    QTRY_VERIFY_WITH_TIMEOUT(!server.tasks(kQueryOptivoEptzEnable).isEmpty(), 3000);
    QVERIFY(action->isUsable());
    QCOMPARE(action->propertyView()->form()->lblWarning->text(), QString());
    QVERIFY(action->propertyView()->form()->comboBoxMode->isEnabled());
    QCOMPARE(action->getIconWidgetCurrentIndex(), 0);

    // Enabled, but in another mode: still the off face; running the action
    // says so to the service.
    action->handleResponse(msg(kUpdateOptivoEptzEnable, QJsonObject{{"deviceId", "c1"}, {"mode", 100}, {"enable", true}}));
    QCOMPARE(action->getIconWidgetCurrentIndex(), 0);
    // 0 means the action accepted the trigger. At this moment it still shows the off face, so the
    // command it sends carries currentEnabled false.
    QCOMPARE(action->onAppTriggeredEvent({}), 0);
    // This time the enable state comes over the socket instead of through handleResponse(), so the
    // delegate's way in is covered as well. The mode now matches the payload's 1, and the face
    // turns to index 1.
    server.send(msg(kUpdateOptivoEptzEnable, QJsonObject{{"deviceId", "c1"}, {"mode", 1}, {"enable", true}}));
    QTRY_COMPARE_WITH_TIMEOUT(action->getIconWidgetCurrentIndex(), 1, 3000);
    QCOMPARE(action->onAppTriggeredEvent({}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(server.tasks(kManipulateOptivoEptz).size(), 2, 3000);
    // The frames arrive in sending order: the first trigger saw the off face, the second the on
    // face. The option is passed as stored, and the current state goes beside it.
    QCOMPARE(server.tasks(kManipulateOptivoEptz).at(0).value("params").toObject(),
             (QJsonObject{{"pluginId", "A"}, {"deviceId", "c1"}, {"option", 0}, {"mode", 1}, {"currentEnabled", false}}));
    QCOMPARE(server.tasks(kManipulateOptivoEptz).at(1).value("params").toObject().value("currentEnabled"), QJsonValue(true));
    // Key down and up only change the face.
    QCOMPARE(action->onKeyDownEvent({}), 0);
    QCOMPARE(action->onKeyUpEvent({}), 0);
    QCOMPARE(server.tasks(kManipulateOptivoEptz).size(), 2);
}

// A row lists the messages to play in order, the warning they must leave and whether the camera
// list keeps its normal outlook. Messages that lead up to the interesting one are shared.
void TestOptivoEptzAction::warnings_data()
{
    using namespace KxRemoteCommands;
    QTest::addColumn<QList<QJsonObject>>("messages");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("outlook");
    const QJsonObject connected = msg(kUpdateOptivoConnected, QJsonObject{{"connect", true}});
    const QJsonObject running = msg(kUpdateOptivoGraphRunningState, QJsonObject{{"running", true}});
    const QJsonObject noAr = msg(kUpdateOptivoProfileMode, QJsonObject{{"arMode", false}});
    const QJsonObject list = msg(kUpdateOptivoDeviceList, QJsonArray{QJsonObject{{"id", "c1"}, {"name", "Cam One"}}});
    QTest::newRow("not connected") << QList<QJsonObject>{msg(kUpdateOptivoConnected, QJsonObject{{"connect", false}})}
                                   << kLaunch << true;
    QTest::newRow("graph not running")
        << QList<QJsonObject>{connected, msg(kUpdateOptivoGraphRunningState, QJsonObject{{"running", false}})}
        << kThirdParty << true;
    QTest::newRow("ar mode") << QList<QJsonObject>{connected, running,
                                                   msg(kUpdateOptivoProfileMode, QJsonObject{{"arMode", true}})}
                             << kNotAr << true;
    // The camera does report features, but neither manual nor autoframing, which the usable cases
    // have. The zc66 framing does not count as ePTZ support.
    QTest::newRow("only zc66 framing")
        << QList<QJsonObject>{connected, running, noAr, list,
                              msg(kUpdateOptivoEptzSupport,
                                  QJsonObject{{"deviceId", "c1"}, {"support", QJsonObject{{"zc66aiframing", true}, {"osd", true}}}})}
        << kSupport << true;
    // The only row that expects the camera list dimmed: here the camera is the trouble, whereas in
    // the others it is the state of the program or a missing feature.
    QTest::newRow("camera gone")
        << QList<QJsonObject>{connected, running, noAr, list,
                              msg(kUpdateOptivoDeviceFoundState, QJsonObject{{"deviceId", "c1"}, {"found", false}})}
        << kChange << false;
    // The action is usable before the last message. Losing the connection must take that back and
    // bring the first warning again, although the camera and its support are known.
    QTest::newRow("connection lost later")
        << QList<QJsonObject>{connected, running, noAr, list,
                              msg(kUpdateOptivoEptzSupport, QJsonObject{{"deviceId", "c1"}, {"support", QJsonObject{{"manual", true}}}}),
                              msg(kUpdateOptivoConnected, QJsonObject{{"connect", false}})}
        << kLaunch << true;
}

void TestOptivoEptzAction::warnings()
{
    QFETCH(QList<QJsonObject>, messages);
    QFETCH(QString, warning);
    QFETCH(bool, outlook);
    PluginOptivoEptz action;
    action.init("A", QJsonObject());
    // handleResponse() works directly, without socket or timer, so the result can be checked right
    // after the loop.
    for (const QJsonObject& m : messages)
        action.handleResponse(m);
    Ui_WidgetOptivoEptzProperty* ui = action.propertyView()->form();
    QCOMPARE(ui->lblWarning->text(), warning);
    QCOMPARE(ui->comboBoxDeviceList->property("outlookEnabled").toBool(), outlook);
    // Whatever the warning, the options are locked and running the action is refused; only the
    // text and the outlook differ from row to row.
    QVERIFY(!ui->comboBoxMode->isEnabled());
    QVERIFY(!action.isUsable());
    QCOMPARE(action.onAppTriggeredEvent({}), -1);
}

// Most rows carry a value such as connect false or enable false that would visibly change a usable
// action if it were taken. What makes it invalid is a single flaw, like a foreign pluginId,
// another camera or a missing mode.
void TestOptivoEptzAction::messagesForOthersChangeNothing_data()
{
    using namespace KxRemoteCommands;
    QTest::addColumn<QJsonObject>("message");
    QTest::newRow("no task") << QJsonObject{{"params", QJsonObject{{"connect", false}}}};
    QTest::newRow("broken content") << QJsonObject{{"error", "Content was broken"}};
    QTest::newRow("unknown task") << msg("remote.command.update.optivo.other", QJsonObject{{"connect", false}});
    QTest::newRow("empty params") << msg(kUpdateOptivoConnected, QJsonObject());
    QTest::newRow("another action") << msg(kUpdateOptivoConnected, QJsonObject{{"pluginId", "B"}, {"connect", false}});
    QTest::newRow("another camera's enable")
        << msg(kUpdateOptivoEptzEnable, QJsonObject{{"deviceId", "c2"}, {"mode", 1}, {"enable", false}});
    QTest::newRow("enable without mode") << msg(kUpdateOptivoEptzEnable, QJsonObject{{"deviceId", "c1"}, {"enable", false}});
    QTest::newRow("support without camera") << msg(kUpdateOptivoEptzSupport, QJsonObject{{"support", QJsonObject()}});
    // An empty list must not clear the cameras already shown; the test checks that one entry
    // remains.
    QTest::newRow("empty device list") << msg(kUpdateOptivoDeviceList, QJsonArray());
    QTest::newRow("found state of another action")
        << msg(kUpdateOptivoDeviceFoundState, QJsonObject{{"deviceId", "c1"}, {"pluginId", "B"}, {"found", false}});
}

void TestOptivoEptzAction::messagesForOthersChangeNothing()
{
    QFETCH(QJsonObject, message);
    PluginOptivoEptz action;
    action.init("A", QJsonObject());
    // Mode 1 matches the default payload, so the action starts usable and with the on face. Any
    // message that is wrongly taken has something to spoil.
    makeUsable(action, 1);
    QCOMPARE(action.getIconWidgetCurrentIndex(), 1);
    const QJsonObject before = action.payload().toJson();
    action.handleResponse(message);
    QVERIFY(action.isUsable());
    QCOMPARE(action.getIconWidgetCurrentIndex(), 1);
    QCOMPARE(action.propertyView()->form()->comboBoxDeviceList->count(), 1);
    // The payload is compared as a whole, so a message that only alters a stored setting is
    // noticed too.
    QCOMPARE(action.payload().toJson(), before);
}

// The stored camera c9 is not among those the service lists. The action has to keep it rather than
// adopt c1, as a fresh action would, until the user chooses.
void TestOptivoEptzAction::missingCameraAndUnregister()
{
    using namespace KxRemoteCommands;
    PlainServer server;
    QVERIFY(server.start());
    auto action = linkedAction(server, QJsonObject{{"payload", QJsonObject{{"deviceId", "c9"}, {"deviceName", "Old Cam"}, {"mode", 2}}}});
    QVERIFY(action);
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    action->handleResponse(msg(kUpdateOptivoConnected, QJsonObject{{"connect", true}}));
    action->handleResponse(msg(kUpdateOptivoGraphRunningState, QJsonObject{{"running", true}}));
    action->handleResponse(msg(kUpdateOptivoProfileMode, QJsonObject()));  // empty: ends
    action->handleResponse(msg(kUpdateOptivoProfileMode, QJsonObject{{"pluginId", "A"}}));  // no arMode: still asks
    // Exactly one query: the empty message above caused none, the one that only lacks arMode
    // caused this one.
    QTRY_COMPARE_WITH_TIMEOUT(server.tasks(kQueryOptivoDeviceList).size(), 1, 3000);

    action->handleResponse(msg(kUpdateOptivoDeviceList, QJsonArray{QJsonObject{{"id", "c1"}, {"name", "Cam One"}}}));
    Ui_WidgetOptivoEptzProperty* ui = action->propertyView()->form();
    // The listed cameras come first, and the missing one is added behind them under its stored
    // name. It is selected but locked, so once left it cannot be picked again.
    QCOMPARE(listTexts(ui->comboBoxDeviceList), (QStringList{"Cam One", "Old Cam"}));
    QCOMPARE(action->propertyView()->getCurrentSelectedDeviceId(), QStringLiteral("c9"));
    QCOMPARE(flagsOf(ui->comboBoxDeviceList, 1), Qt::ItemFlags());
    QCOMPARE(ui->lblWarning->text(), kChange);
    QCOMPARE(ui->comboBoxDeviceList->property("outlookEnabled").toBool(), false);
    QCOMPARE(sent.count(), 0); // the stored camera stays stored
    // Without a usable camera the action reports no recording data but withdraws it; the object
    // has neither deviceId nor mode. The same params are expected when the action is destroyed.
    const QJsonObject unregister{{"pluginId", "A"}, {"unregister", true}};
    QTRY_VERIFY_WITH_TIMEOUT(!server.tasks(kUpdateOptivoEptzClientRecordingData).isEmpty(), 3000);
    QCOMPARE(server.tasks(kUpdateOptivoEptzClientRecordingData).last().value("params").toObject(), unregister);

    // The user picks the listed camera: stored at once, the list asked again.
    ui->comboBoxDeviceList->setCurrentIndex(0);
    QCOMPARE(sent.count(), 1);
    QCOMPARE(action->payload().deviceId, QStringLiteral("c1"));
    QTRY_COMPARE_WITH_TIMEOUT(server.tasks(kQueryOptivoDeviceList).size(), 2, 3000);

    // Destroying the action withdraws its recording data.
    const int before = server.tasks(kUpdateOptivoEptzClientRecordingData).size();
    // The server was declared before the action and is still alive here, so the farewell frame can
    // be received.
    action.reset();
    QTRY_COMPARE_WITH_TIMEOUT(server.tasks(kUpdateOptivoEptzClientRecordingData).size(), before + 1, 3000);
    QCOMPARE(server.tasks(kUpdateOptivoEptzClientRecordingData).last().value("params").toObject(), unregister);
}

void TestOptivoEptzAction::presetPicture()
{
    using namespace KxRemoteCommands;
    QTemporaryDir dir;
    const QString file = dir.filePath("3.png");
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QVERIFY(picture.save(file));
    const QString broken = dir.filePath("broken.png");
    {
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no picture");
    }

    PluginOptivoEptz action;
    // The payload names no camera, so makeUsable() can supply c1 from its list. Mode 3 has to be
    // given there again, or the action would not count as enabled in its own mode.
    action.init("A", QJsonObject{{"payload", QJsonObject{{"mode", 3}, {"liveFeed", true}}}});
    makeUsable(action, 3);
    QVERIFY(action.isEptzImageShowable());
    // The label is already visible although no picture has come; it is merely empty until the
    // first one that fits.
    QVERIFY(action.iconWidget()->isEptzImageShown());
    // The picture itself is not in the message, only the path of a file that the action reads.
    const auto image = [](const QJsonValue& index, const QString& path) {
        return msg(kUpdateOptivoEptzImage, QJsonObject{{"deviceId", "c1"}, {"presetIndex", index}, {"storedPath", path}});
    };
    // The key stands for preset 3, so a picture of preset 2 on the same camera is ignored.
    action.handleResponse(image(2, file)); // another preset
    QVERIFY(action.iconWidget()->eptzImageLabel()->pixmap().isNull());
    action.handleResponse(image(3, file));
    QVERIFY(!action.iconWidget()->eptzImageLabel()->pixmap().isNull());
    QVERIFY(!action.propertyView()->form()->lblEptzImage->pixmap().isNull());
    QVERIFY(action.iconWidget()->isEptzImageShown());

    // The key going down hides the picture; going up brings it back.
    QCOMPARE(action.onKeyDownEvent({}), 0);
    // Only the visibility changes; the pixmap stays in the label, which is why the key going up
    // needs no new message.
    QVERIFY(!action.iconWidget()->isEptzImageShown());
    QCOMPARE(action.onKeyUpEvent({}), 0);
    QVERIFY(action.iconWidget()->isEptzImageShown());

    // Live feed off in the panel hides it.
    action.propertyView()->form()->chkBoxLiveFeed->click();
    QVERIFY(!action.isEptzImageShowable());
    QVERIFY(!action.iconWidget()->isEptzImageShown());
    action.propertyView()->form()->chkBoxLiveFeed->click();
    QVERIFY(action.iconWidget()->isEptzImageShown());
    // A file that is no picture takes the picture away from both views.
    action.handleResponse(image(3, broken));
    QVERIFY(action.iconWidget()->eptzImageLabel()->pixmap().isNull());
    QVERIFY(action.propertyView()->form()->lblEptzImage->pixmap().isNull());

    // ePTZ switched off elsewhere: the picture goes.
    action.handleResponse(msg(kUpdateOptivoEptzEnable, QJsonObject{{"deviceId", "c1"}, {"mode", 3}, {"enable", false}}));
    // The mode still matches, so it is the enable state alone that hides the label on the key and
    // in the panel.
    QVERIFY(!action.iconWidget()->isEptzImageShown());
    QVERIFY(action.propertyView()->form()->lblEptzImage->isHidden());
}

// No message is handed over by hand here: each state the actions reach has travelled from the
// engine through the service and the command server. Hence the long timeouts.
void TestOptivoEptzAction::chainThroughTheServiceAndTheEngine()
{
    OrvClock::setScale(0.05);
    FakeOptivoEngine engine;
    QVERIFY(engine.listen());
    FakeOptivoEngine::Camera c1;
    c1.id = "c1";
    c1.name = "Cam One";
    FakeOptivoEngine::Camera c2;
    c2.id = "c2";
    c2.name = "Cam Two";
    // The second camera can do no more than the zc66 framing. The third action below needs it for
    // the unsupported case.
    c2.eptzSupport = QJsonObject{{"manual", false}, {"zc66aiframing", true}};
    engine.setCameras({c1, c2});
    // The current settings are read, changed in one field and written back, so the other addresses
    // stay. This has to happen before the service starts, since it is to find the fake engine.
    CloudServiceSettings hosts = CloudServiceUrlManager::settings();
    hosts.optivoEngineUrl = engine.url();
    CloudServiceUrlManager::setSettings(hosts);

    // The command server comes first: the service is handed a pointer to it and must not outlive
    // it. Locals are destroyed in reverse order, which keeps to that.
    RemoteCommandController server;
    QVERIFY(server.init());
    OptivoService service;
    service.init(&server);

    // A fresh action adopts c1 and becomes usable.
    PluginOptivoEptz fresh;
    QSignalSpy sent(&fresh, &KXPlugin::eventSent);
    fresh.init("A", QJsonObject());
    QTRY_VERIFY_WITH_TIMEOUT(fresh.isUsable(), 15000);
    QVERIFY(!sent.isEmpty());
    QCOMPARE(sent.first().first().toJsonObject().value("event").toObject().value("payload").toObject().value("deviceId"),
             QJsonValue("c1"));

    // A preset-3 key on c1 runs: the engine is switched.
    PluginOptivoEptz key;
    key.init("K", QJsonObject{{"payload", QJsonObject{{"deviceId", "c1"}, {"deviceName", "Cam One"}, {"mode", 3}}}});
    QTRY_VERIFY_WITH_TIMEOUT(key.isUsable(), 15000);
    // Usable but not switched on yet: nothing has enabled ePTZ on c1, so the key shows the off
    // face.
    QCOMPARE(key.getIconWidgetCurrentIndex(), 0);
    // Marks the place in the engine's record, so that the traffic of the start-up is left out of
    // the comparison below.
    const int from = engine.frameCount();
    QCOMPARE(key.onAppTriggeredEvent({}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(key.getIconWidgetCurrentIndex(), 1, 10000);
    QStringList sets;
    QJsonObject preset;
    for (const auto& f : engine.framesFrom(from)) {
        // Queries may come in between and are passed over; only requests that change the engine
        // are collected.
        if (f.requestType().startsWith(QLatin1String("set")))
            sets.append(f.requestType());
        if (f.requestType() == QLatin1String("setEptzPresetIndex"))
            preset = f.object;
    }
    // The comparison fixes number and order: choose the camera, enable ePTZ, set the mode, then
    // the preset index.
    QCOMPARE(sets, (QStringList{"setCurrentDevice", "setEnableEptz", "setEptzMode", "setEptzPresetIndex"}));
    // Besides the requests, the state they left in the engine is checked: preset 3, from the key's
    // stored mode.
    QCOMPARE(engine.camera("c1")->eptzPreset, 3);
    QVERIFY(engine.camera("c1")->eptzEnabled);

    // A key on the camera that frames only with the zc66 mode: not supported.
    PluginOptivoEptz other;
    other.init("O", QJsonObject{{"payload", QJsonObject{{"deviceId", "c2"}, {"deviceName", "Cam Two"}, {"mode", 1}}}});
    // Waiting for the text is needed because the launch warning and others may stand there while
    // the chain is still running.
    QTRY_COMPARE_WITH_TIMEOUT(other.propertyView()->form()->lblWarning->text(), kSupport, 15000);
    QVERIFY(!other.isUsable());
    // Called while the command server and the engine still exist; both are destroyed only after
    // this function ends.
    service.deinit();
}

// With the widgets module this macro creates a QApplication, which the views need. The moc output
// is included below because the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestOptivoEptzAction)
#include "tst_optivo_eptz_action.moc"
