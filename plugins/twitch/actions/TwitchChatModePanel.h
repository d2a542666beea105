#pragma once
// The property panel of the four chat-mode actions (emote-only,
// subscribers-only, followers-only, slow): the common Twitch panel with the
// action row (Enable "rbOn", Disable "rbOff"), optionally a list of
// durations ("cbDuration"), and a standard editor with two states, OFF (row
// 0) and ON (row 1), that opens on ON and stays on the state the user chose.
// Each action's panel class builds its form and names the signals and
// operations after its action. Part of orvtwitch.

#include "actions/TwitchPropertyPanel.h"

#include <QtCore/QList>

class QRadioButton;

class TwitchChatModePanel : public TwitchPropertyPanel
{
    Q_OBJECT
public:
    // Does not return the editor to the first state.
    void setPluginIconList(const QStringList& icons) override;
    // Checks Enable (true) or Disable (false) with both buttons' signals blocked.
    void updateStatus(bool on);
    // Selects a row of the duration list with its signals blocked (a row
    // outside the list shows none).
    void activeDuration(int row);
    // The selected row of the duration list, -1 for none.
    int durationRow() const;
    QComboBox* durationBox() const;

signals:
    void onChosen();
    void offChosen();
    void durationIndexChanged(int row);

protected:
    explicit TwitchChatModePanel(const char* className, QWidget* parent = nullptr);
    void setUpEditor() override;
    // The action row and, when the action has one, the duration list with its texts.
    void attachMode(QRadioButton* on, QRadioButton* off, QComboBox* duration = nullptr,
                    const QList<const char*>& durationKeys = {});

private:
    QRadioButton* m_on = nullptr;
    QRadioButton* m_off = nullptr;
    QComboBox* m_duration = nullptr;
};
