#pragma once
// The frame of the mixer toggle actions (mix switch, monitor, mixer mute): a
// key that shows one of two states of a mixer setting and asks the command
// server to switch it. The action never touches the device itself: its own
// command-server client subscribes to the setting's subject, queries the
// state after the subscription and after every push on the subject, and a
// trigger sends the toggled value. The face shows titlelist / iconlist entry
// 0 for one state and entry 1 for the other; 100 ms after the face image
// changes the action asks the application to render the function keys again.
//
// An action class derives from it and fills in the hooks below (defaults,
// preset and payload readers, subject, query, reply handling, trigger).
//
// The title and icon lists always hold at least two entries after an
// initialiser ran (short lists are padded with empty texts); a panel edit
// with a state index other than 0 or 1 is ignored. When the connection to
// the command server closes, the client connects again (ActionReconnect);
// frames sent while it is down are lost.

#include "actions/frame/ActionPayload.h"

#include "KXPlugin.h"

#include <memory>

class ActionReconnect;
class KeyFaceWidget;
class KxMixerPluginDelegate;
class MixerTogglePanel;

// The stored settings of a mixer toggle action, with its readers.
class PluginPayload : public ActionPayload
{
public:
    // titlelist / iconlist = titles / icons; version and displayView stay.
    void setDefaults(const QStringList& titles, const QStringList& icons);
    // "titlelist" and "iconlist" element by element (a missing key gives an
    // empty list), then "displayView" when present (missing style keys take
    // the attribute's defaults).
    void readList(const QJsonObject& payload);
    // Element 1 then element 0 of "titlelist" and of "iconlist".
    void readSwapped(const QJsonObject& payload);
    // titlelist = [first, second] values of the given keys, iconlist likewise.
    void readFlat(const QJsonObject& payload, const QString& firstTitle, const QString& secondTitle,
                  const QString& firstIcon, const QString& secondIcon);
    // A non-empty "titlelist" / "iconlist" array replaces the list, then
    // "displayView" when present; anything else leaves the lists as they are.
    void replaceFromPreset(const QJsonObject& preset);
    // Pads both lists with empty texts to two entries.
    void pad();
    // Writes entry index (0 or 1) of a list; false for any other index.
    static bool setEntry(QStringList& list, int index, const QString& text);
};

class MixerToggleAction : public KXPlugin
{
    Q_OBJECT
public:
    static constexpr int kRequeryMs = 1000;
    static constexpr int kKeyColourMs = 100;

    // Takes both widgets (made without parent) and deletes them with itself.
    MixerToggleAction(const QString& className, KeyFaceWidget* face, MixerTogglePanel* panel, int version,
                      bool initialState, QObject* parent = nullptr);
    ~MixerToggleAction() override;

    bool init(const QString& id, const QJsonObject& initObject) override;
    void eventReceived(const QJsonObject& event, QJsonObject& reply) override;
    QWidget* pluginWidget() override;
    QWidget* propertyWidget() override;
    // Entry 1 of the lists, whatever the state.
    QString actionTitle() const override;
    QString actionIconFilePath() const override;
    int onKeyUpEvent(const QJsonObject&) override;
    int onKeyDownEvent(const QJsonObject&) override;
    int onAppTriggeredEvent(const QJsonObject&) override;
    int onSetSettingsEvent(const QJsonObject&) override;
    int onSyncUI() override;
    bool init(const QString& id) override;
    bool initWithDefault() override;
    bool initWithPayload(const QJsonObject& payload) override;
    bool initWithPreset(const QJsonObject& preset) override;

    // The face shows the title / icon of state s.
    void setTitle(bool s);
    void setImage(bool s);

    bool state() const { return m_state; }
    const PluginPayload& record() const { return *m_payload; }
    // The payload as the set-settings event carries it.
    QJsonObject payload() const;
    KxMixerPluginDelegate* delegate() const { return m_delegate.get(); }
    ActionReconnect* reconnect() const { return m_reconnect; }

public slots:
    void response(const QJsonObject& json);

protected:
    // --- what each action fills in ---
    virtual void fillDefaults() = 0;
    virtual void readPreset(const QJsonObject& preset) = 0;
    virtual void readPayload(const QJsonObject& payload) = 0;
    virtual QString subject() const = 0;
    virtual QString queryTask() const = 0;
    virtual void sendQuery() = 0;
    // A reply to the query (it may lack "success").
    virtual void onQueryReply(const QJsonObject& reply) = 0;
    // The update command of app triggered, and the local state change if any.
    virtual void trigger() = 0;
    // Whether key down, key up and app triggered are served now.
    virtual bool keyEventsOpen() const { return true; }
    // The list entry that state s shows.
    virtual int entryOf(bool s) const { return s ? 1 : 0; }
    // After setImage: the function-key refresh 100 ms (real time) later.
    void scheduleKeyColour();
    // The action's keys beside the frame's in the payload.
    virtual QJsonObject ownKeys() const { return {}; }
    // The action's own panel state, after the lists in onSyncUI.
    virtual void syncOwnPanel() {}
    // The action's own connections, between the panel edits and the reply.
    virtual void connectOwn() {}

    // The query once more after 1000 ms (scaled by OrvClock).
    void requeryLater();
    // state = s, then the title and the icon of it.
    void showState(bool s);
    void setState(bool s) { m_state = s; }

    KeyFaceWidget* face() const { return m_face; }
    MixerTogglePanel* panel() const { return m_panel; }
    PluginPayload& mutableRecord() { return *m_payload; }
    // The face and the panel are released with deleteLater instead of at once.
    void releaseWidgetsLater() { m_releaseLater = true; }

private:
    bool finish();
    void initReflash();
    void onTitleChanged(int index, const QString& title);
    void onAssetChanged(int index, const QString& path);
    void onViewAttributeChanged(const KxDisplayViewAttribute& attribute);

    QString m_className;
    KeyFaceWidget* m_face = nullptr;     // owned; no parent
    MixerTogglePanel* m_panel = nullptr; // owned; no parent
    std::unique_ptr<KxMixerPluginDelegate> m_delegate;
    ActionReconnect* m_reconnect = nullptr; // child
    std::unique_ptr<PluginPayload> m_payload;
    bool m_state = false;
    bool m_releaseLater = false;
};
