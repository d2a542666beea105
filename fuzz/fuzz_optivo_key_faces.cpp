// The filter, snapshot, effect and RTX effect keys with arbitrary input,
// one item a line: "!f <json>" is a stored filter payload, "!e <json>" a
// stored payload of both effect keys, "!s <json>" a preset (for all actions), "!p <text>" a text for
// the filter and effect panels (device list, effect list and reply texts),
// "!n <text>" a connector notice for all faces, "!k" a press of all keys;
// any other line is an engine reply or event as the connector relays it,
// given to all faces (a line "@<n>" before it makes its id this face's id *
// 1000 + n). Payloads come from profile files users share, the
// rest from the webcam engine. The run states stay 0, 1, 4 or 5 and the
// title and icon lists keep their entries.

#include "FuzzSupport.h"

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

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp<QApplication>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    PluginOptivoFilter filter;
    PluginOptivoSnapshot snapshot;
    PluginOptivoEffect effect;
    effect.init(QStringLiteral("fuzz-effect"), QJsonObject());
    PluginOptivoRtxEffect rtx;
    rtx.init(QStringLiteral("fuzz-rtx-effect"), QJsonObject());
    filter.init(QStringLiteral("fuzz-filter"), QJsonObject());
    snapshot.init(QStringLiteral("fuzz-snapshot"), QJsonObject());
    // As if the engine link were up: the faces take what they are given.
    QMetaObject::invokeMethod(filter.face(), "onOpened");
    QMetaObject::invokeMethod(snapshot.face(), "onOpened");
    QMetaObject::invokeMethod(effect.face(), "onOpened");
    QMetaObject::invokeMethod(rtx.face(), "onOpened");
    int local = -1;
    for (const QByteArray& line : input.split('\n')) {
        if (line.startsWith("!f ")) {
            filter.initWithPayload(objectOf(line.mid(3)));
        } else if (line.startsWith("!e ")) {
            effect.initWithPayload(objectOf(line.mid(3)));
            rtx.initWithPayload(objectOf(line.mid(3)));
        } else if (line.startsWith("!s ")) {
            filter.initWithPreset(objectOf(line.mid(3)));
            snapshot.initWithPreset(objectOf(line.mid(3)));
            effect.initWithPreset(objectOf(line.mid(3)));
            rtx.initWithPreset(objectOf(line.mid(3)));
        } else if (line.startsWith("!p ")) {
            const QString text = QString::fromUtf8(line.mid(3));
            filter.panel()->onDeviceListChanged(text);
            filter.panel()->onReplyRequest(text);
            effect.panel()->onDeviceListChanged(text);
            effect.panel()->onReplyRequest(text);
            rtx.panel()->onDeviceListChanged(text);
            rtx.panel()->onReplyRequest(text);
        } else if (line.startsWith("!n ")) {
            const QString text = QString::fromUtf8(line.mid(3));
            filter.face()->onReplyRequest(text);
            snapshot.face()->onReplyRequest(text);
            effect.face()->onReplyRequest(text);
            rtx.face()->onReplyRequest(text);
        } else if (line == "!k") {
            filter.face()->exeAction();
            snapshot.face()->exeAction();
            effect.face()->exeAction();
            rtx.face()->exeAction();
        } else if (line.startsWith('@')) {
            local = line.mid(1).toInt();
        } else {
            QJsonObject reply = objectOf(line);
            for (OptivoCameraKeyFace* face : {static_cast<OptivoCameraKeyFace*>(filter.face()),
                                              static_cast<OptivoCameraKeyFace*>(snapshot.face()),
                                              static_cast<OptivoCameraKeyFace*>(effect.face()),
                                              static_cast<OptivoCameraKeyFace*>(rtx.face())}) {
                if (local >= 0)
                    reply.insert(QStringLiteral("message-id"), face->objId() * 1000 + local);
                const QString text =
                    reply.isEmpty() ? QString::fromUtf8(line) : QString::fromUtf8(QJsonDocument(reply).toJson());
                QMetaObject::invokeMethod(face, "onMessage", Q_ARG(QString, text));
            }
            local = -1;
        }
        FuzzSupport::check(validState(filter.face()->runState()), "filter run state");
        FuzzSupport::check(validState(snapshot.face()->runState()), "snapshot run state");
        FuzzSupport::check(filter.payload().titleList.size() >= 2 && filter.payload().iconList.size() >= 2,
                           "filter lists keep two entries");
        FuzzSupport::check(validState(effect.face()->runState()), "effect run state");
        FuzzSupport::check(effect.payload().titleList.size() >= 2 && effect.payload().iconList.size() >= 2,
                           "effect lists keep two entries");
        FuzzSupport::check(validState(rtx.face()->runState()), "RTX effect run state");
        FuzzSupport::check(rtx.payload().titleList.size() >= 2 && rtx.payload().iconList.size() >= 2,
                           "RTX effect lists keep two entries");
        FuzzSupport::check(snapshot.payload().titleList.size() >= 1 && snapshot.payload().iconList.size() >= 1,
                           "snapshot lists keep one entry");
    }
    return 0;
}
