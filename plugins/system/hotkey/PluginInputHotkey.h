#pragma once
// The send-hot-key action (category "com.orvane.system.hotkey"): a trigger
// presses the recorded key combination ("SendHotkey", the portable text of
// one QKeySequence combination, "Ctrl" the Command key and "Meta" the
// Control key) as one synthetic key-down with the modifiers as its flags,
// followed at once by the key-up of the same key and flags, so that no key
// stays held in programs that track key state.
//
// The text "+" alone is the keypad plus key; any other text is split at
// every "+" (empty parts count) into up to four modifier names and the key
// name; a text ending in "++" is the keypad plus key with the modifiers
// before it. A text of more than four modifiers, and an empty text, post
// nothing. A modifier name that is none of the four adds no flag; a name
// given twice counts once.

#include "frame/SystemAction.h"
#include "frame/SystemKeyFace.h"

#include "KeyEventPoster.h"

#include <optional>

class WidgetPluginInputHotkey;

class WidgetIconPluginInputHotkey : public SystemKeyFace
{
    Q_OBJECT
public:
    explicit WidgetIconPluginInputHotkey(QWidget* parent = nullptr);
};

class PluginInputHotkey : public SystemAction
{
    Q_OBJECT
public:
    class PayloadImpl : public SystemActionPayload
    {
    public:
        void reset() override;
        void setPreset(const QJsonObject& preset) override;
        // Every element of "titlelist" and "iconlist"; a missing or empty
        // array leaves its list empty.
        void setV1Payload(const QJsonObject& payload) override;
        // One entry each from "Title" and "ImagePath" ("" when missing); the
        // action title is the title.
        void setLegacyPayload(const QJsonObject& payload) override;
        QJsonObject toJson() const override;

        QString sendHotkey;

        static inline const QString kSendHotkey = QStringLiteral("SendHotkey");
        static inline const QString kDefaultTitle = QStringLiteral("Hotkey");
        static inline const QString kDefaultIcon = QStringLiteral(":/SystemActions/images/mainpage_btn_hotkey.png");
    };

    // Virtual key codes with a meaning of their own here.
    static constexpr int kVKeyKeypadPlus = 69;
    static constexpr int kMaxParts = 5;

    PluginInputHotkey();
    ~PluginInputHotkey() override;

    // The common dispatch, then {"id": instance id, "success": ...} in out,
    // whatever the message was: "success" is false only for a trigger whose
    // key did not go out (no keycode could be had for it, no display).
    void eventReceived(const QJsonObject& in, QJsonObject& out) override;
    // The action title (as the other actions with the standard panel).
    QString actionIconFilePath() const override;
    int onAppTriggeredEvent(const QJsonObject&) override;
    int onSyncUI() override;

    // The key-down event a hot-key text posts; none for a text that posts
    // nothing.
    static std::optional<KeyEventPoster::Event> keyDownOf(const QString& text);
    // The virtual key code of a Qt key (the table, else its low 16 bits).
    static int virtualKeyOf(int qtKey);

    const PayloadImpl& hotkeyRecord() const { return static_cast<const PayloadImpl&>(record()); }
    const QString& currentHotkey() const { return m_currentHotkey; }
    WidgetPluginInputHotkey* panel() const { return m_panel; }

protected:
    void initReflash() override;

private:
    explicit PluginInputHotkey(WidgetPluginInputHotkey* panel);
    PayloadImpl& hotkey() { return static_cast<PayloadImpl&>(payload()); }
    void onHotkeyDidChange(const QString& text);

    WidgetPluginInputHotkey* m_panel = nullptr; // owned through SystemAction
    QString m_currentHotkey;
    // The trigger of the event being handled posted a key that did not go out.
    bool m_keyNotSent = false;
};
