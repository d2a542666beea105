// Frames of the webcam engine's main endpoint into a connector that is not
// linked (nothing is sent): replies, user replies, events and broken text,
// one frame a line. A line "!q <id>" starts the support query of a camera,
// "!c <id>" asks for its support flags as a key face does. A camera's
// support entry never holds more than its four flags, and nothing is
// relayed to the users but replies with an id above 1000.

#include "FuzzSupport.h"

#include "engine/COptivoConnector.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    OrvPluginOptivo::COptivoConnector connector;
    int relayed = 0;
    QObject::connect(&connector, &OrvPluginOptivo::COptivoConnector::onRxMessage, [&relayed](const QString& text) {
        ++relayed;
        const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
        FuzzSupport::check(o.value(QStringLiteral("message-id")).toInteger(0) > 1000, "only user replies are relayed");
    });
    for (const QByteArray& line : input.split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(QLatin1String("!q ")))
            connector.getDeviceSupportFunctions(text.mid(3));
        else if (text.startsWith(QLatin1String("!c ")))
            connector.clientGetDeviceSupportFunctions(text.mid(3));
        else
            connector.onMessage(text);
        for (const QString& device : connector.supportCacheDevices())
            FuzzSupport::check(connector.supportEntry(device).size() <= 4, "a support entry holds at most four flags");
    }
    // The link stays down: nothing was ever sent or opened.
    FuzzSupport::check(!connector.bIsConnected(), "an unlinked connector stays unlinked");
    return 0;
}
