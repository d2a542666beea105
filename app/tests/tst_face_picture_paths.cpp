// Every face that shows a picture from a path a stored profile, a payload or
// a package's manifest gives (key face, multi-action, package view, partner
// face, knob face and knob panel, the property panel's preview, the panel's
// background), given good and odd paths (OddPicturePaths): a regular file
// shows its picture, a link to one too; a fifo, a device, a folder (beside a
// picture of its name and a suffix), a truncated picture and a large file
// that is no picture show nothing, and nothing opens the fifo (which would
// stop the face's thread for good: FifoReaderWatch lets such a reader go on
// and the row fails).

#include "FifoReaderWatch.h"
#include "OddPicturePaths.h"

#include "actions/multiaction/MultiActionWidgets.h"
#include "device/BackgroundSetting.h"
#include "device/Screen.h"
#include "plugins/packagesystem/PackageDisplayView.h"
#include "plugins/widgetpackage/WidgetIconPartnerAction.h"
#include "widgets/BaseKnobIconWidget.h"
#include "widgets/BaseKnobPropertyWidget.h"
#include "widgets/IconStateWidget.h"
#include "widgets/KxBaseHotkeyWidget.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtGui/QMovie>
#include <QtWidgets/QLabel>
#include <QtTest/QTest>

#include <functional>

using OddPicturePaths::Shows;

namespace {

// What a face shows: its icon's picture (a movie's current frame) or none.
struct Shown
{
    QImage picture;
    bool movie = false;
};

Shown shownBy(const QWidget& face)
{
    const QLabel* icon = face.findChild<QLabel*>(QStringLiteral("lblIcon"));
    if (!icon)
        return {};
    if (QMovie* movie = icon->movie())
        return {movie->currentImage(), true};
    return {icon->pixmap().toImage(), false};
}

template <typename Face>
std::function<Shown(const QString&)> face(const std::function<void(Face&, const QString&)>& set)
{
    return [set](const QString& path) {
        Face f;
        set(f, path);
        return shownBy(f);
    };
}

struct FaceKind
{
    const char* name;
    std::function<Shown(const QString&)> show;
    bool playsGif; // a name ending in "gif" plays as a movie
};

QList<FaceKind> faceKinds()
{
    return {
        {"key face", face<KxBaseHotkeyWidget>([](auto& f, const QString& p) { f.setIconAsset(p); }), true},
        {"multi-action", face<WidgetIconMultiAction>([](auto& f, const QString& p) { f.setIconAsset(p); }), true},
        {"package view",
         [](const QString& p) {
             PackageDisplayView f(1, 1);
             f.setIconAsset(p);
             return shownBy(f);
         },
         true},
        {"partner face", face<WidgetIconPartnerAction>([](auto& f, const QString& p) {
             f.setIconSize(1, 1);
             f.setIconAsset(p);
         }),
         true},
        {"knob face", face<BaseKnobIconWidget>([](auto& f, const QString& p) { f.setKnobIcon(p); }), false},
        {"knob panel", face<BaseKnobPropertyWidget>([](auto& f, const QString& p) { f.setIcon(p); }), false},
        {"property preview", face<IconStateWidget>([](auto& f, const QString& p) { f.updateCurrentIcon(p); }), true},
        {"panel background",
         [](const QString& p) {
             BackgroundSetting setting;
             setting.setBackgroundMode(BackgroundSetting::BG_MODE_PICTURE);
             setting.setDisplayMode(BackgroundSetting::DISPLAY_MODE_CENTER);
             setting.setImagePath(p);
             return Shown{Screen::getBackground(setting, QSize(800, 480)), false};
         },
         false},
    };
}

} // namespace

class TestFacePicturePaths : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pathShowsItsPictureOrNone_data();
    void pathShowsItsPictureOrNone();

private:
    QTemporaryDir m_dir;
};

void TestFacePicturePaths::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(OddPicturePaths::write(m_dir.path()));
}

void TestFacePicturePaths::pathShowsItsPictureOrNone_data()
{
    QTest::addColumn<int>("face");
    QTest::addColumn<QString>("path");
    QTest::addColumn<Shows>("shows");
    QTest::addColumn<QString>("fifo"); // the fifo path is or links to
    QTest::addColumn<bool>("link");
    const QList<FaceKind> faces = faceKinds();
    for (int f = 0; f < faces.size(); ++f) {
        // A fifo of its own for each face, so that a row's reader is its own.
        for (const OddPicturePaths::Path& path : OddPicturePaths::paths(QString::number(f))) {
            QTest::addRow("%s: %s %s", faces.at(f).name, qPrintable(path.kind), qPrintable(path.name))
                << f << OddPicturePaths::absolute(m_dir.path(), path) << path.shows
                << (path.fifo.isEmpty() ? QString() : m_dir.filePath(path.fifo)) << path.isLink();
        }
    }
}

void TestFacePicturePaths::pathShowsItsPictureOrNone()
{
    QFETCH(int, face);
    QFETCH(QString, path);
    QFETCH(Shows, shows);
    QFETCH(QString, fifo);
    QFETCH(bool, link);
    const FaceKind kind = faceKinds().at(face);
    std::unique_ptr<FifoReaderWatch> watch;
    const auto removeFifo = qScopeGuard([&] {
        watch.reset();
        if (!fifo.isEmpty())
            QFile::remove(fifo);
        if (link)
            QFile::remove(path);
    });
    if (!fifo.isEmpty()) {
        watch = std::make_unique<FifoReaderWatch>(QStringList{fifo});
        QVERIFY(watch->made());
    }
    if (link)
        QVERIFY(QFile::link(fifo, path));

    const Shown shown = kind.show(path);
    if (watch)
        QVERIFY2(watch->opened().isEmpty(), "the face opened the fifo for reading: it would wait on it for good");
    const QPoint centre(shown.picture.width() / 2, shown.picture.height() / 2);
    switch (shows) {
    case Shows::Nothing:
        QVERIFY2(shown.picture.isNull(), qPrintable(QStringLiteral("the face shows a picture of %1 x %2, centre #%3")
                                                        .arg(shown.picture.width())
                                                        .arg(shown.picture.height())
                                                        .arg(shown.picture.isNull() ? 0 : shown.picture.pixel(centre),
                                                             8, 16, QLatin1Char('0'))));
        break;
    case Shows::Still:
        QVERIFY(!shown.picture.isNull());
        QVERIFY(!shown.movie);
        QCOMPARE(shown.picture.pixel(centre), OddPicturePaths::kStill);
        break;
    case Shows::Movie:
        QVERIFY(!shown.picture.isNull());
        QCOMPARE(shown.movie, kind.playsGif);
        QCOMPARE(shown.picture.pixel(centre), OddPicturePaths::kMovie);
        break;
    case Shows::Any: QVERIFY(!shown.picture.isNull()); break;
    }
}

QTEST_MAIN(TestFacePicturePaths)
#include "tst_face_picture_paths.moc"
