// The hardware pages' picture and colour helpers: the five display modes on
// real pictures, the grid opacity, the aura colour arithmetic and the
// background pictures in the configuration folder.

#include "TestHome.h"
#include "ui/helpers/KxHardwarePageSettingHelper.h"

#include "OrvPaths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtTest/QTest>

namespace {

// A picture whose pixel (x, y) is (x mod 256, y mod 256, 0x40) and opaque.
QImage gradient(int w, int h)
{
    // The colour of a pixel tells its position, so a test can read from the output which source
    // pixel landed there. Coordinates repeat from 256 on.
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x % 256, y % 256, 0x40, 255));
    return image;
}

// The smallest rectangle around all pixels that are not fully transparent, which shows where a
// picture sits on a cleared canvas. It stays empty when there are none, since uniting with a null
// rectangle gives the other one.
QRect opaqueBounds(const QImage& image)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                r = r.united(QRect(x, y, 1, 1));
    return r;
}

} // namespace

// Qt Test runs initTestCase first, and the other slots rely on the pictures it writes.
class TestHwHelper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A home of its own: the test-mode folders are shared by every test
    // process, and the pictures written here would race with other tests.
    useTemporaryHome();
        QVERIFY(m_dir.isValid());
        // Measured against the 200 x 120 target, wide.png is wider but lower, square.png larger
        // both ways and small.png smaller both ways, so cutting and centring both occur.
        QVERIFY(gradient(400, 100).save(path("wide.png")));
        QVERIFY(gradient(300, 300).save(path("square.png")));
        QVERIFY(gradient(50, 40).save(path("small.png")));
        // This file exists but cannot be decoded, unlike none.png below, which is never created.
        // It is closed, and its text flushed, when the slot ends.
        QFile bad(path("broken.png"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture");
    }

    void fitCentresInside()
    {
        const QImage out = m_helper.getIconTransform(path("wide.png"), 1);
        QCOMPARE(out.size(), QSize(200, 120));
        // 400 x 100 is halved to 200 x 50, which leaves (120 - 50) / 2 = 35 clear rows above it.
        QCOMPARE(opaqueBounds(out), QRect(0, 35, 200, 50));
    }

    void centreCutsTheMiddle()
    {
        const QImage out = m_helper.getIconTransform(path("square.png"), 4);
        QCOMPARE(out.size(), QSize(200, 120));
        // The part (50, 90, 200, 120) of the picture lands at (0, 0).
        QCOMPARE(QColor(out.pixel(0, 0)), QColor(qRgb(50, 90, 0x40)));
        // The far corner shows source pixel (50 + 199, 90 + 119) = (249, 209), still below 256, so
        // the colour names one position only.
        QCOMPARE(QColor(out.pixel(199, 119)), QColor(qRgb(249, 209, 0x40)));
        // A smaller picture sits in the middle of a clear canvas.
        const QImage small = m_helper.getIconTransform(path("small.png"), 4);
        // (200 - 50) / 2 = 75 and (120 - 40) / 2 = 40, with the picture at its own size.
        QCOMPARE(opaqueBounds(small), QRect(75, 40, 50, 40));
    }

    void fillStretchAndTile()
    {
        const QImage fill = m_helper.getIconTransform(path("wide.png"), 0);
        QCOMPARE(fill.size(), QSize(200, 120));
        // No clear margin may remain in fill mode: the picture grows to 480 x 120 and only its
        // sides are cut.
        QCOMPARE(opaqueBounds(fill), QRect(0, 0, 200, 120));
        QCOMPARE(m_helper.getIconTransform(path("wide.png"), 2).size(), QSize(200, 120));
        const QImage tile = m_helper.getIconTransform(path("small.png"), 3);
        QCOMPARE(QColor(tile.pixel(0, 0)), QColor(qRgb(0, 0, 0x40)));
        // The tiles repeat every 50 columns and 40 rows, so (51, 41) is pixel (1, 1) of the second
        // tile each way.
        QCOMPARE(QColor(tile.pixel(51, 41)), QColor(qRgb(1, 1, 0x40)));
        // 199 mod 50 is 49 and 119 mod 40 is 39: the last tile ends exactly at the canvas corner.
        QCOMPARE(QColor(tile.pixel(199, 119)), QColor(qRgb(49, 39, 0x40)));
        // The transform at another size, as the icon builder asks it.
        const QImage icon = KxHardwarePageSettingHelper::transform(path("wide.png"), 1, QSize(200, 200), "test");
        // The width still limits the scale, so the picture is again 200 x 50, now with (200 - 50)
        // / 2 = 75 rows above.
        QCOMPARE(opaqueBounds(icon), QRect(0, 75, 200, 50));
    }

    void badModeOrPicture_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("mode");
        // The picture itself is readable, so the null result can come only from the mode check.
        QTest::newRow("mode 5") << "wide.png" << 5;
        for (int mode = 0; mode <= 4; ++mode)
            QTest::addRow("unreadable, mode %d", mode) << "broken.png" << mode;
        QTest::newRow("missing") << "none.png" << 1;
    }
    void badModeOrPicture()
    {
        QFETCH(QString, file);
        QFETCH(int, mode);
        // The expected warning must be announced before the call. Qt Test also fails the row if
        // the message never arrives, so this checks the text and the caller's name in it.
        if (mode > 4)
            QTest::ignoreMessage(
                QtWarningMsg,
                "[QImage KxHardwarePageSettingHelper::getIconTransform(QString, const int)] Unexpect background mode");
        QVERIFY(m_helper.getIconTransform(path(file), mode).isNull());
    }

    void gridTransparency_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("alpha");
        QTest::newRow("0") << 0 << 0;
        // 50 x 2.55 is 127.5, and the conversion to int drops the half.
        QTest::newRow("50") << 50 << 127;
        // 2.55 has no exact binary form and the product falls just below 255, so 254 is expected.
        QTest::newRow("100") << 100 << 254;
    }
    void gridTransparency()
    {
        QFETCH(int, value);
        QFETCH(int, alpha);
        const QImage grid = m_helper.getPanelGridTransparency(value).toImage();
        QVERIFY(!grid.isNull());
        // The most opaque pixel stands for the whole grid: where the source is fully opaque, the
        // result carries just the alpha that was applied. One level of difference is allowed for
        // rounding.
        int most = 0;
        for (int y = 0; y < grid.height(); ++y)
            for (int x = 0; x < grid.width(); ++x)
                most = qMax(most, qAlpha(grid.pixel(x, y)));
        QVERIFY2(qAbs(most - alpha) <= 1, qPrintable(QString::number(most)));
    }

    // The preview grid shows the touch panel's cells: 5 columns and 4 rows,
    // so 4 inner vertical and 3 inner horizontal lines.
    void gridHasThePanelsCells()
    {
        const QImage grid = m_helper.getPanelGridTransparency(100).toImage();
        // Counts the lines that run across the whole picture. A column (or row) belongs to a line
        // when all its pixels have an alpha above 100, and neighbouring ones count as one line,
        // however thick. The outer 3 pixels on both ends are skipped, so a border there does not
        // count.
        auto lines = [&grid](bool vertical) {
            const int along = vertical ? grid.width() : grid.height();
            const int across = vertical ? grid.height() : grid.width();
            int count = 0;
            bool inLine = false;
            for (int i = 3; i < along - 3; ++i) {
                bool full = true;
                for (int j = 0; j < across && full; ++j)
                    full = qAlpha(vertical ? grid.pixel(i, j) : grid.pixel(j, i)) > 100;
                if (full && !inLine)
                    ++count;
                inLine = full;
            }
            return count;
        };
        QCOMPARE(lines(true), 4);
        QCOMPARE(lines(false), 3);
    }

    void auraColours()
    {
        const QColor orange = QColor::fromHsv(30, 200, 250);
        QCOMPARE(m_helper.getAuraColorBrightness(orange), 250);
        const QColor dim = m_helper.getAuraColorByBrightness(orange, 80);
        QCOMPARE(dim.hsvHue(), 30);
        QCOMPARE(dim.hsvSaturation(), 200);
        QCOMPARE(dim.value(), 80);
        QCOMPARE(dim.alpha(), 255);
        // Both differences are exactly 2, the largest still accepted, while the values 250 and 10
        // lie far apart without effect.
        QVERIFY(m_helper.isAuraSimilar(orange, QColor::fromHsv(32, 198, 10)));
        QVERIFY(!m_helper.isAuraSimilar(orange, QColor::fromHsv(33, 200, 250)));
        // Pins the plain comparison of hues: 358 and 1 are close on the colour circle but differ
        // by 357 as numbers.
        QVERIFY(!m_helper.isAuraSimilar(QColor::fromHsv(358, 200, 200), QColor::fromHsv(1, 200, 200)));
        // Greys have no hue; Qt reports -1 for both, with saturation 0, so they match despite
        // their brightness.
        QVERIFY(m_helper.isAuraSimilar(QColor(90, 90, 90), QColor(200, 200, 200)));
    }

    void backgroundFiles()
    {
        // The upper-case suffix shows that the case is kept in the saved name and still selects
        // the JPEG writer.
        QVERIFY(gradient(20, 10).save(path("a.JPG"), "JPG"));
        const QString saved = m_helper.saveFile(3, path("a.JPG"));
        const QString expected = OrvPaths::path(OrvPaths::Config) + QStringLiteral("/back_ground_3.JPG");
        QCOMPARE(saved, expected);
        QCOMPARE(QImage(saved).size(), QSize(20, 10));
        // A newer picture for the slot replaces it.
        QVERIFY(gradient(30, 10).save(path("b.png")));
        QCOMPARE(QImage(m_helper.saveFile(1, path("b.png"))).size(), QSize(30, 10));
        // Same slot and same suffix give the same path, so a width of 300 instead of 30 proves
        // that the file was overwritten.
        QCOMPARE(QImage(m_helper.saveFile(1, path("square.png"))).size(), QSize(300, 300));

        // Nothing written for a picture that does not load.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("saveFile.*does not load")));
        QCOMPARE(m_helper.saveFile(4, path("broken.png")), QString());
        QVERIFY(!QFile::exists(OrvPaths::filePath(OrvPaths::Config, QStringLiteral("back_ground_4.png"))));

        // A file without the prefix, to show that removeFile picks by name and does not empty the
        // folder. The backgrounds of slots 1 and 3 are still there when it runs.
        QFile other(OrvPaths::filePath(OrvPaths::Config, QStringLiteral("keep.png")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        m_helper.removeFile();
        const QStringList left = QDir(OrvPaths::path(OrvPaths::Config)).entryList(QDir::Files);
        QVERIFY(left.filter(QStringLiteral("back_ground_")).isEmpty());
        QVERIFY(left.contains(QStringLiteral("keep.png")));
    }

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Removes the source pictures when the test object is destroyed.
    QTemporaryDir m_dir;
    KxHardwarePageSettingHelper m_helper;
};

// Supplies the application object that the QPixmap calls need; the moc include below belongs to
// the Q_OBJECT class defined in this source.
QTEST_MAIN(TestHwHelper)
#include "tst_hwhelper.moc"
