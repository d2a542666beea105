// The panel picture kept between renders, with a face that shows a rich-text
// view (the chat faces of the plug-ins): a panel never shown, a face taller
// than one band of the render, a new document made known by the face's
// paint revision. The picture holds the view over the whole face, with the
// newest lines at its bottom, and every new document.
//
// A face taller than a band gives the same pixels rendered in one pass or in
// bands, and a widget of it that fits in one band is painted once; the
// standard key face renders in one pass while no mask shows. A picture held
// on (as the editor's preview holds it) keeps its pixels while the cache
// composes the next ones, and those are the pixels of a fresh render.
//
// A face that comes back to a look it had (a movie going round, pictures or
// texts given again) takes that look's image without a render, and every
// picture is the one a fresh render gives; a text replaced by other texts of
// its length (which may take its buffer) is rendered each time.

#include "ui/PanelRenderCache.h"
#include "widgets/KxBaseHotkeyWidget.h"

#include <QtCore/QVariant>
#include <QtGui/QMovie>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace {

// A face of our own, holding a rich-text view inside a container, as the
// chat faces do; its revision tells of a new document.
class TextFace : public QWidget
{
    Q_OBJECT
public:
    explicit TextFace(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(308, 456);
        auto* holder = new QWidget(this);
        holder->resize(size());
        view = new QTextEdit(holder);
        view->setReadOnly(true);
        view->resize(size());
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setFrameShape(QFrame::NoFrame);
        view->show();
        setDocument(0);
    }
    void setDocument(int lines)
    {
        QString html = QStringLiteral("<html><body style=\"background-color: #101010\">");
        for (int i = 0; i < lines; ++i)
            html += QStringLiteral("<div><span style=\"font-size: 20px; color: #ffffff\">line %1</span></div>").arg(i);
        html += QStringLiteral("</body></html>");
        view->setHtml(html);
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        setProperty(PanelRenderCache::kPaintRevision, ++revision);
    }

    QTextEdit* view = nullptr;
    quint64 revision = 0;
};

struct Rows
{
    int dark = 0;  // rows of the face mostly #101010 or text
    int black = 0; // rows of the face mostly black
    int lastText = -1;
};

Rows rowsOf(const QImage& picture, const QRect& face)
{
    Rows rows;
    for (int y = face.top(); y <= face.bottom(); ++y) {
        int dark = 0, black = 0;
        bool text = false;
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = face.left(); x <= face.right(); ++x) {
            const QRgb p = line[x];
            if (qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 0)
                ++black;
            else
                ++dark;
            if (qGray(p) > 200)
                text = true;
        }
        if (black > face.width() / 2)
            ++rows.black;
        else
            ++rows.dark;
        if (text)
            rows.lastText = y;
    }
    return rows;
}

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject
{
public:
    void watch(QWidget* w) { w->installEventFilter(this); }
    int of(const QWidget* w) const { return counts.value(w); }
    void clear() { counts.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++counts[static_cast<QWidget*>(watched)];
        return false;
    }

private:
    QHash<const QObject*, int> counts;
};

QPixmap gradientPicture(int seed)
{
    QImage image(300, 216, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 300, 216);
    gradient.setColorAt(0, QColor::fromHsv(seed * 47 % 360, 255, 255, 200));
    gradient.setColorAt(1, QColor::fromHsv(seed * 91 % 360, 120, 160, 255));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    painter.drawEllipse(QRect(30, 20, 240, 170));
    return QPixmap::fromImage(image);
}

// A face of 150 x 108 of plain widgets: a picture scaled over all of it, a
// semi-transparent rounded fill of 100 rows and a title of 30 rows.
struct BandFace
{
    QWidget* root;
    QLabel* picture;
    QLabel* glass;
    QLabel* title;

    BandFace(QWidget* panel, QPoint at)
    {
        root = new QWidget(panel);
        root->setGeometry(QRect(at, QSize(150, 108)));
        picture = new QLabel(root);
        picture->setGeometry(0, 0, 150, 108);
        picture->setScaledContents(true);
        picture->setPixmap(gradientPicture(3));
        glass = new QLabel(root);
        glass->setGeometry(6, 4, 138, 100);
        glass->setStyleSheet(QStringLiteral("background-color:rgba(20,160,220,45%);border-radius:11px;"
                                            "border:2px solid rgba(255,255,255,50%)"));
        title = new QLabel(QStringLiteral("Mute mic"), root);
        title->setGeometry(0, 72, 150, 30);
        title->setAlignment(Qt::AlignCenter);
        title->setStyleSheet(QStringLiteral("color:white;font-size:20px;background:transparent"));
    }
};

} // namespace

class TestPanelRenderCache : public QObject
{
    Q_OBJECT

private slots:
    void richTextFaceIsDrawnWholeAndAgain();
    void tallFaceInOnePassOrBands();
    void standardFaceInOnePassWhileUnmasked();
    void heldPictureKeepsItsPixels();
    void faceComingBackTakesItsKeptLook_data();
    void faceComingBackTakesItsKeptLook();
};

void TestPanelRenderCache::richTextFaceIsDrawnWholeAndAgain()
{
    QWidget panel;
    panel.resize(800, 600);
    panel.setStyleSheet(QStringLiteral("background-color: black"));
    auto* face = new TextFace(&panel);
    face->move(40, 30);
    const QRect place(face->pos(), face->size());

    PanelRenderCache cache(panel.size());
    QVERIFY(cache.refresh(panel, QPoint()));
    Rows rows = rowsOf(cache.picture(), place);
    QVERIFY2(rows.black == 0, qPrintable(QStringLiteral("%1 of %2 rows black").arg(rows.black).arg(place.height())));
    QCOMPARE(rows.lastText, -1);

    // A new document: the face renders again, all of it, the newest line
    // at the bottom.
    face->setDocument(40);
    QVERIFY(cache.refresh(panel, QPoint()));
    QVERIFY(cache.lastRenderedLayers() >= 1);
    rows = rowsOf(cache.picture(), place);
    QVERIFY2(rows.black == 0, qPrintable(QStringLiteral("%1 of %2 rows black").arg(rows.black).arg(place.height())));
    QVERIFY2(rows.lastText > place.bottom() - 40, qPrintable(QString::number(rows.lastText)));

    // And again for the next one; nothing changed, nothing rendered.
    const QImage before = cache.picture();
    face->setDocument(41);
    QVERIFY(cache.refresh(panel, QPoint()));
    QVERIFY(cache.picture() != before);
    QVERIFY(!cache.refresh(panel, QPoint()));
    QCOMPARE(cache.lastRenderedLayers(), 0);
}

void TestPanelRenderCache::tallFaceInOnePassOrBands()
{
    QWidget panel;
    panel.resize(400, 200);
    panel.setStyleSheet(QStringLiteral("background-color: rgb(10,10,10)"));
    // Each widget of a band's height declares one pass (the glass's fill is
    // in fact handed to other threads: the pixels are the same).
    BandFace once(&panel, QPoint(20, 30));
    for (QWidget* w : {once.root, static_cast<QWidget*>(once.picture), static_cast<QWidget*>(once.glass)})
        w->setProperty(PanelRenderCache::kSinglePass, true);
    // One of them does not: bands.
    BandFace banded(&panel, QPoint(210, 61));
    for (QWidget* w : {banded.root, static_cast<QWidget*>(banded.picture)})
        w->setProperty(PanelRenderCache::kSinglePass, true);
    PaintCounter paints;
    for (const BandFace* face : {&once, &banded}) {
        for (QWidget* w : {face->root, static_cast<QWidget*>(face->picture), static_cast<QWidget*>(face->glass),
                           static_cast<QWidget*>(face->title)})
            paints.watch(w);
    }

    PanelRenderCache cache(panel.size());
    QVERIFY(cache.refresh(panel, QPoint()));
    // One pass paints every widget once; in bands the title (within the
    // lower band) is painted once, the widgets across the cut twice.
    QCOMPARE(paints.of(once.root), 1);
    QCOMPARE(paints.of(once.picture), 1);
    QCOMPARE(paints.of(once.title), 1);
    QCOMPARE(paints.of(banded.root), 2);
    QCOMPARE(paints.of(banded.picture), 2);
    QCOMPARE(paints.of(banded.glass), 2);
    QCOMPARE(paints.of(banded.title), 1);

    const QImage a = cache.picture().copy(once.root->geometry());
    const QImage b = cache.picture().copy(banded.root->geometry());
    QVERIFY(a.pixel(75, 54) != qRgb(10, 10, 10)); // the face is there
    QCOMPARE(a, b);

    // After a change the same again.
    for (const BandFace* face : {&once, &banded})
        face->title->setText(QStringLiteral("Unmute"));
    paints.clear();
    QVERIFY(cache.refresh(panel, QPoint()));
    QCOMPARE(paints.of(once.title), 1);
    QCOMPARE(paints.of(banded.title), 1);
    QCOMPARE(cache.picture().copy(once.root->geometry()), cache.picture().copy(banded.root->geometry()));
}

void TestPanelRenderCache::standardFaceInOnePassWhileUnmasked()
{
    QWidget panel;
    panel.resize(300, 200);
    panel.setStyleSheet(QStringLiteral("background-color: black"));
    // Held in a tile of its own, as the actions' faces are.
    auto* tile = new QWidget(&panel);
    tile->setGeometry(40, 40, 150, 108);
    tile->setProperty(PanelRenderCache::kSinglePass, true);
    auto* face = new KxBaseHotkeyWidget(tile);
    face->setIconPixmap(gradientPicture(5));
    face->setIconTitle(QStringLiteral("Scene 1"));
    auto* icon = face->findChild<QLabel*>(QStringLiteral("lblIcon"));
    QVERIFY(icon);
    PaintCounter paints;
    paints.watch(icon);

    PanelRenderCache cache(panel.size());
    QVERIFY(cache.refresh(panel, QPoint()));
    QCOMPARE(paints.of(icon), 1);
    const QImage up = cache.picture().copy(tile->geometry());

    // Pressed: the mask's picture is tiled over the face, in bands.
    face->keyDown();
    paints.clear();
    QVERIFY(cache.refresh(panel, QPoint()));
    QCOMPARE(paints.of(icon), 2);
    QVERIFY(cache.picture().copy(tile->geometry()) != up);

    face->keyUp();
    paints.clear();
    QVERIFY(cache.refresh(panel, QPoint()));
    QCOMPARE(paints.of(icon), 1);
    QCOMPARE(cache.picture().copy(tile->geometry()), up);
}

void TestPanelRenderCache::heldPictureKeepsItsPixels()
{
    QWidget panel;
    panel.resize(700, 260);
    panel.setStyleSheet(QStringLiteral("background-color: rgb(0,0,0)"));
    QList<BandFace> faces;
    for (int n = 0; n < 8; ++n)
        faces.append(BandFace(&panel, QPoint(10 + (n % 4) * 170, 10 + (n / 4) * 120)));

    PanelRenderCache cache(panel.size());
    QVERIFY(cache.refresh(panel, QPoint()));
    QPixmap preview;
    for (int round = 0; round < 9; ++round) {
        // Held as the editor's preview holds it, on most rounds.
        if (round % 3 != 2)
            preview = QPixmap::fromImage(cache.picture());
        const QImage held = preview.toImage().copy();
        faces[(round * 3) % 8].picture->setPixmap(gradientPicture(10 + round));
        faces[(round * 5 + 1) % 8].title->setText(QStringLiteral("Round %1").arg(round));
        QVERIFY(cache.refresh(panel, QPoint()));
        QCOMPARE(preview.toImage(), held);

        PanelRenderCache fresh(panel.size());
        QVERIFY(fresh.refresh(panel, QPoint()));
        QVERIFY2(cache.picture() == fresh.picture(), qPrintable(QStringLiteral("round %1").arg(round)));
    }
}

void TestPanelRenderCache::faceComingBackTakesItsKeptLook_data()
{
    // How the face's label changes at each step.
    QTest::addColumn<QString>("change");
    // Whether a step of the second round and later is drawn again.
    QTest::addColumn<bool>("drawnAgain");
    QTest::newRow("a movie that keeps its frames") << "movie kept" << false;
    QTest::newRow("a movie that decodes its frames again") << "movie decoded" << true;
    QTest::newRow("pictures given again") << "pictures" << false;
    QTest::newRow("equal texts made again") << "texts" << false;
    QTest::newRow("texts of one length, each new") << "counter" << true;
}

void TestPanelRenderCache::faceComingBackTakesItsKeptLook()
{
    QFETCH(QString, change);
    QFETCH(bool, drawnAgain);
    QWidget panel;
    panel.resize(300, 200);
    panel.setStyleSheet(QStringLiteral("background-color: black"));
    auto* tile = new QWidget(&panel);
    tile->setGeometry(40, 40, 150, 108);
    auto* label = new QLabel(tile);
    label->setGeometry(10, 6, 130, 96);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color:white;font-size:22px;background:transparent"));
    // A still neighbour, never drawn again.
    auto* still = new QLabel(QStringLiteral("Still"), &panel);
    still->setGeometry(200, 40, 90, 40);
    still->setStyleSheet(QStringLiteral("color:white"));
    PaintCounter paints;
    paints.watch(label);
    paints.watch(still);

    QMovie movie(QStringLiteral(ORV_APP_IMAGES "/default-hotkey-group-spotify.gif"));
    const QList<QPixmap> pictures{gradientPicture(1), gradientPicture(2), gradientPicture(3)};
    int counter = 1000;
    const int steps = change.startsWith(QLatin1String("movie")) ? movie.frameCount() : int(pictures.size());
    QVERIFY(steps >= 3);
    if (change.startsWith(QLatin1String("movie"))) {
        movie.setCacheMode(change == QLatin1String("movie kept") ? QMovie::CacheAll : QMovie::CacheNone);
        label->setMovie(&movie);
        movie.jumpToFrame(0);
    }
    const auto step = [&](int i) {
        if (change.startsWith(QLatin1String("movie")))
            QVERIFY(movie.jumpToNextFrame());
        else if (change == QLatin1String("pictures"))
            label->setPixmap(pictures.at(i % steps));
        else if (change == QLatin1String("texts"))
            label->setText(QStringLiteral("Scene ") + QString::number(i % steps));
        else
            label->setText(QString::number(++counter));
    };

    PanelRenderCache cache(panel.size());
    QVERIFY(cache.refresh(panel, QPoint()));
    // The first round draws each look; after it, each step comes back to one.
    for (int i = 0; i < 4 * steps; ++i) {
        step(i);
        paints.clear();
        // (Two pictures of the movie may look alike: no change then.)
        const bool changed = cache.refresh(panel, QPoint());
        QVERIFY2(changed || change.startsWith(QLatin1String("movie")), qPrintable(QStringLiteral("step %1").arg(i)));
        if (i >= steps + 1) {
            QVERIFY2((paints.of(label) > 0) == drawnAgain,
                     qPrintable(QStringLiteral("step %1: %2 paints").arg(i).arg(paints.of(label))));
            QCOMPARE(cache.lastRenderedLayers(), drawnAgain ? 1 : 0);
        }
        // (Its style is taken at the first render: it may look again once.)
        QVERIFY2(i == 0 || paints.of(still) == 0,
                 qPrintable(QStringLiteral("step %1: the still label painted").arg(i)));
        PanelRenderCache fresh(panel.size());
        QVERIFY(fresh.refresh(panel, QPoint()));
        QVERIFY2(cache.picture() == fresh.picture(), qPrintable(QStringLiteral("step %1").arg(i)));
    }
}

QTEST_MAIN(TestPanelRenderCache)
#include "tst_panelrendercache.moc"
