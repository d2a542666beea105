// The stretched picture of page backgrounds: it looks as QLabel's own
// stretching does, and the label keeps no scaled copy of it.

#include "ui/helpers/OrvStretchedPicture.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

namespace {

// A small picture with hard edges and a gradient, so that a wrong size, a
// shift or an unsmoothed stretch shows.
QPixmap picture()
{
    QImage image(30, 34, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, x < 10 ? QColor(200, 30, 30) : QColor(8 * x, 7 * y, 120));
    return QPixmap::fromImage(image);
}

QImage shot(QLabel& label)
{
    return label.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestStretchedPicture : public QObject
{
    Q_OBJECT
private slots:
    void looksAsQLabelStretching_data();
    void looksAsQLabelStretching();
    void labelWithoutPictureIsLeftAlone();
};

void TestStretchedPicture::looksAsQLabelStretching_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("page background") << QSize(620, 550);
    QTest::newRow("wide") << QSize(300, 40);
}

void TestStretchedPicture::looksAsQLabelStretching()
{
    QFETCH(QSize, size);
    QLabel reference;
    reference.setPixmap(picture());
    reference.setScaledContents(true);
    reference.resize(size);

    QLabel label;
    label.setPixmap(picture());
    label.setScaledContents(true);
    label.resize(size);
    OrvStretchedPicture::install(&label);
    // The label keeps no picture of its own (and with it no scaled copy).
    QVERIFY(label.pixmap().isNull());
    QVERIFY(!label.hasScaledContents());

    const QImage expected = shot(reference);
    const QImage drawn = shot(label);
    QCOMPARE(drawn.size(), expected.size());
    int worst = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor a = drawn.pixelColor(x, y);
            const QColor b = expected.pixelColor(x, y);
            worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                              std::abs(a.blue() - b.blue())});
        }
    // Both stretch smoothly; their filters differ by a few levels at edges.
    QVERIFY2(worst <= 40, qPrintable(QString::number(worst)));
    // The left band stays red, the right side keeps its gradient.
    QCOMPARE(drawn.pixelColor(1, size.height() / 2), QColor(200, 30, 30));
    QVERIFY(drawn.pixelColor(size.width() - 1, size.height() - 1).green() > 150);
}

void TestStretchedPicture::labelWithoutPictureIsLeftAlone()
{
    QLabel label(QStringLiteral("text"));
    label.setScaledContents(true);
    OrvStretchedPicture::install(&label);
    QVERIFY(label.hasScaledContents());
    QCOMPARE(label.text(), QStringLiteral("text"));
    OrvStretchedPicture::install(nullptr);
}

QTEST_MAIN(TestStretchedPicture)
#include "tst_stretchedpicture.moc"
