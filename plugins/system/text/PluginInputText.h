#pragma once
// The type-text action (category "com.orvane.system.text"): a trigger types
// the stored text into the application that has the keyboard focus by
// pasting it (the text on the clipboard, then Command+V, here Control+V),
// optionally followed by keypad Enter. The text stays on the clipboard: what
// the clipboard held before is not put back, since a program that reads the
// clipboard late (a slow one, a busy machine) would paste that in place of
// the text.
// The clipboard is one, so the triggers of all type-text actions of the
// process paste one at a time, in the order they came (two text steps of a
// multi-action, a key pressed twice): each begins once the paste before it
// has read its text (on X11 the focused program asked this program for the
// clipboard's data), another program took the clipboard, 3 s (OrvClock)
// passed without a read, or it failed (a Control+V that did not go out, no
// keycode could be had for it, is logged). Without a way to see the read (no
// X display) the next begins right after the keys.
// Control+V goes out only once the program is known to hold the clipboard
// with the text (ClipboardCheck): another program may take the clipboard
// just before (the X server then refuses the program's claim) or take it
// back as soon as it loses it. So the text is put on the clipboard, and
// asked for 50 ms (OrvClock) later, right before Control+V; while another
// program holds it then, the text is put on the clipboard again, at most 8
// times; then the failure is logged and nothing is pasted. The waits are on
// timers the action owns: an action deleted meanwhile leaves no callback
// behind.

#include "frame/SystemAction.h"
#include "frame/SystemKeyFace.h"

#include <functional>
#include <memory>

class ClipboardReadWatch;
class QTimer;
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
    // How long the next paste waits for the focused program to read this
    // one's text.
    static constexpr int kPasteReadMs = 3000;
    static constexpr int kClipboardHoldMs = 50;
    static constexpr int kClipboardTries = 8;

    PluginInputText();
    ~PluginInputText() override;

    // A trigger of a type-text action of the process pastes, waits for its
    // read or waits for its turn.
    static bool pasteUnderWay();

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
    // The first trigger waiting (of any type-text action) begins its paste.
    static void startNextPaste();
    // Claims the clipboard for the text.
    void beginPaste();
    // Puts the text on the clipboard (try `attempt` of kClipboardTries) and
    // pastes once it is still held kClipboardHoldMs later; tries again
    // otherwise.
    void claimClipboard(int attempt);
    // Control+V, the pause, keypad Enter when asked, and the wait for the
    // focused program to read the text.
    void postPaste();
    // The paste of this action is over: the next trigger waiting begins.
    void endPaste();
    // Runs `f` once after `ms` (scaled) on a timer the action owns.
    QTimer* later(int ms, std::function<void()> f);

    WidgetPluginInputText* m_panel = nullptr; // owned through SystemAction
    QString m_pressEnter;
    // The text of the paste under way, the watch for its read and the bound
    // of the wait.
    QString m_pastedText;
    std::unique_ptr<ClipboardReadWatch> m_readWatch;
    QTimer* m_readBound = nullptr;
};
