// The web-view action and its property panel offscreen: the panel's fields,
// links and fix-ups driven by keys and clicks, and the action over real web
// engine pages served by a loopback HTTP server on 127.0.0.1 (the maker's
// web site points there too).

#include "LoopbackHttpServer.h"
#include "WebEngineTestMain.h"

#include "actions/webview/KxGraphicsWebView.h"
#include "actions/webview/PluginSystemWebView.h"
#include "actions/webview/PropertyViewPluginSystemWebView.h"
#include "actions/webview/WidgetViewPluginSystemWebView.h"

#include "CloudServiceUrlManager.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QTranslator>
#include <QtGui/QValidator>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

#include <memory>

namespace {

// Upper bound for one wait on a page request. The wait polls and returns as soon as the condition
// holds, so a long value costs time only when a test is about to fail.
constexpr int kLoadTimeoutMs = 20000;
// Compared character for character with the action's payload, the page's parameter and the panel's
// text after a restore, so a change of the action's default style sheet has to be made here too.
const QString kDefaultCss =
    QStringLiteral("body { background-color: rgba(0, 0, 0, 0); margin: 0px auto; overflow: hidden; }");
const QString kUpdateSettings = QStringLiteral("orv.kx.plugin.event.update.settings");

// Lines of the orv.actions category since the last init(); refreshButtonsReload searches them for
// parts of the address that must not be logged.
QStringList g_log;
QtMessageHandler g_previous = nullptr;

// Keeps lines of the orv.actions category for the tests instead of printing them. Other messages
// go on to the handler that was installed before, except debug ones, which are dropped unless
// ORV_TEST_VERBOSE is set.
void capture(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (context.category && QByteArray(context.category) == "orv.actions")
        g_log << text;
    else if (g_previous && (type != QtDebugMsg || qEnvironmentVariableIsSet("ORV_TEST_VERBOSE")))
        g_previous(type, context, text);
}

// Searches the whole tree below `w` by object name and type, and gives null when either does not
// match. Most callers use the result unchecked, so renaming a widget in the panel crashes a test
// here rather than failing a comparison.
template <typename T>
T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QLatin1String(name));
}

QLineEdit* widthField(QWidget* view) { return child<QLineEdit>(view, "lineEditSizeW"); }
QLineEdit* heightField(QWidget* view) { return child<QLineEdit>(view, "lineEditSizeH"); }
QLineEdit* urlField(QWidget* view) { return child<QLineEdit>(view, "lineEditUrl"); }

// An empty spy gives an invalid size, so the comparison fails with a readable message instead of
// reading the last element of an empty list.
QSize lastSize(const QSignalSpy& spy)
{
    return spy.isEmpty() ? QSize() : spy.last().at(0).toSize();
}

// Clears a field with keys: select everything, then delete it.
void clearWithKeys(QLineEdit* field)
{
    // Selecting first makes the deletion a single edit. Deleting "640" digit by digit would change
    // the text three times, and leavingFixesTheSize expects exactly one sizeChanged from the
    // clearing.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
}

// Unwraps event, then payload, from the first argument of a recorded eventSent. A missing level
// yields an empty object, so a wrong shape shows up as a failed comparison; `index` itself must be
// in range, which is why callers compare the spy's size first.
QJsonObject payloadOf(const QSignalSpy& spy, int index)
{
    return spy.at(index).at(0).toJsonObject().value("event").toObject().value("payload").toObject();
}

// A complete set of settings. The title "Overlay" differs from the action's default "WebView", so
// a test can tell whether the given settings or the defaults were used. An empty `url` gives an
// action that creates no page.
QJsonObject payload(const QString& url, int width, int height)
{
    return QJsonObject{{"version", 1},  {"titlelist", QJsonArray{"Overlay"}},
                       {"iconlist", QJsonArray{":/images/mainpage_btn_plugin_webview.svg"}},
                       {"Url", url},    {"width", width},
                       {"height", height}, {"customCss", kDefaultCss}};
}

} // namespace

// The server and the translator are shared by the whole run, while the panels and actions are
// created inside each test and go at its end. What the shared parts gather between tests, requests
// and log lines, is emptied by init().
class TestWebViewAction : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // Property panel
    void panelControls();
    void typingLinksTheOtherField_data();
    void typingLinksTheOtherField();
    void leavingFixesTheSize_data();
    void leavingFixesTheSize();
    void settersNeverEcho();
    void urlFieldAndButtons();

    // Action
    void initPaths_data();
    void initPaths();
    void payloadWithoutSize();
    void emptyUrlWarns();
    void editsReportWithoutLoading();
    void refreshButtonsReload_data();
    void refreshButtonsReload();
    void restoreSizeAndCss();
    void hostEvents();
    void interactWindowAndTitle();
    void destruction();
    void reducedUrl_data();
    void reducedUrl();

private:
    // A panel shown in its own window, with the display size of layout 4 x 3.
    std::unique_ptr<PropertyViewPluginSystemWebView> shownPanel();
    // An action of layout 0 after init; waits for `expectedHits` page requests.
    std::unique_ptr<PluginSystemWebView> initialised(const QJsonObject& json);
    bool waitForHits(const QString& path, int hits);

    LoopbackHttpServer m_server;
    QTranslator m_english;
};

// Runs once before the tests. The order matters at the end: the web site address and the English
// catalogue must be in place before the first panel or action is constructed, because the URL
// field, the default payload and the compared texts come from them.
void TestWebViewAction::initTestCase()
{
    g_previous = qInstallMessageHandler(capture);
    QVERIFY(m_server.listen());
    const QByteArray page = "<!DOCTYPE html><html><body style=\"margin:0;background:rgb(0,128,0)\">"
                            "<div style=\"height:100vh\">fixture</div></body></html>";
    // Two paths with the same page: /site stands for the default address and /overlay for one
    // given in a payload, so the hit count of a path tells which address was loaded.
    m_server.setRoute(QStringLiteral("/site"), 200, page, "text/html");
    m_server.setRoute(QStringLiteral("/overlay"), 200, page, "text/html");
    // Changes one member of a copy and sets the copy back, so the other service settings stay as
    // they were.
    CloudServiceSettings settings = CloudServiceUrlManager::settings();
    settings.webSiteUrl = m_server.url(QStringLiteral("/site")).toString();
    CloudServiceUrlManager::setSettings(settings);
    QVERIFY(m_english.load(QStringLiteral(":/languages/language_en_US.qm")));
    QCoreApplication::installTranslator(&m_english);
}

void TestWebViewAction::init()
{
    g_log.clear();
    // waitForHits compares exact counts, so requests left from the previous test would make it
    // fail.
    m_server.clearRequests();
}

std::unique_ptr<PropertyViewPluginSystemWebView> TestWebViewAction::shownPanel()
{
    auto view = std::make_unique<PropertyViewPluginSystemWebView>();
    // Sets the ratio by which the two size fields follow each other, 624 : 340. The expected sizes
    // in the data tables are worked out from it.
    view->setDisplaySize(QSize(624, 340));
    view->show();
    // A widget has keyboard focus only while its window is the active one; without this the waits
    // on hasFocus() would run out.
    QApplication::setActiveWindow(view.get());
    return view;
}

bool TestWebViewAction::waitForHits(const QString& path, int hits)
{
    // Waits for at least `hits`, then demands exactly that many, so a page requested twice fails
    // too. A surplus request that arrives after the return goes unseen; tests that must exclude
    // one wait a little longer and read the count again.
    return QTest::qWaitFor([&] { return m_server.hitCount(path) >= hits; }, kLoadTimeoutMs)
        && m_server.hitCount(path) == hits;
}

// Returns as soon as init() does. The page request is served later by the event loop, so a test
// that counts loads or presses a refresh button calls waitForHits first.
std::unique_ptr<PluginSystemWebView> TestWebViewAction::initialised(const QJsonObject& json)
{
    auto action = std::make_unique<PluginSystemWebView>(0);
    action->init(QStringLiteral("web-1"), json);
    return action;
}

// ---- Property panel ----

void TestWebViewAction::panelControls()
{
    PropertyViewPluginSystemWebView view;
    QCOMPARE(view.size(), QSize(824, 234));
    QCOMPARE(view.objectName(), QStringLiteral("PropertyViewPluginSystemWebView"));
    // The default-constructed, invalid QSize: the panel has no ratio of its own until
    // setDisplaySize is called.
    QCOMPARE(view.displaySize(), QSize(-1, -1));
    QCOMPARE(child<QScrollArea>(&view, "scrollArea")->geometry(), QRect(256, 62, 538, 160));
    QCOMPARE(urlField(&view)->geometry(), QRect(80, 0, 264, 24));
    QCOMPARE(urlField(&view)->text(), CloudServiceUrlManager::settings().webSiteUrl);
    QCOMPARE(child<QPlainTextEdit>(&view, "textEditCss")->geometry(), QRect(0, 120, 344, 72));
    // Both fields accept whole numbers up to 2000. 2001 and 07 must be Invalid, not Intermediate,
    // since a line edit refuses an Invalid keystroke outright but lets an Intermediate one stand.
    for (QLineEdit* field : {widthField(&view), heightField(&view)}) {
        const QValidator* validator = field->validator();
        QVERIFY(validator);
        QString text = QStringLiteral("2000");
        int pos = 0;
        QCOMPARE(validator->validate(text, pos), QValidator::Acceptable);
        text = QStringLiteral("2001");
        QCOMPARE(validator->validate(text, pos), QValidator::Invalid);
        text = QStringLiteral("07");
        QCOMPARE(validator->validate(text, pos), QValidator::Invalid);
        QCOMPARE(field->alignment(), Qt::AlignCenter);
    }
    for (const char* name : {"btnUrlRefresh", "btnSizeRestore", "btnSizeRefresh", "btnCssRestore", "btnCssRefresh"}) {
        auto* button = child<QPushButton>(&view, name);
        QVERIFY2(button, name);
        QVERIFY(button->isCheckable());
        QVERIFY(!button->isChecked());
        // Without a focus policy a click on a button leaves the focus in the size field being
        // edited, so the click does not set off the correction made when that field is left.
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QCOMPARE(button->size(), QSize(24, 24));
    }
    // Texts come from the catalogue (the English one is installed).
    QCOMPARE(child<QLabel>(&view, "lblCss")->text(), QStringLiteral("Custom CSS"));
    QCOMPARE(child<QPushButton>(&view, "btnSizeRestore")->toolTip(), QStringLiteral("Restore to default"));
    QCOMPARE(child<QPushButton>(&view, "btnInteract")->text(), QStringLiteral("Interact"));
    // The interact hint is there until the first hideWarning.
    QVERIFY(!child<QLabel>(&view, "lblInteractWarning")->isHidden());
    // The hint and the Interact button go together: the button is enabled exactly when the hint is
    // hidden. The panel is never shown in this test, so the checks use isHidden(), the label's own
    // state; isVisible() would be false in both cases.
    view.hideWarning();
    QVERIFY(child<QLabel>(&view, "lblInteractWarning")->isHidden());
    QVERIFY(child<QPushButton>(&view, "btnInteract")->isEnabled());
    view.showWarning();
    QVERIFY(!child<QLabel>(&view, "lblInteractWarning")->isHidden());
    QVERIFY(!child<QPushButton>(&view, "btnInteract")->isEnabled());
}

void TestWebViewAction::typingLinksTheOtherField_data()
{
    QTest::addColumn<bool>("width");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QSize>("result");
    // The other side follows the ratio and is cut, not rounded: 800 * 340 / 624 = 435.9 gives 435,
    // and in the next row 600 * 624 / 340 = 1101.2 gives 1101.
    QTest::newRow("width 800") << true << "800" << QSize(800, 435);
    QTest::newRow("height 600") << false << "600" << QSize(1101, 600);
    // The typed 0 stays while the user is still editing, but the computed side is raised from 0 to
    // 1.
    QTest::newRow("width 0") << true << "0" << QSize(0, 1);
    // 2000 * 624 / 340 = 3670.6 gives 3670. The limit of 2000 holds for typing; the linked field
    // may be set beyond it.
    QTest::newRow("height 2000") << false << "2000" << QSize(3670, 2000);
}

void TestWebViewAction::typingLinksTheOtherField()
{
    QFETCH(bool, width);
    QFETCH(QString, typed);
    QFETCH(QSize, result);
    auto view = shownPanel();
    QLineEdit* field = width ? widthField(view.get()) : heightField(view.get());
    QSignalSpy sizes(view.get(), &PropertyViewPluginSystemWebView::sizeChanged);
    QTest::keyClicks(field, typed);
    // Typing 800 passes through 8, 80 and 800, so the height goes 4, 43, 435. The number of
    // signals is checked for the whole way, the size just for the last step.
    QCOMPARE(sizes.size(), typed.size()); // one per keystroke
    QCOMPARE(lastSize(sizes), result);
    QCOMPARE(widthField(view.get())->text(), QString::number(result.width()));
    QCOMPARE(heightField(view.get())->text(), QString::number(result.height()));
    QCOMPARE(view->getEditingSize(), result);
}

void TestWebViewAction::leavingFixesTheSize_data()
{
    QTest::addColumn<bool>("width");
    QTest::addColumn<QString>("typed"); // after clearing the field
    QTest::addColumn<int>("leave");     // 0: focus moves on, else the key
    QTest::addColumn<int>("emitted");   // sizeChanged on leaving
    QTest::addColumn<QSize>("result");
    // A field left empty falls back to its default, 800 for the width and 600 for the height, and
    // the other side is computed from that.
    QTest::newRow("width empty, focus out") << true << "" << 0 << 1 << QSize(800, 435);
    // A zero is raised to 1 on leaving. The height would be 340 / 624 = 0.5, cut to 0, and is
    // raised to 1 as well.
    QTest::newRow("width 0, focus out") << true << "0" << 0 << 1 << QSize(1, 1);
    QTest::newRow("width empty, Escape") << true << "" << int(Qt::Key_Escape) << 1 << QSize(800, 435);
    QTest::newRow("width 0, Return") << true << "0" << int(Qt::Key_Return) << 1 << QSize(1, 1);
    // A valid number needs no correction, so leaving emits nothing; the height 381 (700 * 340 /
    // 624 = 381.4) was already linked while typing.
    QTest::newRow("width 700, focus out") << true << "700" << 0 << 0 << QSize(700, 381);
    QTest::newRow("height empty, Enter") << false << "" << int(Qt::Key_Enter) << 1 << QSize(1101, 600);
    // Here the computed side needs no raising: 1 * 624 / 340 = 1.8 is cut to 1.
    QTest::newRow("height 0, focus out") << false << "0" << 0 << 1 << QSize(1, 1);
}

void TestWebViewAction::leavingFixesTheSize()
{
    QFETCH(bool, width);
    QFETCH(QString, typed);
    QFETCH(int, leave);
    QFETCH(int, emitted);
    QFETCH(QSize, result);
    auto view = shownPanel();
    // setSize takes both sides as given, without linking them: 640 x 480 does not have the panel's
    // ratio. The sizes expected later therefore come from the editing alone.
    view->setSize(QSize(640, 480));
    QLineEdit* field = width ? widthField(view.get()) : heightField(view.get());
    field->setFocus();
    // The field must really hold the focus before it can lose it; otherwise no focus-out event
    // would arrive and the correction under test would not run.
    QVERIFY(QTest::qWaitFor([field] { return field->hasFocus(); }));
    QSignalSpy sizes(view.get(), &PropertyViewPluginSystemWebView::sizeChanged);
    clearWithKeys(field);
    // An empty field counts as 0; the other side is at least 1.
    QCOMPARE(sizes.size(), 1);
    QCOMPARE(lastSize(sizes), width ? QSize(0, 1) : QSize(1, 0));
    QTest::keyClicks(field, typed);
    // Drops the signals of the clearing and the typing, so `emitted` counts what leaving the field
    // adds.
    sizes.clear();
    if (leave == 0)
        urlField(view.get())->setFocus();
    else
        QTest::keyClick(field, Qt::Key(leave));
    // Covers both ways out: Escape, Return and Enter must give up the focus themselves, just as
    // moving to the URL field does.
    QVERIFY(!field->hasFocus());
    QCOMPARE(sizes.size(), emitted);
    if (emitted)
        QCOMPARE(lastSize(sizes), result);
    QCOMPARE(view->getEditingSize(), result);
}

// Setters called by the program must stay silent. The action answers the panel's signals with a
// settings report, so an echo would turn filling the panel into an edit by the user.
void TestWebViewAction::settersNeverEcho()
{
    auto view = shownPanel();
    QSignalSpy sizes(view.get(), &PropertyViewPluginSystemWebView::sizeChanged);
    QSignalSpy urls(view.get(), &PropertyViewPluginSystemWebView::urlChanged);
    QSignalSpy csses(view.get(), &PropertyViewPluginSystemWebView::cssChanged);
    view->setSize(QSize(0, 0));
    QCOMPARE(widthField(view.get())->text(), QStringLiteral("0"));
    QCOMPARE(heightField(view.get())->text(), QStringLiteral("0"));
    // Negative values never reach the fields: both sides still read 0 afterwards.
    view->setWidthValue(-5);
    view->setHeightValue(-1);
    QCOMPARE(view->getEditingSize(), QSize(0, 0));
    view->setUrl(QStringLiteral("http://example.invalid/"));
    view->setCss(QStringLiteral("body{}"));
    QCOMPARE(child<QPlainTextEdit>(view.get(), "textEditCss")->toPlainText(), QStringLiteral("body{}"));
    QCOMPARE(sizes.size() + urls.size() + csses.size(), 0);

    // The user's typing is reported, whole.
    QTest::keyClick(child<QPlainTextEdit>(view.get(), "textEditCss"), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(child<QPlainTextEdit>(view.get(), "textEditCss"), QStringLiteral("x"));
    // Moving the cursor to the end emits nothing; the one signal comes from the typed character
    // and carries the full text, not the difference.
    QCOMPARE(csses.size(), 1);
    QCOMPARE(csses.last().at(0).toString(), QStringLiteral("body{}x"));
}

void TestWebViewAction::urlFieldAndButtons()
{
    auto view = shownPanel();
    QLineEdit* url = urlField(view.get());
    view->setUrl(QStringLiteral("http://a.invalid/"));
    QSignalSpy urls(view.get(), &PropertyViewPluginSystemWebView::urlChanged);
    url->setFocus();
    QVERIFY(QTest::qWaitFor([url] { return url->hasFocus(); }));
    // Puts the cursor at the end without a selection, so the next key is appended and does not
    // replace the address.
    url->end(false);
    QTest::keyClick(url, Qt::Key_X);
    QCOMPARE(urls.size(), 1);
    QCOMPARE(urls.last().at(0).toString(), QStringLiteral("http://a.invalid/x"));
    QTest::keyClick(url, Qt::Key_Escape);
    QVERIFY(!url->hasFocus());

    QSignalSpy refresh(view.get(), &PropertyViewPluginSystemWebView::refreshPage);
    QSignalSpy restoreSize(view.get(), &PropertyViewPluginSystemWebView::restoreSize);
    QSignalSpy restoreCss(view.get(), &PropertyViewPluginSystemWebView::restoreCss);
    QSignalSpy interact(view.get(), &PropertyViewPluginSystemWebView::showWebViewClicked);
    for (const char* name : {"btnUrlRefresh", "btnSizeRefresh", "btnCssRefresh", "btnSizeRestore", "btnCssRestore"})
        QTest::mouseClick(child<QPushButton>(view.get(), name), Qt::LeftButton);
    // A fresh panel shows the hint and keeps Interact disabled, and a disabled button ignores
    // clicks. Hiding the hint first is what makes the click below count.
    view->hideWarning();
    QTest::mouseClick(child<QPushButton>(view.get(), "btnInteract"), Qt::LeftButton);
    // The three refresh buttons share one signal, so a receiver cannot tell which of them was
    // pressed.
    QCOMPARE(refresh.size(), 3);
    QCOMPARE(restoreSize.size(), 1);
    QCOMPARE(restoreCss.size(), 1);
    QCOMPARE(interact.size(), 1);
}

// ---- Action ----

void TestWebViewAction::initPaths_data()
{
    // Three inputs that must end in the same defaults: no settings at all, and an empty object
    // under either of the two keys init() reads.
    QTest::addColumn<QJsonObject>("json");
    QTest::newRow("neither") << QJsonObject{};
    QTest::newRow("empty payload") << QJsonObject{{"payload", QJsonObject{}}};
    QTest::newRow("empty preset") << QJsonObject{{"preset", QJsonObject{}}};
}

void TestWebViewAction::initPaths()
{
    QFETCH(QJsonObject, json);
    auto action = initialised(json);
    const PluginSystemWebView::PayloadImpl& p = action->payload();
    QCOMPARE(p.titleList, QStringList{QStringLiteral("WebView")});
    QCOMPARE(p.iconList, QStringList{QStringLiteral(":/images/mainpage_btn_plugin_webview.svg")});
    QCOMPARE(p.url, m_server.url(QStringLiteral("/site")).toString());
    QCOMPARE(QSize(p.width, p.height), QSize(800, 600));
    QCOMPARE(p.customCss, kDefaultCss);
    QCOMPARE(action->m_id, QStringLiteral("web-1"));
    QVERIFY(waitForHits(QStringLiteral("/site"), 1));

    auto* face = qobject_cast<QWidget*>(action->pluginWidget());
    // Layout 0 gives the face 624 x 340, the same display size that shownPanel() uses.
    QCOMPARE(face->size(), QSize(624, 340));
    QWidget* panel = action->propertyWidget();
    QCOMPARE(widthField(panel)->text(), QStringLiteral("800"));
    QCOMPARE(heightField(panel)->text(), QStringLiteral("600"));
    QVERIFY(child<QPushButton>(panel, "btnInteract")->isEnabled());
    auto* view = static_cast<WidgetViewPluginSystemWebView*>(face);
    QVERIFY(view->page());
    // 1000 / 11 cut to a whole number of milliseconds.
    QCOMPARE(view->page()->parameter().captureInterval, 90);
    QCOMPARE(view->page()->parameter().customCss, kDefaultCss);
    QCOMPARE(view->page()->parameter().viewSize, QSize(800, 600));
}

// Missing sizes read as 0 and are not replaced by 800 x 600; those defaults apply when the
// settings as a whole are absent or empty. With a zero size no page is created, although the URL
// is present.
void TestWebViewAction::payloadWithoutSize()
{
    QJsonObject p{{"Url", m_server.url(QStringLiteral("/overlay")).toString()}};
    auto action = initialised(QJsonObject{{"payload", p}});
    auto* view = static_cast<WidgetViewPluginSystemWebView*>(action->pluginWidget());
    QWidget* panel = action->propertyWidget();
    QVERIFY(!view->page());
    // The face is not shown in this test, so the question is whether the label would be visible if
    // the face were.
    QVERIFY(view->warningLabel()->isVisibleTo(view));
    QCOMPARE(widthField(panel)->text(), QStringLiteral("0"));
    QCOMPARE(heightField(panel)->text(), QStringLiteral("0"));
    // The URL is there, so no interact hint.
    QVERIFY(child<QPushButton>(panel, "btnInteract")->isEnabled());
    // A payload without titles still has the default one as its title.
    QCOMPARE(action->payload().titleList, QStringList{QStringLiteral("WebView")});
    QVERIFY(action->payload().iconList.isEmpty());
    // A request that must not happen cannot be waited for; this gives the event loop time in which
    // a stray one would reach the server.
    QTest::qWait(200);
    QCOMPARE(m_server.hitCount(QStringLiteral("/overlay")), 0);
}

void TestWebViewAction::emptyUrlWarns()
{
    // Passes the settings under "preset" rather than "payload". The title "Overlay" at the end
    // proves that they were read, since the defaults would give "WebView".
    auto action = initialised(QJsonObject{{"preset", payload(QString(), 800, 600)}});
    auto* view = static_cast<WidgetViewPluginSystemWebView*>(action->pluginWidget());
    QWidget* panel = action->propertyWidget();
    QVERIFY(!view->page());
    QVERIFY(view->warningLabel()->isVisibleTo(view));
    QVERIFY(!child<QLabel>(panel, "lblInteractWarning")->isHidden());
    QVERIFY(!child<QPushButton>(panel, "btnInteract")->isEnabled());
    QCOMPARE(action->payload().titleList, QStringList{QStringLiteral("Overlay")});
}

void TestWebViewAction::editsReportWithoutLoading()
{
    auto action = initialised(QJsonObject{});
    QVERIFY(waitForHits(QStringLiteral("/site"), 1));
    auto* view = static_cast<WidgetViewPluginSystemWebView*>(action->pluginWidget());
    QWidget* panel = action->propertyWidget();
    // A QPointer turns null when its object is destroyed, so the comparison below also fails if
    // the page was replaced by a new one at the same address in memory.
    const QPointer<KxGraphicsWebView> page = view->page();
    QSignalSpy reports(action.get(), &KXPlugin::eventSent);
    QSignalSpy analytics(action.get(), &KXPlugin::ga);

    QTest::keyClick(urlField(panel), Qt::Key_X);
    QCOMPARE(reports.size(), 1);
    const QJsonObject report = reports.last().at(0).toJsonObject();
    QCOMPARE(report.value("target").toString(), QStringLiteral("web-1"));
    const QJsonObject event = report.value("event").toObject();
    QCOMPARE(event.value("type").toString(), QStringLiteral("orv.kx.plugin.event.set.settings"));
    QCOMPARE(event.value("SDKVersion").toString(), QStringLiteral("1.0.0"));
    QCOMPARE(event.value("AppVersion").toString(), QStringLiteral("1.1.0"));
    // QJsonObject returns its keys sorted, with capitals before small letters, hence "Url" first.
    // The list is exact: a key added to the report fails here.
    QCOMPARE(payloadOf(reports, 0).keys(),
             (QStringList{"Url", "customCss", "height", "iconlist", "titlelist", "version", "width"}));
    QCOMPARE(payloadOf(reports, 0).value("Url").toString(), urlField(panel)->text());

    // Selects the 800 so that the 6 replaces it. The height follows as 6 * 340 / 624 = 3.3, cut to
    // 3.
    widthField(panel)->selectAll();
    QTest::keyClicks(widthField(panel), QStringLiteral("6"));
    QCOMPARE(reports.size(), 2);
    QCOMPARE(payloadOf(reports, 1).value("width").toInt(), 6);
    QCOMPARE(payloadOf(reports, 1).value("height").toInt(), 3);

    QTest::keyClick(child<QPlainTextEdit>(panel, "textEditCss"), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(child<QPlainTextEdit>(panel, "textEditCss"), QStringLiteral("p{}"));
    // Two earlier reports plus one for each of the three characters; the last, at index 4, holds
    // the finished text.
    QCOMPARE(reports.size(), 5);
    QVERIFY(payloadOf(reports, 4).value("customCss").toString().endsWith(QStringLiteral("p{}")));

    // Nothing reloaded.
    QTest::qWait(200);
    QCOMPARE(view->page(), page.data());
    QCOMPARE(m_server.hitCount(QStringLiteral("/site")), 1);
    QCOMPARE(analytics.size(), 0);
}

void TestWebViewAction::refreshButtonsReload_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("url") << "btnUrlRefresh";
    QTest::newRow("size") << "btnSizeRefresh";
    QTest::newRow("css") << "btnCssRefresh";
}

void TestWebViewAction::refreshButtonsReload()
{
    QFETCH(QString, button);
    // The query has to reach the web server but must stay out of analytics and the log. Hits are
    // counted under the bare path, /overlay.
    const QString url = m_server.url(QStringLiteral("/overlay?token=abc")).toString();
    auto action = initialised(QJsonObject{{"payload", payload(url, 640, 360)}});
    // The first load must have arrived before the click, otherwise the second request could not be
    // told from a late first one.
    QVERIFY(waitForHits(QStringLiteral("/overlay"), 1));
    auto* view = static_cast<WidgetViewPluginSystemWebView*>(action->pluginWidget());
    const QPointer<KxGraphicsWebView> first = view->page();
    QSignalSpy analytics(action.get(), &KXPlugin::ga);
    QSignalSpy reports(action.get(), &KXPlugin::eventSent);

    QTest::mouseClick(child<QPushButton>(action->propertyWidget(), qPrintable(button)), Qt::LeftButton);
    QVERIFY(waitForHits(QStringLiteral("/overlay"), 2));
    QVERIFY(first.isNull()); // the previous page went
    QVERIFY(view->page());
    // A refresh changes no setting, so it sends an analytics event and no settings report; editing
    // does the reverse.
    QCOMPARE(reports.size(), 0);
    QCOMPARE(analytics.size(), 1);
    QCOMPARE(analytics.last().at(0).toString(), QStringLiteral("HotkeyWebviewUrl"));
    const QJsonObject params = analytics.last().at(1).toJsonObject();
    QCOMPARE(params.keys(), QStringList{QStringLiteral("Value")});
    // Scheme and host remain; the server's port is dropped together with path and query.
    QCOMPARE(params.value("Value").toString(), QStringLiteral("http://127.0.0.1"));
    // The page itself got the whole address.
    QCOMPARE(m_server.requests().last().target, QByteArray("/overlay?token=abc"));
    // Neither the analytics value nor a log line carries the token.
    for (const QString& line : g_log)
        QVERIFY2(!line.contains(QStringLiteral("token")) && !line.contains(QStringLiteral("/overlay")),
                 qPrintable(line));
    // Without any captured line the loop above would pass having checked nothing.
    QVERIFY(!g_log.isEmpty());
}

void TestWebViewAction::restoreSizeAndCss()
{
    // Size and style sheet differ from the defaults, so each restore has something to change.
    QJsonObject p = payload(m_server.url(QStringLiteral("/overlay")).toString(), 300, 200);
    p.insert("customCss", QStringLiteral("h1{color:red}"));
    auto action = initialised(QJsonObject{{"payload", p}});
    QVERIFY(waitForHits(QStringLiteral("/overlay"), 1));
    QWidget* panel = action->propertyWidget();
    QSignalSpy reports(action.get(), &KXPlugin::eventSent);

    QTest::mouseClick(child<QPushButton>(panel, "btnSizeRestore"), Qt::LeftButton);
    QCOMPARE(widthField(panel)->text(), QStringLiteral("800"));
    QCOMPARE(heightField(panel)->text(), QStringLiteral("600"));
    // Two fields change but one report goes out, already holding both new values.
    QCOMPARE(reports.size(), 1);
    QCOMPARE(payloadOf(reports, 0).value("width").toInt(), 800);
    QCOMPARE(payloadOf(reports, 0).value("height").toInt(), 600);

    QTest::mouseClick(child<QPushButton>(panel, "btnCssRestore"), Qt::LeftButton);
    QCOMPARE(child<QPlainTextEdit>(panel, "textEditCss")->toPlainText(), kDefaultCss);
    QCOMPARE(reports.size(), 2);
    QCOMPARE(payloadOf(reports, 1).value("customCss").toString(), kDefaultCss);

    QTest::qWait(200);
    QCOMPARE(m_server.hitCount(QStringLiteral("/overlay")), 1);
}

// The update.settings event is answered by sending the current settings through eventSent and
// leaves `out` untouched. Anything else gets {"success": true} as its reply and sends nothing.
void TestWebViewAction::hostEvents()
{
    auto action = initialised(QJsonObject{{"payload", payload(QString(), 10, 10)}});
    QSignalSpy reports(action.get(), &KXPlugin::eventSent);

    QJsonObject out;
    action->eventReceived(QJsonObject{{"target", "web-1"}, {"event", QJsonObject{{"type", kUpdateSettings}}}}, out);
    QVERIFY(out.isEmpty());
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.last().at(0).toJsonObject().value("event").toObject().value("AppVersion").toString(),
             QStringLiteral("1.1.0"));
    QCOMPARE(payloadOf(reports, 0).value("titlelist").toArray(), QJsonArray{"Overlay"});

    // An event of another type, an empty message, and one where "event" is a plain string instead
    // of an object: the right text in the wrong place must not count as a request for settings.
    for (const QJsonObject& in :
         {QJsonObject{{"event", QJsonObject{{"type", "orv.kx.plugin.event.key.up"}}}}, QJsonObject{},
          QJsonObject{{"event", kUpdateSettings}}}) {
        QJsonObject reply;
        action->eventReceived(in, reply);
        QCOMPARE(reply, (QJsonObject{{"success", true}}));
    }
    QJsonObject reply;
    action->eventReceived(QJsonObject{}, reply, 2);
    QCOMPARE(reply, (QJsonObject{{"success", true}}));
    // Still the one report from the first event; the four messages after it added none.
    QCOMPARE(reports.size(), 1);
    QCOMPARE(action->onKeyUpEvent(QJsonObject()), -1);
    QVERIFY(action->actionTitle().isEmpty());
    QCOMPARE(action->calcWidgetViewSizeWithLayout(5), QSize(782, 456));
    // Layout 5 is known, 6 is not and gives an invalid size rather than a fallback.
    QCOMPARE(action->calcWidgetViewSizeWithLayout(6), QSize(-1, -1));
}

// The window's title ends with the plugin title, and an edit of that title must reach a window
// that is already open, not just the next one.
void TestWebViewAction::interactWindowAndTitle()
{
    auto action = initialised(QJsonObject{});
    QVERIFY(waitForHits(QStringLiteral("/site"), 1));
    auto* view = static_cast<WidgetViewPluginSystemWebView*>(action->pluginWidget());
    QWidget* panel = action->propertyWidget();

    QTest::mouseClick(child<QPushButton>(panel, "btnInteract"), Qt::LeftButton);
    QDialog* window = view->page()->window();
    QVERIFY(window);
    QVERIFY(QTest::qWaitFor([window] { return window->isVisible(); }));
    QCOMPARE(window->windowTitle(), QStringLiteral("Interactive Browser 'WebView - WebView'"));

    QSignalSpy reports(action.get(), &KXPlugin::eventSent);
    auto* title = child<QLineEdit>(panel, "lineEdtPluginTitle");
    QVERIFY(title);
    title->end(false);
    QTest::keyClicks(title, QStringLiteral("s"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Interactive Browser 'WebView - WebViews'"));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(payloadOf(reports, 0).value("titlelist").toArray(), QJsonArray{"WebViews"});
}

void TestWebViewAction::destruction()
{
    auto action = initialised(QJsonObject{{"payload", payload(QString(), 10, 10)}});
    // The guarded pointers let the test see the two widgets go, which plain pointers could not
    // show.
    const QPointer<QWidget> face = action->pluginWidget();
    const QPointer<QWidget> panel = action->propertyWidget();
    action.reset();
    QVERIFY(face.isNull());
    // The face is gone when the action's destructor returns, but the panel outlives it until the
    // event loop runs; QTRY_VERIFY keeps the loop running while it checks.
    QVERIFY(!panel.isNull());
    QTRY_VERIFY(panel.isNull());
}

void TestWebViewAction::reducedUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("reduced");
    QTest::newRow("query token") << "http://127.0.0.1:4000/overlay?token=abc" << "http://127.0.0.1";
    QTest::newRow("path token") << "https://overlays.example.com/alerts/s3cr3t#x" << "https://overlays.example.com";
    QTest::newRow("user info") << "https://user:pw@example.com/" << "https://example.com";
    // A file address has no host, so the scheme alone is left and the local path, which may hold a
    // user name, is dropped.
    QTest::newRow("file") << "file:///home/me/overlay.html" << "file:";
    // Without a scheme QUrl takes the whole text for a path, so nothing can be kept and the result
    // is empty.
    QTest::newRow("no scheme") << "example.com/a?token=1" << "";
    QTest::newRow("empty") << "" << "";
}

void TestWebViewAction::reducedUrl()
{
    QFETCH(QString, url);
    QFETCH(QString, reduced);
    QCOMPARE(PluginSystemWebView::reducedUrl(url), reduced);
}

ORV_WEBENGINE_TEST_MAIN(TestWebViewAction)

#include "tst_actions_webview.moc"
