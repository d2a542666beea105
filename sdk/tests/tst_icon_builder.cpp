// Icon edit menu and icon builder, run for real as modal dialogs: the
// menu's results, the five placement presets, the preview, OK with still
// pictures and animations (every frame resized through ImageMagick, in the
// program's picture module of build/Frameworks), input
// beyond the conversion limits, a conversion that runs out of time, names
// of new files, Cancel, saving a picture and dragging by the title bar.

#include "KxVantorProxy.h"
#include "ModuleFolderForTests.h"
#include "OrvClock.h"
#include "WidgetTestSupport.h"
#include "widgets/DialogIconBuilder.h"
#include "widgets/DialogIconEditMenu.h"
#include "widgets/IconBuilder.h"
#include "widgets/OrvGifFrames.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>
#include <QtGui/QImageReader>
#include <QtGui/QMovie>
#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

using WidgetTest::GifFrame;
using WidgetTest::ModalAnswer;

namespace {
// Drives the edit menu and the icon builder the way a user does and then inspects the files they
// leave. A modal call blocks its caller, so a ModalAnswer is set up beforehand and its callback
// receives the dialog, acts on it and ends it; runBuilder wraps this for the builder and collects
// the returned path and the fileChanged signals. Source pictures live in m_sources and results in
// the icon folder below m_config. init empties that folder before each case, so the file counts
// start at zero.
const QRegularExpression kNewName(QStringLiteral("^\\d{17}(-\\d+)?\\.(jpg|png|gif)$"));

// A picture whose every pixel tells where it came from.
QImage gradient(int w, int h)
{
    // Red and green hold the low eight bits of x and y, blue the higher ones: pixel (299, 199) is
    // red 43, green 199, blue 64. Values stay unique up to 1024 pixels a side, so a shifted or
    // wrongly cut picture cannot match by chance.
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x & 0xff, y & 0xff, (x >> 8) * 64 + (y >> 8) * 16));
    return image;
}

// QImage equality also requires the same format, so pictures are brought to one format before they
// are compared.
QImage argb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage solid(int w, int h, const QColor& colour, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(w, h, format);
    image.fill(colour);
    return image;
}

// The lists run in parallel, and index i in both is frame i as the reader delivered it.
struct Frames
{
    int count = 0;
    QList<QSize> sizes;
    QList<QImage> images;
};

Frames readFrames(const QString& path)
{
    Frames frames;
    QImageReader reader(path);
    // The cap ends the loop even if a decoder went on reporting frames; a file with more than 100
    // would count as 100.
    for (int guard = 0; guard < 100 && reader.canRead(); ++guard) {
        const QImage frame = reader.read();
        if (frame.isNull())
            break;
        ++frames.count;
        frames.sizes << frame.size();
        frames.images << frame.convertToFormat(QImage::Format_ARGB32);
    }
    return frames;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Finds the button by its object name at any depth, so renaming one in a dialog means changing the
// string here too.
QPushButton* button(QWidget* w, const char* name)
{
    return w->findChild<QPushButton*>(QLatin1String(name));
}

// Runs the builder on source through IconBuilder and answers it with the
// named button; also records what fileChanged carried.
struct BuilderRun
{
    QString path;
    QStringList fileChanged;
    // Tells an empty path after a real answer from one where the dialog was not answered at all,
    // so the cases check it first.
    bool answered = false;
};

BuilderRun runBuilder(const QString& source, const char* answerButton, std::function<void(DialogIconBuilder*)> before = {})
{
    BuilderRun run;
    // Must exist before getOpenFileName, which does not return until the dialog closes. Capturing
    // run by reference works because the callback fires during that call.
    ModalAnswer<DialogIconBuilder> answer([&run, answerButton, before](DialogIconBuilder* dialog) {
        QObject::connect(dialog, &DialogIconBuilder::fileChanged, dialog,
                         [&run](const QString& folder) { run.fileChanged << folder; });
        // Runs after the signal is connected and before the answer, so changes made here take part
        // in the result.
        if (before)
            before(dialog);
        button(dialog, answerButton)->click();
    });
    run.path = IconBuilder().getOpenFileName(source);
    run.answered = answer.answered();
    return run;
}
}  // namespace

class TestIconBuilder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void editMenu_data();
    void editMenu();
    void placement_data();
    void placement();
    void unreadableSourceGivesNull_data();
    void unreadableSourceGivesNull();
    void unknownPreset();
    void preview();
    void okWithStillPicture();
    void okWithAnimation();
    void animationBeyondLimits_data();
    void animationBeyondLimits();
    void conversionOutOfTime();
    void frameConversionErrors_data();
    void frameConversionErrors();
    void newNamesNeverCollide();
    void cancelGivesNothing();
    void unwritableFolder();
    void saveExtAppIcon();
    void dragByTitleBar();

private:
    QString source(const QString& name) const { return m_sources.filePath(name); }
    QString iconFolder() const { return m_config.filePath(QStringLiteral("icon")); }
    // Hidden files are included so that a temporary file with a leading dot would count as a
    // leftover.
    QStringList iconFiles() const { return QDir(iconFolder()).entryList(QDir::Files | QDir::Hidden); }
    // Returns an empty path if the file could not be written, so a caller can tell a failed setup
    // from a failed conversion.
    QString writeGif(const QString& name, int w, int h, const QList<GifFrame>& frames)
    {
        const QString path = source(name);
        return WidgetTest::writeFile(path, WidgetTest::gifBytes(w, h, frames)) ? path : QString();
    }

    QTemporaryDir m_config;
    QTemporaryDir m_sources;
};

void TestIconBuilder::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);  // the file dialog starts in a test Pictures folder
    QVERIFY(m_config.isValid());
    QVERIFY(m_sources.isValid());
    // The proxy is a single shared instance, so this holds for all builders made later and has to
    // come before the first.
    KxVantorProxy::getInstance()->setConfigDir(m_config.path());
}

void TestIconBuilder::init()
{
    QDir(iconFolder()).removeRecursively();
    // One case puts a plain file where the folder belongs. removeRecursively does not delete that,
    // so it is removed separately.
    QFile::remove(iconFolder());
}

void TestIconBuilder::cleanup()
{
    // Done after each case, passed or failed, so a shortened wait does not carry over into the
    // next one.
    OrvClock::setScale(1.0);
}

void TestIconBuilder::editMenu_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("result");
    QTest::newRow("local disk") << "local" << 0;
    QTest::newRow("icon builder") << "builder" << 1;
    // -1 stands for no choice made, as opposed to the 0 and 1 of the two buttons.
    QTest::newRow("pointer leaves the menu") << "leave" << -1;
    QTest::newRow("pointer moves onto a button, then a choice") << "onto button" << 0;
    // Escape does not give -1 but 0, the same result as the local disk button.
    QTest::newRow("Escape") << "escape" << 0;
    QTest::newRow("leave while hiding keeps the choice") << "builder then leave" << 1;
}

void TestIconBuilder::editMenu()
{
    QFETCH(QString, answer);
    QFETCH(int, result);
    QPoint placed;
    QString title;
    // Starts true because just one of the answers below measures it; the others have to pass the
    // final check too.
    bool openAfterButtonLeave = true;
    ModalAnswer<DialogIconEditMenu> answering([&](DialogIconEditMenu* menu) {
        placed = menu->pos();
        title = menu->windowTitle();
        QEvent leave(QEvent::Leave);
        if (answer == "local") {
            button(menu, "btnLocalDisk")->click();
        } else if (answer == "builder") {
            button(menu, "btnIconBuilder")->click();
        } else if (answer == "leave") {
            QApplication::sendEvent(menu, &leave);
        } else if (answer == "onto button") {
            // The leave events go to the buttons, not to the menu, and must not close it.
            // Visibility is read before the click, since the click ends the menu.
            QApplication::sendEvent(button(menu, "btnIconBuilder"), &leave);
            QApplication::sendEvent(button(menu, "btnLocalDisk"), &leave);
            openAfterButtonLeave = menu->isVisible();
            button(menu, "btnLocalDisk")->click();
        } else if (answer == "escape") {
            QTest::keyClick(menu, Qt::Key_Escape);
        } else {
            // The click has already settled the result as 1; the leave event that follows must not
            // turn it into -1.
            button(menu, "btnIconBuilder")->click();
            QApplication::sendEvent(menu, &leave);
        }
    });
    // A button at screen position (120, 300) passes its mapping of the origin.
    QCOMPARE(IconBuilder().showIconEditMenu(QPoint(-120, -300)), result);
    QVERIFY(answering.answered());
    // The origin mapping is negated to (120, 300), and the menu then opens 15 to the left of that
    // and 5 above it.
    QCOMPARE(placed, QPoint(105, 295));
    QCOMPARE(title, QStringLiteral("Icon Builder"));
    QVERIFY(openAfterButtonLeave);
}

void TestIconBuilder::placement_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QImage>("expected");
    const QImage big = gradient(300, 200);

    // Fill uses the larger factor, 108 / 200 = 0.54 against 150 / 300 = 0.5, which gives 162 x
    // 108. The 12 surplus columns are split evenly, 6 on each side.
    QTest::newRow("fill keeps columns 6 to 155 of 162 x 108")
        << big << 0 << big.scaled(162, 108, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).copy(6, 0, 150, 108);
    // Each side gets its own factor, 0.5 across and 0.54 down, so nothing is cut but the
    // proportions change.
    QTest::newRow("stretch") << big << 2 << big.scaled(150, 108, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    QImage tiled(150, 108, QImage::Format_ARGB32);
    QImage centred = tiled;
    for (int y = 0; y < 108; ++y)
        for (int x = 0; x < 150; ++x) {
            // A picture larger than the canvas is not scaled for tiling; a single copy fills it
            // and the rest is cut.
            tiled.setPixel(x, y, big.pixel(x, y));
            // Half the surplus on each axis: (300 - 150) / 2 = 75 and (200 - 108) / 2 = 46.
            centred.setPixel(x, y, big.pixel(x + 75, y + 46));  // source corner (75, 46)
        }
    QTest::newRow("tile shows the top left") << big << 3 << tiled;
    QTest::newRow("centre shows the middle") << big << 4 << centred;

    const QImage small = gradient(50, 40);
    QImage smallTiled(150, 108, QImage::Format_ARGB32);
    QImage smallCentred(150, 108, QImage::Format_ARGB32);
    // The small picture covers just part of the canvas, and a new QImage has undefined pixels, so
    // the rest must be set first.
    smallCentred.fill(Qt::transparent);
    for (int y = 0; y < 108; ++y)
        for (int x = 0; x < 150; ++x)
            smallTiled.setPixel(x, y, small.pixel(x % 50, y % 40));  // x 0, 50, 100; y 0, 40, 80
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x)
            smallCentred.setPixel(x + 50, y + 34, small.pixel(x, y));
    // Copies start at y 0, 40 and 80; the last row has 108 - 80 = 28 of its 40 lines left.
    QTest::newRow("tile 3 x 3, last row cut") << small << 3 << smallTiled;
    // (150 - 50) / 2 = 50 and (108 - 40) / 2 = 34. The picture keeps its size and is not enlarged.
    QTest::newRow("centre a small picture at (50, 34)") << small << 4 << smallCentred;

    QImage fitted(150, 108, QImage::Format_ARGB32);
    // Fit uses the smaller factor, 0.5, so 300 x 200 becomes 150 x 100. The 8 free rows are split
    // into 4 above and 4 below, which leaves rows 4 to 103 for the picture.
    fitted.fill(Qt::transparent);
    for (int y = 4; y < 104; ++y)
        for (int x = 0; x < 150; ++x)
            fitted.setPixel(x, y, qRgb(255, 0, 0));
    QTest::newRow("fit: 150 x 100 at (0, 4) on transparent") << solid(300, 200, Qt::red) << 1 << fitted;
    // A painter cannot draw on an indexed picture (one that needs no scaling
    // stays indexed): its canvas is 32-bit ARGB.
    QTest::newRow("fit an indexed picture")
        << solid(150, 100, Qt::red).convertToFormat(QImage::Format_Indexed8) << 1 << fitted;
}

void TestIconBuilder::placement()
{
    QFETCH(QImage, picture);
    QFETCH(int, mode);
    QFETCH(QImage, expected);
    const QString path = source(QStringLiteral("placed.png"));
    // PNG is lossless, so the exact pixel comparison below is possible.
    QVERIFY(picture.save(path, "PNG"));
    const QImage result = DialogIconBuilder().getIconTransform(path, mode);
    QCOMPARE(result.size(), QSize(150, 108));
    // The presets may return different image formats, so both sides are converted and only the
    // pixels decide.
    QCOMPARE(result.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
}

void TestIconBuilder::unreadableSourceGivesNull_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("missing") << "missing.png" << QByteArray();
    QTest::newRow("not a picture") << "garbage.png" << QByteArray("not a picture at all");
    QTest::newRow("empty file") << "empty.png" << QByteArray("");
}

void TestIconBuilder::unreadableSourceGivesNull()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    // Each row has its own file name, so a file left by one row cannot serve another, and
    // "missing.png" stays absent.
    const QString path = source(name);
    if (name != QLatin1String("missing.png"))
        QVERIFY(WidgetTest::writeFile(path, content));
    DialogIconBuilder builder;
    // The tile preset included: a 0 x 0 picture must not loop.
    for (int mode = 0; mode <= 4; ++mode)
        QVERIFY2(builder.getIconTransform(path, mode).isNull(), qPrintable(QString::number(mode)));
}

void TestIconBuilder::unknownPreset()
{
    // A readable picture, so that a null result can come from the mode alone.
    const QString path = source(QStringLiteral("known.png"));
    QVERIFY(solid(20, 20, Qt::red).save(path));
    DialogIconBuilder builder;
    // 5 is the first value past the last preset and -1 lies below the first, which covers both
    // edges.
    for (int mode : {7, 5, -1}) {
        // An expected message covers one occurrence and fails the case if it does not arrive, so
        // it is announced anew for each call.
        QTest::ignoreMessage(QtWarningMsg,
                             "[QImage DialogIconBuilder::getIconTransform(QString, const int)] Unexpect background mode");
        QVERIFY(builder.getIconTransform(path, mode).isNull());
    }
}

void TestIconBuilder::preview()
{
    const QString png = source(QStringLiteral("preview.png"));
    QVERIFY(gradient(300, 200).save(png));
    const QString gif = writeGif(QStringLiteral("wide.gif"), 300, 100, {{0, 0, 300, 100, 1}, {0, 0, 300, 100, 2}});
    DialogIconBuilder builder;
    QCOMPARE(builder.size(), QSize(526, 450));
    QVERIFY(builder.windowFlags().testFlag(Qt::FramelessWindowHint));
    auto* presets = builder.findChild<QComboBox*>("cbBuilderList");
    auto* icon = builder.findChild<QLabel*>("imgIcon");
    QCOMPARE(presets->count(), 5);
    // Entry 4 is the centre preset: the list index is the mode number getIconTransform takes, so
    // reordering the entries would change what a choice does.
    QCOMPARE(presets->itemText(4), QStringLiteral("LAB_SET_BG_PIC_CENTER"));
    QCOMPARE(presets->currentIndex(), 0);

    builder.setImagePath(gif);
    // The presets do not apply to an animation, which is only fitted into the box.
    QVERIFY(!presets->isEnabled());
    QVERIFY(icon->movie());
    // 300 x 100 fits into 150 x 108 with factor 0.5, giving 150 x 50.
    QCOMPARE(icon->movie()->scaledSize(), QSize(150, 50));
    // It plays the file's two frames (from the bytes read).
    QCOMPARE(icon->movie()->frameCount(), 2);
    QCOMPARE(icon->movie()->currentImage().size(), QSize(150, 50));

    // Going from an animation back to a still picture must enable the presets again and replace
    // the movie in the label.
    builder.setImagePath(png);
    QVERIFY(presets->isEnabled());
    QCOMPARE(argb(icon->pixmap().toImage()), argb(builder.getIconTransform(png, 0)));
    // Changing the entry redraws the preview at once, without the path being set again.
    presets->setCurrentIndex(4);
    QCOMPARE(argb(icon->pixmap().toImage()), argb(builder.getIconTransform(png, 4)));

    // A path without a file changes nothing but the path.
    builder.setImagePath(source(QStringLiteral("nothing-here.png")));
    QVERIFY(presets->isEnabled());
    // The label still shows the earlier picture with preset 4, as the missing file gave nothing to
    // replace it.
    QCOMPARE(argb(icon->pixmap().toImage()), argb(builder.getIconTransform(png, 4)));
}

void TestIconBuilder::okWithStillPicture()
{
    const QString jpeg = source(QStringLiteral("photo.jpg"));
    QVERIFY(gradient(300, 200).save(jpeg, "JPEG"));
    // Kept to show at the end that building an icon leaves the user's own file untouched.
    const QByteArray original = fileBytes(jpeg);

    const BuilderRun run = runBuilder(jpeg, "btnOk");
    QVERIFY(run.answered);
    QVERIFY(!run.path.isEmpty());
    const QFileInfo built(run.path);
    QCOMPARE(built.absolutePath(), QFileInfo(iconFolder()).absoluteFilePath());
    // The name is 17 digits, an optional "-" with a counter, and the suffix; nothing of the
    // source's name is kept.
    QVERIFY2(kNewName.match(built.fileName()).hasMatch(), qPrintable(built.fileName()));
    QVERIFY(built.fileName().endsWith(QLatin1String(".jpg")));
    // Asks the decoder that recognises the content, so a picture of another type under a .jpg name
    // would fail.
    QCOMPARE(QImageReader(run.path).format(), QByteArray("jpeg"));
    QCOMPARE(QImage(run.path).size(), QSize(150, 108));
    QCOMPARE(run.fileChanged, QStringList{built.absolutePath()});  // the folder, not the file
    QCOMPARE(fileBytes(jpeg), original);
    // One file in all: no intermediate copy stays beside the result.
    QCOMPARE(iconFiles().size(), 1);
}

void TestIconBuilder::okWithAnimation()
{
    const QString png = source(QStringLiteral("first.png"));
    QVERIFY(solid(40, 40, Qt::blue).save(png));
    // The second frame covers only part of the screen: coalescing completes it.
    const QString gif = writeGif(QStringLiteral("anim.gif"), 300, 100,
                                 {{0, 0, 300, 100, 1}, {100, 0, 100, 100, 2}, {0, 0, 300, 100, 3}});
    const QByteArray original = fileBytes(gif);

    bool picked = false;
    const BuilderRun run = runBuilder(png, "btnOk", [&gif, &picked](DialogIconBuilder* dialog) {
        // The user picks the GIF after the PNG: only the animation is written.
        ModalAnswer<QFileDialog> pick([&gif](QFileDialog* files) {
            // Typed into the file-name field: a selection in the list can be
            // replaced when the dialog's folder model has filled.
            if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(gif);
            else
                files->selectFile(gif);
            static_cast<QDialog*>(files)->accept();  // protected in QFileDialog
        });
        // Opens a second modal dialog inside the first, so pick has to be waiting before this
        // click, which returns once a file is accepted.
        button(dialog, "btnOpenFile")->click();
        // True only if the file dialog was answered and the presets went off, which shows that the
        // builder took over the GIF.
        picked = pick.answered() && !dialog->findChild<QComboBox*>("cbBuilderList")->isEnabled();
    });
    QVERIFY(run.answered);
    QVERIFY(picked);
    QVERIFY(run.path.endsWith(QLatin1String(".gif")));
    QVERIFY(kNewName.match(QFileInfo(run.path).fileName()).hasMatch());
    // An exact list, so a still icon of the PNG chosen first would be noticed as a second file.
    QCOMPARE(iconFiles(), QStringList{QFileInfo(run.path).fileName()});
    QCOMPARE(run.fileChanged.size(), 1);

    const Frames frames = readFrames(run.path);
    QCOMPARE(frames.count, 3);
    for (const QSize& size : frames.sizes)
        QCOMPARE(size, QSize(150, 50));
    // At factor 0.5 the point (75, 25) comes from (150, 50) of the source, inside the second
    // frame's columns 100 to 199, so it must change with each frame.
    QCOMPARE(frames.images.at(0).pixel(75, 25), qRgb(255, 0, 0));
    QCOMPARE(frames.images.at(1).pixel(75, 25), qRgb(0, 255, 0));
    // (10, 25) comes from (20, 50), outside the second frame's rectangle, so the red of the first
    // frame has to be kept there.
    QCOMPARE(frames.images.at(1).pixel(10, 25), qRgb(255, 0, 0));  // the earlier frame shows through
    QCOMPARE(frames.images.at(2).pixel(75, 25), qRgb(0, 0, 255));
    QCOMPARE(fileBytes(gif), original);
}

void TestIconBuilder::animationBeyondLimits_data()
{
    QTest::addColumn<QByteArray>("content");
    // The size is merely declared: the single frame is 1 x 1 and the file tiny, so the limit must
    // be applied to the canvas and not to the file size.
    QTest::newRow("canvas wider than the side limit") << WidgetTest::gifBytes(20000, 20000, {{0, 0, 1, 1, 1}});
    // 5000 a side passes the side limit, but 5000 x 5000 is 25 million pixels, so the area has to
    // be checked separately.
    QTest::newRow("canvas over the pixel area, sides within") << WidgetTest::gifBytes(5000, 5000, {{0, 0, 1, 1, 1}});
    // Exactly one frame more than allowed, which pins the edge of the limit.
    QList<GifFrame> many(OrvGifFrames::kMaxFrames + 1, GifFrame{0, 0, 1, 1, 1});
    QTest::newRow("more frames than the cap") << WidgetTest::gifBytes(2, 2, many);
    const QByteArray whole = WidgetTest::gifBytes(30, 30, {{0, 0, 30, 30, 1}});
    // Half the bytes of a file with one frame, so no complete frame can be decoded.
    QTest::newRow("cut off inside the first frame") << whole.left(whole.size() / 2);
    QTest::newRow("not a GIF at all") << QByteArray(4096, 'x');
}

void TestIconBuilder::animationBeyondLimits()
{
    QFETCH(QByteArray, content);
    const QString gif = source(QStringLiteral("crafted.gif"));
    QVERIFY(WidgetTest::writeFile(gif, content));
    // (Bytes that are no picture at all are not even copied.)
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("frame conversion failed|cannot copy"));
    const BuilderRun run = runBuilder(gif, "btnOk");
    QVERIFY(run.answered);
    // A failure gives an empty path; the source's own path must not come back as if it were an
    // icon.
    QCOMPARE(run.path, QString());
    QCOMPARE(run.fileChanged, QStringList());
    // A conversion that failed leaves no partial file and no copy of the source in the icon
    // folder.
    QCOMPARE(iconFiles(), QStringList());
    QCOMPARE(fileBytes(gif), content);
}

void TestIconBuilder::conversionOutOfTime()
{
    // Several hundred milliseconds of work at least, against a wait of 1 ms.
    QList<GifFrame> frames;
    // The colour index runs from 1 to 4, so no two frames are alike.
    for (int i = 0; i < 4; ++i)
        frames << GifFrame{0, 0, 300, 300, 1 + i % 4};
    const QString gif = writeGif(QStringLiteral("slow.gif"), 300, 300, frames);
    QVERIFY(!gif.isEmpty());
    // Set right before the run, so that only the wait for this conversion is shortened.
    OrvClock::setScale(1e-9);  // the wait ends after 1 ms
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("took too long"));
    const BuilderRun run = runBuilder(gif, "btnOk");
    QVERIFY(run.answered);
    QCOMPARE(run.path, QString());
    // The worker that was given up on finishes without writing anything.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(60000));
    QCOMPARE(iconFiles(), QStringList());
}

void TestIconBuilder::frameConversionErrors_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QString>("error");
    // A valid animation for the rows about the box, so that the box is the only thing wrong there.
    const QByteArray gif = WidgetTest::gifBytes(4, 4, {{0, 0, 4, 4, 1}});
    QTest::newRow("no input") << QByteArray() << QSize(10, 10) << "no input";
    QTest::newRow("empty box") << gif << QSize(0, 5) << "invalid frame size";
    QTest::newRow("box beyond the side limit") << gif << QSize(9000, 5) << "invalid frame size";
    // One byte over the limit. The content is no GIF either, but the expected error is about size,
    // so the length must be checked before decoding.
    QTest::newRow("input over the size limit") << QByteArray(OrvGifFrames::kMaxInputBytes + 1, 'G') << QSize(10, 10)
                                               << "input larger";
    // Carries the GIF signature and then stops after one more byte, so it passes for a GIF by its
    // first bytes and fails while being decoded.
    QTest::newRow("undecodable") << QByteArray("GIF89a\x01") << QSize(10, 10) << "decode";
}

void TestIconBuilder::frameConversionErrors()
{
    QFETCH(QByteArray, content);
    QFETCH(QSize, box);
    QFETCH(QString, error);
    // Calls the conversion directly, without a dialog, to see the error text itself.
    const OrvGifFrames::Result result = OrvGifFrames::resizeFrames(content, box, "GIF");
    QVERIFY(!result.ok());
    // Only the beginning is fixed; what follows may carry details that differ.
    QVERIFY2(result.error.startsWith(error), qPrintable(result.error));
    QVERIFY(result.data.isEmpty());
    QCOMPARE(result.frameCount, 0);
}

void TestIconBuilder::newNamesNeverCollide()
{
    const QString png = source(QStringLiteral("twice.png"));
    QVERIFY(solid(200, 200, Qt::green).save(png));
    DialogIconBuilder builder;
    QStringList paths;
    // Faster than the clock's millisecond: the counter tells the files apart.
    for (int i = 0; i < 3; ++i) {
        // Needed in each round, because after OK the builder's path is that of the new icon and no
        // longer the source.
        builder.setImagePath(png);
        // Called as a plain method on a dialog that is not running, so no ModalAnswer is needed;
        // the result code is still set.
        builder.on_btnOk_clicked();
        QCOMPARE(builder.result(), 1);
        paths << builder.getImagePath();
    }
    // The set drops duplicates, so 3 means three different paths. The file count after it shows
    // that each was really written.
    QCOMPARE(QSet<QString>(paths.begin(), paths.end()).size(), 3);
    QCOMPARE(iconFiles().size(), 3);
    for (const QString& path : paths)
        QCOMPARE(QImage(path).size(), QSize(150, 108));
}

void TestIconBuilder::cancelGivesNothing()
{
    const QString png = source(QStringLiteral("cancelled.png"));
    QVERIFY(solid(20, 20, Qt::green).save(png));
    const BuilderRun run = runBuilder(png, "btnCancel");
    QVERIFY(run.answered);
    QCOMPARE(run.path, QString());
    QCOMPARE(run.fileChanged, QStringList());
    // Cancel does not even create the folder; init removed it before this case.
    QVERIFY(!QFileInfo::exists(iconFolder()));
}

void TestIconBuilder::unwritableFolder()
{
    // A file where the icon folder should be: nothing can be copied or saved.
    QVERIFY(WidgetTest::writeFile(iconFolder(), "in the way"));
    const QString png = source(QStringLiteral("blocked.png"));
    QVERIFY(solid(20, 20, Qt::green).save(png));
    const QByteArray original = fileBytes(png);
    // Each failed attempt logs its own warning, so the second attempt below announces it again.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot create the icon folder"));
    const BuilderRun run = runBuilder(png, "btnOk");
    QVERIFY(run.answered);
    QCOMPARE(run.path, QString());  // never the user's own file
    QCOMPARE(fileBytes(png), original);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot create the icon folder"));
    // Saving a picture fails the same way as OK does: an empty path and no file.
    QCOMPARE(DialogIconBuilder().saveExtAppIcon(QPixmap::fromImage(solid(10, 10, Qt::red))), QString());
    // The file in the way must be left as it is, neither deleted nor replaced by a folder.
    QCOMPARE(fileBytes(iconFolder()), QByteArray("in the way"));
}

void TestIconBuilder::saveExtAppIcon()
{
    // The same pixels as a file, because getIconTransform takes a path while saveExtAppIcon takes
    // a pixmap.
    const QString same = source(QStringLiteral("ext.png"));
    QVERIFY(gradient(300, 200).save(same));
    DialogIconBuilder builder;
    const QString path = builder.saveExtAppIcon(QPixmap::fromImage(gradient(300, 200)));
    QVERIFY(!path.isEmpty());
    QVERIFY(kNewName.match(QFileInfo(path).fileName()).hasMatch());
    // Saved as PNG, whereas a JPEG source built with OK stays a .jpg.
    QVERIFY(path.endsWith(QLatin1String(".png")));
    // Cut as the fill preset cuts (smooth scaling may round apart by a unit).
    const QImage saved = argb(QImage(path));
    const QImage filled = argb(builder.getIconTransform(same, DialogIconBuilder::Fill));
    QCOMPARE(saved.size(), QSize(150, 108));
    for (const QPoint p : {QPoint(0, 0), QPoint(75, 54), QPoint(149, 107), QPoint(20, 90)}) {
        // Red follows x, so a cut from column 0 instead of 6 would be off by about 6 / 0.54 = 11,
        // well beyond the tolerance of 2. Green checks the rows in the same way.
        QVERIFY(qAbs(qRed(saved.pixel(p)) - qRed(filled.pixel(p))) <= 2);
        QVERIFY(qAbs(qGreen(saved.pixel(p)) - qGreen(filled.pixel(p))) <= 2);
    }
    // A null pixmap gives an empty path and writes nothing, so the count stays at the one file
    // saved above.
    QCOMPARE(builder.saveExtAppIcon(QPixmap()), QString());
    QCOMPARE(iconFiles().size(), 1);
}

void TestIconBuilder::dragByTitleBar()
{
    DialogIconBuilder builder;
    builder.move(100, 100);
    builder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&builder));
    // Works out the global position at the moment of sending, since the window moves between
    // events and a value computed earlier would be stale.
    const auto send = [&builder](QEvent::Type type, QPoint at) {
        QMouseEvent event(type, QPointF(at), builder.mapToGlobal(QPointF(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&builder, &event);
    };
    // Read back after the window is shown, because a window manager may place it elsewhere than
    // (100, 100).
    const QPoint start = builder.pos();
    send(QEvent::MouseButtonPress, QPoint(100, 20));
    send(QEvent::MouseMove, QPoint(130, 60));
    // The window moves by the pointer's way since the press: (130, 60) - (100, 20) = (30, 40).
    QCOMPARE(builder.pos(), start + QPoint(30, 40));
    send(QEvent::MouseButtonRelease, QPoint(130, 60));
    // The helper reports the left button as held in this move as well, so the dialog must remember
    // the release itself and not rely on the event's buttons.
    send(QEvent::MouseMove, QPoint(200, 200));
    QCOMPARE(builder.pos(), start + QPoint(30, 40));

    // A press below the title bar does not drag.
    send(QEvent::MouseButtonPress, QPoint(100, 200));
    // The press at y 200 started no drag, so a move of (50, 50) must leave the window where it
    // was.
    send(QEvent::MouseMove, QPoint(150, 250));
    QCOMPARE(builder.pos(), start + QPoint(30, 40));
}

// Dialogs need the full widget application this macro creates before it runs the slots.
QTEST_MAIN(TestIconBuilder)
#include "tst_icon_builder.moc"
