#pragma once
// An action row of the ZD44 editor's knob drawer: the action's icon, title
// and size in cells. It raises nothing: a press on its row starts the drag.

#include "records/AudioMixerRecords.h"

#include <QtWidgets/QWidget>

class Ui_WidgetKnobSubCell;

class WidgetKnobSubCell : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetKnobSubCell(QWidget* parent = nullptr);
    ~WidgetKnobSubCell() override;

    void setUiStatus(const AudioMixer::PluginKnobSub& sub);

private:
    Ui_WidgetKnobSubCell* ui;
};
