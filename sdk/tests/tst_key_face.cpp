// The key face: how pictures and GIF movies are fitted into 150 x 108, the
// masks, the pressed picture, rendering into a transparent picture, and the
// tooltip button's report to the application object.

#include "widgets/IconViewGrabber.h"
#include "widgets/KxBaseHotkeyWidget.h"
#include "widgets/KxDisplayViewAttribute.h"
#include "widgets/OrvMixerHelper.h"
#include "widgets/OrvTooltipButton.h"

#include "TestGif.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtGui/QMovie>
#include <QtGui/QPainter>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <sys/stat.h>

namespace {
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);

using TestGif::makeGif;

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& data)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return QString();
    return path;
}

// A PNG with alpha, filled by the painter function.
template <typename Fill>
QString writePng(const QTemporaryDir& dir, const QString& name, int w, int h, Fill fill)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    fill(painter);
    painter.end();
    const QString path = dir.filePath(name);
    return image.save(path, "PNG") ? path : QString();
}

QLabel* label(QWidget& face, const char* name)
{
    return face.findChild<QLabel*>(name);
}

QImage iconImage(KxBaseHotkeyWidget& face)
{
    return label(face, "lblIcon")->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Counts the tooltip reports that reach the application object.
class ReportFilter : public QObject
{
public:
    QList<QPair<QString, QString>> reports;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == OrvTooltipEvent::kEventType) {
            auto* report = static_cast<OrvTooltipEvent*>(event);
            reports.append({report->eventName(), report->label()});
        }
        return false;
    }
};
} // namespace

class TestKeyFace : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void builtFace();
    void fitsStillPictures();
    void fitsSmallPictureWithMargins();
    void pictureReplacedOnDiskShowsAnew();
    void gifPlaysFitted_data();
    void gifPlaysFitted();
    void upperCaseGifIsStill();
    void unreadablePictureLeavesIconEmpty_data();
    void unreadablePictureLeavesIconEmpty();
    void missingPictureIsNotAnother_data();
    void missingPictureIsNotAnother();
    void masks();
    void downImageStopsMovie();
    void currentViewIsTransparent();
    void adjustViewStylesTitle();
    void tooltipReportedOncePerHover();
    void tooltipWithoutLabel();

private:
    QTemporaryDir m_dir;
};

void TestKeyFace::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestKeyFace::builtFace()
{
    KxBaseHotkeyWidget face;
    QCOMPARE(face.size(), QSize(150, 108));
    QCOMPARE(label(face, "lblTitle")->text(), QStringLiteral("Template"));
    QCOMPARE(label(face, "lblTitle")->geometry(), QRect(0, 72, 150, 30));
    QVERIFY(label(face, "lblIcon")->hasScaledContents());
    for (const char* mask : {"lblMaskClick", "lblMaskInvalid", "lblMaskInactive"}) {
        QVERIFY2(label(face, mask) && label(face, mask)->isHidden(), mask);
        QCOMPARE(label(face, mask)->geometry(), QRect(0, 0, 150, 108));
    }
    QCOMPARE(KxBaseHotkeyWidget::processHotkeyIcon(QImage(10, 10, QImage::Format_ARGB32), QSize(75, 54)).size(),
             QSize(75, 54));
}

void TestKeyFace::fitsStillPictures()
{
    // 300 x 300, scaled to 150 x 150 and cut to rows 21 to 128: source rows
    // 42 to 257 are green, the rest blue, so the face shows only green.
    const QString square = writePng(m_dir, "square.png", 300, 300, [](QPainter& p) {
        p.fillRect(0, 0, 300, 300, QColor(kBlue));
        p.fillRect(0, 42, 300, 216, QColor(kGreen));
    });
    // 200 x 50, enlarged to 432 x 108 and cut to columns 141 to 290: source
    // columns 60 to 139 (129.6 to 302.4 enlarged) are green, the rest blue.
    const QString wide = writePng(m_dir, "wide.png", 200, 50, [](QPainter& p) {
        p.fillRect(0, 0, 200, 50, QColor(kBlue));
        p.fillRect(60, 0, 80, 50, QColor(kGreen));
    });
    QVERIFY(!square.isEmpty() && !wide.isEmpty());

    for (const QString& path : {square, wide}) {
        KxBaseHotkeyWidget face;
        face.setIconAsset(path);
        const QImage shown = iconImage(face);
        QCOMPARE(shown.size(), QSize(150, 108));
        for (const QPoint& p : {QPoint(0, 0), QPoint(149, 0), QPoint(0, 107), QPoint(149, 107), QPoint(75, 54)})
            QVERIFY2(shown.pixel(p) == kGreen,
                     qPrintable(QStringLiteral("%1 at %2,%3").arg(path).arg(p.x()).arg(p.y())));
        QVERIFY(label(face, "lblIcon")->hasScaledContents());
        QCOMPARE(label(face, "lblIcon")->styleSheet(), QStringLiteral("border:0px;background-color:#00000000;"));
    }
}

void TestKeyFace::fitsSmallPictureWithMargins()
{
    const QString small =
        writePng(m_dir, "small.png", 60, 40, [](QPainter& p) { p.fillRect(0, 0, 60, 40, QColor(kRed)); });
    KxBaseHotkeyWidget face;
    face.setIconAsset(small);
    const QImage shown = iconImage(face);
    QCOMPARE(shown.size(), QSize(150, 108));
    QCOMPARE(shown.pixel(45, 34), kRed);
    QCOMPARE(shown.pixel(104, 73), kRed);
    for (const QPoint& p : {QPoint(44, 34), QPoint(45, 33), QPoint(105, 73), QPoint(104, 74), QPoint(0, 0)})
        QCOMPARE(qAlpha(shown.pixel(p)), 0);

    // Indexed and one-bit pictures, which a painter cannot draw on, are
    // painted on a 32-bit canvas.
    for (QImage::Format format : {QImage::Format_Indexed8, QImage::Format_Mono}) {
        QImage red(60, 40, QImage::Format_ARGB32);
        red.fill(QColor(kRed));
        const QImage fitted = OrvMixerHelper::getProcessPluginIcon(red.convertToFormat(format), QSize(150, 108));
        QCOMPARE(fitted.format(), QImage::Format_ARGB32);
        QCOMPARE(fitted.size(), QSize(150, 108));
        QCOMPARE(qAlpha(fitted.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(fitted.pixel(75, 54)), 255);
    }
}

void TestKeyFace::pictureReplacedOnDiskShowsAnew()
{
    // A face keeps what it decoded only while the file stays the same: a
    // picture written over the old one (another size and time) shows on the
    // next refresh, and the old one again once it is back; a refresh with
    // the file unchanged makes no new pixmap.
    const auto fill = [this](QRgb colour, int side, const QDateTime& time) {
        const QString path = writePng(m_dir, "replaced.png", side, side,
                                      [colour, side](QPainter& p) { p.fillRect(0, 0, side, side, QColor(colour)); });
        QFile file(path);
        return !path.isEmpty() && file.open(QIODevice::ReadWrite)
                       && file.setFileTime(time, QFileDevice::FileModificationTime)
                   ? path
                   : QString();
    };
    const QDateTime earlier = QDateTime::currentDateTime().addSecs(-60);
    const QString path = fill(kRed, 300, earlier);
    QVERIFY(!path.isEmpty());
    KxBaseHotkeyWidget face;
    face.setIconAsset(path);
    QCOMPARE(iconImage(face).pixel(75, 54), kRed);
    // A refresh of the unchanged face leaves the pixmap it shows in place.
    const qint64 shown = label(face, "lblIcon")->pixmap().cacheKey();
    face.setIconAsset(path);
    QCOMPARE(label(face, "lblIcon")->pixmap().cacheKey(), shown);
    QCOMPARE(iconImage(face).pixel(75, 54), kRed);
    // Another picture put on the face in between is replaced again.
    QPixmap other(150, 108);
    other.fill(QColor(kGreen));
    face.setIconPixmap(other);
    face.setIconAsset(path);
    QCOMPARE(iconImage(face).pixel(75, 54), kRed);
    QCOMPARE(fill(kBlue, 310, earlier.addSecs(10)), path);
    face.setIconAsset(path);
    QCOMPARE(iconImage(face).pixel(75, 54), kBlue);
    QCOMPARE(fill(kRed, 300, earlier), path);
    face.setIconAsset(path);
    QCOMPARE(iconImage(face).pixel(75, 54), kRed);
    // A picture that is gone leaves the icon empty.
    QVERIFY(QFile::remove(path));
    face.setIconAsset(path);
    QVERIFY(label(face, "lblIcon")->pixmap().isNull());
}

void TestKeyFace::gifPlaysFitted_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("wide") << QSize(300, 100) << QSize(150, 50);
    QTest::newRow("tall") << QSize(100, 200) << QSize(54, 108);
    QTest::newRow("face sized") << QSize(150, 108) << QSize(150, 108);
}

void TestKeyFace::gifPlaysFitted()
{
    QFETCH(QSize, frame);
    QFETCH(QSize, shown);
    const QString path = writeFile(m_dir, QStringLiteral("movie_%1x%2.gif").arg(frame.width()).arg(frame.height()),
                                   makeGif(frame.width(), frame.height(), {kRed, kBlue}));
    QVERIFY(!path.isEmpty());
    KxBaseHotkeyWidget face;
    face.setIconAsset(path);
    QMovie* movie = label(face, "lblIcon")->movie();
    QVERIFY(movie);
    QCOMPARE(movie->frameCount(), 2); // the file's frames, played from the bytes read
    QCOMPARE(movie->scaledSize(), shown);
    QCOMPARE(movie->state(), QMovie::Running);
    QVERIFY(!label(face, "lblIcon")->hasScaledContents());
    QCOMPARE(label(face, "lblIcon")->styleSheet(), QStringLiteral("border:0px;background-color:#00000000;"));

    // The movie is shown centred at its scaled size.
    face.setIconTitle(QString());
    const QImage view = IconViewGrabber::getCurrentView(&face).toImage();
    const QPoint centre(75, 54);
    QVERIFY(qAlpha(view.pixel(centre)) == 255);
    const int top = (108 - shown.height()) / 2;
    if (top > 1)
        QCOMPARE(qAlpha(view.pixel(75, top - 2)), 0);
    const int left = (150 - shown.width()) / 2;
    if (left > 1)
        QCOMPARE(qAlpha(view.pixel(left - 2, 54)), 0);
}

void TestKeyFace::upperCaseGifIsStill()
{
    const QString path = writeFile(m_dir, "still.GIF", makeGif(300, 100, {kRed, kBlue}));
    KxBaseHotkeyWidget face;
    face.setIconAsset(path);
    QVERIFY(!label(face, "lblIcon")->movie());
    QVERIFY(label(face, "lblIcon")->hasScaledContents());
    const QImage shown = iconImage(face);
    QCOMPARE(shown.size(), QSize(150, 108));
    QCOMPARE(shown.pixel(75, 54), kRed); // the first frame, enlarged to cover the face
    QCOMPARE(shown.pixel(0, 0), kRed);
}

void TestKeyFace::unreadablePictureLeavesIconEmpty_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("broken png") << "broken.png" << QByteArray("\x89PNG not really");
    QTest::newRow("broken gif") << "broken.gif" << QByteArray("GIF89a");
    QTest::newRow("missing png") << "" << QByteArray();
}

void TestKeyFace::unreadablePictureLeavesIconEmpty()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    const QString path = name.isEmpty() ? m_dir.filePath("nothing-here.png") : writeFile(m_dir, name, content);
    const QString good = writeFile(m_dir, "good.gif", makeGif(30, 20, {kRed, kBlue}));
    KxBaseHotkeyWidget face;
    face.setIconAsset(good);
    QVERIFY(label(face, "lblIcon")->movie());
    face.setIconAsset(path);
    QVERIFY(label(face, "lblIcon")->pixmap().isNull());
    QVERIFY(!label(face, "lblIcon")->movie());
    face.setIconTitle(QString());
    const QImage view = IconViewGrabber::getCurrentView(&face).toImage();
    QCOMPARE(qAlpha(view.pixel(75, 54)), 0);
}

void TestKeyFace::missingPictureIsNotAnother_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("kind"); // what stands at path: nothing, a folder, a link to one, a fifo, a device
    QTest::addColumn<QString>("other");
    // An empty icon entry, where the working folder holds a file named by a
    // bare suffix; a path that names no picture file beside a picture of its
    // name with a suffix appended (both are what an image reader tries for a
    // name it cannot open, whatever stands there).
    QTest::newRow("empty") << QString() << "nothing" << QStringLiteral(".png");
    QTest::newRow("missing") << QStringLiteral("gone") << "nothing" << QStringLiteral("gone.png");
    QTest::newRow("folder") << QStringLiteral("faces/folder") << "folder" << QStringLiteral("faces/folder.png");
    QTest::newRow("folder named .gif") << QStringLiteral("faces/anim.gif") << "folder"
                                       << QStringLiteral("faces/anim.gif.gif");
    QTest::newRow("link to a folder") << QStringLiteral("faces/linked") << "folder link"
                                      << QStringLiteral("faces/linked.png");
    // No reader may open it: a fifo without a writer would keep it waiting.
    QTest::newRow("fifo") << QStringLiteral("faces/fifo") << "fifo" << QStringLiteral("faces/fifo.png");
    QTest::newRow("fifo named .gif") << QStringLiteral("faces/fifo.gif") << "fifo"
                                     << QStringLiteral("faces/fifo.gif.gif");
    QTest::newRow("link to a device") << QStringLiteral("faces/device") << "device link"
                                      << QStringLiteral("faces/device.png");
}

// What the face shows for such a path: no picture and no movie.
void TestKeyFace::missingPictureIsNotAnother()
{
    QFETCH(QString, path);
    QFETCH(QString, kind);
    QFETCH(QString, other);
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("faces")));
    const QString stray = other.endsWith(QLatin1String(".gif"))
                              ? writeFile(m_dir, other, makeGif(30, 20, {kRed, kBlue}))
                              : writePng(m_dir, other, 40, 40, [](QPainter& p) { p.fillRect(0, 0, 40, 40, QColor(kRed)); });
    QVERIFY(!stray.isEmpty());
    const QString asked = path.isEmpty() ? path : m_dir.filePath(path);
    const QByteArray name = QFile::encodeName(asked);
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(asked));
    else if (kind == QLatin1String("folder link"))
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("target"))) && QFile::link(m_dir.filePath(QStringLiteral("target")), asked));
    else if (kind == QLatin1String("fifo"))
        QVERIFY(::mkfifo(name.constData(), 0644) == 0);
    else if (kind == QLatin1String("device link"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), asked));
    const auto cleanup = qScopeGuard([&] {
        QDir::setCurrent(previous);
        QFile::remove(stray);
        if (!asked.isEmpty() && !QFile::remove(asked))
            QDir(asked).removeRecursively();
    });
    const bool noPicture = OrvMixerHelper::fittedPicture(asked, QSize(150, 108)).isNull();
    KxBaseHotkeyWidget face;
    face.setIconAsset(writeFile(m_dir, "good.gif", makeGif(30, 20, {kRed, kBlue})));
    face.setIconAsset(asked);
    QVERIFY(noPicture);
    QVERIFY(label(face, "lblIcon")->pixmap().isNull());
    QVERIFY(!label(face, "lblIcon")->movie());
    face.setIconTitle(QString());
    QCOMPARE(qAlpha(IconViewGrabber::getCurrentView(&face).toImage().pixel(75, 54)), 0);
}

void TestKeyFace::masks()
{
    KxBaseHotkeyWidget face;
    face.show();
    QLabel* click = label(face, "lblMaskClick");
    face.keyUp();
    QVERIFY(click->isHidden());
    face.keyDown();
    face.keyDown();
    QVERIFY(click->isVisible());
    face.keyUp();
    QVERIFY(click->isHidden());

    // The masks are independent, and each draws its own picture.
    face.setIconTitle(QString());
    face.keyDown();
    QImage view = IconViewGrabber::getCurrentView(&face).toImage();
    QCOMPARE(qAlpha(view.pixel(75, 54)), 51); // black at 20 %
    QCOMPARE(qAlpha(view.pixel(0, 54)), 153); // a 60 % edge
    face.showInvalid();
    face.showInactive();
    QVERIFY(click->isVisible() && label(face, "lblMaskInvalid")->isVisible());
    view = IconViewGrabber::getCurrentView(&face).toImage();
    QVERIFY(qAlpha(view.pixel(75, 54)) > 200); // 70 % black over the others
    face.hideInactive();
    face.hideInvalid();
    QVERIFY(label(face, "lblMaskInactive")->isHidden() && label(face, "lblMaskInvalid")->isHidden());
    QVERIFY(click->isVisible());
}

void TestKeyFace::downImageStopsMovie()
{
    const QString path = writeFile(m_dir, "anim.gif", makeGif(150, 108, {kGreen, kBlue}));
    KxBaseHotkeyWidget face;
    face.setIconAsset(path);
    QPointer<QMovie> movie = label(face, "lblIcon")->movie();
    QVERIFY(movie);
    QCOMPARE(movie->state(), QMovie::Running);

    // The same unchanged picture again: the animation goes on where it is;
    // the file changed: it starts again from the new file.
    QVERIFY(movie->jumpToFrame(1));
    face.setIconAsset(path);
    QCOMPARE(movie->currentFrameNumber(), 1);
    QCOMPARE(movie->state(), QMovie::Running);
    QCOMPARE(writeFile(m_dir, "anim.gif", makeGif(150, 108, {kGreen, kBlue, kRed})), path);
    face.setIconAsset(path);
    QCOMPARE(movie->currentFrameNumber(), 0);
    QCOMPARE(movie->frameCount(), 3);
    QCOMPARE(movie->state(), QMovie::Running);

    QPixmap down(100, 72);
    down.fill(QColor(kRed));
    face.setDownImage(down);
    QCOMPARE(movie->state(), QMovie::NotRunning);
    QVERIFY(!label(face, "lblIcon")->movie());
    QVERIFY(!label(face, "lblIcon")->hasScaledContents());

    face.setIconTitle(QString());
    const QImage view = IconViewGrabber::getCurrentView(&face).toImage();
    QCOMPARE(view.pixel(25, 18), kRed);
    QCOMPARE(view.pixel(124, 89), kRed);
    QCOMPARE(qAlpha(view.pixel(24, 54)), 0);
    QCOMPARE(qAlpha(view.pixel(125, 54)), 0);
    QCOMPARE(qAlpha(view.pixel(75, 17)), 0);
}

void TestKeyFace::currentViewIsTransparent()
{
    KxBaseHotkeyWidget face;
    const QPixmap view = IconViewGrabber::getCurrentView(&face);
    QCOMPARE(view.size(), QSize(150, 108));
    const QImage image = view.toImage();
    QVERIFY(image.hasAlphaChannel());
    // Nothing but the title paints: everything above it is transparent.
    for (int y = 0; y < 72; y += 7)
        for (int x = 0; x < 150; x += 7)
            QCOMPARE(qAlpha(image.pixel(x, y)), 0);
    QVERIFY(IconViewGrabber::getCurrentView(nullptr).isNull());
}

void TestKeyFace::adjustViewStylesTitle()
{
    KxBaseHotkeyWidget face;
    face.adjustView(KxDisplayViewAttribute());
    QLabel* title = label(face, "lblTitle");
    QCOMPARE(title->geometry(), QRect(0, 72, 150, 30));
    QVERIFY(title->styleSheet().contains("font-size:26px;"));
    KxDisplayViewAttribute big;
    big.size = 18;
    face.adjustView(big);
    QCOMPARE(title->geometry(), QRect(0, 62, 150, 40));
}

void TestKeyFace::tooltipReportedOncePerHover()
{
    QWidget window;
    window.resize(200, 100);
    auto* button = new OrvTooltipButton(&window);
    button->setGeometry(50, 25, 100, 50);
    button->setToolTip("tip");
    button->setProperty("gaV4Lab", "LAB_TIP_SAMPLE");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    ReportFilter filter;
    qApp->installEventFilter(&filter);
    // Hover until the tooltip shows.
    QTest::mouseMove(&window, QPoint(5, 5));
    QTest::mouseMove(button, QPoint(50, 25));
    QTRY_COMPARE_WITH_TIMEOUT(filter.reports.size(), 1, 5000);
    QCOMPARE(filter.reports.at(0), qMakePair(gaV4Event, QStringLiteral("LAB_TIP_SAMPLE")));
    QCOMPARE(gaV4Event, QStringLiteral("Tooltip"));

    // Another request during the same hover reports nothing.
    QHelpEvent again(QEvent::ToolTip, QPoint(10, 10), button->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(button, &again);
    QCoreApplication::processEvents();
    QCOMPARE(filter.reports.size(), 1);

    // Leaving and entering again starts a new hover.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    QEnterEvent enter(QPointF(10, 10), QPointF(60, 35), button->mapToGlobal(QPointF(10, 10)));
    QCoreApplication::sendEvent(button, &enter);
    QHelpEvent third(QEvent::ToolTip, QPoint(10, 10), button->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(button, &third);
    QCOMPARE(filter.reports.size(), 1); // posted, not sent
    QTRY_COMPARE(filter.reports.size(), 2);
    qApp->removeEventFilter(&filter);
}

void TestKeyFace::tooltipWithoutLabel()
{
    OrvTooltipButton button;
    ReportFilter filter;
    qApp->installEventFilter(&filter);
    QHelpEvent request(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    QCoreApplication::sendEvent(&button, &request);
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&filter);
    QCOMPARE(filter.reports.size(), 1);
    QCOMPARE(filter.reports.at(0).second, QString());
}

QTEST_MAIN(TestKeyFace)
#include "tst_key_face.moc"
