// The off-screen browser of the web-view action: the graphics flow layout,
// the browser with its grabs and its window, the style sheet put into each
// loaded page, the layout table and the face. Pages come from a loopback
// HTTP server on 127.0.0.1; nothing reaches the network.

#include "LoopbackHttpServer.h"
#include "ModuleFolderForTests.h"
#include "WebViewAccess.h"

#include "actions/webview/FlowLayout.h"
#include "actions/webview/KxGraphicsWebView.h"
#include "actions/webview/WebViewLayoutSpec.h"
#include "actions/webview/WidgetViewPluginSystemWebView.h"
#include "actions/webview/WindowWarpper.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtCore/QtMath>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGraphicsWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <memory>

// QTest::addColumn accepts only types known to the meta-type system, and the flow table has a
// column of margins.
Q_DECLARE_METATYPE(QMarginsF)

namespace {

// Upper bound for each wait on the web engine. The waiting macros go on as soon as their condition
// holds, so the length costs time only when a test fails.
constexpr int kLoadTimeoutMs = 20000;

// Texts of the "orv.actions" category since the last init(), in order of arrival. Filled by
// capture(), searched by logged().
QStringList g_log;
QtMessageHandler g_previous = nullptr;

// Keeps the action's own lines and does not pass them on. Everything else goes to the handler that
// was in place before, except debug lines, which need ORV_TEST_VERBOSE in the environment.
void capture(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The category is a C string, so it is wrapped to compare its characters and not two
    // addresses.
    if (context.category && QByteArray(context.category) == "orv.actions")
        g_log << text;
    else if (g_previous && (type != QtDebugMsg || qEnvironmentVariableIsSet("ORV_TEST_VERBOSE")))
        g_previous(type, context, text);
}

bool logged(const QString& line)
{
    // Matches a whole list entry, not a part of one, so callers must give the complete text,
    // including a URL at its end.
    return g_log.contains(line);
}

// A page that fills its view with one colour.
QByteArray colourPage(const char* colour)
{
    // The page has no style or script element of its own, and its title is "fixture". The style
    // sheet tests count on both when they count elements and read the title. The colour goes into
    // the attribute as it is, so it must hold no quotes.
    return QByteArray("<!DOCTYPE html><html><head><title>fixture</title></head>"
                      "<body style=\"margin:0;background:")
        + colour + "\"><div style=\"width:100%;height:100vh\"></div></body></html>";
}

// Runs a script in the page's main world and waits for its result.
QVariant evaluate(QWebEnginePage* page, const QString& script)
{
    QVariant result;
    bool done = false;
    // The result arrives later through the event loop, which qWaitFor keeps running until the
    // callback sets done.
    page->runJavaScript(script, 0, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    // A timeout gives a null QVariant, the same as a script that returns null. Callers that poll
    // treat both as "not yet".
    if (!QTest::qWaitFor([&] { return done; }, kLoadTimeoutMs))
        return QVariant();
    return result;
}

// Reads one pixel far from the edges; for a 320 x 200 picture that is (160, 100).
QColor centre(const QPixmap& picture)
{
    const QImage image = picture.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot ending in _data
// supplies the rows for the slot of the same name. init() runs before each row, not just once per
// function. The tests share the server and the log, but each builds its own browser or face.
class TestWebViewBrowser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // Flow layout
    void flowPlacesItems_data();
    void flowPlacesItems();
    void flowSizeHints();
    void flowItemList();

    // Browser and window
    void browserGrabsAfterLoadWhileHidden();
    void browserFailedLoadThenNavigation_data();
    void browserFailedLoadThenNavigation();
    void browserDefaultsAndWindow();

    // Style sheet injection
    void styleSheetArrivesUnchanged();
    void emptyStyleSheetRunsNoScript();
    void literalReadsBackExactly_data();
    void literalReadsBackExactly();

    // Layout table and face
    void layoutTable_data();
    void layoutTable();
    void faceKeepsOnePage();
    void faceFailedThenLoaded();
    void faceWithoutPage();
    void faceWarningCoversConnecting_data();
    void faceWarningCoversConnecting();

private:
    KxGraphicsWebViewParameter parameter(const QString& path, const QString& css = QString()) const;

    // Routes are set once in initTestCase(). None is set for /missing.html, which the failure
    // tests use as the page that cannot be loaded.
    LoopbackHttpServer m_server;
};

void TestWebViewBrowser::initTestCase()
{
    // The earlier handler is kept so that capture() can forward what it does not collect.
    g_previous = qInstallMessageHandler(capture);
    // A failure here makes Qt Test skip all test functions, since none of the pages could be
    // served.
    QVERIFY(m_server.listen());
    m_server.setRoute(QStringLiteral("/red.html"), 200, colourPage("rgb(255,0,0)"), "text/html");
    m_server.setRoute(QStringLiteral("/blue.html"), 200, colourPage("rgb(0,0,255)"), "text/html");
}

void TestWebViewBrowser::init()
{
    // Without this, logged() could be satisfied by a line from an earlier row.
    g_log.clear();
}

// Settings shared by the browser tests. The size and the interval differ from the defaults checked
// in browserDefaultsAndWindow(), and the short interval of 20 ms keeps the waits for several
// pictures brief.
KxGraphicsWebViewParameter TestWebViewBrowser::parameter(const QString& path, const QString& css) const
{
    KxGraphicsWebViewParameter p;
    p.url = m_server.url(path).toString();
    p.customCss = css;
    p.viewSize = QSize(320, 200);
    p.captureInterval = 20;
    return p;
}

// --- Flow layout -------------------------------------------------------------

void TestWebViewBrowser::flowPlacesItems_data()
{
    QTest::addColumn<QMarginsF>("margins");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<QList<QSizeF>>("sizes");
    QTest::addColumn<QList<QRectF>>("placed");
    QTest::addColumn<qreal>("height");

    // Order is left, top, right, bottom.
    const QMarginsF m(3, 4, 5, 7); // available width 200 - 8 = 192
    QTest::newRow("one narrow item at the margins")
        << m << 200.0 << QList<QSizeF>{{50, 20}} << QList<QRectF>{{3, 4, 50, 20}} << 4.0 + 20 + 7;
    // The second item starts at 3 + 50 + 6 = 59, and the taller item sets the row height: 4 + 30 +
    // 7 = 41.
    QTest::newRow("two in one row, spaced 6")
        << m << 200.0 << QList<QSizeF>{{50, 20}, {60, 30}} << QList<QRectF>{{3, 4, 50, 20}, {59, 4, 60, 30}}
        << 4.0 + 30 + 7;
    // 120 + 6 + 80 = 206 exceeds 192, so the second item wraps. Its own height of 50 still counts
    // for the row it leaves, hence y = 4 + 50 + 6 = 60 and not 40, and a total of 117.
    QTest::newRow("second wraps below the taller one")
        << m << 200.0 << QList<QSizeF>{{120, 30}, {80, 50}} << QList<QRectF>{{3, 4, 120, 30}, {3, 4 + 50 + 6, 80, 50}}
        << 4.0 + 56 + 50 + 7;
    // The item wraps although nothing stands before it. The empty row it leaves takes the item's
    // height plus the spacing, so y is 50 and the total is 97. The width is cut from 300 to 192.
    QTest::newRow("over-wide first item clamped and moved down")
        << m << 200.0 << QList<QSizeF>{{300, 40}} << QList<QRectF>{{3, 4 + 40 + 6, 192, 40}} << 4.0 + 46 + 40 + 7;
    // 50 + 6 + 54 is exactly 110: only a row that goes beyond the width wraps.
    QTest::newRow("exactly the width does not wrap")
        << QMarginsF() << 110.0 << QList<QSizeF>{{50, 10}, {54, 10}} << QList<QRectF>{{0, 0, 50, 10}, {56, 0, 54, 10}}
        << 10.0;
}

void TestWebViewBrowser::flowPlacesItems()
{
    QFETCH(QMarginsF, margins);
    QFETCH(qreal, width);
    QFETCH(QList<QSizeF>, sizes);
    QFETCH(QList<QRectF>, placed);
    QFETCH(qreal, height);

    FlowLayout layout;
    layout.setContentsMargins(margins.left(), margins.top(), margins.right(), margins.bottom());
    // Declared after the layout, so the items are destroyed before it.
    std::vector<std::unique_ptr<QGraphicsWidget>> items;
    for (const QSizeF& size : sizes) {
        items.push_back(std::make_unique<QGraphicsWidget>());
        items.back()->setPreferredSize(size);
        // Index -1 appends, which keeps the order of the table.
        layout.insertItem(-1, items.back().get());
    }
    // Asked before any setGeometry(), so the height has to be worked out from the width alone, and
    // it must agree with the placement checked below.
    QCOMPARE(layout.sizeHint(Qt::MinimumSize, QSizeF(width, -1)), QSizeF(width, height));
    // 500 is more than any row needs; the spare height must not stretch or move the items.
    layout.setGeometry(QRectF(0, 0, width, 500));
    for (int i = 0; i < int(items.size()); ++i)
        QCOMPARE(items[i]->geometry(), placed.at(i));
    // The layout leaves its items alone.
    for (auto& item : items)
        item->setParentLayoutItem(nullptr);
}

void TestWebViewBrowser::flowSizeHints()
{
    FlowLayout layout;
    layout.setContentsMargins(3, 4, 5, 7);
    // With no items just the margins remain: 3 + 5 wide and 4 + 7 high.
    QCOMPARE(layout.sizeHint(Qt::MinimumSize, QSizeF(-1, -1)), QSizeF(8, 11));
    QCOMPARE(layout.sizeHint(Qt::PreferredSize, QSizeF(-1, -1)), QSizeF(8, 11));
    // A height without a width is not a constraint the layout works with, so the answer is an
    // empty size.
    QCOMPARE(layout.sizeHint(Qt::MinimumSize, QSizeF(-1, 40)), QSizeF(0, 0));
    // A descent is not computed; the constraint comes back unchanged.
    QCOMPARE(layout.sizeHint(Qt::MinimumDescent, QSizeF(12, 34)), QSizeF(12, 34));

    QGraphicsWidget a;
    QGraphicsWidget b;
    // The two minimum sizes are crossed on purpose: b has the larger width and a the larger
    // height, so a hint taken from a single item would fail.
    a.setPreferredSize(120, 30);
    a.setMinimumSize(10, 25);
    b.setPreferredSize(80, 50);
    b.setMinimumSize(40, 5);
    layout.insertItem(-1, &a);
    layout.insertItem(-1, &b);

    // Preferred: the width of a golden rectangle over the row's area, then
    // the height the items need at that width.
    const qreal totalWidth = 120 + 6 + 80;
    // The area is 56 x 206, with the spacing counted in the height. Times the golden ratio that is
    // about 18666, its root about 136.6, and with the side margins the width is about 144.6.
    const qreal width = qSqrt((50 + 6) * totalWidth * 1.61803399) + 3 + 5;
    QVERIFY(width - 8 < totalWidth); // so the second item wraps
    const QSizeF preferred = layout.sizeHint(Qt::PreferredSize);
    QCOMPARE(preferred.width(), width);
    // At that width a stands alone in the first row, but the row is 50 high because of b, as in
    // the wrapping row of the placement table.
    QCOMPARE(preferred.height(), 4.0 + (50 + 6) + 50 + 7);

    // Each axis takes its own largest minimum: 40 from b, 25 from a.
    QCOMPARE(layout.sizeHint(Qt::MinimumSize, QSizeF(-1, -1)), QSizeF(40 + 8, 25 + 11));
    // The two axes come from different arrangements: the width has both items side by side (214),
    // the height has them stacked (97).
    QCOMPARE(layout.sizeHint(Qt::MaximumSize), QSizeF(3 + totalWidth + 5, 4 + 30 + 6 + 50 + 7));
    // The items are destroyed before the layout. A QGraphicsLayoutItem that still has a parent
    // layout would reach into it from its destructor.
    a.setParentLayoutItem(nullptr);
    b.setParentLayoutItem(nullptr);
}

void TestWebViewBrowser::flowItemList()
{
    FlowLayout layout;
    QCOMPARE(layout.spacing(Qt::Horizontal), 6.0);
    QCOMPARE(layout.spacing(Qt::Vertical), 6.0);
    // Without this flag a surrounding layout would not ask for the height that belongs to a given
    // width, and wrapped rows would not get their space.
    QVERIFY(layout.sizePolicy().hasHeightForWidth());

    QGraphicsWidget a, b, c;
    layout.insertItem(-1, &a);
    // An index past the end appends just like -1, while 0 puts the item in front, so the final
    // order is c, a, b.
    layout.insertItem(7, &b);
    layout.insertItem(0, &c);
    QCOMPARE(layout.count(), 3);
    QCOMPARE(layout.itemAt(0), &c);
    QCOMPARE(layout.itemAt(1), &a);
    QCOMPARE(layout.itemAt(2), &b);
    // Indexes on both sides of the range give null.
    QCOMPARE(layout.itemAt(-1), nullptr);
    QCOMPARE(layout.itemAt(3), nullptr);
    QCOMPARE(a.parentLayoutItem(), &layout);

    layout.removeAt(1);
    QCOMPARE(layout.count(), 2);
    QCOMPARE(layout.itemAt(1), &b);
    a.setGeometry(1, 2, 3, 4); // still alive: removed, not deleted

    // Each orientation is stored on its own: setting one must leave the other as it was, and the
    // combined flags set both.
    layout.setSpacing(Qt::Vertical, 10);
    QCOMPARE(layout.spacing(Qt::Horizontal), 6.0);
    QCOMPARE(layout.spacing(Qt::Vertical), 10.0);
    layout.setSpacing(Qt::Horizontal, 3);
    QCOMPARE(layout.spacing(Qt::Horizontal), 3.0);
    QCOMPARE(layout.spacing(Qt::Vertical), 10.0);
    layout.setSpacing(Qt::Horizontal | Qt::Vertical, 1);
    QCOMPARE(layout.spacing(Qt::Horizontal), 1.0);
    QCOMPARE(layout.spacing(Qt::Vertical), 1.0);
    for (QGraphicsWidget* item : {&a, &b, &c})
        item->setParentLayoutItem(nullptr);
}

// --- Browser and window ------------------------------------------------------

void TestWebViewBrowser::browserGrabsAfterLoadWhileHidden()
{
    KxGraphicsWebView browser;
    browser.setParameter(parameter(QStringLiteral("/red.html")));
    // The spies are attached before build(), so no signal of the load can be missed.
    QSignalSpy loads(&browser, &KxGraphicsWebView::loadDone);
    QSignalSpy pictures(&browser, &KxGraphicsWebView::viewCaptured);
    browser.build();
    QVERIFY(browser.window());
    // The window exists from build() on but must stay hidden; the pictures have to come without it
    // ever being shown.
    QVERIFY(!browser.window()->isVisible());

    QTRY_COMPARE_WITH_TIMEOUT(loads.size(), 1, kLoadTimeoutMs);
    QCOMPARE(loads.at(0).at(0).toBool(), true);
    // The grab timer is single-shot, so three pictures show that it is started again after a grab.
    QTRY_VERIFY_WITH_TIMEOUT(pictures.size() >= 3, kLoadTimeoutMs);
    QVERIFY(!browser.window()->isVisible());
    const QPixmap picture = pictures.last().at(0).value<QPixmap>();
    QCOMPARE(picture.size(), QSize(320, 200));
    // An early picture may be taken before the page has painted. The expression is evaluated anew
    // on each try and so looks at the newest picture.
    QTRY_COMPARE_WITH_TIMEOUT(centre(pictures.last().at(0).value<QPixmap>()), QColor(255, 0, 0), kLoadTimeoutMs);

    // Shown, then closed with its button: only hidden, and the grabs go on.
    browser.showView();
    QVERIFY(browser.window()->isVisible());
    auto* close = browser.window()->findChild<QPushButton*>();
    QVERIFY(close);
    QCOMPARE(close->text(), QStringLiteral("LAB_CLOSE"));
    QCOMPARE(close->size(), QSize(120, 24));
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!browser.window()->isVisible());
    // A button hidden under the pointer could keep its hover mark and be drawn highlighted the
    // next time the window is shown.
    QVERIFY(!close->testAttribute(Qt::WA_UnderMouse));
    // Counting from here makes sure that the pictures were taken after the window was closed.
    const qsizetype seen = pictures.size();
    QTRY_VERIFY_WITH_TIMEOUT(pictures.size() >= seen + 3, kLoadTimeoutMs);
    // Showing and closing the window must not load the page again.
    QCOMPARE(loads.size(), 1);
}

// Two kinds of failure: a server that answers with an error status, and a port on which nobody
// answers. Both must end in loadDone(false).
void TestWebViewBrowser::browserFailedLoadThenNavigation_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("404") << m_server.url(QStringLiteral("/missing.html")).toString();
    QTest::newRow("refused") << QStringLiteral("http://127.0.0.1:%1/").arg(LoopbackHttpServer::unusedPort());
}

void TestWebViewBrowser::browserFailedLoadThenNavigation()
{
    QFETCH(QString, url);
    // Only the size and the interval are wanted from the helper; the URL is replaced by the one of
    // the row.
    KxGraphicsWebViewParameter p = parameter(QString());
    p.url = url;
    KxGraphicsWebView browser;
    browser.setParameter(p);
    QSignalSpy loads(&browser, &KxGraphicsWebView::loadDone);
    QSignalSpy pictures(&browser, &KxGraphicsWebView::viewCaptured);
    browser.build();

    QTRY_COMPARE_WITH_TIMEOUT(loads.size(), 1, kLoadTimeoutMs);
    QCOMPARE(loads.at(0).at(0).toBool(), false);
    QVERIFY(logged(QStringLiteral("[WindowWarpper][webview loadFinished, but failed] ") + url));
    // 200 ms is ten grab intervals, long enough for a timer started by mistake to deliver
    // pictures.
    QTest::qWait(200);
    QCOMPARE(pictures.size(), 0);
    QVERIFY(!browser.wrapper()->grabTimer()->isActive());

    // A later navigation that succeeds starts the grabs.
    browser.wrapper()->webView()->load(m_server.url(QStringLiteral("/blue.html")));
    QTRY_COMPARE_WITH_TIMEOUT(loads.size(), 2, kLoadTimeoutMs);
    QCOMPARE(loads.at(1).at(0).toBool(), true);
    QTRY_VERIFY_WITH_TIMEOUT(pictures.size() >= 2, kLoadTimeoutMs);
}

void TestWebViewBrowser::browserDefaultsAndWindow()
{
    KxGraphicsWebView browser;
    // Nothing exists before build.
    browser.showView();
    // This title is dropped, not kept for later: after build() the window title is still empty.
    browser.setWebViewTitle(QStringLiteral("early"));
    QCOMPARE(browser.window(), nullptr);
    QCOMPARE(browser.wrapper(), nullptr);

    // No parameter was set, so the size and the interval checked below are the defaults.
    browser.build();
    QDialog* window = browser.window();
    QVERIFY(window);
    QCOMPARE(window->objectName(), QStringLiteral("GraphicViewContainer"));
    QVERIFY(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(window->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(window->windowTitle().isEmpty());
    auto* footer = window->findChild<QWidget*>(QStringLiteral("FooterWidget"));
    QVERIFY(footer);
    QCOMPARE(footer->maximumHeight(), 64);
    QCOMPARE(footer->minimumHeight(), 64);

    QCOMPARE(browser.wrapper()->webView()->widget()->size(), QSize(800, 640));
    QCOMPARE(browser.wrapper()->grabTimer()->interval(), 62);
    // Single-shot: the next grab is timed only once the timer is started again, so slow grabs
    // cannot pile up.
    QVERIFY(browser.wrapper()->grabTimer()->isSingleShot());

    browser.setWebViewTitle(QStringLiteral("Interactive Browser 'WebView - Mine'"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Interactive Browser 'WebView - Mine'"));
}

// --- Style sheet injection ---------------------------------------------------

void TestWebViewBrowser::styleSheetArrivesUnchanged()
{
    // Every piece would do harm if pasted into a script or into HTML unescaped: quotes,
    // backslashes, line breaks, an expression that sets the title, and closing tags followed by a
    // script.
    const QString css = QStringLiteral(
        "body { font-family: \"A \\\"quoted\\\" name\", 'it''s'; }\n"
        "  p::after { content: \"\\\\\" ; }\r\n\t"
        "i::before { content: \"\" + (document.title = 'taken') + \"\"; } </style><script>document.title='run'</script>"
        " x { content: '\\'; } ");
    KxGraphicsWebView browser;
    browser.setParameter(parameter(QStringLiteral("/red.html"), css));
    QSignalSpy loads(&browser, &KxGraphicsWebView::loadDone);
    QSignalSpy pictures(&browser, &KxGraphicsWebView::viewCaptured);
    browser.build();
    QTRY_COMPARE_WITH_TIMEOUT(loads.size(), 1, kLoadTimeoutMs);
    QVERIFY(loads.at(0).at(0).toBool());

    QWebEnginePage* page = engineView(browser.wrapper()->webView())->page();
    QVariant text;
    // The style element may appear a little after loadDone, so the script returns null until it is
    // there and is then asked again.
    QVERIFY(QTest::qWaitFor([&] {
        text = evaluate(page, QStringLiteral("(function(){ var s = document.head.querySelector('style');"
                                             " return s ? s.textContent : null; })()"));
        return !text.isNull();
    }, kLoadTimeoutMs));
    // The sheet is simplified before it is injected: runs of white space, line breaks included,
    // become one space and both ends are trimmed. All other characters must be the same.
    QCOMPARE(text.toString(), css.simplified());
    // Either script fragment in the sheet, had it run, would have changed the title.
    QCOMPARE(evaluate(page, QStringLiteral("document.title")).toString(), QStringLiteral("fixture"));
    QCOMPARE(evaluate(page, QStringLiteral("document.querySelectorAll('script').length")).toInt(), 0);
    // One load adds one style element.
    QCOMPARE(evaluate(page, QStringLiteral("document.head.querySelectorAll('style').length")).toInt(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!pictures.isEmpty(), kLoadTimeoutMs);
}

void TestWebViewBrowser::emptyStyleSheetRunsNoScript()
{
    // White space alone simplifies to nothing, and then there is no script at all rather than one
    // that adds an empty style element.
    QCOMPARE(WindowWarpper::styleInjectionScript(QString()), QString());
    QCOMPARE(WindowWarpper::styleInjectionScript(QStringLiteral(" \n\t ")), QString());

    KxGraphicsWebView browser;
    browser.setParameter(parameter(QStringLiteral("/red.html"), QStringLiteral("  \n ")));
    QSignalSpy loads(&browser, &KxGraphicsWebView::loadDone);
    QSignalSpy pictures(&browser, &KxGraphicsWebView::viewCaptured);
    browser.build();
    QTRY_COMPARE_WITH_TIMEOUT(loads.size(), 1, kLoadTimeoutMs);
    // The pictures must not wait for a style sheet. Two of them also leave time for an unwanted
    // style element to turn up before the count.
    QTRY_VERIFY_WITH_TIMEOUT(pictures.size() >= 2, kLoadTimeoutMs);
    QWebEnginePage* page = engineView(browser.wrapper()->webView())->page();
    QCOMPARE(evaluate(page, QStringLiteral("document.querySelectorAll('style').length")).toInt(), 0);
}

void TestWebViewBrowser::literalReadsBackExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("quotes") << QStringLiteral("a \"b\" 'c' `d`");
    // The text holds a backslash followed by u0041, which must come back as those six characters
    // and not as "A". The backslash at the end would otherwise swallow the closing quote.
    QTest::newRow("backslashes") << QStringLiteral("\\ \\\\ \\\" \\u0041 end\\");
    // U+2028 and U+2029 count as line terminators in JavaScript, so they are tested along with the
    // usual line breaks.
    QTest::newRow("line terminators") << QStringLiteral("a\nb\rc") + QChar(0x2028) + QStringLiteral("d") + QChar(0x2029);
    // The NUL is added as a QChar in the middle, so a text cut off there would be noticed.
    QTest::newRow("controls") << QStringLiteral("t\tnul") + QChar(0) + QStringLiteral("bel") + QChar(7);
    QTest::newRow("script end") << QStringLiteral("</script><script>document.title='x'</script></style>");
    // Must stay the last row: the test function recognises it by name and then releases the shared
    // page.
    QTest::newRow("non-ascii") << QStringLiteral("Größe 見出し ✓");
}

void TestWebViewBrowser::literalReadsBackExactly()
{
    QFETCH(QString, text);
    // Shared by all rows so that the engine page is loaded once.
    static std::unique_ptr<QWebEnginePage> page;
    if (!page) {
        page = std::make_unique<QWebEnginePage>();
        QSignalSpy loaded(page.get(), &QWebEnginePage::loadFinished);
        page->setHtml(QStringLiteral("<html><head><title>t</title></head><body></body></html>"));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, kLoadTimeoutMs);
    }
    const QString literal = WindowWarpper::javaScriptStringLiteral(text);
    // With "</" broken up, the literal cannot close a script element it is placed in.
    QVERIFY(!literal.contains(QStringLiteral("</")));
    // The literal alone is a complete script whose value is the string itself.
    QCOMPARE(evaluate(page.get(), literal).toString(), text);
    QCOMPARE(evaluate(page.get(), QStringLiteral("document.title")).toString(), QStringLiteral("t"));
    // Releases the page while the application still exists; a static object would otherwise
    // outlive it.
    if (QByteArray(QTest::currentDataTag()) == "non-ascii")
        page.reset();
}

// --- Layout table and face ---------------------------------------------------

void TestWebViewBrowser::layoutTable_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("span");
    // The sizes follow 158 * columns - 8 by 116 * rows - 8: 4x3 gives 624 x 340. Indexes outside
    // the table count as -1 x -1 and so give -166 x -124.
    QTest::newRow("0") << 0 << QSize(624, 340) << QStringLiteral("4x3");
    QTest::newRow("1") << 1 << QSize(308, 108) << QStringLiteral("2x1");
    QTest::newRow("2") << 2 << QSize(308, 224) << QStringLiteral("2x2");
    QTest::newRow("3") << 3 << QSize(308, 456) << QStringLiteral("2x4");
    QTest::newRow("4") << 4 << QSize(466, 456) << QStringLiteral("3x4");
    QTest::newRow("5") << 5 << QSize(782, 456) << QStringLiteral("5x4");
    QTest::newRow("6") << 6 << QSize(-166, -124) << QString();
    QTest::newRow("-1") << -1 << QSize(-166, -124) << QString();
}

void TestWebViewBrowser::layoutTable()
{
    QFETCH(int, index);
    QFETCH(QSize, size);
    QFETCH(QString, span);
    const WebViewLayoutSpec table;
    QCOMPARE(table.calcSize(index), size);
    // An empty span marks an index outside the table.
    if (span.isEmpty()) {
        QCOMPARE(table.getConnectingImg(index), QString());
        QCOMPARE(table.getInvalidImg(index), QString());
        QCOMPARE(table.getIconSizeString(index), QStringLiteral("-1 x -1"));
        return;
    }
    QCOMPARE(table.getConnectingImg(index), QStringLiteral(":/images/mainpage_btn_plugin_webview_bg_%1.svg").arg(span));
    QCOMPARE(table.getInvalidImg(index), QStringLiteral(":/images/mainpage_btn_invalid_%1.svg").arg(span));
    QCOMPARE(table.getIconSizeString(index), QString(span).replace(QLatin1Char('x'), QStringLiteral(" x ")));
    // A path can be spelled correctly and still lead nowhere, so the pictures are loaded as well.
    QVERIFY(!QPixmap(table.getConnectingImg(index)).isNull());
    QVERIFY(!QPixmap(table.getInvalidImg(index)).isNull());
}

void TestWebViewBrowser::faceKeepsOnePage()
{
    const WebViewLayoutSpec table;
    WidgetViewPluginSystemWebView face(table.calcSize(2));
    QCOMPARE(face.size(), QSize(308, 224));
    QCOMPARE(face.pageLabel()->size(), QSize(308, 224));
    // The face itself is never shown, so isVisible() would be false for every child. isHidden()
    // and isVisibleTo() tell the state of the label alone.
    QVERIFY(face.pageLabel()->isHidden());
    QVERIFY(face.warningLabel()->isHidden());
    face.setConnectingImgFile(table.getConnectingImg(2));
    face.setWarningImgFile(table.getInvalidImg(2));
    face.showConnecting();
    // The key changes when the label gets another pixmap, which makes it a cheap way to see later
    // that nothing replaced the connecting picture.
    const qint64 connecting = face.pageLabel()->pixmap().cacheKey();

    face.loadingPage(m_server.url(QStringLiteral("/red.html")).toString(), QSize(320, 200), QString(), 20);
    QPointer<KxGraphicsWebView> first = face.page();
    QVERIFY(first);
    face.loadingPage(QStringLiteral("http://127.0.0.1:%1/").arg(LoopbackHttpServer::unusedPort()), QSize(320, 200),
                     QString(), 20);
    // No event loop has run since the second call, so the first browser must be deleted at once
    // and not later.
    QVERIFY(first.isNull());
    QVERIFY(face.page());
    QSignalSpy loads(face.page(), &KxGraphicsWebView::loadDone);
    QTRY_COMPARE_WITH_TIMEOUT(loads.size(), 1, kLoadTimeoutMs);
    QVERIFY(face.warningLabel()->isVisibleTo(&face));
    // The first page loads fine, but none of its pictures reach the face.
    QTest::qWait(300);
    QCOMPARE(face.pageLabel()->pixmap().cacheKey(), connecting);
}

void TestWebViewBrowser::faceFailedThenLoaded()
{
    const WebViewLayoutSpec table;
    WidgetViewPluginSystemWebView face(table.calcSize(0));
    face.setConnectingImgFile(table.getConnectingImg(0));
    face.setWarningImgFile(table.getInvalidImg(0));
    face.showConnecting();

    face.loadingPage(m_server.url(QStringLiteral("/missing.html")).toString(), QSize(320, 200), QString(), 20);
    QTRY_VERIFY_WITH_TIMEOUT(face.warningLabel()->isVisibleTo(&face), kLoadTimeoutMs);

    // The same face is used again: a good load has to take back the warning left by the failed
    // one.
    face.loadingPage(m_server.url(QStringLiteral("/blue.html")).toString(), QSize(320, 200), QString(), 20);
    QTRY_VERIFY_WITH_TIMEOUT(face.warningLabel()->isHidden(), kLoadTimeoutMs);
    // The pixmap keeps the size of the browser view; only the label stretches it.
    QTRY_COMPARE_WITH_TIMEOUT(face.pageLabel()->pixmap().size(), QSize(320, 200), kLoadTimeoutMs);
    QVERIFY(face.pageLabel()->isVisibleTo(&face));
    QTRY_COMPARE_WITH_TIMEOUT(centre(face.pageLabel()->pixmap()), QColor(0, 0, 255), kLoadTimeoutMs);
    // The label scales the page's picture to the whole face (320 x 200 over
    // 624 x 340), as it does the connecting and warning pictures: blue up to
    // every edge, no bands.
    QCOMPARE(face.pageLabel()->size(), QSize(624, 340));
    QVERIFY(face.pageLabel()->hasScaledContents());
    const QImage shown = face.grab().toImage();
    // The centre and the middle of each side, four pixels in from the edge. The corners are left
    // out because they are rounded.
    for (const QPoint at : {QPoint(312, 170), QPoint(4, 170), QPoint(619, 170), QPoint(312, 4), QPoint(312, 335)})
        QCOMPARE(shown.pixelColor(at), QColor(0, 0, 255));

    face.setTitle(QStringLiteral("Title"));
    QCOMPARE(face.page()->window()->windowTitle(), QStringLiteral("Title"));
}

void TestWebViewBrowser::faceWithoutPage()
{
    WidgetViewPluginSystemWebView face(QSize(308, 108));
    face.loadingPage(m_server.url(QStringLiteral("/red.html")).toString(), QSize(320, 200), QString(), 20);
    // Stopped before the event loop runs, so the load has had no chance to report anything.
    face.stopPage();
    QCOMPARE(face.page(), nullptr);
    face.showWebView();
    face.setTitle(QStringLiteral("Title"));
    QVERIFY(logged(QStringLiteral("[WidgetViewPluginSystemWebView][showWebView][nullptr return]")));
    QVERIFY(logged(QStringLiteral("[WidgetViewPluginSystemWebView][setTitle][nullptr return]")));
    // Browser windows are found by the object name they get in build(); none may have been opened
    // by showWebView().
    for (QWidget* widget : QApplication::topLevelWidgets())
        QVERIFY(!(widget->objectName() == QStringLiteral("GraphicViewContainer") && widget->isVisible()));
}

void TestWebViewBrowser::faceWarningCoversConnecting_data()
{
    QTest::addColumn<int>("layout");
    const WebViewLayoutSpec table;
    for (int layout = 0; layout < 6; ++layout)
        QTest::newRow(qPrintable(table.getIconSizeString(layout))) << layout;
}

// The warning picture covers the face: whatever the page label shows under
// it (here the connecting picture with its loading dots) stays hidden.
void TestWebViewBrowser::faceWarningCoversConnecting()
{
    QFETCH(int, layout);
    const WebViewLayoutSpec table;
    // Builds a new face for every picture, so nothing carries over between the cases. Without a
    // connecting file the page label has nothing to show under the warning.
    auto shown = [&](bool connecting, bool warning) {
        WidgetViewPluginSystemWebView face(table.calcSize(layout));
        face.setConnectingImgFile(connecting ? table.getConnectingImg(layout) : QString());
        face.setWarningImgFile(table.getInvalidImg(layout));
        face.showConnecting();
        if (warning)
            face.showWarning();
        // The rounded corners blend both pictures' soft edges: compare
        // inside them.
        return face.grab().toImage().copy(QRect(QPoint(0, 0), face.size()).adjusted(12, 12, -12, -12));
    };
    const QImage warningOnly = shown(false, true);
    // Twelve pixels are cut from each side, 24 from each dimension.
    QCOMPARE(warningOnly.size(), table.calcSize(layout) - QSize(24, 24));
    QCOMPARE(shown(true, true), warningOnly);
    // Counter-check: if the connecting picture looked like the warning, the comparison above would
    // prove nothing.
    QVERIFY(shown(true, false) != warningOnly);
}

int main(int argc, char** argv)
{
    // Set before anything asks for a standard path, so that files go to the test locations and not
    // among the user's own data.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // Created after the application and destroyed before it, as the server and the widgets need
    // it.
    TestWebViewBrowser test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_actions_webview_browser.moc"
