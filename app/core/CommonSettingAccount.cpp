// Account and service connections.
#include "CommonSettingController.h"

#include "OrvSettingsAccess.h"

using namespace OrvSettingsAccess;

namespace {
// Asks for the path anew on each call, so the reads below follow whatever commonSettingsFilePath
// returns at that moment.
QString common()
{
    return CommonSettingController::commonSettingsFilePath();
}
} // namespace

// All three outputs are assigned on every call, so whatever the caller had put in them is lost.
// The last argument of each read is the fallback for a missing entry.
void CommonSettingController::getObsWebSocketsInfo(int& port, QString& password, QString& ipAddress)
{
    port = read(common(), QStringLiteral("OBSWEBSOCKETS"), QStringLiteral("port"), -1).toInt();
    password = read(common(), QStringLiteral("OBSWEBSOCKETS"), QStringLiteral("password"), QString()).toString();
    ipAddress = read(common(), QStringLiteral("OBSWEBSOCKETS"), QStringLiteral("ipAddress"),
                     QStringLiteral("127.0.0.1")).toString();
}

// Reads through getObsWebSocketsInfo and so shares its fallbacks: with nothing stored the object
// still has all three members, with port -1 and ipAddress 127.0.0.1.
QJsonObject CommonSettingController::getObsWebSocketInfoJson()
{
    int port = -1;
    QString password, address;
    getObsWebSocketsInfo(port, password, address);
    QJsonObject o;
    o.insert(QStringLiteral("port"), port);
    o.insert(QStringLiteral("password"), password);
    o.insert(QStringLiteral("ipAddress"), address);
    return o;
}

void CommonSettingController::getStreamlabsToken(QString& token, int& port)
{
    token = read(common(), QStringLiteral("STREAMLABS"), QStringLiteral("token"), QString()).toString();
    port = read(common(), QStringLiteral("STREAMLABS"), QStringLiteral("port"), -1).toInt();
}

// With nothing stored, port is -1 and token an empty string; neither member is left out.
QJsonObject CommonSettingController::getSlobsWebSocketInfoJson()
{
    QString token;
    int port = -1;
    getStreamlabsToken(token, port);
    QJsonObject o;
    o.insert(QStringLiteral("port"), port);
    o.insert(QStringLiteral("token"), token);
    return o;
}
