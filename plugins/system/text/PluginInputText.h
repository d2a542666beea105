#pragma once
// The type-text action (category "com.orvane.system.text"): a trigger types
// the stored text into the application that has the keyboard focus by
// pasting it (the text on the clipboard, then Command+V, here Control+V),
// optionally followed by keypad Enter. The clipboard is given back: what it
// held before is restored 300 ms (OrvClock) after the last key, unless it no
// longer holds the pasted text (something was copied meanwhile).
// The restore waits on a timer the action owns: an action deleted before it
// is due restores nothing and leaves no callback behind.
// The clipboard is one, so the triggers of all type-text actions of the
// process paste one at a time, in the order they came (two text steps of a
// multi-action, a key pressed twice): each begins once the one before it
// has given the clipboard back or failed.
// Control+V goes out only once the program is known to hold the clipboard
// with the text (ClipboardCheck): another program may take the clipboard
// just before (the X server then refuses the program's claim) or take it
// back as soon as it loses it. So the text is put on the clipboard, and
// asked for 50 ms (OrvClock) later, right before Control+V; while another
// program holds it then, the text is put on the clipboard again, at most 8
// times; then the failure is logged and nothing is pasted. Timers the action
// owns again.

#include "frame/SystemAction.h"
#include "frame/SystemKeyFace.h"

#include <functional>
#include <memory>

class QMimeData;
class WidgetPluginInputText;

class WidgetIconPluginInputText : public SystemKeyFace
{
    Q_OBJECT
public:
    explicit WidgetIconPluginInputText(QWidget* parent = nullptr);
};

class PluginInputText : public SystemAction
{
    Q_OBJECT
public:
    class PayloadImpl : public SystemActionPayload
    {
    public:
        void reset() override;
        void setPreset(const QJsonObject& preset) override;
        void setV1Payload(const QJsonObject& payload) override;
        void setLegacyPayload(const QJsonObject& payload) override;
        QJsonObject toJson() const override;

        QString iconFilePath; // never set: actionIconFilePath() answers it
        QString sendText;
        QString pressEnterStatus;

        static inline const QString kSendText = QStringLiteral("SendText");
        static inline const QString kPressEnterStatus = QStringLiteral("PressEnterStatus");
        static inline const QString kDefaultTitle = QStringLiteral("Text");
        static inline const QString kDefaultIcon = QStringLiteral(":/SystemActions/images/mainpage_btn_text.png");
    };

    // Virtual key codes of the paste and of the keypad Enter key.
    static constexpr int kVKeyV = 9;
    static constexpr int kVKeyKeypadEnter = 76;
    static constexpr int kPauseMs = 100;
    static constexpr int kClipboardRestoreMs = 300;
    static constexpr int kClipboardHoldMs = 50;
    static constexpr int kClipboardTries = 8;

    PluginInputText();
    ~PluginInputText() override;

    QString actionIconFilePath() const override;
    int onAppTriggeredEvent(const QJsonObject&) override;

    const PayloadImpl& textRecord() const { return static_cast<const PayloadImpl&>(record()); }
    WidgetPluginInputText* panel() const { return m_panel; }

protected:
    void initReflash() override;

private:
    explicit PluginInputText(WidgetPluginInputText* panel);
    PayloadImpl& text() { return static_cast<PayloadImpl&>(payload()); }
    void onTextDidChange(const QString& text);
    void onEnterDidChange(const QString& status);
    void restoreClipboard();
    // The first trigger waiting (of any type-text action) begins its paste.
    static void startNextPaste();
    // Keeps the clipboard's content and claims the clipboard for the text.
    void beginPaste();
    // Puts the text on the clipboard (try `attempt` of kClipboardTries) and
    // pastes once it is still held kClipboardHoldMs later; tries again
    // otherwise.
    void claimClipboard(int attempt);
    // Control+V, the pause, keypad Enter when asked, and the restore.
    void postPaste();
    // The paste of this action is over: the next trigger waiting begins.
    void endPaste();
    // Runs `f` once after `ms` (scaled) on a timer the action owns.
    void later(int ms, std::function<void()> f);

    WidgetPluginInputText* m_panel = nullptr; // owned through SystemAction
    QString m_pressEnter;
    // The clipboard's content before the paste under way, and its text.
    std::unique_ptr<QMimeData> m_savedClipboard;
    QString m_pastedText;
};
