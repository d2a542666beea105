// The mixer dashboard's handling of command-server messages: the input is a
// stored payload followed by frames, split at the scissors line. A new
// dashboard (with its views, no server to reach) is initialised with the
// payload, then each frame goes to its message dispatch as its client hands
// it over: a JSON object as it is, anything else as the broken-content error
// object. After every frame the mirror keeps six inputs per mix and the
// mixer mode is 0 or 1; the settings report it sends carries its six keys.
//
// The dashboard is made once (its face of fifteen cells takes far longer to
// build than an input to read) and starts each input as a new one: a mixer
// report of nothing but zeros (basic mode, the creator mix) puts its mirror
// back, its panel's controls are put back as they were made, and init reads
// all its settings.

#include "ControlStates.h"
#include "FuzzSupport.h"

#include "actions/dashboard/PluginMixerDashboard.h"

#include <QtCore/QJsonArray>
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
    FuzzSupport::check(action.creatorInputs().size() == 6 && action.audienceInputs().size() == 6, "six inputs per mix");
    FuzzSupport::check(!action.settings().titleList.isEmpty(), "the title list keeps entry 0");
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp<QApplication>();
    return 0;
}

// A mixer report of zeros for every output and input of both mixes.
QJsonObject zeroReport()
{
    QJsonArray decks;
    for (int deck = 0; deck < 2; ++deck) {
        QJsonArray knobs;
        for (int category = 0; category < PluginMixerDashboard::kInputs; ++category)
            knobs.append(QJsonObject{{QStringLiteral("category"), category},
                                     {QStringLiteral("volume"), 0},
                                     {QStringLiteral("muted"), false}});
        decks.append(QJsonObject{{QStringLiteral("deck"), deck},
                                 {QStringLiteral("volume"), 0},
                                 {QStringLiteral("muted"), false},
                                 {QStringLiteral("knobs"), knobs}});
    }
    return QJsonObject{{QStringLiteral("task"), QStringLiteral("UpdateMixerParams")},
                       {QStringLiteral("params"), QJsonObject{{QStringLiteral("mode"), 0},
                                                              {QStringLiteral("deck_selected"), 0},
                                                              {QStringLiteral("decks"), decks}}}};
}

int g_badReports = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = FuzzSupport::splitParts(data, size, kMaxFrames + 1);
    static const std::unique_ptr<PluginMixerDashboard> action = [] {
        auto made = std::make_unique<PluginMixerDashboard>(0);
        QObject::connect(made.get(), &KXPlugin::eventSent, [](const QJsonObject& report) {
            const QJsonObject payload =
                report.value(QStringLiteral("event")).toObject().value(QStringLiteral("payload")).toObject();
            g_badReports += payload.size() != 6;
        });
        return made;
    }();
    static const ControlStates made(action->propertyWidget());
    static const QJsonObject zeros = zeroReport();
    action->dispatchServerMessage(zeros);
    made.restore();
    g_badReports = 0;
    action->init(QStringLiteral("fuzz"),
                 QJsonObject{{QStringLiteral("payload"), QJsonDocument::fromJson(parts.at(0)).object()}});
    checkMirror(*action);
    for (int i = 1; i < parts.size(); ++i) {
        if (parts.at(i).isEmpty())
            continue;
        action->dispatchServerMessage(asDelivered(parts.at(i)));
        checkMirror(*action);
    }
    FuzzSupport::check(g_badReports == 0, "every report carries the six keys");
    // What was posted runs now: no event loop runs.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
