// The built-in action frame and the page, panel, group, placeholder and
// mixer volume actions offscreen: real faces and panels driven by clicks and
// keys, the real command server on 127.0.0.1 with the landed handlers, and a
// recording application object and UI facade.

#include "ActionsTestSupport.h"
#include "TestHome.h"

#include "actions/BuiltInActionClasses.h"
#include "actions/frame/ActionReconnect.h"
#include "actions/group/PluginSystemGroup.h"
#include "actions/mixer/PluginVolume.h"
#include "actions/page/PluginPageIndicator.h"
#include "actions/page/PluginPageSwitch.h"
#include "actions/page/PluginPanelOff.h"
#include "actions/unsupport/PluginUnsupport.h"
#include "actions/unsupport/WidgetIconUnsupport.h"
#include "remotehandlers/DeferredCommandHandlers.h"
#include "remotehandlers/MixerCommandHandlers.h"
#include "remotehandlers/ProfileCommandHandlers.h"
#include "remotehandlers/RemoteTokenPublisher.h"
#include "settings/CommonSettingController.h"

#include "OrvClock.h"
#include "constants/OrvPluginCategories.h"
#include "widgets/IconViewGrabber.h"
#include "widgets/KxBaseHotkeyWidget.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSlider>

#include <memory>

#include <sys/stat.h>

using namespace HandlerTest;
using namespace ActionsTest;

namespace {

// Holds the lines logged under the orv.actions category. init() empties it before each test
// function and data row, so logged() normally answers for the current test alone.
QStringList g_log;
// The handler that was active before initTestCase() installed capture(). Messages of other
// categories are forwarded to it, and cleanupTestCase() puts it back.
QtMessageHandler g_previous = nullptr;

// Sorts messages by category. Lines of orv.actions are kept in g_log and not printed; the rest go
// to the previous handler, where debug output passes only if ORV_TEST_VERBOSE is set.
void capture(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The category pointer may be null, so it is tested first. The QByteArray makes this a
    // comparison of text instead of pointer addresses.
    if (context.category && QByteArray(context.category) == "orv.actions")
        g_log << text;
    else if (g_previous && (type != QtDebugMsg || qEnvironmentVariableIsSet("ORV_TEST_VERBOSE")))
        g_previous(type, context, text);
}

// Matches a case-sensitive substring within a single line; text that spans two messages is not
// found.
bool logged(const QString& part)
{
    for (const QString& line : std::as_const(g_log))
        if (line.contains(part))
            return true;
    return false;
}

// Uses isHidden(), which reads the label's own hidden flag. Most faces here are never shown on a
// screen, and isVisible() would then be false whatever the action had decided.
bool invalidShown(QWidget* face)
{
    return !child<QLabel>(face, "lblMaskInvalid")->isHidden();
}

} // namespace

// One server, one recording dispatcher and one host serve all the tests. Actions connect to the
// server as clients; a command they send is recorded by the dispatcher and run by the installed
// handlers, which act on the host or the UI facade, where the tests read the recorded calls.
// Settings take another path: they leave an action through its eventSent signal and are read with
// a QSignalSpy.
class TestActionsFrame : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls this before each test function and before each data row, while initTestCase()
    // runs once.
    void init();

    void everyRowMakesItsClass();
    void keyPicturesLeaveTheTitleBand();
    // Qt Test does not run a slot ending in _data as a test. It fills the table for the slot of
    // the same name, which then runs once per row.
    void storedPictureNamingNoFileShowsNone_data();
    void storedPictureNamingNoFileShowsNone();
    void presetWins_data();
    void presetWins();
    void emptyPayloadGivesDefaults();
    void eventWithoutEventCallsNothing();
    void updateSettingsSendsTheRecord_data();
    void updateSettingsSendsTheRecord();
    void wrongTypesReadAsZero();

    void pageSwitchLegacyAndTrigger();
    void secondInitListsEachEntryOnce();
    void pageSwitchComboSendsAtOnce();
    void pageSwitchMultiActionMode();
    void pageIndicatorFollowsThePanel();
    void panelOffSendsOneCommand();
    void groupsKeepToThemselves();
    void placeholderKeepsItsPayload();
    void placeholderFaceSpan_data();
    void placeholderFaceSpan();
    void volumeInvalidInModeZero();
    void volumeSliderByKeyboard();
    void reconnectAfterTheServerCloses();

private:
    // Builds an action the way most tests need it. With the default empty object the action gets
    // neither a preset nor a payload. The caller owns the result, so the action is destroyed when
    // the test function returns.
    template <typename T>
    std::unique_ptr<T> make(const QJsonObject& initObject = {}, bool multiAction = false)
    {
        auto action = std::make_unique<T>();
        // Set before init(), so that the mode is already known while the action and its panel are
        // set up.
        action->m_multiActionMode = multiAction;
        // The counter is raised first, so the ids run id-1, id-2 and so on, and no two actions
        // made here share one.
        action->init(QStringLiteral("id-%1").arg(++m_next), initObject);
        return action;
    }
    // Waits until the server has `count` clients that passed the greeting.
    bool clients(int count)
    {
        // qWaitFor() keeps the event loop running, which lets connections open and close
        // meanwhile. It returns false after kWaitMs. A call with 0 waits for the clients of
        // earlier tests to leave.
        return QTest::qWaitFor([&] { return m_rcc->clients().size() == count; }, kWaitMs);
    }

    QTemporaryDir m_home;
    std::unique_ptr<RemoteCommandController> m_rcc;
    // The controller is given a plain pointer to this, so it has to outlive m_rcc;
    // cleanupTestCase() resets m_rcc while the dispatcher still exists.
    std::unique_ptr<RecordingDispatcher> m_dispatcher;
    // The handlers and the token publisher are built on a reference to this object, and it in turn
    // points to the server and the UI facade without owning them.
    std::unique_ptr<Host> m_host;
    std::unique_ptr<Ui> m_ui;
    // Shared by the profile handlers and the deferred handlers, so both must be gone before it is.
    std::unique_ptr<RemoteTokenPublisher> m_tokens;
    std::unique_ptr<ProfileCommandHandlers> m_profileHandlers;
    std::unique_ptr<MixerCommandHandlers> m_mixerHandlers;
    std::unique_ptr<DeferredCommandHandlers> m_deferred;
    // Is not reset between tests, which keeps the ids made by make() distinct over the whole run.
    int m_next = 0;
};

// The order follows the dependencies: log capture and home folder, then texts, then server and
// dispatcher, then the host, and last the handlers that need all of them. If a check fails here,
// Qt Test runs none of the test functions.
void TestActionsFrame::initTestCase()
{
    // Debug output of the category has to be enabled explicitly, since a disabled category drops
    // its lines before any message handler sees them.
    QLoggingCategory::setFilterRules(QStringLiteral("orv.actions.debug=true"));
    g_previous = qInstallMessageHandler(capture);
    // Done before the settings controller is fetched below, so that the temporary home is in place
    // first.
    QVERIFY(useTemporaryHome(m_home));
    // Shortens the delays that pass through OrvClock to a hundredth, for example the repeat
    // interval that volumeSliderByKeyboard() computes with OrvClock::scaled().
    OrvClock::setScale(0.01);
    // The English texts, as the program shows them.
    auto* english = new QTranslator(qApp);
    // Has to succeed before any action is made: tests compare default titles such as "Panel Off"
    // and list entries such as "Page 1" with the English texts.
    QVERIFY(english->load(QStringLiteral(":/languages/language_en_US.qm")));
    QCoreApplication::installTranslator(english);
    m_rcc = std::make_unique<RemoteCommandController>(nullptr, nullptr, kSecret);
    QVERIFY(m_rcc->init()); // also hands port and secret to the delegates
    m_dispatcher = std::make_unique<RecordingDispatcher>();
    // Attached after the server is up but before any action exists, so no command can arrive
    // without being recorded.
    m_rcc->attachDispatcher(m_dispatcher.get());
    m_host = std::make_unique<Host>();
    m_ui = std::make_unique<Ui>();
    m_host->server = m_rcc.get();
    m_host->uiFacade = m_ui.get();
    m_host->settingsController = CommonSettingController::getInstance();
    // The same profile id is used by pageIndicatorFollowsThePanel() when it stores the page the
    // indicator should start with.
    m_host->hotkeyProfileId = QStringLiteral("hot");
    m_tokens = std::make_unique<RemoteTokenPublisher>(*m_host);
    m_profileHandlers = std::make_unique<ProfileCommandHandlers>(*m_host, *m_tokens);
    m_mixerHandlers = std::make_unique<MixerCommandHandlers>(*m_host);
    m_deferred = std::make_unique<DeferredCommandHandlers>(*m_host, *m_tokens);
    // The three sets of handlers go into the one table of the dispatcher. Without this step
    // commands would be recorded but would have no effect on the host or the UI.
    m_profileHandlers->install(m_dispatcher->handlers);
    m_mixerHandlers->install(m_dispatcher->handlers);
    m_deferred->install(m_dispatcher->handlers);
}

// Takes things down in reverse: first the handlers that use the token publisher, then the
// publisher, then the server. The dispatcher and the host go later with the test object.
void TestActionsFrame::cleanupTestCase()
{
    m_deferred.reset();
    m_mixerHandlers.reset();
    m_profileHandlers.reset();
    m_tokens.reset();
    m_rcc.reset();
    // Restored last, so that messages logged during the teardown above still pass through
    // capture().
    qInstallMessageHandler(g_previous);
}

// Empties the records, because many tests compare whole lists of calls or commands. It leaves the
// host's knob and mixer values alone, so a test that turns the knob on turns it off again at its
// end.
void TestActionsFrame::init()
{
    g_log.clear();
    m_dispatcher->clear();
    m_ui->calls.clear();
    m_host->calls.clear();
    m_host->events.clear();
}

void TestActionsFrame::everyRowMakesItsClass()
{
    QSet<QString> seen;
    for (const BuiltInActionClasses::Row& row : BuiltInActionClasses::rows()) {
        // A category may occur only once; other tests pick their class by searching the rows for
        // it.
        QVERIFY2(!seen.contains(row.category), qPrintable(row.category));
        seen.insert(row.category);
        // make() hands over a new object that the caller must delete. Both widgets are expected to
        // exist already, before init() has been called.
        std::unique_ptr<KXPlugin> action(row.make());
        QVERIFY(action);
        QVERIFY(action->pluginWidget());
        QVERIFY(action->propertyWidget());
    }
    // The loop above would also pass with an empty or shortened table, so the categories that must
    // be present are named here.
    for (const QString& category : {OrvPluginCategories::kOrvanePageSwitch, OrvPluginCategories::kSystemPageIndicator,
                                    OrvPluginCategories::kSystemPanelOff, OrvPluginCategories::kSystemGroup,
                                    OrvPluginCategories::kSystemGroupBack, OrvPluginCategories::kUnsupportPlugin,
                                    OrvPluginCategories::kOrvaneMixerVolume})
        QVERIFY2(seen.contains(category), qPrintable(category));
}

// The face draws its title over the lower part of its picture (rows 72 to
// 101): every built-in action's own picture keeps that band empty, so the
// title never runs across the glyph.
void TestActionsFrame::keyPicturesLeaveTheTitleBand()
{
    // Counts the pictures that were really examined. Without it the test would pass even if every
    // picture were skipped.
    int checked = 0;
    for (const BuiltInActionClasses::Row& row : BuiltInActionClasses::rows()) {
        // The page indicator's picture is a frame round its page number.
        if (row.category == OrvPluginCategories::kSystemPageIndicator)
            continue;
        std::unique_ptr<KXPlugin> action(row.make());
        action->init(QStringLiteral("face"), QJsonObject());
        // Searches at any depth, since the base widget may be nested in the action's own face.
        for (KxBaseHotkeyWidget* base : action->pluginWidget()->findChildren<KxBaseHotkeyWidget*>()) {
            const QImage picture = base->findChild<QLabel*>(QStringLiteral("lblIcon"))->pixmap().toImage();
            // The band below is given in pixels of a 150 by 108 picture. Other sizes are skipped,
            // and so is a missing picture, whose size is 0 by 0.
            if (picture.size() != QSize(150, 108))
                continue;
            ++checked;
            // A pixel near the corner stands for the background colour that the band is compared
            // with.
            const QColor ground = picture.pixelColor(1, 1);
            int drawn = 0;
            // Covers rows 74 to 103 and columns 4 to 145, leaving out a margin at the left and
            // right edges.
            for (int y = 74; y < 104; ++y) {
                for (int x = 4; x < 146; ++x) {
                    const QColor c = picture.pixelColor(x, y);
                    // Adds the differences of the four channels and counts the pixel, as 0 or 1,
                    // if the sum is above 60. Against a ground of 20, 20, 20, a pixel of 40, 40,
                    // 40 with equal alpha gives exactly 60 and is still background; 41, 40, 40
                    // gives 61 and counts as drawn.
                    drawn += qAbs(c.red() - ground.red()) + qAbs(c.green() - ground.green())
                                 + qAbs(c.blue() - ground.blue()) + qAbs(c.alpha() - ground.alpha())
                             > 60;
                }
            }
            QVERIFY2(drawn == 0, qPrintable(row.category));
        }
    }
    QVERIFY(checked >= 10);
}

void TestActionsFrame::storedPictureNamingNoFileShowsNone_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fifo"); // else a folder
    QTest::newRow("folder") << QStringLiteral("folder") << false;
    // The suffix suggests an animation, which is why the test checks the label's movie as well as
    // its pixmap.
    QTest::newRow("folder named .gif") << QStringLiteral("anim.gif") << false;
    // Opening a FIFO for reading normally blocks until a writer appears, so a face that simply
    // opened this path would hang instead of failing a comparison.
    QTest::newRow("fifo") << QStringLiteral("fifo") << true;
}

// A key whose stored picture path names no picture file, beside a picture
// of that name with a suffix appended (what an image reader tries for a name
// it cannot open): its face on the panel shows no picture.
void TestActionsFrame::storedPictureNamingNoFileShowsNone()
{
    QFETCH(QString, name);
    QFETCH(bool, fifo);
    QTemporaryDir dir;
    QVERIFY(dir.isValid() && QDir(dir.path()).mkpath(QStringLiteral("faces")));
    const QString path = dir.filePath(QStringLiteral("faces/") + name);
    // The decoy is plain opaque red, so if it were picked up by mistake it would show at once in
    // the pixel check at the end.
    QImage red(150, 108, QImage::Format_RGB32);
    red.fill(Qt::red);
    // For the first row this writes faces/folder.png, next to the faces/folder that is created in
    // the following step.
    QVERIFY(red.save(path + QStringLiteral(".png"), "PNG"));
    QVERIFY(fifo ? ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0 : QDir().mkpath(path));
    QJsonObject payload{{"version", 1}, {"titlelist", QJsonArray{QString()}}, {"iconlist", QJsonArray{path}}};
    auto off = make<PluginPanelOff>(QJsonObject{{"payload", payload}});
    // The record keeps the stored path as it was; only the display leaves it out.
    QCOMPARE(off->record().icon(0), path);
    auto* face = off->pluginWidget()->findChild<KxBaseHotkeyWidget*>();
    QVERIFY(face);
    auto* icon = face->findChild<QLabel*>(QStringLiteral("lblIcon"));
    QVERIFY(icon->pixmap().isNull());
    QVERIFY(!icon->movie());
    const QImage view = IconViewGrabber::getCurrentView(face).toImage();
    // The sampled point lies in the middle of the width and above the title. Alpha 0 means nothing
    // was painted there, while the red decoy would give 255.
    QCOMPARE(qAlpha(view.pixel(75, 30)), 0);
}

// The row names are only labels. Each row gives the category of one action class that has to
// follow the same rule.
void TestActionsFrame::presetWins_data()
{
    QTest::addColumn<QString>("category");
    QTest::newRow("reflash") << OrvPluginCategories::kOrvanePageSwitch;
    QTest::newRow("payloadimpl") << OrvPluginCategories::kSystemPanelOff;
    QTest::newRow("group") << OrvPluginCategories::kSystemGroup;
}

// Gives an action both a preset and a payload with different titles and icons, and expects both
// values from the preset, not a mixture.
void TestActionsFrame::presetWins()
{
    QFETCH(QString, category);
    std::unique_ptr<KXPlugin> action;
    for (const auto& row : BuiltInActionClasses::rows())
        if (row.category == category)
            action.reset(row.make());
    QVERIFY(action);
    // Connected before init(), so the single message counted below also shows that init() itself
    // sent nothing.
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    const QJsonObject initObject = json(R"({"preset":{"titlelist":["From preset"],"iconlist":["p.png"]},
        "payload":{"version":1,"titlelist":["From payload"],"iconlist":["q.png"]}})");
    QVERIFY(action->init("preset-id", initObject));
    QJsonObject reply;
    // The action is held as a plain KXPlugin without access to its record. Asking it to update its
    // settings makes it send them, and they are read from the signal.
    action->eventReceived(actionEvent(kUpdateSettings), reply);
    QCOMPARE(sent.size(), 1);
    const QJsonObject payload = payloads(sent).first();
    QCOMPARE(payload.value("titlelist").toArray(), QJsonArray{"From preset"});
    QCOMPARE(payload.value("iconlist").toArray(), QJsonArray{"p.png"});
    QCOMPARE(sent.first().first().toJsonObject().value("target").toString(), QStringLiteral("preset-id"));
}

// A payload that is present but empty counts as settings with every key missing: titles and icons
// fall back to each class's defaults, and the page to 0, the first one.
void TestActionsFrame::emptyPayloadGivesDefaults()
{
    const QJsonObject empty{{"payload", QJsonObject()}};
    auto page = make<PluginPageSwitch>(empty);
    QCOMPARE(page->record().titleList, QStringList{"Page"});
    QCOMPARE(page->record().iconList, QStringList{PluginPageSwitch::kDefaultIcon});
    QCOMPARE(page->page(), 0);
    // Checked before the other actions are made, because they write to the same log.
    QVERIFY(!logged(QStringLiteral("[PluginPageSwitch][Payload]")));

    auto off = make<PluginPanelOff>(empty);
    QVERIFY(logged(QStringLiteral("Init with Payload")));
    QCOMPARE(off->record().titleList, QStringList{"Panel Off"});
    QCOMPARE(off->record().iconList, QStringList{PluginPanelOff::kDefaultIcon});

    auto group = make<PluginSystemGroup>(empty);
    QCOMPARE(group->record().titleList, QStringList{"Group"});
    QCOMPARE(group->record().iconList, QStringList{PluginSystemGroup::kDefaultIcon});
    auto back = make<PluginSystemGroupBack>(empty);
    QCOMPARE(back->record().titleList, QStringList{"Back"});
    QCOMPARE(back->record().iconList, QStringList{PluginSystemGroupBack::kDefaultIcon});
}

// The two classes differ in their answer: the page switch leaves the reply empty, while panel off
// reports success even when there was nothing to do.
void TestActionsFrame::eventWithoutEventCallsNothing()
{
    auto page = make<PluginPageSwitch>();
    auto off = make<PluginPanelOff>();
    // Both connections must be ready first. Otherwise the absence of commands below could simply
    // mean that nothing could be sent yet.
    QTRY_VERIFY_WITH_TIMEOUT(page->reconnect()->isGreeted() && off->reconnect()->isGreeted(), kWaitMs);
    QSignalSpy pageSent(page.get(), &KXPlugin::eventSent);
    QSignalSpy offSent(off.get(), &KXPlugin::eventSent);
    // Carries a trigger type at the top level but no event object, so an action that read the type
    // from the wrong place would send a command.
    const QJsonObject noEvent{{"target", "x"}, {"type", kAppTriggered}};
    QJsonObject pageReply;
    page->eventReceived(noEvent, pageReply);
    QVERIFY(pageReply.isEmpty());
    QJsonObject offReply;
    off->eventReceived(noEvent, offReply);
    QCOMPARE(offReply, QJsonObject({{"success", true}}));
    // An unknown type: nothing either, and still the answer.
    offReply = {};
    off->eventReceived(actionEvent(QStringLiteral("orv.kx.plugin.event.unknown")), offReply);
    QCOMPARE(offReply, QJsonObject({{"success", true}}));
    // Gives a wrongly sent command time to reach the server; without the pause the emptiness check
    // could pass too early.
    QTest::qWait(100);
    QVERIFY(pageSent.isEmpty() && offSent.isEmpty());
    QVERIFY(m_dispatcher->received.isEmpty());
}

// The two rows that send nothing leave the version empty, since the test returns before comparing
// it.
void TestActionsFrame::updateSettingsSendsTheRecord_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("appVersion");
    QTest::addColumn<bool>("sends");
    QTest::newRow("page switch") << OrvPluginCategories::kOrvanePageSwitch << "1.0.0" << true;
    QTest::newRow("page indicator") << OrvPluginCategories::kSystemPageIndicator << "1.1.0" << true;
    QTest::newRow("group back") << OrvPluginCategories::kSystemGroupBack << "1.1.0" << true;
    QTest::newRow("volume: no row") << OrvPluginCategories::kOrvaneMixerVolume << "" << false;
    QTest::newRow("placeholder") << OrvPluginCategories::kUnsupportPlugin << "" << false;
}

void TestActionsFrame::updateSettingsSendsTheRecord()
{
    QFETCH(QString, category);
    QFETCH(QString, appVersion);
    QFETCH(bool, sends);
    std::unique_ptr<KXPlugin> action;
    for (const auto& row : BuiltInActionClasses::rows())
        if (row.category == category)
            action.reset(row.make());
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    action->init("upd", QJsonObject{{"payload", json(R"({"version":0,"titlelist":["T"],"iconlist":["I"]})")}});
    QVERIFY(sent.isEmpty());
    QJsonObject reply;
    QJsonObject differing = actionEvent(kUpdateSettings);
    // The event brings a title of its own, which has to be ignored: the message sent must hold "T"
    // from init(), not "other".
    differing["event"] = QJsonObject{{"type", kUpdateSettings}, {"payload", QJsonObject{{"titlelist", "other"}}}};
    action->eventReceived(differing, reply);
    if (!sends) {
        QVERIFY(sent.isEmpty());
        return;
    }
    QCOMPARE(sent.size(), 1);
    const QJsonObject e = sent.first().first().toJsonObject();
    // QJsonObject returns its keys sorted, so this comparison also proves that there are no
    // further keys.
    QCOMPARE(e.keys(), QStringList({"event", "target"}));
    QCOMPARE(e.value("target").toString(), QStringLiteral("upd"));
    const QJsonObject inner = e.value("event").toObject();
    QCOMPARE(inner.value("type").toString(), QStringLiteral("orv.kx.plugin.event.set.settings"));
    QCOMPARE(inner.value("SDKVersion").toString(), QStringLiteral("1.0.0"));
    QCOMPARE(inner.value("AppVersion").toString(), appVersion);
    const QJsonObject payload = inner.value("payload").toObject();
    QCOMPARE(payload.value("version").toInt(), 1); // its own version, whatever it read
    QCOMPARE(payload.value("titlelist").toArray(), QJsonArray{"T"});
    QCOMPARE(payload.value("iconlist").toArray(), QJsonArray{"I"});
    // The input had no displayView, so this value was filled in by the action when it wrote its
    // record.
    QCOMPARE(payload.value("displayView").toObject().value("size").toInt(), 13);
}

// Values of the wrong type are not converted. The page "3" becomes 0, not 3, and the title list
// "no" becomes a list with one empty string, as does the icon list [5].
void TestActionsFrame::wrongTypesReadAsZero()
{
    auto page = make<PluginPageSwitch>(QJsonObject{
        {"payload", json(R"({"version":"x","titlelist":"no","iconlist":[5],"page":"3","displayView":7})")}});
    QCOMPARE(page->record().titleList, QStringList{QString()});
    QCOMPARE(page->record().iconList, QStringList{QString()});
    QCOMPARE(page->page(), 0);
    // The volume "80" is a string and reads as 0.
    auto volume = make<PluginVolume>(QJsonObject{{"payload", json(R"({"deck":[1],"volume":"80"})")}});
    QCOMPARE(volume->deck(), 0);
    QCOMPARE(volume->volume(), 0);
    // Here the key is missing instead of mistyped, and the default of 50 applies.
    QCOMPARE(make<PluginVolume>(QJsonObject{{"payload", json(R"({"version":1})")}})->volume(), 50);
    // In a preset, an object in place of the title list gives an empty list, unlike the string in
    // the payload above, which gave one empty entry.
    auto indicator = make<PluginPageIndicator>(QJsonObject{{"preset", json(R"({"titlelist":{"a":1}})")}});
    QVERIFY(indicator->record().titleList.isEmpty());
    QJsonObject reply;
    indicator->eventReceived(QJsonObject{{"event", "not an object"}}, reply);
    QCOMPARE(reply.value("success").toBool(), true);
}

void TestActionsFrame::secondInitListsEachEntryOnce()
{
    // Initialised again, an action's panel lists its choices once and shows
    // the new settings.
    auto page = make<PluginPageSwitch>(QJsonObject{{"payload", json(R"({"version":1,"page":1})")}});
    // The second call replaces page 1 with page 2. Stored pages count from 0 and the list from 1,
    // so "Page 3" is expected; filling the list a second time would give 10 entries instead of 5.
    QVERIFY(page->init(QStringLiteral("page"), QJsonObject{{"payload", json(R"({"version":1,"page":2})")}}));
    auto* pages = child<QComboBox>(page->propertyWidget(), "cbPage");
    QCOMPARE(pages->count(), 5);
    QCOMPARE(pages->currentText(), QStringLiteral("Page 3"));
    auto volume = make<PluginVolume>(QJsonObject{{"payload", json(R"({"version":1,"deck":0,"channel":1})")}});
    QVERIFY(volume->init(QStringLiteral("volume"),
                         QJsonObject{{"payload", json(R"({"version":1,"deck":1,"channel":4})")}}));
    auto* modes = child<QComboBox>(volume->propertyWidget(), "cbMode");
    auto* channels = child<QComboBox>(volume->propertyWidget(), "cbChannel");
    QCOMPARE(modes->count(), 2);
    QCOMPARE(channels->count(), 6);
    // The entry's data is the deck number, which must follow the second payload.
    QCOMPARE(modes->currentData().toInt(), 1);
    QCOMPARE(channels->currentText(), QStringLiteral("GAME"));
}

// Follows a payload without a version, with the keys offTitle and offImagePath, through reading, a
// trigger and writing back in the versioned form.
void TestActionsFrame::pageSwitchLegacyAndTrigger()
{
    auto page =
        make<PluginPageSwitch>(QJsonObject{{"payload", json(R"({"offTitle":"T","offImagePath":"P","page":3})")}});
    // A trigger needs a greeted connection to reach the server, so the test waits for it before
    // sending one.
    QTRY_VERIFY_WITH_TIMEOUT(page->reconnect()->isGreeted(), kWaitMs);
    auto* combo = child<QComboBox>(page->propertyWidget(), "cbPage");
    QCOMPARE(combo->count(), 5);
    QCOMPARE(combo->currentText(), QStringLiteral("Page 4"));
    QCOMPARE(page->actionTitle(), QStringLiteral("T"));

    QJsonObject reply;
    page->eventReceived(actionEvent(kAppTriggered), reply);
    // First the command exactly as it reached the server, then, in the next check, its effect
    // after the handler has passed the page on to the UI facade.
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->named("remote.command.update.pageswitch"),
                              QStringList{R"({"page":3,"task":"remote.command.update.pageswitch"})"}, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_ui->calls, QStringList{"showWidgetsPage(3)"}, kWaitMs);

    // The next settings are written versioned.
    QSignalSpy sent(page.get(), &KXPlugin::eventSent);
    page->eventReceived(actionEvent(kUpdateSettings), reply);
    // Uses value(0), which yields an empty object if nothing was sent, so that case fails in the
    // comparisons below instead of reading past the end of the list.
    const QJsonObject payload = payloads(sent).value(0);
    QCOMPARE(payload.value("version").toInt(), 1);
    QCOMPARE(payload.value("titlelist").toArray(), QJsonArray{"T"});
    QCOMPARE(payload.value("iconlist").toArray(), QJsonArray{"P"});
    QCOMPARE(payload.value("actionTitle").toString(), QStringLiteral("T"));
    QCOMPARE(payload.value("page").toInt(), 3);
}

void TestActionsFrame::pageSwitchComboSendsAtOnce()
{
    auto page = make<PluginPageSwitch>();
    QWidget* panel = page->propertyWidget();
    panel->show();
    // Keyboard focus can only be given reliably to a window that is really shown, so the test
    // waits for it.
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    QSignalSpy sent(page.get(), &KXPlugin::eventSent);
    auto* combo = child<QComboBox>(panel, "cbPage");
    QCOMPARE(combo->currentText(), QStringLiteral("Page 1"));
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    // Each key press moves the selection by one, from 0 to 1 to 2, and sends settings directly.
    // There is no wait before this check, so sending has to be synchronous.
    QCOMPARE(sent.size(), 2);
    QCOMPARE(payloads(sent).last().value("page").toInt(), 2);
    QCOMPARE(combo->currentText(), QStringLiteral("Page 3"));
    QTRY_VERIFY_WITH_TIMEOUT(page->reconnect()->isGreeted(), kWaitMs);
    QJsonObject reply;
    // The trigger must use the page just chosen, without the action being initialised again.
    page->eventReceived(actionEvent(kAppTriggered), reply);
    QTRY_COMPARE_WITH_TIMEOUT(m_ui->calls, QStringList{"showWidgetsPage(2)"}, kWaitMs);

    // Editing the title changes both the list and the action title.
    sent.clear();
    auto* title = panel->findChild<QLineEdit*>(QStringLiteral("lineEdtPluginTitle"));
    QVERIFY(title);
    // Selects the old title so that the typed letters replace it. Each letter may send settings of
    // its own, so only the last message is compared.
    title->selectAll();
    QTest::keyClicks(title, "Go");
    QVERIFY(!sent.isEmpty());
    QCOMPARE(payloads(sent).last().value("titlelist").toArray(), QJsonArray{"Go"});
    QCOMPARE(payloads(sent).last().value("actionTitle").toString(), QStringLiteral("Go"));
}

// In this mode the title cannot be edited, but the page stays selectable and a change is still
// sent.
void TestActionsFrame::pageSwitchMultiActionMode()
{
    auto page = make<PluginPageSwitch>({}, true);
    QWidget* panel = page->propertyWidget();
    auto* title = panel->findChild<QLineEdit*>(QStringLiteral("lineEdtPluginTitle"));
    QVERIFY(title);
    QVERIFY(title->isReadOnly());
    QVERIFY(child<QComboBox>(panel, "cbPage")->isEnabled());
    QSignalSpy sent(page.get(), &KXPlugin::eventSent);
    QTest::keyClick(child<QComboBox>(panel, "cbPage"), Qt::Key_Down);
    QCOMPARE(sent.size(), 1);
}

void TestActionsFrame::pageIndicatorFollowsThePanel()
{
    // Stored before the indicator is made, because it is the page the indicator has to start with.
    // The stored value counts from 0, so 2 is displayed as "3".
    CommonSettingController::getInstance()->setWidgetsPage(QStringLiteral("hot"), 2);
    auto indicator = make<PluginPageIndicator>();
    QWidget* face = indicator->pluginWidget();
    auto* number = child<QLabel>(face, "lblPage");
    QCOMPARE(child<QLabel>(face, "lblPageMax")->text(), QStringLiteral("/ 5"));
    QTRY_COMPARE_WITH_TIMEOUT(number->text(), QStringLiteral("3"), kWaitMs);
    QVERIFY(!child<QLabel>(face, "lblMaskClick")->isVisible());

    // Every page change the application publishes.
    m_rcc->sendSubjectMessage(QStringLiteral("remote.subject.page.indicator"),
                              json(R"({"task":"NotificationPageIndicatorChanged","params":{"page":5}})"));
    // A published page is displayed as it comes, so 5 stays "5" without adding one. A message
    // without params, as sent next, reads as 0.
    QTRY_COMPARE_WITH_TIMEOUT(number->text(), QStringLiteral("5"), kWaitMs);
    m_rcc->sendSubjectMessage(QStringLiteral("remote.subject.page.indicator"),
                              json(R"({"task":"NotificationPageIndicatorChanged"})"));
    QTRY_COMPARE_WITH_TIMEOUT(number->text(), QStringLiteral("0"), kWaitMs);

    // Keys and triggers send nothing and leave the face.
    m_dispatcher->received.clear();
    QJsonObject reply;
    for (const QString& type : {kKeyDown, kKeyUp, kAppTriggered})
        indicator->eventReceived(actionEvent(type), reply);
    QCOMPARE(reply.value("success").toBool(), true);
    QVERIFY(child<QLabel>(face, "lblMaskClick")->isHidden());
    // The pause lets a stray command arrive before the record is checked.
    QTest::qWait(100);
    QVERIFY(m_dispatcher->received.isEmpty());
}

// The key events only affect the face: down shows the click mask and up hides it. The command
// comes from the trigger alone.
void TestActionsFrame::panelOffSendsOneCommand()
{
    auto off = make<PluginPanelOff>();
    QTRY_VERIFY_WITH_TIMEOUT(off->reconnect()->isGreeted(), kWaitMs);
    QJsonObject reply;
    off->eventReceived(actionEvent(kKeyDown), reply);
    QVERIFY(!child<QLabel>(off->pluginWidget(), "lblMaskClick")->isHidden());
    QCOMPARE(child<QLabel>(off->pluginWidget(), "lblTitle")->text(), QStringLiteral("Panel Off"));
    off->eventReceived(actionEvent(kKeyUp), reply);
    QVERIFY(child<QLabel>(off->pluginWidget(), "lblMaskClick")->isHidden());
    off->eventReceived(actionEvent(kAppTriggered), reply);
    QTRY_COMPARE_WITH_TIMEOUT(m_host->calls, QStringList{"turnOffPanel()"}, kWaitMs);
    // Waits a little longer after the first call so that a second command, if one were sent, would
    // be in the list compared next.
    QTest::qWait(100);
    QCOMPARE(m_dispatcher->named("remote.command.turn.off.panel"),
             QStringList{R"({"task":"remote.command.turn.off.panel"})"});
}

void TestActionsFrame::groupsKeepToThemselves()
{
    // Clients left from earlier tests must be gone, or the count at the end would include them.
    QVERIFY(clients(0));
    auto group = make<PluginSystemGroup>(
        QJsonObject{{"preset", json(R"({"titlelist":[],"iconlist":[":/images/mainpage_btn_kx_group_back.svg"]})")}});
    // An empty title list in the preset is replaced by the default title, while the icon given
    // beside it is kept.
    QCOMPARE(group->record().titleList, QStringList{"Group"});
    QCOMPARE(group->record().iconList, QStringList{":/images/mainpage_btn_kx_group_back.svg"});
    auto back =
        make<PluginSystemGroupBack>(QJsonObject{{"payload", json(R"({"titlelist":["A","B"],"iconlist":["i"]})")}});
    // Lists of different lengths are kept as given, and the face shows the first title.
    QCOMPARE(back->record().titleList, QStringList({"A", "B"}));
    QCOMPARE(child<QLabel>(back->pluginWidget(), "lblTitle")->text(), QStringLiteral("A"));
    QJsonObject reply;
    for (const QString& type : {kKeyDown, kKeyUp, kAppTriggered}) {
        group->eventReceived(actionEvent(type), reply);
        back->eventReceived(actionEvent(type), reply);
    }
    QTest::qWait(100);
    // Still no client after all the events, so the group actions do not connect to the server at
    // all.
    QCOMPARE(m_rcc->clients().size(), 0);
    QVERIFY(m_dispatcher->received.isEmpty());
}

// Settings of an action that cannot be run have to survive unchanged, including unknown keys, the
// foreign version 7 and a title list of the wrong type.
void TestActionsFrame::placeholderKeepsItsPayload()
{
    const QJsonObject payload = json(R"({"version":7,"someKey":{"deep":[1,2]},"titlelist":"x"})");
    auto action = std::make_unique<PluginUnsupport>();
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    QVERIFY(action->init("u", QJsonObject{{"payload", payload}}));
    QCOMPARE(action->keptSettings(), payload);
    QJsonObject reply;
    for (const QString& type : {kKeyDown, kKeyUp, kAppTriggered, kUpdateSettings}) {
        // Cleared for each event, so that a success left over from the previous one cannot satisfy
        // the comparison.
        reply = {};
        action->eventReceived(actionEvent(type), reply);
        QCOMPARE(reply, QJsonObject({{"success", true}}));
    }
    QVERIFY(sent.isEmpty());
    QCOMPARE(action->keptSettings(), payload);
    auto* face = qobject_cast<WidgetIconUnsupport*>(action->pluginWidget());
    QVERIFY(face);
    // This is the size before changeIconSize() has been called, and at this stage the face has no
    // picture either.
    QCOMPARE(face->size(), QSize(304, 220));
    QVERIFY(child<QLabel>(face, "lblIcon")->pixmap().isNull());
    QVERIFY(child<QLabel>(face, "lblTitle")->isHidden());
    auto preset = std::make_unique<PluginUnsupport>();
    preset->init("v", QJsonObject{{"preset", QJsonObject{{"a", 1}}}, {"payload", payload}});
    // The rule that a preset replaces the payload holds here as well, and the preset is kept just
    // as literally.
    QCOMPARE(preset->keptSettings(), QJsonObject({{"a", 1}}));
}

// Cells measure 150 by 108 with gaps of 8 between them. Four columns give 4 * 150 + 3 * 8 = 624,
// two rows give 2 * 108 + 8 = 224. The picture keeps its size and is centred: (624 - 150) / 2 =
// 237 and (224 - 108) / 2 = 58.
void TestActionsFrame::placeholderFaceSpan_data()
{
    QTest::addColumn<QSize>("span");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("picture");
    QTest::newRow("1x1") << QSize(1, 1) << QSize(150, 108) << QPoint(0, 0);
    QTest::newRow("2x2") << QSize(2, 2) << QSize(308, 224) << QPoint(79, 58);
    QTest::newRow("4x2") << QSize(4, 2) << QSize(624, 224) << QPoint(237, 58);
}

void TestActionsFrame::placeholderFaceSpan()
{
    QFETCH(QSize, span);
    QFETCH(QSize, size);
    QFETCH(QPoint, picture);
    WidgetIconUnsupport face;
    face.changeIconSize(span);
    QCOMPARE(face.size(), size);
    auto* icon = child<QLabel>(&face, "lblIcon");
    QCOMPARE(icon->geometry(), QRect(picture, QSize(150, 108)));
    // Setting the span is also what loads the picture; placeholderKeepsItsPayload() finds none
    // before that.
    QVERIFY(!icon->pixmap().isNull());
    QCOMPARE(child<QLabel>(&face, "lblBg")->geometry(), QRect(QPoint(0, 0), size));
}

// While the mixer reports mode 0, an action set to deck 1 is invalid: it shows the mask, ignores
// keys and sends no volume. Switching its panel to deck 0 makes it usable again.
void TestActionsFrame::volumeInvalidInModeZero()
{
    // Makes the host answer mixer queries; with the knob off an action keeps asking, as
    // volumeSliderByKeyboard() shows.
    m_host->knob = true;
    m_host->mixer.deckSelected = 5;
    m_host->mixer.mixerMode = 0;
    auto volume = make<PluginVolume>(
        QJsonObject{{"payload", json(R"({"version":1,"titlelist":[],"deck":1,"channel":2,"volume":35})")}});
    // An empty title list becomes one empty title here, whereas the group action replaces it with
    // its default.
    QCOMPARE(volume->record().titleList, QStringList{QString()});
    QCOMPARE(volume->record().iconList, QStringList{QString()});
    QWidget* face = volume->pluginWidget();
    // The mode is known only once the server has answered, so the mask appears with a delay.
    QTRY_VERIFY_WITH_TIMEOUT(invalidShown(face), kWaitMs);
    QVERIFY(!volume->isValid());
    QJsonObject reply;
    for (const QString& type : {kKeyDown, kKeyUp, kAppTriggered})
        volume->eventReceived(actionEvent(type), reply);
    QVERIFY(child<QLabel>(face, "lblMaskClick")->isHidden());
    QTest::qWait(100);
    QVERIFY(m_dispatcher->named("remote.command.update.mixer.volume").isEmpty());

    // The first mix: valid at once, settings sent.
    QSignalSpy sent(volume.get(), &KXPlugin::eventSent);
    auto* mode = child<QComboBox>(volume->propertyWidget(), "cbMode");
    QCOMPARE(mode->currentText(), QStringLiteral("Audience-Mix"));
    QTest::keyClick(mode, Qt::Key_Up);
    // Checked without waiting: the action judges the new deck by the mode it already knows and
    // does not ask the server first.
    QVERIFY(!invalidShown(face));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(payloads(sent).first().value("deck").toInt(), 0);
    QCOMPARE(payloads(sent).first().value("channel").toInt(), 2);
    volume->eventReceived(actionEvent(kAppTriggered), reply);
    volume->eventReceived(actionEvent(kAppTriggered), reply);
    // Two triggers with the same volume must give two commands; equal ones are not merged.
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->named("remote.command.update.mixer.volume").size(), 2, kWaitMs);
    // The record's channel 2 travels as category 2. Both sides are compared as parsed objects, so
    // the order of the keys does not matter.
    QCOMPARE(parse(m_dispatcher->named("remote.command.update.mixer.volume").last()),
             json(R"({"task":"remote.command.update.mixer.volume","deck":0,"category":2,"volume":35})"));
    m_host->knob = false;
}

void TestActionsFrame::volumeSliderByKeyboard()
{
    // No controller: asked again until one answers.
    auto volume = make<PluginVolume>();
    QTRY_VERIFY_WITH_TIMEOUT(m_dispatcher->named("remote.command.query.mixer.volume").size() >= 3, kWaitMs);
    // Without an answer the action counts as valid; only a reported mode can make it invalid.
    QVERIFY(volume->isValid());
    QSignalSpy sent(volume.get(), &KXPlugin::eventSent);
    auto* slider = child<QSlider>(volume->propertyWidget(), "sbVolume");
    QCOMPARE(slider->value(), 50);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(slider, Qt::Key_Right);
    QList<int> volumes;
    for (const QJsonObject& p : payloads(sent))
        volumes << p.value("volume").toInt();
    // Each key press moves the slider by one from the default 50 and sends at once, so every step
    // appears and not just the final 53.
    QCOMPARE(volumes, QList<int>({51, 52, 53}));
    QCOMPARE(child<QLabel>(volume->propertyWidget(), "lblNumber")->text(), QStringLiteral("53"));
    m_host->knob = true;
    const int asked = m_dispatcher->named("remote.command.query.mixer.volume").size();
    // Five repeat intervals would bring about five more queries if the action went on asking.
    QTest::qWait(int(OrvClock::scaled(PluginVolume::kRequeryMs) * 5));
    // One more is allowed, because a query may already have been due or on its way when the knob
    // was turned on.
    QVERIFY(m_dispatcher->named("remote.command.query.mixer.volume").size() <= asked + 1);
    m_host->knob = false;
}

void TestActionsFrame::reconnectAfterTheServerCloses()
{
    m_host->knob = true;
    m_host->mixer.mixerMode = 0;
    // The test picks its connection with first(), so no client of an earlier test may be left.
    QVERIFY(clients(0));
    auto volume = make<PluginVolume>(QJsonObject{{"payload", json(R"({"version":1,"deck":1})")}});
    QVERIFY(clients(1));
    QTRY_COMPARE_WITH_TIMEOUT(m_rcc->clients().first().subjects, QStringList{"remote.subject.mixer.volume"}, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(invalidShown(volume->pluginWidget()), kWaitMs);
    // Changed without publishing anything, so the action can learn of it only by asking again
    // after it has reconnected.
    m_host->mixer.mixerMode = 1;
    // Removes the queries of the first connection, so that the one found further down must be new.
    m_dispatcher->received.clear();

    // The server closes the connection: the action connects again,
    // subscribes and asks again.
    m_rcc->clients().first().socket->close();
    // The loss has to be seen first. Checking only for a working connection could pass before the
    // action had noticed that the old one was closed.
    QTRY_VERIFY_WITH_TIMEOUT(volume->reconnect()->isDown(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!volume->reconnect()->isDown(), kWaitMs);
    QVERIFY(clients(1));
    QTRY_COMPARE_WITH_TIMEOUT(m_rcc->clients().first().subjects, QStringList{"remote.subject.mixer.volume"}, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_dispatcher->named("remote.command.query.mixer.volume").isEmpty(), kWaitMs);
    // The mask goes away because the new answer reports mode 1, which matches the action's deck 1.
    QTRY_VERIFY_WITH_TIMEOUT(!invalidShown(volume->pluginWidget()), kWaitMs);
    // A successful connection resets the waiting time, so a later loss starts again from the first
    // delay.
    QCOMPARE(volume->reconnect()->nextDelayMs(), ActionReconnect::kFirstDelayMs);
    m_host->knob = false;
}

// Creates the QApplication that the widgets need and runs the slots. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestActionsFrame)
#include "tst_actions_frame.moc"
