// The payload and preset readers of the application's own actions (the rows
// of BuiltInActionClasses): the input is handed to an action of one row as
// its stored "payload" and to another as its "preset", then each gets the
// update-settings event. Every init returns true, and a payload an action
// writes, given to another action of the same class, is written back
// unchanged. Payloads come from profile files and archives that users share.
//
// The input is the payload, a JSON object; its key "row" (a number, taken
// modulo the number of rows) chooses the row, which reads it as one more
// unknown key. The actions of a row are made once (their panels take far
// longer to build than an input to read) and start each init on the record
// of a new action.

#include "FuzzSupport.h"

#include "actions/BuiltInActionClasses.h"
#include "actions/frame/PayloadImplActionFrame.h"
#include "actions/frame/ReflashActionFrame.h"
#include "actions/mixer/MixerToggleAction.h"

#include "KXPlugin.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace {

const QJsonObject kUpdateSettings{
    {QStringLiteral("event"),
     QJsonObject{{QStringLiteral("type"), QStringLiteral("orv.kx.plugin.event.update.settings")}}},
    {QStringLiteral("target"), QStringLiteral("fuzz")}};

// The members the action frames keep their records in.
struct ReflashRecord : ReflashActionFrame
{
    static constexpr ActionPayload ReflashActionFrame::*record = &ReflashRecord::m_record;
};
struct PayloadImplRecord : PayloadImplActionFrame
{
    static constexpr PayloadImpl& (PayloadImplActionFrame::*record)() = &PayloadImplRecord::mutableRecord;
};
struct ToggleRecord : MixerToggleAction
{
    static constexpr PluginPayload& (MixerToggleAction::*record)() = &ToggleRecord::mutableRecord;
    static constexpr void (MixerToggleAction::*putState)(bool) = &ToggleRecord::setState;
};

// An action of a row, made once; before each init its record is that of a
// new action.
class ReusedAction
{
public:
    explicit ReusedAction(const BuiltInActionClasses::Row& row) : m_action(row.make())
    {
        FuzzSupport::check(m_action != nullptr, "every row makes an action");
        KXPlugin* action = m_action.get();
        // The frames connect the panel's edits in init, none when the action
        // is made: a second init must not find the first one's.
        const auto unwire = [action] { QObject::disconnect(action->propertyWidget(), nullptr, action, nullptr); };
        if (auto* frame = dynamic_cast<ReflashActionFrame*>(action)) {
            m_newRecord = [frame, unwire, made = frame->record()] {
                frame->*ReflashRecord::record = made;
                unwire();
            };
        } else if (auto* frame = dynamic_cast<PayloadImplActionFrame*>(action)) {
            m_newRecord = [frame, unwire, made = frame->record()] {
                (frame->*PayloadImplRecord::record)() = made;
                unwire();
            };
        } else if (auto* toggle = dynamic_cast<MixerToggleAction*>(action)) {
            m_newRecord = [toggle, unwire, made = toggle->record(), state = toggle->state()] {
                (toggle->*ToggleRecord::record)() = made;
                (toggle->*ToggleRecord::putState)(state);
                unwire();
            };
        }
        m_madePending = FuzzSupport::pendingBelow({action});
        QObject::connect(action, &KXPlugin::eventSent, [this](const QJsonObject& event) {
            m_written = event.value(QStringLiteral("event")).toObject().value(QStringLiteral("payload")).toObject();
        });
    }

    // Initialises the action with initObject and returns the payload of its
    // set-settings answer to the update-settings event (null when it sends
    // none).
    std::optional<QJsonObject> roundOnce(const QJsonObject& initObject)
    {
        if (m_newRecord)
            m_newRecord();
        // A timer the last init started (a key-colour request, a query) went
        // with the action before; it never fires here.
        FuzzSupport::dropPending({m_action.get()}, m_madePending);
        m_written.reset();
        FuzzSupport::check(m_action->init(QStringLiteral("fuzz"), initObject), "every init returns true");
        QJsonObject reply;
        m_action->eventReceived(kUpdateSettings, reply);
        // What was posted (layouts, sockets handed to deleteLater) runs now:
        // no event loop runs.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_written;
    }

private:
    std::unique_ptr<KXPlugin> m_action;
    std::function<void()> m_newRecord;
    QList<QObject*> m_madePending;
    std::optional<QJsonObject> m_written;
};

struct RowActions
{
    ReusedAction reader;
    ReusedAction rereader;
};

RowActions& actionsOf(qsizetype row)
{
    static std::vector<std::unique_ptr<RowActions>> made(size_t(BuiltInActionClasses::rows().size()));
    std::unique_ptr<RowActions>& slot = made[size_t(row)];
    if (!slot) {
        const BuiltInActionClasses::Row& r = BuiltInActionClasses::rows().at(row);
        slot.reset(new RowActions{ReusedAction(r), ReusedAction(r)});
    }
    return *slot;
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
    const qsizetype rows = BuiltInActionClasses::rows().size();
    const qsizetype row = qsizetype(std::abs(input.value(QStringLiteral("row")).toInteger() % rows));
    RowActions& actions = actionsOf(row);
    for (const QString& key : {QStringLiteral("payload"), QStringLiteral("preset")}) {
        const std::optional<QJsonObject> written = actions.reader.roundOnce(QJsonObject{{key, input}});
        if (!written)
            continue;
        const std::optional<QJsonObject> again =
            actions.rereader.roundOnce(QJsonObject{{QStringLiteral("payload"), *written}});
        FuzzSupport::check(again.has_value() && *again == *written, "a written payload reads back unchanged");
    }
    return 0;
}
