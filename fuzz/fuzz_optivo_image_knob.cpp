// The image knob action with arbitrary engine and host input, one item a
// line, on a connector with no engine: "!h <json>" is a host message, "!s <n>"
// a slider move, "!d" the delayed write, "!a 0|1" the automatic check box,
// "!p <name> <json>" a panel report (the value is the JSON array, string or
// number), "!i <json>" a stored payload; "@<n>" before a line makes that
// line's "message-id" the action's base + n; any other line is an engine
// message as the connector relays it. Every "setVideoProperty" the action
// hands the connector names a property of its table and carries a value
// within that property's range.
//
// The action is made once (its panel takes far longer to build than an input
// to read); each input initialises it again, with its panel's controls as
// made and no timer of the last input pending. What it learnt from the engine
// before (the property table, the chosen camera) it keeps, as an action does
// whose link comes and goes.

#include "ControlStates.h"
#include "FuzzSupport.h"

#include "knobs/PluginOptivoImage.h"
#include "knobs/WidgetPropertyOptivoImage.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtCore/QLoggingCategory>
#include <QtWidgets/QApplication>

using namespace OrvPluginOptivo;

namespace {

PluginOptivoImage* g_action = nullptr;

QJsonObject objectOf(const QByteArray& text)
{
    return QJsonDocument::fromJson(text).object();
}

// The connector logs every text it is handed; the writes are checked there.
void checkSentText(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const qsizetype at = message.indexOf(QLatin1String("executeCommand"));
    if (g_action && at >= 0) {
        const QJsonObject request =
            QJsonDocument::fromJson(message.mid(message.indexOf(QLatin1Char('{'), at)).toUtf8()).object();
        if (request.value(QStringLiteral("request-type")) == QLatin1String("setVideoProperty")) {
            const QString name = request.value(QStringLiteral("name")).toString();
            FuzzSupport::check(!name.isEmpty(), "a write names its property");
            FuzzSupport::check(g_action->videoProperties().contains(name), "a write names a property of the table");
            const OptivoVideoProperty p = g_action->videoProperties().value(name);
            const int value = request.value(QStringLiteral("value")).toInt();
            FuzzSupport::check(p.minimum <= value && value <= p.maximum, "a written value lies within the range");
        }
    }
    FuzzSupport::quietMessages(type, context, message);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp<QApplication>();
    QLoggingCategory::setFilterRules(QStringLiteral("orv.optivo.debug=true"));
    qInstallMessageHandler(checkSentText);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    static PluginOptivoImage action;
    static const ControlStates controls(action.propertyWidget());
    static const QList<QObject*> made = FuzzSupport::pendingBelow({&action});
    FuzzSupport::dropPending({&action}, made);
    controls.restore();
    g_action = &action;
    action.init(QStringLiteral("fuzz-image"), QJsonObject());
    const qint64 base = action.messageIdBase();
    int local = -1;
    for (const QByteArray& line : input.split('\n')) {
        if (line.startsWith("!h ")) {
            action.onHostMessage(objectOf(line.mid(3)));
        } else if (line.startsWith("!s ")) {
            emit action.panel()->sliderValueChanged(line.mid(3).toInt());
        } else if (line == "!d") {
            action.onDelayUpdateOptivoAppData();
        } else if (line.startsWith("!a ")) {
            emit action.panel()->autoStateChanged(line.mid(3).trimmed() == "1");
        } else if (line.startsWith("!p ")) {
            const QByteArray rest = line.mid(3);
            const qsizetype space = rest.indexOf(' ');
            const QString name = QString::fromUtf8(rest.left(space));
            const QJsonValue value =
                QJsonDocument::fromJson("[" + (space < 0 ? QByteArray() : rest.mid(space + 1)) + "]").array().at(0);
            emit action.panel()->propertyParamChanged(name, value.toVariant());
        } else if (line.startsWith("!i ")) {
            action.initWithPayload(objectOf(line.mid(3)));
        } else if (line.startsWith('@')) {
            local = line.mid(1).toInt();
        } else {
            QJsonObject reply = objectOf(line);
            if (local >= 0 && !reply.isEmpty()) {
                reply.insert(QStringLiteral("message-id"), base + local);
                action.onSocketMessageReceived(QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
            } else {
                action.onSocketMessageReceived(QString::fromUtf8(line));
            }
            local = -1;
        }
        FuzzSupport::check(!action.isReady(), "no engine, never ready");
        FuzzSupport::check(action.syncState() == PluginOptivoImage::SYNCING
                               || action.syncState() == PluginOptivoImage::OPTIVO_ONLINE,
                           "sync state");
        FuzzSupport::check(action.pendingTask() == PluginOptivoImage::NO_TASK
                               || action.pendingTask() == PluginOptivoImage::SET_VIDEO_PROPERTY,
                           "pending task");
        for (auto it = action.videoProperties().cbegin(); it != action.videoProperties().cend(); ++it)
            FuzzSupport::check(it.key() == it->name && !it->name.isEmpty(), "the table holds named records");
    }
    g_action = nullptr;
    // What was posted runs now: no event loop runs.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
