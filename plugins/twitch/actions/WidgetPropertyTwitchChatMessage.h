#pragma once
// The send chat message action's property panel: the common Twitch panel
// with the message editor "edMessage" (at most 499 characters, 50 lines, no
// scroll bars), its label and the "%1 / 499" counter; the invalid-selection
// notice sits below the editor.

#include "actions/TwitchPropertyPanel.h"

#include <memory>

class Ui_WidgetPropertyTwitchChatMessage;

class WidgetPropertyTwitchChatMessage : public TwitchPropertyPanel
{
    Q_OBJECT
public:
    static constexpr int kMaxLength = 499;
    static constexpr int kMaxLines = 50;

    explicit WidgetPropertyTwitchChatMessage(QWidget* parent = nullptr);
    ~WidgetPropertyTwitchChatMessage() override;

    // The editor's whole text, line breaks as line feeds.
    QString getChatMessage() const;
    // Shows message without messageChanged, then the counter.
    void updateChatMessage(const QString& message);

signals:
    // The text changed by the user's hand (typing, pasting, deleting) or
    // through the limit.
    void messageChanged();

private:
    void onTextChanged();
    void showCount();

    std::unique_ptr<Ui_WidgetPropertyTwitchChatMessage> ui;
    bool m_limiting = false;
};
