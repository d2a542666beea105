// The send-hot-key action's posting of a hot-key text: any text stored as
// "SendHotkey" and triggered gives at most one key-down and, right after it,
// the key-up of the same key with the same flags, tap and source. Hot-key
// texts come from profile files and archives that users share.

#include "FuzzSupport.h"

#include "KeyEventPoster.h"
#include "hotkey/PluginInputHotkey.h"

#include <QtCore/QJsonObject>
#include <QtWidgets/QApplication>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp<QApplication>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    static PluginInputHotkey* action = [] {
        auto* a = new PluginInputHotkey();
        a->init(QStringLiteral("fuzz"), QJsonObject());
        return a;
    }();
    action->initWithPayload(QJsonObject{{QStringLiteral("version"), 1}, {QStringLiteral("SendHotkey"), text}});
    FuzzSupport::check(action->currentHotkey() == text, "the stored text is the one triggered");
    KeyEventRecorder recorder;
    action->onAppTriggeredEvent(QJsonObject());
    const QList<KeyEventPoster::Event> events = recorder.events();
    FuzzSupport::check(events.isEmpty() || events.size() == 2, "nothing, or one key-down and its key-up");
    if (events.size() == 2) {
        KeyEventPoster::Event up = events.at(0);
        up.down = false;
        FuzzSupport::check(events.at(0).down && events.at(1) == up, "the key-up matches the key-down");
    }
    return 0;
}
