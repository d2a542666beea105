#pragma once
// The 304 x 456 status face of a chat-box action: a picture in the middle and
// one line of text underneath for each of four states. A face never given a
// state shows no picture and "Wait for Streaming".

#include <QtWidgets/QWidget>

class Ui_WidgetChatboxStatus;

class WidgetChatboxStatus : public QWidget
{
    Q_OBJECT

public:
    enum State : int {
        WAITING_STREAM = 0,
        CONNECTING = 1,
        SELECT_ACCOUNT = 2,
        HELLO_CHAT = 3,
    };

    explicit WidgetChatboxStatus(QWidget* parent = nullptr);
    ~WidgetChatboxStatus() override;

    // Text and picture of the state; any other value changes nothing.
    void setState(State state);
    // Gives the gap above the content to the content, for good.
    void hideWidgetGap();

private:
    Ui_WidgetChatboxStatus* ui;
};
