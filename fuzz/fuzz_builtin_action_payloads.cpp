// The payload and preset readers of the application's own actions (every row
// of BuiltInActionClasses): the input is handed to a new instance as its
// stored "payload" and to another as its "preset", then each gets the
// update-settings event. Every init returns true, and a payload an action
// writes, given to a new instance of the same class, is written back
// unchanged. Payloads come from profile files and archives that users share.

#include "FuzzSupport.h"

#include "actions/BuiltInActionClasses.h"

#include "KXPlugin.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QApplication>

#include <memory>
#include <optional>

namespace {

const QJsonObject kUpdateSettings{
    {QStringLiteral("event"),
     QJsonObject{{QStringLiteral("type"), QStringLiteral("orv.kx.plugin.event.update.settings")}}},
    {QStringLiteral("target"), QStringLiteral("fuzz")}};

// Initialises a new action of the row with initObject and returns the payload
// of its set-settings answer to the update-settings event (null when it sends
// none).
std::optional<QJsonObject> roundOnce(const BuiltInActionClasses::Row& row, const QJsonObject& initObject)
{
    std::unique_ptr<KXPlugin> action(row.make());
    FuzzSupport::check(action != nullptr, "every row makes an action");
    std::optional<QJsonObject> written;
    QObject::connect(action.get(), &KXPlugin::eventSent, [&written](const QJsonObject& event) {
        written = event.value(QStringLiteral("event")).toObject().value(QStringLiteral("payload")).toObject();
    });
    FuzzSupport::check(action->init(QStringLiteral("fuzz"), initObject), "every init returns true");
    QJsonObject reply;
    action->eventReceived(kUpdateSettings, reply);
    action.reset();
    // The widgets an action hands to deleteLater go now: no event loop runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return written;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp<QApplication>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QJsonObject input =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size))).object();
    for (const BuiltInActionClasses::Row& row : BuiltInActionClasses::rows()) {
        for (const QString& key : {QStringLiteral("payload"), QStringLiteral("preset")}) {
            const std::optional<QJsonObject> written = roundOnce(row, QJsonObject{{key, input}});
            if (!written)
                continue;
            const std::optional<QJsonObject> again = roundOnce(row, QJsonObject{{QStringLiteral("payload"), *written}});
            FuzzSupport::check(again.has_value() && *again == *written, "a written payload reads back unchanged");
        }
    }
    return 0;
}
