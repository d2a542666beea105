// The payload and preset readers of the system actions the plug-in makes:
// the input is handed to a new action of each built kind as its stored
// "payload" and to another as its "preset". Every init returns true, and the
// payload an action then writes, given to a new action of the same kind, is
// written back unchanged. Payloads come from profile files and archives that
// users share.

#include "FuzzSupport.h"

#include "SystemActions.h"

#include "KXPlugin.h"
#include "constants/OrvPluginCategories.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QApplication>

#include <memory>
#include <optional>

namespace {

// The kinds the package makes (the others answer null until they are built).
QStringList builtCategories()
{
    using namespace OrvPluginCategories;
    QStringList built;
    SystemActions package;
    for (const QString& category : {kSystemOpenApp, kSystemOpenUrl, kSystemHotkey, kSystemMultimedia, kSystemText,
                                    kSystemWindowsControl}) {
        std::unique_ptr<KXPlugin> action(package.makeWidget(category, 0));
        if (action)
            built.append(category);
    }
    return built;
}

// Initialises a new action with initObject and returns the payload it
// reports for itself afterwards.
std::optional<QJsonObject> roundOnce(const QString& category, const QJsonObject& initObject)
{
    SystemActions package;
    std::unique_ptr<KXPlugin> action(package.makeWidget(category, 0));
    FuzzSupport::check(action != nullptr, "a built kind makes an action");
    std::optional<QJsonObject> written;
    QObject::connect(action.get(), &KXPlugin::eventSent, [&written](const QJsonObject& event) {
        written = event.value(QStringLiteral("event")).toObject().value(QStringLiteral("payload")).toObject();
    });
    FuzzSupport::check(action->init(QStringLiteral("fuzz"), initObject), "every init returns true");
    // (The open-website action reports its defaults during init.)
    action->onSetSettingsEvent(QJsonObject());
    action.reset();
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
    static const QStringList categories = builtCategories();
    const QJsonObject input =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size))).object();
    for (const QString& category : categories) {
        for (const QString& key : {QStringLiteral("payload"), QStringLiteral("preset")}) {
            const std::optional<QJsonObject> written = roundOnce(category, QJsonObject{{key, input}});
            FuzzSupport::check(written.has_value(), "every action reports its payload");
            const std::optional<QJsonObject> again =
                roundOnce(category, QJsonObject{{QStringLiteral("payload"), *written}});
            FuzzSupport::check(again.has_value() && *again == *written, "a written payload reads back unchanged");
        }
    }
    return 0;
}
