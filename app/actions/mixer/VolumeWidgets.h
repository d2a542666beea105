#pragma once
// The mixer volume action's key face and property panel: the usual face, and
// the usual panel with the mix ("cbMode"), the source ("cbChannel") and the
// volume slider ("sbVolume", "lblNumber").

#include "actions/frame/ActionPropertyPanel.h"
#include "actions/frame/KeyFaceWidget.h"

#include <QtCore/QVariant>

class QComboBox;
class QLabel;
class QSlider;

class WidgetIconVolume : public KeyFaceWidget
{
    Q_OBJECT
public:
    explicit WidgetIconVolume(QWidget* parent = nullptr);
};

class WidgetPropertyVolume : public ActionPropertyPanel
{
    Q_OBJECT
public:
    explicit WidgetPropertyVolume(QWidget* parent = nullptr);

    void addModeItem(const QString& text, const QVariant& data);
    // The first item whose data equals the value; none selected when no item does.
    void setCurrentModeItem(const QVariant& data);
    void clearModeItem();
    QVariant currentModeData() const;
    void addChannelItem(const QString& text, const QVariant& data);
    void setCurrentChannelItem(const QVariant& data);
    void clearChannelItem();
    QVariant currentChannelData() const;
    // The number and the slider; the slider's change is reported as usual.
    void setVolume(int volume);

signals:
    void volumeDidChange(int volume);

private:
    QComboBox* m_modes = nullptr;
    QComboBox* m_channels = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_number = nullptr;
};
