#pragma once
// For the panel editors' wire tests: the number of frames the controller's
// panel had at each connection set-up the hub logs (its debug lines must be
// on: "orv.hub.debug=true"), and the check that a frame is one JPEG of the
// 800 x 480 screen.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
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

} // namespace HubTest::PanelWire
