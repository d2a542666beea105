#pragma once
// For the panel editors' wire tests: the number of frames the controller's
// panel had at each connection set-up the hub logs (its debug lines must be
// on: "orv.hub.debug=true"), the check that a frame is one JPEG of the
// 800 x 480 screen and the check that it shows what the editor rendered.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QRect>
#include <QtGui/QImage>

#include <functional>

namespace HubTest::PanelWire {

// Filled while installed, with frameCount() at each set-up.
inline QList<int> framesAtConnection;
inline std::function<int()> frameCount;
inline QtMessageHandler previousHandler = nullptr;

inline void capture(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (context.category && QByteArray(context.category) == "orv.hub"
        && text.contains(QLatin1String("DEVICE_EVENT_DEVICE_CONNECTED")) && frameCount)
        framesAtConnection << frameCount();
    if (previousHandler && type != QtDebugMsg)
        previousHandler(type, context, text);
}

inline void install()
{
    previousHandler = qInstallMessageHandler(capture);
}

inline void uninstall()
{
    frameCount = nullptr;
    qInstallMessageHandler(previousHandler);
}

inline bool decodesToScreen(const QByteArray& jpeg)
{
    return jpeg.startsWith("\xFF\xD8") && QImage::fromData(jpeg, "JPG").size() == QSize(800, 480);
}

// The mean difference per channel (of 255) between two pictures of one size.
inline double meanDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += qAbs(qRed(p[col]) - qRed(q[col])) + qAbs(qGreen(p[col]) - qGreen(q[col]))
                   + qAbs(qBlue(p[col]) - qBlue(q[col]));
    }
    return double(sum) / (3.0 * x.width() * x.height());
}

// Empty when the frame on the wire, decoded, shows the screen part `screen`
// of the picture the editor rendered (up to what the JPEG loses, and closer
// to it than to that part moved by half a touch cell); else what differs.
inline QString frameShowsScreen(const QByteArray& jpeg, const QImage& rendered, const QRect& screen)
{
    const QImage decoded = QImage::fromData(jpeg, "JPG");
    if (decoded.size() != screen.size())
        return QStringLiteral("the frame decodes to %1 x %2").arg(decoded.width()).arg(decoded.height());
    if (!rendered.rect().contains(screen))
        return QStringLiteral("the rendered picture holds no screen");
    const double same = meanDifference(decoded, rendered.copy(screen));
    const QRect moved = screen.translated(80, 60);
    const double other = meanDifference(decoded, rendered.copy(moved));
    if (same > 6.0 || same * 2 > other)
        return QStringLiteral("mean difference %1 to the screen, %2 to the picture moved by half a cell")
            .arg(same, 0, 'f', 2)
            .arg(other, 0, 'f', 2);
    return QString();
}

} // namespace HubTest::PanelWire
