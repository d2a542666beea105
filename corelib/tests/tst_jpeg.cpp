// JPEG encoders for panel frames: the process-wide Qt-writer encoder and the
// TurboJPEG encoder with one session per image size.

#include "KxJpegEncoder.h"
#include "KxJpegEncoderVT.h"

#include <QtGui/QPainter>
#include <QtTest/QtTest>

using KxSdk::Frame;
using KxSdk::KxJpegEncoder;
using KxSdk::KxJpegEncoderVT;

namespace {

QImage panelImage(int w, int h, QColor c, QImage::Format format = QImage::Format_ARGB32)
{
    QImage img(w, h, format);
    img.fill(c);
    QPainter p(&img);
    p.fillRect(w / 4, h / 4, w / 2, h / 2, Qt::white);
    p.end();
    return img;
}

// Mean absolute difference of the decoded image against the source, per channel.
double difference(const QImage& a, const QByteArray& jpeg)
{
    const QImage b = QImage::fromData(jpeg, "JPG").convertToFormat(QImage::Format_RGB32);
    const QImage s = a.convertToFormat(QImage::Format_RGB32);
    if (b.size() != s.size())
        return 1e9;
    double sum = 0;
    for (int y = 0; y < s.height(); y += 7)
        for (int x = 0; x < s.width(); x += 7) {
            const QRgb p = s.pixel(x, y), q = b.pixel(x, y);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    return sum / ((s.height() / 7 + 1) * (s.width() / 7 + 1) * 3);
}

} // namespace

class TestJpeg : public QObject
{
    Q_OBJECT

private slots:
    void sharedEncoderSkipsEqualImages();
    void sharedEncoderErrors();
    void turboEncodes_data();
    void turboEncodes();
    void turboSessionPerSize();
    void turboErrorsLeaveFrameAlone();
};

void TestJpeg::sharedEncoderSkipsEqualImages()
{
    KxJpegEncoder* enc = KxJpegEncoder::getInstance();
    QCOMPARE(KxJpegEncoder::getInstance(), enc);
    const QImage a = panelImage(800, 480, Qt::red);
    Frame f1, f2, f3;
    QCOMPARE(enc->encodeFrame(a, &f1, 80), 0);
    QVERIFY(f1.data.startsWith("\xFF\xD8"));
    QVERIFY(difference(a, f1.data) < 8);
    // An equal image (a separate copy) gives the very same bytes, without encoding again.
    QImage copy = a.copy();
    QCOMPARE(enc->encodeFrame(copy, &f2, 80), 0);
    QCOMPARE(f2.data.constData(), f1.data.constData());
    // A different image of the same size is encoded anew.
    QCOMPARE(enc->encodeFrame(panelImage(800, 480, Qt::blue), &f3, 80), 0);
    QVERIFY(f3.data != f1.data);
    QCOMPARE(int(f3.width), 0); // the caller sets size and format
}

void TestJpeg::sharedEncoderErrors()
{
    KxJpegEncoder* enc = KxJpegEncoder::getInstance();
    Frame f;
    f.data = "keep";
    QCOMPARE(enc->encodeFrame(panelImage(8, 8, Qt::red), nullptr, 80), -9);
    QCOMPARE(enc->encodeFrame(QImage(), &f, 80), -9);
    // Wider than JPEG allows: the writer fails, and that is reported.
    QCOMPARE(enc->encodeFrame(QImage(70000, 1, QImage::Format_RGB32), &f, 80), -21);
    QCOMPARE(f.data, QByteArray("keep"));
}

void TestJpeg::turboEncodes_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("width");
    QTest::newRow("argb32 panel") << int(QImage::Format_ARGB32) << 800;
    QTest::newRow("rgb32") << int(QImage::Format_RGB32) << 320;
    QTest::newRow("rgb888 odd width") << int(QImage::Format_RGB888) << 333;
    QTest::newRow("premultiplied") << int(QImage::Format_ARGB32_Premultiplied) << 96;
}

void TestJpeg::turboEncodes()
{
    QFETCH(int, format);
    QFETCH(int, width);
    KxJpegEncoderVT enc;
    const QImage img = panelImage(width, 240, QColor(20, 120, 220), QImage::Format(format));
    Frame f;
    QCOMPARE(enc.encodeFrame(img, &f, 85), 0);
    QVERIFY(f.data.startsWith("\xFF\xD8"));
    QCOMPARE(QImage::fromData(f.data, "JPG").size(), img.size());
    QVERIFY(difference(img, f.data) < 8);
}

void TestJpeg::turboSessionPerSize()
{
    KxJpegEncoderVT enc;
    Frame f;
    QVERIFY(!enc.m_session);
    QCOMPARE(enc.encodeFrame(panelImage(800, 480, Qt::red), &f, 80), 0);
    void* first = enc.m_session;
    unsigned char* firstBuffer = enc.m_pixelBuffer;
    QVERIFY(first);
    QCOMPARE(enc.encodeFrame(panelImage(800, 480, Qt::green), &f, 80), 0);
    QCOMPARE(enc.m_session, first); // same size: kept
    QCOMPARE(enc.m_pixelBuffer, firstBuffer);
    QCOMPARE(enc.encodeFrame(panelImage(160, 120, Qt::green), &f, 80), 0);
    QCOMPARE(enc.m_width, 160);
    QCOMPARE(enc.m_height, 120);
    QCOMPARE(QImage::fromData(f.data, "JPG").size(), QSize(160, 120));
    QCOMPARE(enc.encodeFrame(panelImage(800, 480, Qt::green), &f, 80), 0);
    QCOMPARE(enc.m_width, 800);
    QCOMPARE(QImage::fromData(f.data, "JPG").size(), QSize(800, 480));
    enc.destroySession();
    QVERIFY(!enc.m_session);
    QVERIFY(!enc.m_pixelBuffer);
}

void TestJpeg::turboErrorsLeaveFrameAlone()
{
    KxJpegEncoderVT enc;
    QCOMPARE(enc.encodeFrame(panelImage(8, 8, Qt::red), nullptr, 80), -9);
    QVERIFY(!enc.m_session); // no session for a refused call
    Frame f;
    f.data = "keep";
    QCOMPARE(enc.encodeFrame(QImage(), &f, 80), -9);
    QCOMPARE(enc.encodeFrame(QImage(70000, 1, QImage::Format_RGB32), &f, 80), -21);
    QCOMPARE(f.data, QByteArray("keep"));
}

QTEST_MAIN(TestJpeg)
#include "tst_jpeg.moc"
