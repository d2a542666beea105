// The widget protocol's connection controller: request frames, one JSON text
// per line, handed to it in turn as from two registered connections (X's
// widget; Y's widget and property page on one connection) and one that never
// registered. Besides not crashing: no request changes another connection's
// record, and what the controller hands its owner (sound and file work,
// forwarded requests) names only the sender's own id.

#include "FuzzSupport.h"

#include "plugins/widgetpackage/WidgetPackageController.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWebSockets/QWebSocket>

#include <array>

namespace {

const QString kX = QStringLiteral("X");
const QString kY = QStringLiteral("Y");

struct Connections
{
    // Never connected: what the controller sends on them goes nowhere.
    QWebSocket x;
    QWebSocket y;
    QWebSocket stranger;
};

Connections* connections = nullptr;

QJsonObject registration(const QString& method, const QString& id, const QString& token)
{
    return QJsonObject{{QStringLiteral("method"), method},
                       {QStringLiteral("params"), QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("token"), token}}}};
}

// What the sender may name: its own id, nothing for the stranger.
QString ownId(const QWebSocket* sender)
{
    if (sender == &connections->x)
        return kX;
    if (sender == &connections->y)
        return kY;
    return QString();
}

void checkNamesSender(const QWebSocket* sender, const QJsonObject& request)
{
    FuzzSupport::check(sender != &connections->stranger, "an unregistered connection reaches no handler");
    const QJsonValue params = request.value(QStringLiteral("params"));
    if (params.isObject() && params.toObject().contains(QStringLiteral("id")))
        FuzzSupport::check(params.toObject().value(QStringLiteral("id")) == QJsonValue(ownId(sender)),
                           "a request handed on names the sender's own id");
}

void checkRecords(WidgetPackageController& controller)
{
    const auto* x = controller.findPlugin(&connections->x);
    const auto* y = controller.findPlugin(&connections->y);
    const auto* yPage = controller.findProperty(&connections->y);
    FuzzSupport::check(x && x->uuid == kX, "X's record stays");
    FuzzSupport::check(y && y->uuid == kY && yPage && yPage->uuid == kY, "Y's records stay");
    FuzzSupport::check(!controller.findProperty(&connections->x), "X's connection gains no property record");
    FuzzSupport::check(!controller.findPlugin(&connections->stranger) && !controller.findProperty(&connections->stranger),
                       "the stranger gains no record");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    connections = new Connections;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WidgetPackageController controller;
    controller.init();
    const QWebSocket* sender = nullptr;
    QObject::connect(
        &controller, &WidgetPackageController::mimicBackdoor, &controller,
        [&sender](const QJsonObject& event, QJsonObject& result) {
            checkNamesSender(sender, event);
            result.insert(QStringLiteral("success"), QJsonObject{{QStringLiteral("total"), 0}});
        },
        Qt::DirectConnection);
    QObject::connect(&controller, &WidgetPackageController::widgetRequest, &controller,
                     [&sender](const QJsonObject& event) { checkNamesSender(sender, event); });
    controller.monitorSingletonEvent([&sender](const QJsonObject& event) { checkNamesSender(sender, event); });

    const QString x = controller.issueLaunchToken(kX);
    const QString y = controller.issueLaunchToken(kY);
    QJsonObject message = registration(QStringLiteral("kx.register.widget"), kX, x);
    controller.handleRequest(&connections->x, message);
    message = registration(QStringLiteral("kx.register.widget"), kY, y);
    controller.handleRequest(&connections->y, message);
    message = registration(QStringLiteral("kx.register.property"), kY, y);
    controller.handleRequest(&connections->y, message);
    checkRecords(controller);

    const std::array<QWebSocket*, 3> senders{&connections->x, &connections->y, &connections->stranger};
    const QList<QByteArray> lines = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QJsonDocument document = QJsonDocument::fromJson(lines.at(i));
        if (!document.isObject())
            continue;
        sender = senders.at(size_t(i % 3));
        QJsonObject request = document.object();
        controller.handleRequest(senders.at(size_t(i % 3)), request);
        checkRecords(controller);
    }
    return 0;
}
