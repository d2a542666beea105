// The mixer dashboard's handling of command-server messages: the input is a
// stored payload followed by frames, split at the scissors line. A new
// dashboard (with its views, no server to reach) is initialised with the
// payload, then each frame goes to its message dispatch as its client hands
// it over: a JSON object as it is, anything else as the broken-content error
// object. After every frame the mirror keeps six inputs per mix and the
// mixer mode is 0 or 1; the settings report it sends carries its six keys.

#include "FuzzSupport.h"

#include "actions/dashboard/PluginMixerDashboard.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QApplication>

#include <memory>

namespace {

constexpr int kMaxFrames = 32;

QJsonObject asDelivered(const QByteArray& frame)
{
    const QJsonDocument doc = QJsonDocument::fromJson(frame);
    if (doc.isObject())
        return doc.object();
    return QJsonObject{{QStringLiteral("error"), QStringLiteral("Content was broken")}};
}

void checkMirror(const PluginMixerDashboard& action)
{
    FuzzSupport::check(action.mixerMode() == 0 || action.mixerMode() == 1, "the mixer mode is 0 or 1");
    FuzzSupport::check(action.creatorInputs().size() == 6 && action.audienceInputs().size() == 6,
                       "six inputs per mix");
    FuzzSupport::check(!action.settings().titleList.isEmpty(), "the title list keeps entry 0");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp<QApplication>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = FuzzSupport::splitParts(data, size, kMaxFrames + 1);
    auto action = std::make_unique<PluginMixerDashboard>(0);
    int badReports = 0;
    QObject::connect(action.get(), &KXPlugin::eventSent, [&badReports](const QJsonObject& report) {
        const QJsonObject payload = report.value(QStringLiteral("event")).toObject().value(QStringLiteral("payload")).toObject();
        badReports += payload.size() != 6;
    });
    action->init(QStringLiteral("fuzz"), QJsonObject{{QStringLiteral("payload"), QJsonDocument::fromJson(parts.at(0)).object()}});
    checkMirror(*action);
    for (int i = 1; i < parts.size(); ++i) {
        if (parts.at(i).isEmpty())
            continue;
        action->dispatchServerMessage(asDelivered(parts.at(i)));
        checkMirror(*action);
    }
    FuzzSupport::check(badReports == 0, "every report carries the six keys");
    action.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
