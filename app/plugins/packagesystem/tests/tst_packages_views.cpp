// The key face of package widgets with its interactor, and the property
// panel with its interactor over a fixture property page of ours that
// records the arguments of its connectCorvalenApp.

#include "PackageLogCapture.h"
#include "WidgetTestSupport.h"

#include "WebEngineTestMain.h"
#include "plugins/widgetpackage/WidgetPageProfiles.h"

#include "plugins/EmptyInfoCell.h"
#include "plugins/UnsupportedFace.h"
#include "plugins/api/KxAppInfo.h"
#include "plugins/packagesystem/KxWidgetInfo.h"
#include "plugins/packagesystem/PackageDisplayView.h"
#include "plugins/packagesystem/PackageDisplayViewInteractor.h"
#include "plugins/packagesystem/PackagePropertyView.h"
#include "plugins/packagesystem/PackagePropertyViewInteractor.h"
#include "plugins/packagesystem/PackageWebEngineView.h"
#include "WebViewAccess.h"
#include "plugins/packagesystem/WebChannelImpl.h"

#include "widgets/BasePropertyWidget.h"
#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtGui/QMovie>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

// Upper bound for a wait, in milliseconds. The waiting macros return as soon as their condition
// holds, so the full time is spent only when a check is about to fail.
constexpr int kWaitMs = 20000;

using WidgetTest::child;

// Creates the parent folder first, because QFile does not create folders. A failed mkpath needs no
// check of its own, since the open then fails. A short write also counts as failure.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QPixmap filled(const QSize& size, const QColor& colour)
{
    // A new QPixmap holds undefined pixels until it is filled.
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return pixmap;
}

// The face as it is drawn, at its own size.
QImage rendered(QWidget& widget)
{
    // The image starts fully transparent, so pixels the widget leaves undrawn have alpha 0 and
    // areaOf skips them. Rendering into an image also works for a face that was never shown on
    // screen.
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    widget.render(&painter);
    return image;
}

// The smallest rectangle holding every pixel close to the colour.
QRect areaOf(const QImage& image, QRgb colour)
{
    // Starts as a null rectangle, and uniting that with a pixel gives just the pixel. Without a
    // match it stays empty, which callers test with isEmpty().
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Close means less than 40 off in each channel and nearly opaque. For red (255, 0, 0)
            // a pixel needs red above 215 and green and blue below 40. The face background (30,
            // 30, 30) passes on green and blue but is 225 off in red, so it does not count.
            const QRgb p = image.pixel(x, y);
            if (qAbs(qRed(p) - qRed(colour)) < 40 && qAbs(qGreen(p) - qGreen(colour)) < 40
                && qAbs(qBlue(p) - qBlue(colour)) < 40 && qAlpha(p) > 200)
                area |= QRect(x, y, 1, 1);
        }
    return area;
}

QLabel* label(QWidget& face, const char* name)
{
    return child<QLabel>(face, name);
}

// Picks the checkable direct children of the icon area, leaving out plain push buttons and nested
// ones. The list keeps the child order, and callers index it by state, so button 1 must belong to
// state 1. The panel must contain a widget named widgetIcon, because the lookup result is used
// directly.
QList<QPushButton*> stateButtonsOf(QWidget& panel)
{
    auto* icons = panel.findChild<QWidget*>("widgetIcon");
    QList<QPushButton*> buttons;
    for (QPushButton* button : icons->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (button->isCheckable())
            buttons << button;
    return buttons;
}

// Makes the asynchronous runJavaScript synchronous by running the event loop until the callback
// has stored its value. On a timeout the result is an invalid QVariant, which reads as 0 or an
// empty string, so a comparison around it fails or tries again.
QVariant evaluate(QWebEngineView* view, const QString& script)
{
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, kWaitMs))
        qWarning("script gave no result in time");
    return result;
}

// The fixture property page: keeps the arguments of every call of its entry
// function and counts the page bridge's registrations.
const char kPropertyPage[] = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><script>
window.calls = [];
window.registrations = 0;
function setupWebChannel() { window.registrations += 1; }
function connectCorvalenApp(port, uuid, event, info, widget) {
  window.calls.push({port: port, uuid: uuid, event: event, info: info, widget: widget,
                     bridged: window.registrations});
}
</script></head><body>property</body></html>)";

// The index counts from zero: 0 is Red, 1 is Green and 2 is Blue. It is stored unchecked, and the
// other settings keep their defaults.
KxWidgetSettings threeStates(int current)
{
    KxWidgetSettings settings;
    settings.states = {{"Red", "/r.png"}, {"Green", "/g.png"}, {"Blue", "/b.png"}};
    settings.currentState = current;
    return settings;
}

} // namespace

// Qt Test runs the private slots in declaration order and repeats a slot for each row of its _data
// partner. The key face tests build their own faces and interactors. The property panel tests
// share m_interactor, so each one takes its panel down with viewWillDisappear before it ends.
class TestPackagesViews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    // key face
    void faceSizeAndTitleBand_data();
    void faceSizeAndTitleBand();
    void gifPlaysLetterBoxed_data();
    void gifPlaysLetterBoxed();
    void pixmapsCoalescePerTick();
    void boldTitle();
    void effects();
    void badPictures();

    // key face interactor
    void suspendAndResume();
    void secondAppearKeepsFirstFace();
    void defaultPlaceholderTile();

    // property panel
    void pageStartsWithItsArguments();
    void pagesNotLoaded_data();
    void pagesNotLoaded();
    void statesGiveButtons();
    void actionModeWithoutStates();
    void typedTitleReachesFunction();
    void panelsReplacedAndPlaceholder();

private:
    QString writeGif(const QString& name, int w, int h);
    PackagePropertyViewInteractor* interactor();

    // Holds the fixture files and is removed together with this object.
    QTemporaryDir m_dir;
    // Root folder of the fixture package. The folder "other" lies beside it, so its page exists on
    // disk but is outside the package.
    QString m_package;
    // Owned through its QObject parent, this test object.
    QTranslator* m_english = nullptr;
    // Made on first use by interactor() and destroyed in cleanupTestCase.
    std::unique_ptr<PackagePropertyViewInteractor> m_interactor;
};

// Runs once before the tests, and a failed check here stops them from running. The fixtures must
// exist before any page or picture test asks for them.
void TestPackagesViews::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The English texts must be installed before widgets are made, because
    // panelsReplacedAndPlaceholder compares a translated sentence word for word.
    m_english = new QTranslator(this);
    QVERIFY(m_english->load(QStringLiteral(":/languages/language_en_US.qm")));
    QCoreApplication::installTranslator(m_english);
    m_package = m_dir.filePath(QStringLiteral("com.example.pkg"));
    // The same page under three suffixes, so that a difference in loading can only come from the
    // name. The names .html and .HTM differ in length too, so they remain separate files on a file
    // system that ignores case.
    QVERIFY(writeFile(m_package + QStringLiteral("/pi/prop.html"), kPropertyPage));
    QVERIFY(writeFile(m_package + QStringLiteral("/pi/prop.xhtml"), kPropertyPage));
    QVERIFY(writeFile(m_package + QStringLiteral("/pi/prop.HTM"), kPropertyPage));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("other/prop.html")), kPropertyPage));
    // Smaller than a face and square, so a test can tell the scaled picture from the file's own
    // size.
    QVERIFY(filled(QSize(40, 40), Qt::green).save(m_dir.filePath(QStringLiteral("green.png"))));
    // The broken files exist but cannot be decoded, which is a different failure from a missing
    // file. The GIF one even begins with a valid signature.
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("broken.png")), "not a picture"));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("broken.gif")), "GIF89a nothing"));
    PackageLogCapture::start();
}

void TestPackagesViews::cleanupTestCase()
{
    // The interactor goes first, so that whatever its destruction logs still falls within the
    // capture.
    m_interactor.reset();
    PackageLogCapture::stop();
}

// Gives the path of the written file, or an empty string when writing failed, which the caller
// checks before using it.
QString TestPackagesViews::writeGif(const QString& name, int w, int h)
{
    // Two red frames, so that the movie keeps running.
    const QString path = m_dir.filePath(name);
    if (!writeFile(path, WidgetTest::gifBytes(w, h, {{0, 0, w, h, 1}, {0, 0, w, h, 1}})))
        return QString();
    return path;
}

// One cell is 150 x 108, and neighbouring cells are 8 pixels apart. Two columns therefore give 2 *
// 150 + 8 = 308, and two rows give 2 * 108 + 8 = 224.
void TestPackagesViews::faceSizeAndTitleBand_data()
{
    QTest::addColumn<QSize>("span");
    QTest::addColumn<QSize>("size");
    QTest::newRow("1 x 1") << QSize(1, 1) << QSize(150, 108);
    QTest::newRow("2 x 1") << QSize(2, 1) << QSize(308, 108);
    QTest::newRow("2 x 2") << QSize(2, 2) << QSize(308, 224);
}

void TestPackagesViews::faceSizeAndTitleBand()
{
    QFETCH(QSize, span);
    QFETCH(QSize, size);
    PackageDisplayView face(span.width(), span.height());
    face.setIconTitle(QStringLiteral("WWWW"));
    QCOMPARE(face.size(), size);
    // The picture, overlay, effect and mask layers are stacked, each covering the whole face.
    for (const char* name : {"lblIcon", "lblOverlay", "lblEffect", "lblKeyPressEffectMask"})
        QCOMPARE(label(face, name)->geometry(), QRect(QPoint(0, 0), size));
    // For a height of 108 the band starts at 108 - 36 = 72 and is 30 high, so it fills rows 72 to
    // 101 and leaves rows 102 to 107 free.
    QCOMPARE(label(face, "lblTitle")->geometry(), QRect(0, size.height() - 36, size.width(), 30));
    QVERIFY(label(face, "lblOverlay")->isHidden());
    QVERIFY(label(face, "lblEffect")->isHidden());
    QVERIFY(label(face, "lblKeyPressEffectMask")->isHidden());

    // Drawn: the dark face, and the white title inside its band, which ends
    // six pixels above the bottom.
    const QImage image = rendered(face);
    QCOMPARE(image.size(), size);
    // Row 10 is well above the title band, which starts at row 72 on the lowest face, so no letter
    // can touch this pixel.
    QCOMPARE(QColor(image.pixel(size.width() / 2, 10)), QColor(30, 30, 30));
    const QRect title = areaOf(image, qRgb(255, 255, 255));
    QVERIFY(!title.isEmpty());
    // QRect::bottom() is the last row inside the rectangle, hence the strict comparison: at height
    // 108 the letters may reach row 101 but not 102.
    QVERIFY2(title.top() >= size.height() - 36 && title.bottom() < size.height() - 6,
             qPrintable(QStringLiteral("title drawn at %1..%2").arg(title.top()).arg(title.bottom())));
}

// The shown size is the GIF scaled by the smaller of the two ratios. For 200 x 100 on 150 x 108
// these are 0.75 and 1.08, giving 150 x 75. For 100 x 200 they are 1.5 and 0.54, giving 54 x 108.
// The square one grows by 1.08, so small pictures are enlarged as well.
void TestPackagesViews::gifPlaysLetterBoxed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("gif");
    QTest::addColumn<QSize>("span");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("wide") << "wide.gif" << QSize(200, 100) << QSize(1, 1) << QSize(150, 75);
    QTest::newRow("tall") << "tall.gif" << QSize(100, 200) << QSize(1, 1) << QSize(54, 108);
    QTest::newRow("square") << "square.gif" << QSize(100, 100) << QSize(1, 1) << QSize(108, 108);
    // The suffix must be recognised whatever its case, otherwise the file would be shown as a
    // still picture and the label would have no movie.
    QTest::newRow("capital suffix") << "x.GIF" << QSize(200, 100) << QSize(1, 1) << QSize(150, 75);
    QTest::newRow("2 x 2") << "big.gif" << QSize(200, 100) << QSize(2, 2) << QSize(308, 154);
}

void TestPackagesViews::gifPlaysLetterBoxed()
{
    QFETCH(QString, name);
    QFETCH(QSize, gif);
    QFETCH(QSize, span);
    QFETCH(QSize, shown);
    const QString path = writeGif(name, gif.width(), gif.height());
    QVERIFY(!path.isEmpty());
    PackageDisplayView face(span.width(), span.height());
    face.show();
    face.setIconAsset(path);
    QMovie* movie = label(face, "lblIcon")->movie();
    QVERIFY(movie);
    QCOMPARE(movie->state(), QMovie::Running);
    // Without a cache the movie decodes frames as it plays instead of keeping them in memory.
    QCOMPARE(movie->cacheMode(), QMovie::CacheNone);
    QCOMPARE(movie->scaledSize(), shown);
    // With scaled contents the label would stretch the frames over the whole face and lose their
    // proportions. The scaling is left to the movie.
    QVERIFY(!label(face, "lblIcon")->hasScaledContents());
    // Drawn centred at that size.
    QTRY_COMPARE_WITH_TIMEOUT(areaOf(rendered(face), qRgb(255, 0, 0)).size(), shown, kWaitMs);
    const QRect area = areaOf(rendered(face), qRgb(255, 0, 0));
    // One pixel of slack is needed because QRect::center() rounds down. A drawing over columns 0
    // to 149 has its centre at 74, while 150 / 2 is 75.
    QVERIFY(qAbs(area.center().x() - face.width() / 2) <= 1);
    QVERIFY(qAbs(area.center().y() - face.height() / 2) <= 1);
}

void TestPackagesViews::pixmapsCoalescePerTick()
{
    PackageDisplayView face(1, 1);
    QLabel* icon = label(face, "lblIcon");
    const QPixmap red = filled(QSize(20, 20), Qt::red);
    const QPixmap blue = filled(QSize(20, 20), Qt::blue);
    // Both calls are made without returning to the event loop, so the refresh timer cannot fire
    // between them and only the later picture should be seen.
    face.setIconPixmap(red);
    face.setIconPixmap(blue);
    QVERIFY(icon->pixmap().isNull()); // nothing before the tick
    QTRY_VERIFY_WITH_TIMEOUT(!icon->pixmap().isNull(), kWaitMs);
    QCOMPARE(QColor(icon->pixmap().toImage().pixel(5, 5)), QColor(Qt::blue));
    // A pixmap is stretched over the label by the label itself, unlike a GIF.
    QVERIFY(icon->hasScaledContents());

    // A file after a pixmap in the same tick wins, even after later ticks.
    face.setIconPixmap(red);
    face.setIconAsset(m_dir.filePath(QStringLiteral("green.png")));
    // Three refresh intervals are enough for a red pixmap that was still pending to replace the
    // file, if setIconAsset had not dropped it.
    QTest::qWait(3 * PackageDisplayView::kRefreshMs);
    // The 40 x 40 file is stored already scaled to the face. A size of 20 x 20 here would mean
    // that the pending pixmap had won.
    QCOMPARE(icon->pixmap().size(), QSize(150, 108));
    QCOMPARE(QColor(icon->pixmap().toImage().pixel(75, 54)), QColor(Qt::green));

    // The overlay likewise shows the last picture of a burst at its own size.
    face.setOverlayPixmap(red);
    face.setOverlayPixmap(filled(QSize(30, 10), Qt::blue));
    QLabel* overlay = label(face, "lblOverlay");
    // The overlay is switched on by the call itself, while its picture arrives with the next tick.
    // isVisibleTo is used because isVisible is false for any child of a face that is not shown.
    QVERIFY(overlay->isVisibleTo(&face));
    QTRY_VERIFY_WITH_TIMEOUT(!overlay->pixmap().isNull(), kWaitMs);
    QCOMPARE(overlay->pixmap().size(), QSize(30, 10));
    face.hideOverlay();
    QVERIFY(!overlay->isVisibleTo(&face));
}

// The attribute's size is doubled for the style sheet, so 20 gives 40px. The band grows to 44 and
// moves up to 108 - 50 = 58. It still ends at 58 + 44 = 102, the same bottom edge as the default
// band's 72 + 30.
void TestPackagesViews::boldTitle()
{
    PackageDisplayView face(1, 1);
    KxDisplayViewAttribute attribute;
    attribute.size = 20;
    attribute.bold = true;
    face.adjustView(attribute);
    QLabel* title = label(face, "lblTitle");
    QVERIFY(title->font().bold());
    QVERIFY(title->styleSheet().contains(QLatin1String("font-size:40px")));
    QCOMPARE(title->height(), 44);
    QCOMPARE(title->y(), 108 - 50);
}

void TestPackagesViews::effects()
{
    PackageDisplayView face(1, 1);
    face.setIconTitle(QStringLiteral("T"));
    face.setOverlayPixmap(filled(QSize(10, 10), Qt::blue));
    QLabel* effect = label(face, "lblEffect");
    QLabel* mask = label(face, "lblKeyPressEffectMask");
    // Asks whether the layer would be visible if the face were, as the face stays off screen in
    // this test.
    const auto visible = [&face](const char* name) { return label(face, name)->isVisibleTo(&face); };

    face.setKeyPressEffect(filled(QSize(300, 300), Qt::green));
    // The key press picture is shrunk to two thirds of the face: 150 * 2 / 3 = 100 and 108 * 2 / 3
    // = 72. The square source shows that its proportions are not kept.
    QCOMPARE(effect->pixmap().size(), QSize(100, 72));
    QVERIFY(visible("lblEffect") && visible("lblKeyPressEffectMask"));
    // A key press hides the normal layers and puts the mask on, and clearEffect must undo both.
    QVERIFY(!visible("lblIcon") && !visible("lblTitle") && !visible("lblOverlay"));
    QVERIFY(!mask->pixmap().isNull());
    face.clearEffect();
    QVERIFY(effect->pixmap().isNull());
    QVERIFY(!visible("lblEffect") && !visible("lblKeyPressEffectMask"));
    QVERIFY(visible("lblIcon") && visible("lblTitle") && visible("lblOverlay"));

    // The overlay comes back even when it was hidden before the effect.
    face.hideOverlay();
    face.setKeyPressEffect(filled(QSize(10, 10), Qt::green));
    face.clearEffect();
    QVERIFY(visible("lblOverlay"));

    // The three effects treat size differently. The invalid picture keeps its own size and leaves
    // icon and title visible, while the inactive one below is scaled from 30 x 20 to the full 150
    // x 108.
    face.setInvalidEffect(filled(QSize(30, 20), Qt::red));
    QCOMPARE(effect->pixmap().size(), QSize(30, 20));
    QVERIFY(visible("lblEffect") && visible("lblIcon") && visible("lblTitle"));
    face.setInactiveEffect(filled(QSize(30, 20), Qt::red));
    QCOMPARE(effect->pixmap().size(), QSize(150, 108));
}

void TestPackagesViews::badPictures()
{
    PackageDisplayView face(1, 1);
    QLabel* icon = label(face, "lblIcon");
    // A good picture comes first, so that the null pixmap after a bad file shows that the old
    // picture was removed and not left standing.
    face.setIconAsset(m_dir.filePath(QStringLiteral("green.png")));
    QVERIFY(!icon->pixmap().isNull());
    for (const QString& name : {QStringLiteral("missing.png"), QStringLiteral("broken.png")}) {
        face.setIconAsset(m_dir.filePath(name));
        QVERIFY2(icon->pixmap().isNull(), qPrintable(name));
    }
    for (const QString& name : {QStringLiteral("missing.gif"), QStringLiteral("broken.gif")}) {
        face.setIconAsset(m_dir.filePath(name));
        QVERIFY(icon->pixmap().isNull());
        // A GIF is played through a movie and not through the label's pixmap, so a null pixmap
        // alone proves little. After two refresh intervals the drawn face is looked at as well.
        QTest::qWait(2 * PackageDisplayView::kRefreshMs);
        QVERIFY2(areaOf(rendered(face), qRgb(255, 0, 0)).isEmpty(), qPrintable(name));
    }
    face.setIconPixmap(QPixmap());
    // Pixmaps are applied on the refresh tick, so the null one has an effect, if any, only after
    // waiting.
    QTest::qWait(2 * PackageDisplayView::kRefreshMs);
    QVERIFY(icon->pixmap().isNull());
}

void TestPackagesViews::suspendAndResume()
{
    PackageDisplayViewInteractor faces;
    QCOMPARE(faces.viewWillAppear(QStringLiteral("ctx-a"), 2, 2), 0);
    QVERIFY(faces.contains(QStringLiteral("ctx-a")));
    // Context ids are compared with their case.
    QVERIFY(!faces.contains(QStringLiteral("CTX-A")));
    auto* face = qobject_cast<PackageDisplayView*>(faces.requestDisplayView(QStringLiteral("ctx-a")));
    QVERIFY(face);
    // The face is handed out without a parent, and whoever shows it puts it into a host widget.
    QVERIFY(!face->parentWidget());
    faces.changeTitle(QStringLiteral("ctx-a"), QStringLiteral("Before"));
    QCOMPARE(label(*face, "lblTitle")->text(), QStringLiteral("Before"));
    const QPixmap captured = faces.captureView(QStringLiteral("ctx-a"));
    QCOMPARE(captured.size(), QSize(308, 224));

    // While suspended, requestDisplayView hands out a placeholder that is a child of the face and
    // covers it. Title changes and effects are ignored in that time, so the label still reads
    // "Before", and captureView gives a null pixmap.
    faces.suspendView(QStringLiteral("ctx-a"));
    QWidget* placeholder = faces.requestDisplayView(QStringLiteral("ctx-a"));
    QVERIFY(placeholder && placeholder != face);
    QCOMPARE(placeholder->parentWidget(), face);
    QVERIFY(placeholder->isVisibleTo(face));
    QCOMPARE(placeholder->size(), QSize(308, 224));
    faces.changeTitle(QStringLiteral("ctx-a"), QStringLiteral("During"));
    faces.keyPressEffect(QStringLiteral("ctx-a"), filled(QSize(5, 5), Qt::red));
    QCOMPARE(label(*face, "lblTitle")->text(), QStringLiteral("Before"));
    QVERIFY(label(*face, "lblEffect")->isHidden());
    QVERIFY(faces.captureView(QStringLiteral("ctx-a")).isNull());

    // Resuming gives back the same face object, so pointers to it stay valid. The placeholder is
    // only hidden and remains a child of the face.
    faces.resumeView(QStringLiteral("ctx-a"));
    QCOMPARE(faces.requestDisplayView(QStringLiteral("ctx-a")), face);
    QVERIFY(!placeholder->isVisibleTo(face));
    QCOMPARE(placeholder->parentWidget(), face);
    QVERIFY(!faces.captureView(QStringLiteral("ctx-a")).isNull());
    faces.changeStateIcon(QStringLiteral("ctx-a"), QStringLiteral("After"), m_dir.filePath(QStringLiteral("green.png")));
    QCOMPARE(label(*face, "lblTitle")->text(), QStringLiteral("After"));
    QVERIFY(!label(*face, "lblIcon")->pixmap().isNull());
}

void TestPackagesViews::secondAppearKeepsFirstFace()
{
    // Counts the faces alive in the whole application. The test compares with the number at the
    // start, so faces that exist for other reasons do not disturb it.
    const auto count = [] {
        int n = 0;
        for (QWidget* widget : QApplication::allWidgets())
            n += qobject_cast<PackageDisplayView*>(widget) ? 1 : 0;
        return n;
    };
    const int before = count();
    PackageDisplayViewInteractor faces;
    faces.viewWillAppear(QStringLiteral("ctx-b"), 1, 1);
    QPointer<QWidget> first = faces.requestDisplayView(QStringLiteral("ctx-b"));
    // A repeated id is accepted but its new span is ignored: the face stays at 150 x 108 for 1 x 1
    // and does not grow to 308 x 224. The count shows that no second face was made and left over.
    faces.viewWillAppear(QStringLiteral("ctx-b"), 2, 2);
    QCOMPARE(faces.requestDisplayView(QStringLiteral("ctx-b")), first.data());
    QCOMPARE(first->size(), QSize(150, 108));
    QCOMPARE(count(), before + 1);

    // Hosted and then dropped: it leaves its host and is deleted.
    QWidget host;
    first->setParent(&host);
    QCOMPARE(faces.viewWillDisappear(QStringLiteral("ctx-b")), 0);
    // The QPointer is null right after the call, with no event loop run in between, so the face is
    // deleted at once and not by deleteLater.
    QVERIFY(!first);
    QVERIFY(!faces.contains(QStringLiteral("ctx-b")));
    QCOMPARE(count(), before);

    // Unknown ids: neutral answers, the critical line for the face request.
    QCOMPARE(faces.requestDisplayView(QStringLiteral("ctx-b")), nullptr);
    // The expected line contains the signature of requestDisplayView, so it must be adapted when
    // that signature changes.
    QVERIFY(PackageLogCapture::logged(
        QStringLiteral("critical QWidget *PackageDisplayViewInteractor::requestDisplayView(const QString &) "
                       "Should not show this !!")));
    // An unknown id also returns 0, so the return value does not tell whether the face exists.
    QCOMPARE(faces.changeTitle(QStringLiteral("none"), QStringLiteral("x")), 0);
    QVERIFY(faces.captureView(QStringLiteral("none")).isNull());
    faces.suspendView(QStringLiteral("none"));
    faces.resumeView(QStringLiteral("none"));
    QCOMPARE(faces.viewWillDisappear(QStringLiteral("none")), 0);

    // A host destroyed with its face: the interactor is not left with it.
    faces.viewWillAppear(QStringLiteral("ctx-c"), 1, 1);
    {
        // The host deletes the face as its child at the end of this block, without the interactor
        // being called. The later calls for ctx-c must cope with a face that is already gone.
        QWidget other;
        faces.requestDisplayView(QStringLiteral("ctx-c"))->setParent(&other);
    }
    QCOMPARE(faces.requestDisplayView(QStringLiteral("ctx-c")), nullptr);
    faces.changeTitle(QStringLiteral("ctx-c"), QStringLiteral("x"));
    faces.suspendView(QStringLiteral("ctx-c"));
    QVERIFY(faces.captureView(QStringLiteral("ctx-c")).isNull());
}

void TestPackagesViews::defaultPlaceholderTile()
{
    std::unique_ptr<IUnsupportedFace> face(UnsupportedFace::make());
    // The size is given in cells, not pixels, so 2 x 2 becomes 308 x 224.
    face->changeIconSize(QSize(2, 2));
    QCOMPARE(face->widget()->size(), QSize(308, 224));
    QLabel* picture = child<QLabel>(*face->widget(), "lblIcon");
    // The picture keeps the size of one cell and is centred: (308 - 150) / 2 = 79 and (224 - 108)
    // / 2 = 58. Pixel (5, 5) below is therefore plain background.
    QCOMPARE(picture->geometry(), QRect(79, 58, 150, 108));
    QVERIFY(!picture->pixmap().isNull());
    const QImage image = rendered(*face->widget());
    QCOMPARE(QColor(image.pixel(5, 5)), QColor(30, 30, 30));

    // A registered maker takes over, and an empty one restores the default.
    int made = 0;
    // A maker that returns null is called once, and make() then falls back to the default tile, so
    // callers still receive a face.
    UnsupportedFace::setMaker([&made]() -> IUnsupportedFace* {
        ++made;
        return nullptr;
    });
    std::unique_ptr<IUnsupportedFace> fallback(UnsupportedFace::make());
    QCOMPARE(made, 1);
    QVERIFY(fallback);
    // The maker is shared state and this one refers to the local counter, so it must be removed
    // before the function returns.
    UnsupportedFace::setMaker({});
}

// Creates the shared interactor on the first property panel test, so the key face tests run
// without it.
PackagePropertyViewInteractor* TestPackagesViews::interactor()
{
    if (!m_interactor)
        m_interactor = std::make_unique<PackagePropertyViewInteractor>();
    return m_interactor.get();
}

void TestPackagesViews::pageStartsWithItsArguments()
{
    // The id holds a single quote, a backslash, a double quote and a newline. Each of these would
    // break or alter a script if put into it unescaped, so the comparison on the page side checks
    // the quoting.
    const QString id = QStringLiteral("ctx'1\\\"x\n");
    // Language and platform are given in capitals because the page must receive them in lower
    // case. The port of 0 means no command server, and then the info object has no rcc_port entry.
    KxAppInfo app{QStringLiteral("EN"), QStringLiteral("Mac"), QStringLiteral("14.2"), QStringLiteral("1.1.2.73"), 0};
    KxWidgetInfo widget{QStringLiteral("com.example.pkg.clock"), id, QJsonObject{{"volume", 5}}};
    interactor()->viewWillAppear(m_package + QStringLiteral("/pi/prop.html"), id, 52000,
                                 QStringLiteral("RegisterPropertyView"), app, widget, threeStates(0), false, m_package,
                                 QStringLiteral("token-1"));
    PackagePropertyView* panel = interactor()->currentView();
    QVERIFY(panel);
    QCOMPARE(interactor()->requestPresentingPropertyView(), panel);
    QCOMPARE(panel->size(), QSize(810, 234));
    QCOMPARE(panel->editor()->geometry(), QRect(0, 0, 810, 234));
    PackageWebEngineView* pageView = panel->pageView();
    QVERIFY(pageView);
    QWebEngineView* page = engineView(&pageView->view());
    // Until its content has loaded, the page view waits at its final position with a size of 1 x
    // 1. Afterwards it grows to 548 x 178, which ends at 56 + 178 = 234, the bottom of the panel,
    // and at 256 + 548 = 804, six pixels from its right edge.
    QCOMPARE(page->pos(), QPoint(256, 56));
    QCOMPARE(page->size(), QSize(1, 1));
    QVERIFY(page->contextMenuPolicy() == Qt::NoContextMenu);
    QVERIFY(!page->acceptDrops());
    QCOMPARE(page->page()->backgroundColor(), QColor(40, 40, 40));
    panel->show();
    // The spy is connected before the test first waits, so the end of the load cannot be missed.
    QSignalSpy loads(page, &QWebEngineView::loadFinished);
    QVERIFY(loads.wait(kWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(page->size(), QSize(548, 178), kWaitMs);

    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, "window.calls.length").toInt(), 1, kWaitMs);
    // The call travels as JSON text, so nested objects can be compared exactly as QJsonObject.
    const QJsonObject call =
        QJsonDocument::fromJson(evaluate(page, "JSON.stringify(window.calls[0])").toString().toUtf8()).object();
    QCOMPARE(call.value("port").toInt(), 52000);
    QCOMPARE(call.value("uuid").toString(), id);
    QCOMPARE(call.value("event").toString(), QStringLiteral("RegisterPropertyView"));
    // The whole object is compared, so an additional key would fail the test just as a missing one
    // would.
    QCOMPARE(call.value("info").toObject(),
             (QJsonObject{{"language", "en"}, {"platform", "mac"}, {"platformVersion", "14.2"},
                          {"version", "1.1.2.73"}, {"token", "token-1"}}));
    QCOMPARE(call.value("widget").toObject(),
             (QJsonObject{{"widget", "com.example.pkg.clock"},
                          {"context", id},
                          {"payload", QJsonObject{{"settings", QJsonObject{{"volume", 5}}}}}}));
    // The bridge was on before the entry call.
    QCOMPARE(call.value("bridged").toInt(), 1);
    QVERIFY(pageView->webChannel());
    QVERIFY(PackageLogCapture::logged(QStringLiteral("debug PackagePropertyView::loadFinished")));

    // A reload starts the page again, with a new bridge object.
    QPointer<WebChannelImpl> bridge = pageView->webChannel();
    page->triggerPageAction(QWebEnginePage::Reload);
    QVERIFY(loads.wait(kWaitMs));
    // A reload gives the page a fresh window object, so its counters start again at zero. The
    // expected value is one call with one registration, not two.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, "window.calls.length + ',' + window.calls[0].bridged").toString(),
                              QStringLiteral("1,1"), kWaitMs);
    QVERIFY(!bridge);
    QVERIFY(pageView->webChannel());

    // The command server's port, when there is one.
    app.port = 40000;
    QCOMPARE(PackagePropertyViewInteractor::appInfoJson(app, QString()).value("rcc_port").toInt(), 40000);
    // An empty token is left out entirely and not sent as an empty string.
    QVERIFY(!PackagePropertyViewInteractor::appInfoJson(app, QString()).contains("token"));
    interactor()->viewWillDisappear();
}

// The rejected pages other than "missing" exist on disk, so they are refused for their name or
// place. "leads out" begins with the package folder as text, but its two steps up end in the
// folder beside it. "<other>" is a marker that the test replaces with a full path outside the
// package.
void TestPackagesViews::pagesNotLoaded_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("loads");
    QTest::newRow("html") << "/pi/prop.html" << true;
    QTest::newRow("xhtml") << "/pi/prop.xhtml" << true;
    QTest::newRow("HTM in capitals") << "/pi/prop.HTM" << false;
    QTest::newRow("missing") << "/pi/none.html" << false;
    QTest::newRow("leads out") << "/pi/../../other/prop.html" << false;
    QTest::newRow("another folder") << "<other>" << false;
}

void TestPackagesViews::pagesNotLoaded()
{
    QFETCH(QString, page);
    QFETCH(bool, loads);
    const QString path =
        page == QLatin1String("<other>") ? m_dir.filePath(QStringLiteral("other/prop.html")) : m_package + page;
    interactor()->viewWillAppear(path, QStringLiteral("ctx-2"), 52000, QStringLiteral("RegisterPropertyView"),
                                 KxAppInfo(), KxWidgetInfo(), threeStates(0), false, m_package, QString());
    PackagePropertyView* panel = interactor()->currentView();
    panel->show();
    if (loads) {
        QVERIFY(panel->pageView());
        QWebEngineView* view = engineView(&panel->pageView()->view());
        // Loaded and started (whatever the page makes of it).
        QTRY_COMPARE_WITH_TIMEOUT(view->size(), QSize(548, 178), kWaitMs);
        // Served from the package folder in the package's own profile.
        QCOMPARE(view->url().scheme(), QString::fromLatin1(WidgetPageProfiles::kScheme));
        // The URL path is relative to the package folder, so it is the tail of the file's full
        // path.
        QVERIFY(path.endsWith(view->url().path()));
        // The profile keeps nothing on disk and is separate from the default one that other web
        // views may use.
        QVERIFY(view->page()->profile()->isOffTheRecord());
        QVERIFY(view->page()->profile() != QWebEngineProfile::defaultProfile());
        QVERIFY(view->isVisible());
    } else {
        // No page is made (and no web engine started) for a page not shown.
        QTest::qWait(100);
        QVERIFY(!panel->pageView());
        // The editor half still works.
        QCOMPARE(stateButtonsOf(*panel).size(), 3);
    }
    interactor()->viewWillDisappear();
}

void TestPackagesViews::statesGiveButtons()
{
    // An empty page path gives a panel without a web page, which keeps this and the following
    // tests to the editor half.
    interactor()->viewWillAppear(QString(), QStringLiteral("ctx-3"), 1, QStringLiteral("RegisterPropertyView"),
                                 KxAppInfo(), KxWidgetInfo(), threeStates(2), false, m_package, QString());
    PackagePropertyView* panel = interactor()->currentView();
    panel->show();
    const QList<QPushButton*> buttons = stateButtonsOf(*panel);
    QCOMPARE(buttons.size(), 3);
    QStringList names;
    for (QPushButton* button : buttons)
        names << button->toolTip();
    QCOMPARE(names, (QStringList{"Red", "Green", "Blue"}));
    // The start index 2 selects the third button, and its name fills the title line.
    QVERIFY(buttons.at(2)->isChecked());
    QCOMPARE(panel->editor()->iconTitle(), QStringLiteral("Blue"));

    // A state index out of range changes nothing; changeTitle names the button.
    panel->setCurrentState(3);
    QVERIFY(buttons.at(2)->isChecked());
    // The button list was taken before this call, so the check also shows that the existing button
    // is renamed and not rebuilt.
    interactor()->changeTitle(1, QStringLiteral("Lime"));
    QCOMPARE(buttons.at(1)->toolTip(), QStringLiteral("Lime"));

    // Action mode: no buttons, nothing editable.
    panel->setActionModeState();
    // The buttons are hidden and not deleted, so the pointers collected above remain usable.
    for (QPushButton* button : buttons)
        QVERIFY(!button->isVisible());
    QVERIFY(child<QLineEdit>(*panel, "lineEdtPluginTitle")->isReadOnly());
    interactor()->viewWillDisappear();
}

void TestPackagesViews::actionModeWithoutStates()
{
    KxWidgetSettings settings;
    settings.titleEditable = true;
    // The eighth argument turns on action mode. With no states there are no buttons, and
    // titleEditable alone decides whether the title can be typed.
    interactor()->viewWillAppear(QString(), QStringLiteral("ctx-4"), 1, QStringLiteral("RegisterPropertyView"),
                                 KxAppInfo(), KxWidgetInfo(), settings, true, m_package, QString());
    PackagePropertyView* panel = interactor()->currentView();
    panel->show();
    QVERIFY(stateButtonsOf(*panel).isEmpty());
    QVERIFY(!child<QLineEdit>(*panel, "lineEdtPluginTitle")->isReadOnly());

    settings.titleEditable = false;
    interactor()->viewWillAppear(QString(), QStringLiteral("ctx-4"), 1, QStringLiteral("RegisterPropertyView"),
                                 KxAppInfo(), KxWidgetInfo(), settings, true, m_package, QString());
    // The second viewWillAppear replaced the panel even though the id is the same, so the view has
    // to be fetched again instead of using the earlier pointer.
    QVERIFY(child<QLineEdit>(*interactor()->currentView(), "lineEdtPluginTitle")->isReadOnly());
    interactor()->viewWillDisappear();
}

void TestPackagesViews::typedTitleReachesFunction()
{
    QList<QPair<int, QString>> titles;
    QList<QJsonObject> styles;
    int builds = 0;
    // The functions belong to the shared interactor, not to a panel, so they can be set before a
    // panel exists and would outlast it. They refer to locals of this test, which is why they are
    // replaced by empty ones at the end.
    interactor()->monitorCurrentTitleChanged([&titles](int index, const QString& title) { titles << qMakePair(index, title); });
    interactor()->monitorCurrentTextAttributeChanged([&styles](const QJsonObject& style) { styles << style; });
    interactor()->monitorBuildIcon([&builds] { ++builds; });
    interactor()->viewWillAppear(QString(), QStringLiteral("ctx-5"), 1, QStringLiteral("RegisterPropertyView"),
                                 KxAppInfo(), KxWidgetInfo(), threeStates(1), false, m_package, QString());
    PackagePropertyView* panel = interactor()->currentView();
    panel->show();
    // The click and the keys need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    auto* line = child<QLineEdit>(*panel, "lineEdtPluginTitle");
    QTest::mouseClick(line, Qt::LeftButton);
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("Hey"));
    QVERIFY(!titles.isEmpty());
    // Typing may report the title several times on the way, so only the last report is compared.
    // Its index is 1 because threeStates(1) made Green the current state, and only that button is
    // renamed.
    QCOMPARE(titles.last(), qMakePair(1, QStringLiteral("Hey")));
    QCOMPARE(stateButtonsOf(*panel).at(1)->toolTip(), QStringLiteral("Hey"));
    QCOMPARE(stateButtonsOf(*panel).at(0)->toolTip(), QStringLiteral("Red"));

    // The editor's other relays reach their functions too.
    emit panel->editor()->buildIcon();
    QCOMPARE(builds, 1);
    QString folder = QStringLiteral("/start");
    // The folder is passed by reference, and the function answers by overwriting it. The signal is
    // delivered directly, so the new value is there when emit returns.
    interactor()->monitorIconFolderChanging([](QString& f) { f = QStringLiteral("/chosen"); });
    emit panel->editor()->iconFolderChanging(folder);
    QCOMPARE(folder, QStringLiteral("/chosen"));
    KxDisplayViewAttribute bold;
    bold.bold = true;
    emit panel->editor()->viewAttributeChanged(bold);
    QCOMPARE(styles.size(), 1);
    QCOMPARE(styles.first(), KxDisplayViewAttribute::toJson(bold));
    interactor()->viewWillDisappear();
    // Without this, later title or style changes in the shared interactor would write to lists
    // that no longer exist.
    interactor()->monitorCurrentTitleChanged({});
    interactor()->monitorCurrentTextAttributeChanged({});
    interactor()->monitorBuildIcon({});
    interactor()->monitorIconFolderChanging({});
}

void TestPackagesViews::panelsReplacedAndPlaceholder()
{
    interactor()->viewWillAppear(QString(), QStringLiteral("ctx-6"), 1, QStringLiteral("RegisterPropertyView"),
                                 KxAppInfo(), KxWidgetInfo(), threeStates(0), false, m_package, QString());
    QPointer<PackagePropertyView> first = interactor()->currentView();
    interactor()->viewWillAppear(QString(), QStringLiteral("ctx-7"), 1, QStringLiteral("RegisterPropertyView"),
                                 KxAppInfo(), KxWidgetInfo(), threeStates(0), false, m_package, QString());
    QPointer<PackagePropertyView> second = interactor()->currentView();
    // The replaced panel is still alive here, although the interactor already presents the second
    // one.
    QVERIFY(first && second && first != second);
    QCOMPARE(interactor()->requestPresentingPropertyView(), second.data());
    // The old panel is deleted through a deferred delete event. No event loop runs in this test,
    // so the event has to be sent by hand before the pointer can become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    QVERIFY(second);

    QCOMPARE(interactor()->viewWillDisappear(), 0);
    // Unlike a replacement, viewWillDisappear deletes the panel at once, without any events being
    // processed.
    QVERIFY(!second);
    QWidget* empty = interactor()->requestPresentingPropertyView();
    QCOMPARE(empty, interactor()->requestEmptyView());
    QVERIFY(empty);
    // The text may be in any label of the empty view, so they are searched for the English
    // sentence from the translator.
    bool shown = false;
    for (QLabel* text : empty->findChildren<QLabel*>())
        shown |= text->text() == QStringLiteral(
                     "Widget not installed.Click the \"Install\" button to visit the Widget Store.");
    QVERIFY(shown);

    // Without a panel: the critical lines, nothing else.
    interactor()->changeTitle(0, QStringLiteral("x"));
    interactor()->changeIcon(0, QStringLiteral("x"));
    interactor()->setTitleEditable(false);
    QVERIFY(PackageLogCapture::logged(
        QStringLiteral("critical [PackagePropertyViewInteractor][changeTitle][propertyWidget nullptr]")));
    QVERIFY(PackageLogCapture::logged(
        QStringLiteral("critical [PackagePropertyViewInteractor][changeIcon][propertyWidget nullptr]")));
}

ORV_WEBENGINE_TEST_MAIN(TestPackagesViews)
#include "tst_packages_views.moc"
