#pragma once
// The reflash form of the built-in action frame: init (preset, payload or
// defaults, then initReflash: face and panel filled, panel signals connected,
// the delegate connecting), the event dispatch that hands key up, key down
// and app triggered an empty object and leaves the reply untouched, the
// versioned and legacy payload readers with one title and one icon, the
// set-settings event ("AppVersion" "1.0.0") built from the record, the pressed
// look and the panel handlers. An action class derives from it and fills in
// its own keys, defaults and face; the virtual hooks below say where.
//
// Every init path returns true; missing keys keep the defaults and values of
// the wrong JSON type read as 0, "" or [].

#include "actions/frame/ActionPayload.h"

#include "KXPlugin.h"

#include <memory>

class ActionPropertyPanel;
class ActionReconnect;
class KeyFaceWidget;
class KxMixerPluginDelegate;

class ReflashActionFrame : public KXPlugin
{
    Q_OBJECT
public:
    // Takes both widgets (made without parent); with `withDelegate` the action
    // owns a command-server client.
    ReflashActionFrame(const QString& className, KeyFaceWidget* face, ActionPropertyPanel* panel, bool withDelegate,
                       QObject* parent = nullptr);
    ~ReflashActionFrame() override;

    bool init(const QString& id, const QJsonObject& initObject) override;
    void eventReceived(const QJsonObject& event, QJsonObject& reply) override;
    QWidget* pluginWidget() override;
    QWidget* propertyWidget() override;
    QString actionTitle() const override { return m_record.actionTitle; }
    QString actionIconFilePath() const override { return m_record.icon(0); }
    int onKeyUpEvent(const QJsonObject&) override;
    int onKeyDownEvent(const QJsonObject&) override;
    int onAppTriggeredEvent(const QJsonObject&) override;
    int onSetSettingsEvent(const QJsonObject&) override;
    int onSyncUI() override;
    bool init(const QString& id) override;
    bool initWithDefault() override;
    bool initWithPayload(const QJsonObject& payload) override;
    bool initWithPreset(const QJsonObject& preset) override;

    const ActionPayload& record() const { return m_record; }
    // The versioned payload of the record.
    virtual QJsonObject payload() const;
    KxMixerPluginDelegate* delegate() const { return m_delegate.get(); }
    ActionReconnect* reconnect() const { return m_reconnect; }

protected:
    // --- what each action fills in ---
    // The record's defaults (title, icon, action title) and the action's own.
    virtual void fillDefaults() = 0;
    // The action's own keys of any payload form (also the preset).
    virtual void readOwnKeys(const QJsonObject&) {}
    // The action's own keys as the builder writes them.
    virtual QJsonObject ownKeys() const { return {}; }
    // The action's own steps of onSyncUI, before the common part; by default
    // face title and image, panel title and icon.
    virtual void syncOwnUI();
    // After the frame's panel connections: the action's own.
    virtual void connectOwn() {}
    // Whether "orv.kx.plugin.event.update.settings" sends the settings.
    virtual bool handlesUpdateSettings() const { return true; }
    // Whether events are acted on at all now.
    virtual bool acceptsEvents() const { return true; }
    // After the asset-changed handler stored and showed the icon.
    virtual void assetDidChange() {}
    // Whether a title edit also becomes the action title.
    virtual bool titleEditSetsActionTitle() const { return true; }

    // Asks, 100 ms (real time) from now, for the function-key light to follow
    // the face.
    void requestKeyColourSoon();

    KeyFaceWidget* face() const { return m_face; }
    ActionPropertyPanel* panel() const { return m_panel; }

    ActionPayload m_record;

private:
    void initReflash();
    void readVersioned(const QJsonObject& payload);
    void readLegacy(const QJsonObject& payload);
    void onTitleChanged(int index, const QString& title);
    void onAssetChanged(int index, const QString& path);
    void onViewAttributeChanged(const KxDisplayViewAttribute& attribute);

    QString m_className;
    KeyFaceWidget* m_face = nullptr;        // owned; no parent
    ActionPropertyPanel* m_panel = nullptr; // owned; no parent
    std::unique_ptr<KxMixerPluginDelegate> m_delegate;
    ActionReconnect* m_reconnect = nullptr; // child
};
