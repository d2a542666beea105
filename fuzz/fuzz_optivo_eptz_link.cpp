// Frames of the webcam engine's ePTZ endpoint into a client that is not
// linked, one frame a line: replies, events and broken text. A line
// "!m <device> <mode> <option>" switches a camera, "!i <device> <index>"
// asks for a preset image and "!r <json>" hands in an action's recording
// data. The client never keeps more request records than the ids it took.

#include "FuzzSupport.h"

#include "eptz/OptivoEptzClient.h"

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
    OptivoEptzClient client;
    for (const QByteArray& line : input.split('\n')) {
        const QString text = QString::fromUtf8(line);
        const QStringList parts = text.split(QLatin1Char(' '));
        if (text.startsWith(QLatin1String("!m ")) && parts.size() >= 4) {
            client.manipulateOptivo(parts[1], static_cast<Optivo::ePTZ::Mode>(parts[2].toInt()),
                                    static_cast<Optivo::ePTZ::SwitchOption>(parts[3].toInt()), false);
        } else if (text.startsWith(QLatin1String("!i ")) && parts.size() >= 3) {
            client.queryOptivoEptzImage(parts[1], parts[2].toInt());
        } else if (text.startsWith(QLatin1String("!r "))) {
            client.updateRecordingData(QJsonDocument::fromJson(text.mid(3).toUtf8()).object());
        } else {
            client.onMessageReceived(text);
        }
        const int taken = client.nextMessageId() - OptivoEptzClient::kFirstMessageId;
        FuzzSupport::check(client.pendingRequests() <= taken, "no more records than requests sent");
    }
    return 0;
}
