// The payload and preset readers of the system actions the plug-in makes:
// the input is handed to an action of each kind as its stored "payload" and
// to another as its "preset". Every init returns true, and the payload an
// action then writes, given to another action of the same kind, is written
// back unchanged. Payloads come from profile files and archives that users
// share.
//
// The actions are made once: their panels and faces take far longer to build
// than an input takes to read. Before each init an action is put back as it
// was made: its record is a new one (a versioned payload is read over what the
// record holds), its panel's edits reach it only where its own init connects
// them, no timer of the last init is pending, and the media-keys panel shows
// its first key again. The second action of a kind, which reads the written
// payload back, has no face and no panel (as after the host dropped them):
// it fills them with the record the first one filled them with, unless the
// round trip fails. The media-keys action keeps its panel, which holds its
// record.

#include "FuzzSupport.h"

#include "file/PluginOpenFile.h"
#include "hotkey/PluginInputHotkey.h"
#include "media/PluginSystemMultimedia.h"
#include "media/WidgetPluginSystemMultimedia.h"
#include "text/PluginInputText.h"
#include "url/PluginOpenUrl.h"
#include "windowcontrol/PluginWindowsControl.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>

#include <array>
#include <memory>
#include <optional>

namespace {

enum class Widgets
{
    Kept,
    Dropped
};

// An action of one kind, made once and reset before each init.
class ReusedAction
{
public:
    virtual ~ReusedAction() = default;

    // Initialises the action with initObject and returns the payload it
    // reports for itself afterwards.
    std::optional<QJsonObject> roundOnce(const QJsonObject& initObject)
    {
        KXPlugin& plugin = action();
        reset();
        if (QWidget* panel = plugin.propertyWidget())
            QObject::disconnect(panel, nullptr, &plugin, nullptr);
        // A timer the last init started (the key-colour request after an
        // image) went with the action before; it never fires here.
        qDeleteAll(plugin.findChildren<QTimer*>(Qt::FindDirectChildrenOnly));
        m_written.reset();
        FuzzSupport::check(plugin.init(QStringLiteral("fuzz"), initObject), "every init returns true");
        // (The open-website action reports its defaults during init.)
        plugin.onSetSettingsEvent(QJsonObject());
        // What a widget posted to itself (layouts, deferred deletes) runs now:
        // no event loop runs.
        QCoreApplication::sendPostedEvents();
        return m_written;
    }

protected:
    void start(Widgets widgets)
    {
        KXPlugin& plugin = action();
        if (widgets == Widgets::Dropped) {
            delete plugin.pluginWidget();
            delete plugin.propertyWidget();
        }
        QObject::connect(&plugin, &KXPlugin::eventSent, [this](const QJsonObject& event) {
            m_written = event.value(QStringLiteral("event")).toObject().value(QStringLiteral("payload")).toObject();
        });
    }
    virtual KXPlugin& action() = 0;
    virtual void reset() = 0;

private:
    std::optional<QJsonObject> m_written;
};

template <typename Action>
class Reused final : public ReusedAction
{
public:
    explicit Reused(Widgets widgets)
    {
        if constexpr (std::is_same_v<Action, PluginSystemMultimedia>)
            m_shownKey = m_action.panel()->keyList()->currentIndex();
        start(widgets);
    }

protected:
    KXPlugin& action() override { return m_action; }
    void reset() override
    {
        m_action.newRecord();
        if constexpr (std::is_same_v<Action, PluginSystemMultimedia>) {
            // The panel saves the record when the key differs from the one
            // it shows.
            QComboBox* keys = m_action.panel()->keyList();
            const QSignalBlocker blocker(keys);
            keys->setCurrentIndex(m_shownKey);
        }
    }

private:
    class Open : public Action
    {
    public:
        void newRecord()
        {
            static_cast<typename Action::PayloadImpl&>(this->payload()) = typename Action::PayloadImpl();
        }
    };
    Open m_action;
    int m_shownKey = -1;
};

struct Kind
{
    std::unique_ptr<ReusedAction> reader;
    std::unique_ptr<ReusedAction> rereader;
};

template <typename Action>
Kind kind()
{
    constexpr bool panelHoldsRecord = std::is_same_v<Action, PluginSystemMultimedia>;
    return Kind{std::make_unique<Reused<Action>>(Widgets::Kept),
                std::make_unique<Reused<Action>>(panelHoldsRecord ? Widgets::Kept : Widgets::Dropped)};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp<QApplication>();
    // The actions log every payload they apply at debug level; the run drops
    // those lines unread, and making them (the payload as JSON text, each
    // time) took a sixth of an input's time. ORV_FUZZ_VERBOSE=1 keeps them.
    if (qEnvironmentVariableIntValue("ORV_FUZZ_VERBOSE") == 0)
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::array<Kind, 6> kinds = {kind<PluginOpenFile>(),    kind<PluginOpenUrl>(),
                                        kind<PluginInputHotkey>(), kind<PluginSystemMultimedia>(),
                                        kind<PluginInputText>(),   kind<PluginWindowsControl>()};
    const QJsonObject input =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size))).object();
    for (Kind& k : kinds) {
        for (const QString& key : {QStringLiteral("payload"), QStringLiteral("preset")}) {
            const std::optional<QJsonObject> written = k.reader->roundOnce(QJsonObject{{key, input}});
            FuzzSupport::check(written.has_value(), "every action reports its payload");
            const std::optional<QJsonObject> again =
                k.rereader->roundOnce(QJsonObject{{QStringLiteral("payload"), *written}});
            FuzzSupport::check(again.has_value() && *again == *written, "a written payload reads back unchanged");
        }
    }
    return 0;
}
