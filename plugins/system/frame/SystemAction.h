#pragma once
// What the six system actions share: a KXPlugin with a key face, a property
// panel, a client of the application's command server and a settings record.
//
//  - init(id, settings): "preset" wins; else a non-empty "payload" object
//    (versioned or legacy form, see SystemActionPayload); else the defaults.
//    Each ends in the action's refresh (initReflash), which fills the face
//    and the panel and then connects the panel's edits; filling reports
//    nothing.
//  - Events: key up, key down and app triggered go to their handlers (with
//    an empty object); any other type, set settings included, is ignored and
//    the reply is never touched. Key down and key up only change the face;
//    the action's work runs on app triggered.
//  - Every panel edit changes the record and is reported at once with a
//    set-settings message carrying the whole payload; an image edit also asks
//    the application, 100 ms later, for the key's LED colour of the new
//    picture.

#include "frame/SystemActionPayload.h"

#include "KXPlugin.h"
#include "delegates/KxMixerPluginDelegate.h"

#include <QtCore/QPointer>

#include <memory>

class SystemKeyFace;
class SystemPanel;

class SystemAction : public KXPlugin
{
    Q_OBJECT
public:
    ~SystemAction() override;

    bool init(const QString& id, const QJsonObject& settings) override;
    void eventReceived(const QJsonObject& in, QJsonObject& out) override;
    QWidget* pluginWidget() override;
    QWidget* propertyWidget() override;
    QString actionTitle() const override;
    int onKeyUpEvent(const QJsonObject&) override;
    int onKeyDownEvent(const QJsonObject&) override;
    int onSetSettingsEvent(const QJsonObject&) override;
    bool init(const QString& id) override;
    bool initWithDefault() override;
    bool initWithPayload(const QJsonObject& payload) override;
    bool initWithPreset(const QJsonObject& preset) override;

    const SystemActionPayload& record() const { return *m_payload; }
    SystemKeyFace* face() const { return m_face; }

    // The set-settings message of a payload for the instance target.
    static QJsonObject setSettingsMessage(const QString& target, const QJsonObject& payload);
    // Delay of the key-image colour request after an image edit.
    static constexpr int kColorRequestDelayMs = 100;

protected:
    // className names the log lines ("[<className>][Preset]"). The action
    // owns face and panel (made without a parent) and the payload; the
    // client connects to the command server at the end of construction.
    SystemAction(const QString& className, SystemKeyFace* face, QWidget* panel, SystemPanel* panelOps,
                 std::unique_ptr<SystemActionPayload> payload);

    // Fills face and panel from the record, then connects the panel's edits.
    virtual void initReflash() = 0;

    // The common part of a refresh: face title and image, panel title and
    // icon, action mode, text style on the panel and the face.
    void reflashFace();
    void reflashPanelTitleAndIcon();
    void reflashModeAndStyle();

    // The common edits.
    void onTitleEdited(int index, const QString& title);
    void onImageChanged(int index, const QString& path);
    void onViewAttributeEdited(const KxDisplayViewAttribute& attribute);
    // The same for panels whose signals carry no state index.
    void onTitleDidChange(const QString& title) { onTitleEdited(0, title); }
    void onImageDidChange(const QString& path) { onImageChanged(0, path); }
    // Asks for the key's LED colour kColorRequestDelayMs (OrvClock) from now.
    // The timer is the action's child, so it goes with the action and no
    // callback of this library outlives the action.
    void requestImageColorLater();
    // Reports the record (an edit of the action's own).
    void reportSettings() { onSetSettingsEvent(QJsonObject()); }

    SystemActionPayload& payload() { return *m_payload; }
    // Null once the panel is gone.
    SystemPanel* panelOps() const { return m_panel ? m_panelOps : nullptr; }
    KxMixerPluginDelegate& delegate() { return m_delegate; }
    const QString& className() const { return m_className; }

private:
    QString m_className;
    QPointer<SystemKeyFace> m_face;
    QPointer<QWidget> m_panel;
    SystemPanel* m_panelOps = nullptr; // the same object as m_panel
    KxMixerPluginDelegate m_delegate;
    std::unique_ptr<SystemActionPayload> m_payload;
};
