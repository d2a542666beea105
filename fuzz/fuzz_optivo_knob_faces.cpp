// The zoom and focus knobs with arbitrary input, one item a line: "!z <json>"
// is a stored zoom payload, "!f <json>" a stored focus payload, "!s <json>"
// a preset (for both), "!h <json>" a host message for both actions, "!t <n>"
// a knob turn to n for both, "!k" a press of both, "!m <n>" the panel's
// choice of focus mode n, "!r" its refocus, "!p <text>" a text for both
// panels (device list and reply texts), "!n <text>" a connector notice for
// both faces; any other line is an engine reply or event as the connector
// relays it, given to both faces (a line "@<n>" before it makes its id this
// face's id * 1000 + n). Payloads come from profile files users share, host
// messages from the program, the rest from the webcam engine. The run
// states stay 0, 1, 4 or 5, the faces' knob values within 100 … 400 (zoom)
// and 1 … 100 (focus), and the title lists keep their entries.
//
// Both actions are made and initialised once (their panels take far longer
// to build than an input to read) and start each input with their faces'
// link closed and the dialogue state every camera face shares (run state,
// cameras, LED) as a new face has it, the panels' controls as made and no
// timer of the last input pending; then, as before, each takes the defaults
// and its face is opened. What a knob face learnt of its camera beyond that
// (the focus face's mode and range, a value it was about to write) is kept:
// an input meets the faces as a closed and reopened link leaves them.

#include "FuzzSupport.h"
#include "OptivoFaceStates.h"

#include "knobs/PluginKnobOptivoFocus.h"
#include "knobs/PluginKnobOptivoZoom.h"
#include "knobs/WidgetIconKnobOptivoFocus.h"
#include "knobs/WidgetIconKnobOptivoZoom.h"
#include "knobs/WidgetPropertyKnobOptivoFocus.h"
#include "knobs/WidgetPropertyKnobOptivoZoom.h"

#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QSlider>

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

QJsonObject knobMessage(const QString& task, const QString& id, const QString& key, const QJsonValue& value)
{
    return QJsonObject{{QStringLiteral("task"), task},
                       {QStringLiteral("params"), QJsonObject{{QStringLiteral("pluginId"), id}, {key, value}}}};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp<QApplication>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString zoomId = QStringLiteral("fuzz-zoom");
    const QString focusId = QStringLiteral("fuzz-focus");
    static PluginKnobOptivoZoom zoom;
    static PluginKnobOptivoFocus focus;
    static const Made made[] = {{&zoom, zoom.face()}, {&focus, focus.face()}};
    // The first init connects the actions' handlers; the later ones take the
    // same defaults (the init without settings).
    static const bool connected = zoom.init(zoomId, QJsonObject()) && focus.init(focusId, QJsonObject());
    Q_UNUSED(connected);
    for (const Made& m : made)
        m.putBack();
    zoom.init(zoomId);
    focus.init(focusId);
    // As if the engine link were up: the faces take what they are given.
    QMetaObject::invokeMethod(zoom.face(), "onOpened");
    QMetaObject::invokeMethod(focus.face(), "onOpened");
    int local = -1;
    for (const QByteArray& line : input.split('\n')) {
        if (line.startsWith("!z ")) {
            zoom.initWithPayload(objectOf(line.mid(3)));
        } else if (line.startsWith("!f ")) {
            focus.initWithPayload(objectOf(line.mid(3)));
        } else if (line.startsWith("!s ")) {
            zoom.initWithPreset(objectOf(line.mid(3)));
            focus.initWithPreset(objectOf(line.mid(3)));
        } else if (line.startsWith("!h ")) {
            zoom.onHostMessage(objectOf(line.mid(3)));
            focus.onHostMessage(objectOf(line.mid(3)));
        } else if (line.startsWith("!t ")) {
            const int value = line.mid(3).toInt();
            zoom.onHostMessage(knobMessage(KxRemoteCommands::kNotificationKnobPluginValueChanged, zoomId,
                                           QStringLiteral("value"), value));
            focus.onHostMessage(knobMessage(KxRemoteCommands::kNotificationKnobPluginValueChanged, focusId,
                                            QStringLiteral("value"), value));
        } else if (line == "!k") {
            zoom.onHostMessage(
                knobMessage(KxRemoteCommands::kNotificationKnobPluginClicked, zoomId, QStringLiteral("clicked"), true));
            focus.onHostMessage(knobMessage(KxRemoteCommands::kNotificationKnobPluginClicked, focusId,
                                            QStringLiteral("clicked"), true));
        } else if (line.startsWith("!m ")) {
            emit focus.panel()->focusModeChanged(line.mid(3).toInt());
        } else if (line == "!r") {
            emit focus.panel()->refocusClicked();
        } else if (line.startsWith("!p ")) {
            const QString text = QString::fromUtf8(line.mid(3));
            zoom.panel()->onDeviceListChanged(text);
            zoom.panel()->onReplyRequest(text);
            focus.panel()->onDeviceListChanged(text);
            focus.panel()->onReplyRequest(text);
        } else if (line.startsWith("!n ")) {
            const QString text = QString::fromUtf8(line.mid(3));
            zoom.face()->onReplyRequest(text);
            focus.face()->onReplyRequest(text);
        } else if (line.startsWith('@')) {
            local = line.mid(1).toInt();
        } else {
            QJsonObject reply = objectOf(line);
            for (OptivoCameraKeyFace* face :
                 {static_cast<OptivoCameraKeyFace*>(zoom.face()), static_cast<OptivoCameraKeyFace*>(focus.face())}) {
                if (local >= 0)
                    reply.insert(QStringLiteral("message-id"), face->objId() * 1000 + local);
                const QString text =
                    reply.isEmpty() ? QString::fromUtf8(line) : QString::fromUtf8(QJsonDocument(reply).toJson());
                QMetaObject::invokeMethod(face, "onMessage", Q_ARG(QString, text));
            }
            local = -1;
        }
        FuzzSupport::check(validState(zoom.face()->runState()), "zoom run state");
        FuzzSupport::check(validState(focus.face()->runState()), "focus run state");
        const int z = zoom.face()->knobValue();
        FuzzSupport::check(z >= 100 && z <= 400, "zoom knob value within 100 ... 400");
        const int f = focus.face()->knobValue();
        FuzzSupport::check(f >= 1 && f <= 100, "focus knob value within 1 ... 100");
        FuzzSupport::check(zoom.payload().titleList.size() >= 2, "zoom titles keep two entries");
        FuzzSupport::check(focus.payload().titleList.size() >= 3, "focus titles keep three entries");
        const int slider = focus.panel()->slider()->value();
        FuzzSupport::check(slider >= 1 && slider <= 100, "focus slider within 1 ... 100");
    }
    // What was posted runs now: no event loop runs.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
