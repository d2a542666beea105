#pragma once
// The PayloadImpl form of the built-in action frame: init logs its signature,
// connects the delegate and the panel first, then takes the preset, the
// payload (an empty one gives the defaults) or the defaults; payloads are read
// by PayloadImpl::setV1Payload whatever their "version"; events hand the
// object under "event" to the handlers and the reply always gets
// "success": true; the set-settings event ("AppVersion" "1.1.0") carries the
// payload it is given. An action class derives from it and fills in its
// defaults, preset reader and face; the virtual hooks below say where.

#include "actions/frame/ActionPayload.h"

#include "KXPlugin.h"

#include <memory>

class ActionPropertyPanel;
class ActionReconnect;
class KeyFaceWidget;
class KxMixerPluginDelegate;

class PayloadImplActionFrame : public KXPlugin
{
    Q_OBJECT
public:
    // The settings record of the form.
    class PayloadImpl : public ActionPayload
    {
    public:
        // Appends every title and icon of the payload to the lists, then the
        // display attribute when present.
        void setV1Payload(const QJsonObject& payload);
        QJsonObject build() const { return ActionPayload::build(QJsonObject(), false); }
    };

    PayloadImplActionFrame(const QString& className, KeyFaceWidget* face, ActionPropertyPanel* panel, bool withDelegate,
                           QObject* parent = nullptr);
    ~PayloadImplActionFrame() override;

    bool init(const QString& id, const QJsonObject& initObject) override;
    void eventReceived(const QJsonObject& event, QJsonObject& reply) override;
    QWidget* pluginWidget() override;
    QWidget* propertyWidget() override;
    QString actionTitle() const override { return QString(); }
    QString actionIconFilePath() const override { return QString(); }
    int onKeyUpEvent(const QJsonObject& event) override;
    int onKeyDownEvent(const QJsonObject& event) override;
    int onAppTriggeredEvent(const QJsonObject& event) override;
    int onSetSettingsEvent(const QJsonObject& payload) override;
    int onSyncUI() override;
    bool init(const QString& id) override;
    bool initWithDefault() override;
    bool initWithPayload(const QJsonObject& payload) override;
    bool initWithPreset(const QJsonObject& preset) override;

    const PayloadImpl& record() const { return *m_record; }
    KxMixerPluginDelegate* delegate() const { return m_delegate.get(); }
    ActionReconnect* reconnect() const { return m_reconnect; }

protected:
    // The record's defaults (lists cleared first).
    virtual void fillDefaults() = 0;
    // The action's preset reader.
    virtual void readPreset(const QJsonObject& preset) = 0;
    // The action's own steps of onSyncUI, before the common part; by default
    // panel lists, face icon 0 and title 0.
    virtual void syncOwnUI();
    // What the face title becomes when the panel edits the title.
    virtual QString faceTitleFor(const QString& title) const { return title; }
    // The delegate's messages.
    virtual void onResponse(const QJsonObject&) {}
    // The text logged with the suffix of a new icon file.
    virtual QString assetLogText() const = 0;
    // The payload the set-settings event carries: the record's, with the
    // action's own keys.
    virtual QJsonObject buildPayload() const { return m_record->build(); }
    // Whether the face shows list entry `index` (a title or icon edit at
    // another index is stored only).
    virtual bool faceShowsEntry(int) const { return true; }
    // Whether a panel edit at `index` of a list of `size` entries is taken
    // (by default any index from 0, the list growing as needed).
    virtual bool takesEntry(int index, qsizetype) const { return index >= 0; }

    KeyFaceWidget* face() const { return m_face; }
    ActionPropertyPanel* panel() const { return m_panel; }
    PayloadImpl& mutableRecord() { return *m_record; }
    QString className() const { return m_className; }
    // The signature text logged before an operation's lines.
    QString signature(const char* operation) const;

private:
    void onTitleChanged(int index, const QString& title);
    void onAssetChanged(int index, const QString& path);
    void onViewAttributeChanged(const KxDisplayViewAttribute& attribute);

    QString m_className;
    KeyFaceWidget* m_face = nullptr;        // owned; no parent
    ActionPropertyPanel* m_panel = nullptr; // owned; no parent
    std::unique_ptr<KxMixerPluginDelegate> m_delegate;
    ActionReconnect* m_reconnect = nullptr; // child
    std::unique_ptr<PayloadImpl> m_record;
};
