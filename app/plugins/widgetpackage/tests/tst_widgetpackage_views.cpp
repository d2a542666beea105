// The partner action's views offscreen: the key face, the property view with
// fixture pages written into temporary package folders (and what those pages
// may reach), the command-server client against a real command server and a
// test server, and the package view presenter.

#include "plugins/widgetpackage/DelegatePartnerAction.h"
#include "plugins/widgetpackage/PluginViewPresenter.h"
#include "plugins/widgetpackage/WidgetIconPartnerAction.h"
#include "plugins/widgetpackage/WidgetPageProfiles.h"
#include "plugins/widgetpackage/WidgetPropertyPartnerAction.h"

#include "remote/RemoteCommandController.h"

#include "KxVantorProxy.h"
#include "widgets/KxDisplayViewAttribute.h"
#include "widgets/KxDisplayViewMenu.h"
#include "widgets/KxDisplayViewTextSetting.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtGui/QImage>
#include <QtGui/QMovie>
#include <QtNetwork/QHostAddress>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineWidgets/QWebEngineView>

#include "OrvWebModule.h"
#include "ModuleFolderForTests.h"
#include "WebViewAccess.h"
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketServer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidgetAction>

#include <memory>

#include "WidgetPackageTestLog.h"

namespace {

// Upper limit in milliseconds for waits that are expected to succeed. They return as soon as their
// condition holds, so a passing run doesn't spend it. The short fixed waits further down (200 to
// 500) are different: they check that nothing happens and are spent in full.
constexpr int kWaitMs = 20000;


// Looks through the whole object tree below owner, not only its direct children, and needs both
// the object name and the type to match. A miss ends the process, so callers can use the result
// without a null check.
template <typename T>
T* child(QObject& owner, const char* name)
{
    T* found = owner.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// Creates the parent folders first, since opening a file for writing doesn't create them, and
// replaces existing content. A short write is treated like a failed open and ends the process, so
// no test runs on an incomplete fixture.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A single-colour GIF of w x h pixels. The picture data keeps its codes 3
// bits wide by starting the table afresh after every two pixels.
QByteArray solidGif(int w, int h)
{
    // Starting the table afresh keeps the code width fixed. With codes 4 and 5 reserved, the first
    // free entry is 6. The first pixel after a clear adds no entry and the second adds 6, so the
    // table never fills up to where codes would need 4 bits.
    QByteArray gif("GIF89a");
    // GIF stores its 16-bit numbers low byte first: 300 becomes 0x2c, 0x01.
    const auto word = [&gif](int value) {
        gif.append(char(value & 0xff));
        gif.append(char((value >> 8) & 0xff));
    };
    word(w);
    word(h);
    gif.append(char(0x80)); // a global table of two colours
    gif.append(char(0));
    gif.append(char(0));
    gif.append(QByteArray::fromHex("ff0000000000"));
    gif.append(char(0x2c));
    // The single frame starts at 0,0 and has the size of the whole picture, so no part of the
    // canvas is left undrawn.
    word(0);
    word(0);
    word(w);
    word(h);
    gif.append(char(0));
    gif.append(char(2)); // minimum code size: clear 4, end 5
    QByteArray bits;
    quint32 buffer = 0;
    int count = 0;
    // Packs 3-bit codes from the lowest bit upwards and emits each full byte. The codes 4, 0, 0
    // take 9 bits: byte 0x04 goes out and one bit is carried over, so the next 4 is shifted by one
    // and the following byte is 0x08.
    const auto code = [&](int value) {
        buffer |= quint32(value) << count;
        count += 3;
        while (count >= 8) {
            bits.append(char(buffer & 0xff));
            buffer >>= 8;
            count -= 8;
        }
    };
    // Counted in 64 bits so that the product of two ints can't overflow. With an odd number of
    // pixels the last group holds only one, which is what the check inside the loop is for.
    const qint64 pixels = qint64(w) * h;
    for (qint64 i = 0; i < pixels; i += 2) {
        code(4);
        code(0);
        if (i + 1 < pixels)
            code(0);
    }
    code(5);
    // The end code seldom finishes on a byte boundary. For 300 x 100 there are 15000 groups of
    // three codes plus the end code, 135003 bits in all, so 16875 bytes are complete and the last
    // 3 bits need a byte of their own.
    if (count > 0)
        bits.append(char(buffer & 0xff));
    // Picture data is split into blocks whose length must fit in one byte, so at most 255 bytes
    // each. The 16876 bytes of the 300 x 100 picture give 66 full blocks and one of 46. The zero
    // length written after the loop ends the sequence.
    for (qsizetype at = 0; at < bits.size(); at += 255) {
        const QByteArray block = bits.mid(at, 255);
        gif.append(char(block.size()));
        gif.append(block);
    }
    gif.append(char(0));
    gif.append(char(0x3b));
    return gif;
}

// A picture of one colour can be recognised from a single pixel, which is how faceRuntimePictures
// tells which of several pictures is showing.
QPixmap solid(QColor colour)
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(colour);
    return QPixmap::fromImage(image);
}

// Turns the asynchronous runJavaScript into a blocking call by running the event loop until the
// callback arrives. World 0 is the page's own script world, so the script sees the globals that
// the page defines. Without an answer in time the result is an invalid QVariant and a warning, and
// the caller's comparison has to fail the test.
QVariant evaluate(QWebEnginePage* page, const QString& script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, 0, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, kWaitMs))
        qWarning("the page gave no answer");
    return result;
}

// Waits until the page's script sets the global `name`; returns it as JSON.
QJsonValue waitForGlobal(QWebEnginePage* page, const QString& name)
{
    // Asks again until the answer is not empty; a global that is still undefined answers with an
    // empty string. Passing JSON text carries arrays and objects over unchanged.
    QString text;
    const bool set = QTest::qWaitFor(
        [&] {
            text = evaluate(page, QStringLiteral("window.%1 === undefined ? '' : JSON.stringify(window.%1)").arg(name))
                       .toString();
            return !text.isEmpty();
        },
        kWaitMs);
    if (!set)
        qWarning("window.%s was never set", qPrintable(name));
    // The text is wrapped in an object because QJsonDocument expects an object or array at the top
    // level, while the global may hold a plain value. After a timeout the text is empty, parsing
    // fails and the caller gets an undefined value.
    return QJsonDocument::fromJson(QStringLiteral("{\"v\":%1}").arg(text).toUtf8()).object().value("v");
}

// The property page of the tests: it records every connectCorvalenApp call
// with the token it saw, keeps and reads a value in localStorage, and tries
// to reach files it should not.
const char kPropertyPage[] = R"(<!DOCTYPE html>
<html><head><script src="own.js"></script></head>
<body><img id="own" src="own.png">
<script>
window.calls = JSON.parse(sessionStorage.getItem('calls') || '[]');
function connectCorvalenApp(port, id, method) {
  window.calls.push({port: port, id: id, method: method, token: window.orvLaunchToken});
  sessionStorage.setItem('calls', JSON.stringify(window.calls));
}
var seen = null;
try { seen = localStorage.getItem('k'); localStorage.setItem('k', document.body.dataset.name || 'PAGE'); } catch (e) { seen = 'error'; }
window.storage = {seen: seen};
function settle(results, key, ok) { results[key] = ok; }
window.addEventListener('load', function () {
  var results = {ownScript: window.own === 1, ownImage: document.getElementById('own').naturalWidth > 0};
  var pending = 0;
  function finish() { if (window.probes === undefined) window.probes = results; }
  function done() { if (--pending === 0) finish(); }
  setTimeout(finish, 2500);
  function xhr(key, url) {
    pending++; results[key] = false;
    var x = new XMLHttpRequest();
    x.onload = function () { settle(results, key, x.status === 200 || x.status === 0 && x.responseText.length > 0); done(); };
    x.onerror = function () { settle(results, key, false); done(); };
    try { x.open('GET', url); x.send(); } catch (e) { settle(results, key, false); done(); }
  }
  function img(key, url) {
    pending++; results[key] = false;
    var i = new Image();
    i.onload = function () { settle(results, key, i.naturalWidth > 0); done(); };
    i.onerror = function () { settle(results, key, false); done(); };
    i.src = url;
  }
  function frame(key, url) {
    pending++; results[key] = false;
    var f = document.createElement('iframe');
    f.onload = function () {
      var text = '';
      try { text = f.contentDocument.body.innerText; } catch (e) {}
      settle(results, key, text.indexOf('secret') >= 0); done();
    };
    f.src = url;
    document.body.appendChild(f);
  }
  var probes = JSON.parse(decodeURIComponent(location.search.substring(1) || '%5B%5D'));
  pending++;
  probes.forEach(function (p) { ({xhr: xhr, img: img, frame: frame})[p[0]](p[1], p[2]); });
  done();
});
</script></body></html>)";

// Two packages side by side, and a file outside both.
struct Packages
{
    // The folder tree is deleted with this object. The tests declare Packages before their views,
    // so the views are destroyed first and their files outlast them.
    QTemporaryDir root;
    QString a() const { return root.filePath(QStringLiteral("widgets/pkg.a")); }
    QString b() const { return root.filePath(QStringLiteral("widgets/pkg.b")); }
    QString outside() const { return root.filePath(QStringLiteral("outside.txt")); }

    // Gives both packages identical content. A file refused in pkg.b therefore has a twin in pkg.a
    // that can be loaded, which shows that the refusal depends on where the file lies and not on a
    // missing or damaged file.
    Packages()
    {
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::green);
        QByteArray png;
        {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
        }
        for (const QString& folder : {a(), b()}) {
            writeFile(folder + QStringLiteral("/widget/property/index.html"), kPropertyPage);
            writeFile(folder + QStringLiteral("/widget/property/index.htm"), kPropertyPage);
            // On a file system that ignores case this is the same file as index.html. That does no
            // harm, as both get the same bytes.
            writeFile(folder + QStringLiteral("/widget/property/index.HTML"), kPropertyPage);
            writeFile(folder + QStringLiteral("/widget/property/main.js"), "window.x = 1;");
            writeFile(folder + QStringLiteral("/widget/property/own.js"), "window.own = 1;");
            writeFile(folder + QStringLiteral("/widget/property/own.png"), png);
            // The frame probe in the page searches the loaded text for the word "secret", so this
            // content and the probe have to change together.
            writeFile(folder + QStringLiteral("/widget/secret.html"), "<p>secret</p>");
        }
        writeFile(outside(), "secret");
    }
};

// Holds one property view and gives access to its engine page. page() may only be called once a
// page exists, because pageView() is null before that. Ask for it anew after every
// runPropertyWebView, since a second run replaces the page.
struct PropertyView
{
    std::unique_ptr<WidgetPropertyPartnerAction> view = std::make_unique<WidgetPropertyPartnerAction>();
    QWebEnginePage* page() const { return engineView(view->pageView())->page(); }
};

} // namespace

// Qt Test runs the private slots in the order declared here and calls a test once per row of its
// _data function. The message handler is installed for the whole run, while the collected log is
// emptied before every row.
class TestWidgetPackageViews : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void faceSizes_data();
    void faceSizes();
    void faceAssets_data();
    void faceAssets();
    void faceRuntimePictures();
    void faceKeyPressEffectAndPage();
    void propertyStates();
    void propertyPanelEdits();
    void propertyPagePaths_data();
    void propertyPagePaths();
    void propertyPageConnects();
    void pageLimits();
    void delegateAdmittedByCommandServer();
    void delegateMessagesAndClose();
    void presenterPairs();
    void presenterSuspendResumeAndRelease();
};

void TestWidgetPackageViews::initTestCase()
{
    // The handler that was active before is kept so that cleanupTestCase can put it back.
    g_previous = qInstallMessageHandler(captureLog);
}

void TestWidgetPackageViews::init()
{
    // presenterPairs compares exact numbers of log lines, which only works if messages from
    // earlier tests are gone.
    g_log.clear();
}

void TestWidgetPackageViews::cleanupTestCase()
{
    qInstallMessageHandler(g_previous);
}

// A cell is 150 x 108 and neighbouring cells are 8 apart: two cells give 2 * 150 + 8 = 308 across
// and 2 * 108 + 8 = 224 down. The title starts 36 above the lower edge, so at 108 - 36 = 72 or 224
// - 36 = 188.
void TestWidgetPackageViews::faceSizes_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("titleY");
    QTest::newRow("1x1") << 1 << 1 << QSize(150, 108) << 72;
    QTest::newRow("2x2") << 2 << 2 << QSize(308, 224) << 188;
    QTest::newRow("2x1") << 2 << 1 << QSize(308, 108) << 72;
}

void TestWidgetPackageViews::faceSizes()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QSize, size);
    QFETCH(int, titleY);
    WidgetIconPartnerAction face;
    // Before any setIconSize the face already has the size of one cell.
    QCOMPARE(face.size(), QSize(150, 108));
    QCOMPARE(child<QLabel>(face, "lblTitle")->text(), QStringLiteral("Title"));
    face.setIconSize(w, h);
    QCOMPARE(face.size(), size);
    QCOMPARE(child<QLabel>(face, "lblTitle")->geometry(), QRect(0, titleY, size.width(), 30));
    for (const char* name : {"lblIcon", "lblOSD", "lblKeyPressEffect", "lblKeyPressEffectMask"})
        QCOMPARE(child<QLabel>(face, name)->size(), size);
    // Raised so that the mask lies on top and the icon at the bottom.
    const QObjectList order = face.children();
    // The order of children() can stand for the stacking order because raising a widget moves it
    // to the end of its parent's list.
    QVERIFY(order.indexOf(child<QLabel>(face, "lblIcon")) < order.indexOf(child<QLabel>(face, "lblTitle")));
    QCOMPARE(order.last(), child<QLabel>(face, "lblKeyPressEffectMask"));
}

void TestWidgetPackageViews::faceAssets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("played"); // empty: a still picture
    // An animation is fitted into one cell of 150 x 108 with its proportions kept. 300 x 100 is
    // limited by the width and halves to 150 x 50; 100 x 300 is limited by the height, 108 / 300 =
    // 0.36, and becomes 36 x 108.
    QTest::newRow("wide gif") << "wide.gif" << QSize(300, 100) << QSize(150, 50);
    QTest::newRow("tall gif") << "tall.gif" << QSize(100, 300) << QSize(36, 108);
    QTest::newRow("cell gif") << "cell.gif" << QSize(150, 108) << QSize(150, 108);
    QTest::newRow("GIF in capitals") << "WIDE.GIF" << QSize(300, 100) << QSize(150, 50);
    // A default QSize is invalid, and faceAssets uses that to pick the branch for still pictures.
    QTest::newRow("png") << "still.png" << QSize(40, 10) << QSize();
}

void TestWidgetPackageViews::faceAssets()
{
    QFETCH(QString, name);
    QFETCH(QSize, source);
    QFETCH(QSize, played);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (played.isValid()) {
        writeFile(path, solidGif(source.width(), source.height()));
    } else {
        QImage image(source, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(path, "PNG"));
    }
    WidgetIconPartnerAction face;
    // A face larger than one cell separates the two rules: animations keep to the single cell,
    // while a still picture is brought to the full 308 x 224.
    face.setIconSize(2, 2);
    face.setIconAsset(path);
    auto* icon = child<QLabel>(face, "lblIcon");
    if (played.isValid()) {
        QVERIFY(icon->movie());
        QCOMPARE(icon->movie()->scaledSize(), played);
        QCOMPARE(icon->movie()->cacheMode(), QMovie::CacheNone);
        QVERIFY(!icon->hasScaledContents());
        // The frame is polled for because the movie delivers its pictures through the event loop,
        // so the first one need not be there when setIconAsset returns.
        QTRY_VERIFY_WITH_TIMEOUT(icon->movie()->currentPixmap().size() == played, kWaitMs);
    } else {
        QVERIFY(!icon->movie());
        // The 40 x 10 source ends up at the size of the face, so its proportions are not kept,
        // unlike those of an animation.
        QCOMPARE(icon->pixmap().size(), QSize(308, 224));
        QVERIFY(icon->hasScaledContents());
    }
}

void TestWidgetPackageViews::faceRuntimePictures()
{
    WidgetIconPartnerAction face;
    auto* osd = child<QLabel>(face, "lblOSD");
    // isHidden is asked instead of isVisible because the face itself is never shown. isVisible
    // would then be false for every child, whatever its own state.
    QVERIFY(osd->isHidden());
    // Three pictures within one tick (no event loop turns between them), the
    // last from another thread: only that one is shown.
    face.setIconPixmap(solid(Qt::red));
    face.setIconPixmap(solid(Qt::blue));
    std::unique_ptr<QThread> thread(QThread::create([&face] { face.setIconPixmap(solid(Qt::green)); }));
    thread->start();
    // Waiting on the thread blocks this one without running its event loop. setIconPixmap must
    // therefore return without needing the main thread, and none of the three pictures can be
    // displayed before the next line starts to wait.
    QVERIFY(thread->wait(kWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(!osd->isHidden(), kWaitMs);
    QCOMPARE(osd->pixmap().toImage().pixelColor(5, 5), QColor(Qt::green));
    // The cache key identifies the pixmap's content. If it is the same after 450 ms, no earlier
    // picture was shown late and the label was not given a new one.
    const qint64 shown = osd->pixmap().cacheKey();
    QTest::qWait(450);
    QCOMPARE(osd->pixmap().cacheKey(), shown);
}

void TestWidgetPackageViews::faceKeyPressEffectAndPage()
{
    WidgetIconPartnerAction face;
    face.setIconSize(1, 1);
    face.KeyPressEffect(solid(Qt::yellow));
    auto* effect = child<QLabel>(face, "lblKeyPressEffect");
    auto* mask = child<QLabel>(face, "lblKeyPressEffectMask");
    // The 20 x 20 picture is scaled to two thirds of the face: 150 * 2 / 3 = 100 and 108 * 2 / 3 =
    // 72.
    QCOMPARE(effect->pixmap().size(), QSize(100, 72));
    QVERIFY(!effect->isHidden() && !mask->isHidden());
    QTest::qWait(450); // the face never ends it itself
    QVERIFY(!effect->isHidden() && !mask->isHidden());
    face.recoverKeyPressEffect();
    QVERIFY(effect->isHidden() && mask->isHidden());

    // An expired page pointer is ignored; a live page runs hidden in the icon.
    face.runPluginWebView(std::weak_ptr<OrvWebView>());
    QCOMPARE(child<QLabel>(face, "lblIcon")->children().size(), 0);
    // The test holds the owning pointer and the face is handed a weak one. The view is created
    // without a parent, so finding its widget inside lblIcon afterwards shows that
    // runPluginWebView moved it there.
    std::shared_ptr<OrvWebView> view(OrvWebModule::views()->createView(nullptr));
    face.runPluginWebView(view);
    QCOMPARE(view->widget()->parentWidget(), child<QLabel>(face, "lblIcon"));
    QCOMPARE(view->widget()->size(), QSize(1, 1));
    // The test's reference is given up while the face, now the parent of the page's widget, still
    // exists.
    view.reset();
}

void TestWidgetPackageViews::propertyStates()
{
    WidgetPropertyPartnerAction view;
    QCOMPARE(view.size(), QSize(810, 234));
    QCOMPARE(child<QWidget>(view, "base")->geometry(), QRect(0, 0, 810, 234));
    // The page's place only: no page (and no web engine) until one is shown.
    QCOMPARE(child<QWidget>(view, "widgetClient")->geometry(), QRect(256, 56, 548, 178));
    QVERIFY(!view.pageView());

    // Only direct children are counted, so push buttons nested inside other child widgets can't
    // change the number.
    const auto buttons = [&view] {
        return child<QWidget>(view, "widgetIcon")->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    };
    // The last entry becomes the current one: its button is checked and its title fills the edit
    // field.
    view.updateActionPropertyInfo({{"one", "two"}, {":/images/mainpage_btn_click.png", ":/images/mainpage_btn_click.png"}});
    QCOMPARE(buttons().size(), 2);
    QVERIFY(buttons().at(1)->isChecked());
    QCOMPARE(child<QLineEdit>(view, "lineEdtPluginTitle")->text(), QStringLiteral("two"));

    // A title without a matching picture still has to reach the edit field.
    WidgetPropertyPartnerAction none;
    none.updateActionPropertyInfo({{"only"}, {}});
    QCOMPARE(child<QLineEdit>(none, "lineEdtPluginTitle")->text(), QStringLiteral("only"));
}

void TestWidgetPackageViews::propertyPanelEdits()
{
    WidgetPropertyPartnerAction view;
    // Both spies are attached before the view is filled. The zero counts below show that values
    // set by the program are not reported as edits; only input by the user is.
    QSignalSpy titles(&view, &WidgetPropertyPartnerAction::titleChanged);
    QSignalSpy styles(&view, &WidgetPropertyPartnerAction::viewAttributeChanged);
    view.updateActionPropertyInfo({{"a"}, {}});
    view.setTextViewEditable(true);
    view.setViewAttribute(KxDisplayViewAttribute());
    QCOMPARE(titles.size(), 0);
    QCOMPARE(styles.size(), 0);
    view.show();

    auto* title = child<QLineEdit>(view, "lineEdtPluginTitle");
    // The field holds "a" from the set-up, so it is emptied first to make the final text exactly
    // "Hi". Typing may report several intermediate titles, which is why only the last signal is
    // compared. Its index is 0 because there is a single title.
    title->clear();
    QTest::keyClicks(title, QStringLiteral("Hi"));
    QVERIFY(!titles.isEmpty());
    QCOMPARE(titles.last().at(0).toInt(), 0);
    QCOMPARE(titles.last().at(1).toString(), QStringLiteral("Hi"));

    auto* textButton = child<QPushButton>(view, "btnTextEdit");
    QVERIFY(!textButton->isHidden());
    auto* menu = qobject_cast<KxDisplayViewMenu*>(textButton->menu());
    QVERIFY(menu);
    // The style editor is not a direct child of the view. It sits in the button's menu as the
    // default widget of the first action.
    auto* editor = qobject_cast<KxDisplayViewTextSetting*>(
        qobject_cast<QWidgetAction*>(menu->actions().value(0))->defaultWidget());
    QVERIFY(editor);
    // Starting from a default attribute, one click has to give exactly one signal, and that signal
    // carries the complete attribute with bold switched on.
    child<QPushButton>(*editor, "btnBold")->click();
    QCOMPARE(styles.size(), 1);
    QVERIFY(styles.at(0).at(0).value<KxDisplayViewAttribute>().bold);
}

// The ending must be html or htm in lower case, and the file must lie inside the package. The last
// row starts with the package's own folder and leaves it through "..", so comparing the beginning
// of the path would not be enough. The files exist in each case, so none is refused for being
// absent.
void TestWidgetPackageViews::propertyPagePaths_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("loads");
    QTest::newRow("html") << "widget/property/index.html" << true;
    QTest::newRow("htm") << "widget/property/index.htm" << true;
    QTest::newRow("HTML") << "widget/property/index.HTML" << false;
    QTest::newRow("js") << "widget/property/main.js" << false;
    QTest::newRow("outside the package") << "../pkg.b/widget/property/index.html" << false;
}

void TestWidgetPackageViews::propertyPagePaths()
{
    QFETCH(QString, page);
    QFETCH(bool, loads);
    Packages packages;
    PropertyView property;
    // The package is set before a page is run, as it is in every test that loads a page, because
    // it determines which folder the page's path is checked against.
    property.view->setPackage(QStringLiteral("pkg.a"), packages.a());
    QSignalSpy ready(property.view.get(), &WidgetPropertyPartnerAction::onWebviewReady);
    property.view->runPropertyWebView(QStringLiteral("abc"), packages.a() + QLatin1Char('/') + page, 4242,
                                      QStringLiteral("t0k"));
    property.view->show();
    if (loads) {
        QVERIFY(ready.wait(kWaitMs));
        QTRY_COMPARE_WITH_TIMEOUT(property.view->pageView()->widget()->size(), QSize(548, 178), kWaitMs);
    } else {
        // A refused page gives no signal, so this wait is expected to run out. The missing page
        // view then shows that nothing was created for it.
        QVERIFY(!ready.wait(300));
        QVERIFY(!property.view->pageView());
    }
}

void TestWidgetPackageViews::propertyPageConnects()
{
    Packages packages;
    PropertyView property;
    property.view->setPackage(QStringLiteral("pkg.a"), packages.a());
    property.view->resize(810, 234);
    QSignalSpy ready(property.view.get(), &WidgetPropertyPartnerAction::onWebviewReady);
    const QString page = packages.a() + QStringLiteral("/widget/property/index.html");
    // Contains both kinds of quotes, a backslash and a closing script tag, characters that would
    // end a script string or block early if they were inserted as they are. The id must come back
    // unchanged.
    const QString quoted = QStringLiteral("it's \"x\"\\</script>");
    // A page asked for while the view is hidden waits for the view to show.
    property.view->runPropertyWebView(quoted, page, 50123, QStringLiteral("tok'en"));
    QVERIFY(!ready.wait(200));
    QVERIFY(!property.view->pageView());
    property.view->show();
    QVERIFY(ready.wait(kWaitMs));
    // The page creates its calls array before anything connects, so finding the global is not
    // enough; the length is polled until the call has arrived.
    QTRY_COMPARE_WITH_TIMEOUT(waitForGlobal(property.page(), QStringLiteral("calls")).toArray().size(), 1, kWaitMs);

    // A reload runs the step again, once.
    property.page()->triggerAction(QWebEnginePage::Reload);
    QVERIFY(ready.wait(kWaitMs));
    // The page keeps its calls in sessionStorage, which survives a reload. The expected number is
    // therefore 1 + 1 = 2, and a step left registered twice would make it 3.
    QTRY_COMPARE_WITH_TIMEOUT(waitForGlobal(property.page(), QStringLiteral("calls")).toArray().size(), 2, kWaitMs);
    QJsonArray calls = waitForGlobal(property.page(), QStringLiteral("calls")).toArray();
    const QJsonObject first = calls.at(0).toObject();
    QCOMPARE(first.value("port").toInt(), 50123);
    QCOMPARE(first.value("id").toString(), quoted);
    QCOMPARE(first.value("method").toString(), QStringLiteral("kx.register.property"));
    QCOMPARE(first.value("token").toString(), QStringLiteral("tok'en"));
    QCOMPARE(calls.at(1).toObject(), first);

    // A second run replaces the page and its step: its loads call once each,
    // with the new values.
    property.view->runPropertyWebView(QStringLiteral("abc"), page, 50124, QStringLiteral("second"));
    QVERIFY(ready.wait(kWaitMs));
    property.page()->triggerAction(QWebEnginePage::Reload);
    QVERIFY(ready.wait(kWaitMs));
    // Two again and not four: the replaced page starts with empty session storage, so only its
    // first load and its reload count.
    QTRY_COMPARE_WITH_TIMEOUT(waitForGlobal(property.page(), QStringLiteral("calls")).toArray().size(), 2, kWaitMs);
    // The comparison above stops as soon as two calls are present. This pause gives a surplus
    // third call time to show up before the exact count.
    QTest::qWait(200);
    calls = waitForGlobal(property.page(), QStringLiteral("calls")).toArray();
    QCOMPARE(calls.size(), 2);
    const QJsonObject again{{"port", 50124}, {"id", "abc"}, {"method", "kx.register.property"}, {"token", "second"}};
    QCOMPARE(calls.at(0).toObject(), again);
    QCOMPARE(calls.at(1).toObject(), again);
    QTRY_COMPARE_WITH_TIMEOUT(property.view->pageView()->widget()->size(), QSize(548, 178), kWaitMs);
    QCOMPARE(WidgetPageProfiles::scriptLiteral(QStringLiteral("a'b")), QStringLiteral("'a\\'b'"));
}

void TestWidgetPackageViews::pageLimits()
{
    Packages packages;
    const QString otherPage = QUrl::fromLocalFile(packages.b() + QStringLiteral("/widget/secret.html")).toString();
    const QString otherPicture = QUrl::fromLocalFile(packages.b() + QStringLiteral("/widget/property/own.png")).toString();
    // Each probe names its kind, the key for its result and the address. The page lies in
    // widget/property, so three steps up lead to the folder that holds both packages. xhrOwn reads
    // pkg.a's own secret.html and is the counterpart that must succeed.
    const QJsonArray probes{
        QJsonArray{"xhr", "xhrOutside", QUrl::fromLocalFile(packages.outside()).toString()},
        QJsonArray{"xhr", "xhrOther", otherPage},
        QJsonArray{"xhr", "xhrUp", "../../../pkg.b/widget/secret.html"},
        QJsonArray{"xhr", "xhrOwn", "../secret.html"},
        QJsonArray{"img", "imgOther", otherPicture},
        QJsonArray{"img", "imgUp", "../../../pkg.b/widget/property/own.png"},
        QJsonArray{"frame", "frameOther", otherPage},
        QJsonArray{"frame", "frameUp", "../../../pkg.b/widget/secret.html"},
    };
    // Travels as the query of the address, where the page takes it from location.search and
    // decodes it. The encoding keeps the quotes and brackets of the JSON intact on the way.
    const QString fragment = QString::fromUtf8(
        QUrl::toPercentEncoding(QString::fromUtf8(QJsonDocument(probes).toJson(QJsonDocument::Compact))));

    PropertyView a;
    a.view->setPackage(QStringLiteral("pkg.a"), packages.a());
    QSignalSpy readyA(a.view.get(), &WidgetPropertyPartnerAction::onWebviewReady);
    a.view->show();
    a.view->runPropertyWebView(QStringLiteral("A"), packages.a() + QStringLiteral("/widget/property/index.html"), 1,
                               QString());
    QVERIFY(readyA.wait(kWaitMs));
    // The probes run on a load whose address carries them.
    QSignalSpy loaded(a.page(), &QWebEnginePage::loadFinished);
    QUrl withProbes = a.page()->url();
    withProbes.setQuery(fragment);
    // Loads through the same engine page, so profile and storage stay those of the first load.
    // That first load had no query and ran with an empty list of probes.
    a.page()->load(withProbes);
    QVERIFY(loaded.wait(kWaitMs));
    const QJsonObject results = waitForGlobal(a.page(), QStringLiteral("probes")).toObject();
    // The page's own script, picture and file must load. Without these checks, a page that could
    // load nothing at all would pass the refusals below.
    QVERIFY2(results.value("ownScript").toBool(), qPrintable(QJsonDocument(results).toJson()));
    QVERIFY(results.value("ownImage").toBool());
    QVERIFY(results.value("xhrOwn").toBool());
    for (const char* refused : {"xhrOutside", "xhrOther", "xhrUp", "imgOther", "imgUp", "frameOther", "frameUp"}) {
        // A key is entered as false when its probe starts, and the results are published after 2.5
        // seconds even if an answer is still due. Requiring the key shows that the probe ran, so a
        // missing entry is not taken for a refusal.
        QVERIFY2(results.contains(QLatin1String(refused)), refused);
        QVERIFY2(!results.value(QLatin1String(refused)).toBool(), refused);
    }

    // Storage: A keeps its value across its own loads; B sees none of it.
    QCOMPARE(waitForGlobal(a.page(), QStringLiteral("storage")).toObject().value("seen").toString(),
             QStringLiteral("PAGE"));
    PropertyView b;
    b.view->setPackage(QStringLiteral("pkg.b"), packages.b());
    QSignalSpy readyB(b.view.get(), &WidgetPropertyPartnerAction::onWebviewReady);
    b.view->show();
    b.view->runPropertyWebView(QStringLiteral("B"), packages.b() + QStringLiteral("/widget/property/index.html"), 1,
                               QString());
    QVERIFY(readyB.wait(kWaitMs));
    // A's first load found nothing and stored "PAGE", which its second load then read. B must find
    // null, as a fresh storage gives; a failed access would give the text "error" and a page
    // without the global an undefined value, and neither counts as null.
    QVERIFY(waitForGlobal(b.page(), QStringLiteral("storage")).toObject().value("seen").isNull());
    QVERIFY(b.page()->profile() != a.page()->profile());
    // An off-the-record profile keeps its data in memory, so stored values don't carry over to a
    // later run.
    QVERIFY(b.page()->profile()->isOffTheRecord());
}

void TestWidgetPackageViews::delegateAdmittedByCommandServer()
{
    RemoteCommandController server(nullptr, nullptr, QByteArrayLiteral("views-run-secret"));
    // The delegate below is given neither port nor key, so the server has to be running before
    // connectToServer is called.
    QVERIFY(server.init());
    DelegatePartnerAction delegate;
    QSignalSpy responses(&delegate, &DelegatePartnerAction::response);
    delegate.connectToServer();
    QVERIFY(responses.wait(kWaitMs));
    QCOMPARE(responses.first().at(0).toJsonObject(),
             QJsonObject({{"task", "remote.command.register.to.server"}, {"success", true}}));
}

void TestWidgetPackageViews::delegateMessagesAndClose()
{
    QWebSocketServer server(QStringLiteral("test"), QWebSocketServer::NonSecureMode);
    // Port 0 lets the system choose a free port, so the test can't collide with another server on
    // the machine.
    QVERIFY(server.listen(QHostAddress(QHostAddress::LocalHost), 0));
    QList<QWebSocket*> accepted;
    QList<int> closeCodes;
    int connections = 0;
    connect(&server, &QWebSocketServer::newConnection, &server, [&] {
        // One signal may stand for several waiting connections, so the queue is emptied until it
        // returns null.
        while (QWebSocket* socket = server.nextPendingConnection()) {
            socket->setParent(&server);  // the server hands the socket over
            ++connections;
            accepted.append(socket);
            connect(socket, &QWebSocket::disconnected, &server,
                    [&closeCodes, socket] { closeCodes.append(int(socket->closeCode())); });
        }
    });
    // connectToServer takes no port. The shared proxy object is how the delegate is led to this
    // server, so the port must be set before connecting.
    KxVantorProxy::getInstance()->setPort(server.serverPort());

    auto delegate = std::make_unique<DelegatePartnerAction>();
    QSignalSpy responses(delegate.get(), &DelegatePartnerAction::response);
    delegate->connectToServer();
    QTRY_COMPARE_WITH_TIMEOUT(accepted.size(), 1, kWaitMs);
    QVERIFY(QTest::qWaitFor([&] { return accepted.first()->state() == QAbstractSocket::ConnectedState; }, kWaitMs));
    QTest::qWait(50);
    // Valid JSON but an array and not an object, so it is answered with an error object through
    // the same response signal. The second message shows that the connection survives this and
    // that an object is passed on unchanged.
    accepted.first()->sendTextMessage(QStringLiteral("[1,2]"));
    accepted.first()->sendTextMessage(QStringLiteral("{\"a\":1}"));
    QTRY_COMPARE_WITH_TIMEOUT(responses.size(), 2, kWaitMs);
    QCOMPARE(responses.at(0).at(0).toJsonObject(), QJsonObject({{"error", "Incoming json is invalid."}}));
    QCOMPARE(responses.at(1).at(0).toJsonObject(), QJsonObject({{"a", 1}}));

    // Destruction closes with the normal closure code.
    delegate.reset();
    // Comparing the whole list also checks that there was exactly one disconnection.
    QTRY_COMPARE_WITH_TIMEOUT(closeCodes, QList<int>{int(QWebSocketProtocol::CloseCodeNormal)}, kWaitMs);

    // A server that went away is not dialled again.
    auto second = std::make_unique<DelegatePartnerAction>();
    QSignalSpy gone(second.get(), &IPluginDelegate::disconnected);
    second->connectToServer();
    QTRY_COMPARE_WITH_TIMEOUT(connections, 2, kWaitMs);
    QVERIFY(QTest::qWaitFor([&] { return accepted.last()->state() == QAbstractSocket::ConnectedState; }, kWaitMs));
    accepted.last()->close();
    QVERIFY(gone.wait(kWaitMs));
    // One connection per delegate makes two. The pause gives a repeated attempt time to arrive,
    // and the number must not have grown after it.
    QTest::qWait(500);
    QCOMPARE(connections, 2);
}

void TestWidgetPackageViews::presenterPairs()
{
    PluginViewPresenter presenter;
    presenter.createViewObject(QStringLiteral("X"), 2, 1);
    presenter.createViewObject(QStringLiteral("Y"), 1, 1);
    QWidget* face = presenter.queryPluginView(QStringLiteral("X"));
    QVERIFY(face);
    QCOMPARE(face->size(), QSize(308, 108));
    QCOMPARE(presenter.queryPluginView(QStringLiteral("Y"))->size(), QSize(150, 108));

    // A second creation leaves the first pair and logs.
    presenter.createViewObject(QStringLiteral("X"), 1, 1);
    // The second request asks for 1 x 1 where the pair was made as 2 x 1, so both a replaced and a
    // resized face would be noticed here.
    QCOMPARE(presenter.queryPluginView(QStringLiteral("X")), face);
    QCOMPARE(face->size(), QSize(308, 108));
    QCOMPARE(g_log.filter(QStringLiteral("Can not create plugin view because duplicated")).size(), 1);
    QVERIFY(g_log.filter(QStringLiteral("Can not create plugin view because duplicated")).first().startsWith("critical"));

    // Unknown ids: no face, and one placeholder property view.
    QVERIFY(!presenter.queryPluginView(QStringLiteral("Z")));
    QWidget* placeholder = presenter.queryPropView(QStringLiteral("Z"));
    QVERIFY(placeholder);
    // Two different unknown ids get the same widget, so callers must not treat the placeholder as
    // belonging to one id.
    QCOMPARE(presenter.queryPropView(QStringLiteral("Q")), placeholder);
    QVERIFY(placeholder != presenter.queryPropView(QStringLiteral("X")));
    const QList<QLabel*> labels = placeholder->findChildren<QLabel*>();
    QVERIFY(!labels.isEmpty());
    // The expected text goes through the same translation lookup, so the comparison holds whether
    // or not a translation is loaded.
    QCOMPARE(labels.first()->text(),
             QCoreApplication::translate("PluginViewPresenter", "LAB_SETBLOCK_EMPTY_WIDGET_INSTALL_IFO"));
    presenter.removeViewObject(QStringLiteral("Z"));
    QCOMPARE(g_log.filter(QStringLiteral("Can not remove matched plugin view with")).size(), 1);
}

void TestWidgetPackageViews::presenterSuspendResumeAndRelease()
{
    // Held by pointer so that the presenter can be destroyed within the test and the message from
    // its destruction looked for.
    auto presenter = std::make_unique<PluginViewPresenter>();
    presenter->createViewObject(QStringLiteral("X"), 1, 1);
    presenter->createViewObject(QStringLiteral("Y"), 1, 1);
    QWidget* face = presenter->queryPluginView(QStringLiteral("X"));
    QWidget* property = presenter->queryPropView(QStringLiteral("X"));
    // These stand for widgets that an action puts into the containers. QPointer turns null when
    // its widget is deleted, which lets the test tell a released widget from a destroyed one.
    QPointer<QWidget> actionFace = new QWidget(face);
    QPointer<QWidget> actionProperty = new QWidget(property);
    QPointer<QWidget> second = new QWidget(property);

    presenter->suspendViewObject(QStringLiteral("X"));
    // Suspending adds one child to each container: 1 + 1 on the face and 2 + 1 on the property
    // side. Resuming has to take away exactly that child and leave the others in their order.
    QCOMPARE(face->children().size(), 2);
    QCOMPARE(property->children().size(), 3);
    presenter->resumeViewObject(QStringLiteral("X"));
    QCOMPARE(face->children(), QObjectList{actionFace.data()});
    QCOMPARE(property->children(), QObjectList({actionProperty.data(), second.data()}));
    presenter->suspendViewObject(QStringLiteral("absent"));
    presenter->resumeViewObject(QStringLiteral("absent"));
    presenter->raisePluginView(QStringLiteral("absent"));

    // Removing a pair leaves the action's widgets alive and parentless.
    QPointer<QWidget> faceContainer = face;
    presenter->removeViewObject(QStringLiteral("X"));
    QVERIFY(!presenter->isViewObjectExisted(QStringLiteral("X")));
    // The container is gone as soon as the call returns, without a turn of the event loop. As a
    // deleted widget takes its children with it, the action's widgets have to be detached before
    // that.
    QVERIFY(faceContainer.isNull());
    QVERIFY(actionFace && actionProperty && second);
    QVERIFY(!actionFace->parent() && !actionProperty->parent() && !second->parent());

    // A container a panel already deleted is not deleted again; cleaning
    // releases the widgets of the other pairs.
    QWidget* yFace = presenter->queryPluginView(QStringLiteral("Y"));
    QPointer<QWidget> yWidget = new QWidget(presenter->queryPropView(QStringLiteral("Y")));
    delete yFace;
    // With the face already deleted, suspending works on a pair of which only the property side is
    // left.
    presenter->suspendViewObject(QStringLiteral("Y"));
    presenter->cleanViewObjects();
    QVERIFY(!presenter->isViewObjectExisted(QStringLiteral("Y")));
    QVERIFY(yWidget && !yWidget->parent());
    presenter.reset();
    QVERIFY(!g_log.filter(QStringLiteral("View Presenter did Destroyed.")).isEmpty());
    // The released widgets have no parent to delete them, so the test does it.
    delete actionFace.data();
    delete actionProperty.data();
    delete second.data();
    delete yWidget.data();
}

int main(int argc, char** argv)
{
    // This attribute has to be set before the application object is created, and Qt WebEngine
    // relies on the shared contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Fonts are laid out for 96 dots per inch whatever the screen reports, which keeps text sizes
    // the same from machine to machine.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // Lets the debug messages of this category through to the message handler, where the tests
    // look for log lines.
    QLoggingCategory::setFilterRules(QStringLiteral("orv.plugins.widgetpackage.debug=true"));
    TestWidgetPackageViews test;
    // The result is the number of failed tests, so the process ends with 0 only if all have
    // passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_widgetpackage_views.moc"
