// The filter, snapshot, effect and RTX effect keys with arbitrary input,
// one item a line, given to the key a first line "#<k>" names (0 filter,
// 1 snapshot, 2 effect, 3 RTX effect, modulo 4; without it the filter): "!f
// <json>" is a stored filter payload, "!e <json>" a stored payload of the
// effect keys, "!s <json>" a preset, "!p <text>" a text for the filter and
// effect panels (device list, effect list and reply texts), "!n <text>" a
// connector notice, "!k" a press of the key; any other line is an engine
// reply or event as the connector relays it (a line "@<n>" before it makes
// its id the face's id * 1000 + n). Payloads come from profile files users
// share, the rest from the webcam engine. The run state stays 0, 1, 4 or 5
// and the title and icon lists keep their entries.
//
// Each key's action is made once (its panel takes far longer to build than an
// input to read) and starts each input as made: its face's dialogue state
// (link, run state, cameras, LED) as a new face has it, its panel's controls
// as made, no timer of the last input pending, the text style of a new
// action; then it is initialised with the defaults and its face opened.

#include "FuzzSupport.h"
#include "OptivoFaceStates.h"

#include "keys/PluginOptivoEffect.h"
#include "keys/PluginOptivoFilter.h"
#include "keys/PluginOptivoRtxEffect.h"
#include "keys/PluginOptivoSnapshot.h"
#include "keys/WidgetIconPluginOptivoEffect.h"
#include "keys/WidgetIconPluginOptivoFilter.h"
#include "keys/WidgetIconPluginOptivoRtxEffect.h"
#include "keys/WidgetIconPluginOptivoSnapshot.h"
#include "keys/WidgetPropertyPluginOptivoEffect.h"
#include "keys/WidgetPropertyPluginOptivoFilter.h"
#include "keys/WidgetPropertyPluginOptivoRtxEffect.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

using namespace OrvPluginOptivo;

namespace {

QJsonObject objectOf(const QByteArray& text)
{
    return QJsonDocument::fromJson(text).object();
}

bool validState(int state)
{
    return state == 0 || state == 1 || state == 4 || state == 5;
}

// The input of one key.
template <typename Action>
void run(Action& action, const QString& id, const QList<QByteArray>& lines)
{
    static const Made made(&action, action.face());
    made.putBack();
    {
        // The text style of a new action (the defaults leave it as it is),
        // reported to no one.
        const QSignalBlocker quiet(&action);
        action.initWithPayload(QJsonObject{
            {KxDisplayViewAttribute::pluginPayloadKey, KxDisplayViewAttribute::toJson(KxDisplayViewAttribute())}});
    }
    action.init(id, QJsonObject());
    // As if the engine link were up: the face takes what it is given.
    QMetaObject::invokeMethod(action.face(), "onOpened");
    constexpr bool filter = std::is_same_v<Action, PluginOptivoFilter>;
    constexpr bool snapshot = std::is_same_v<Action, PluginOptivoSnapshot>;
    constexpr bool effect = !filter && !snapshot;
    int local = -1;
    for (const QByteArray& line : lines) {
        if (line.startsWith("!f ")) {
            if constexpr (filter)
                action.initWithPayload(objectOf(line.mid(3)));
        } else if (line.startsWith("!e ")) {
            if constexpr (effect)
                action.initWithPayload(objectOf(line.mid(3)));
        } else if (line.startsWith("!s ")) {
            action.initWithPreset(objectOf(line.mid(3)));
        } else if (line.startsWith("!p ")) {
            if constexpr (!snapshot) {
                const QString text = QString::fromUtf8(line.mid(3));
                action.panel()->onDeviceListChanged(text);
                action.panel()->onReplyRequest(text);
            }
        } else if (line.startsWith("!n ")) {
            action.face()->onReplyRequest(QString::fromUtf8(line.mid(3)));
        } else if (line == "!k") {
            action.face()->exeAction();
        } else if (line.startsWith('@')) {
            local = line.mid(1).toInt();
        } else {
            QJsonObject reply = objectOf(line);
            if (local >= 0)
                reply.insert(QStringLiteral("message-id"), action.face()->objId() * 1000 + local);
            const QString text =
                reply.isEmpty() ? QString::fromUtf8(line) : QString::fromUtf8(QJsonDocument(reply).toJson());
            QMetaObject::invokeMethod(action.face(), "onMessage", Q_ARG(QString, text));
            local = -1;
        }
        FuzzSupport::check(validState(action.face()->runState()), "the run state is 0, 1, 4 or 5");
        const qsizetype entries = snapshot ? 1 : 2;
        FuzzSupport::check(action.payload().titleList.size() >= entries && action.payload().iconList.size() >= entries,
                           "the lists keep their entries");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp<QApplication>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QList<QByteArray> lines = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\n');
    int key = 0;
    if (!lines.isEmpty() && lines.first().startsWith('#'))
        key = int(std::abs(lines.takeFirst().mid(1).toLongLong() % 4));
    // Made in the order of the earlier target (their ids at the connector).
    static PluginOptivoFilter filterKey;
    static PluginOptivoSnapshot snapshotKey;
    static PluginOptivoEffect effectKey;
    static PluginOptivoRtxEffect rtxKey;
    switch (key) {
    case 1: run(snapshotKey, QStringLiteral("fuzz-snapshot"), lines); break;
    case 2: run(effectKey, QStringLiteral("fuzz-effect"), lines); break;
    case 3: run(rtxKey, QStringLiteral("fuzz-rtx-effect"), lines); break;
    default: run(filterKey, QStringLiteral("fuzz-filter"), lines); break;
    }
    // What was posted runs now: no event loop runs.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
