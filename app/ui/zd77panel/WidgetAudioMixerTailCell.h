#pragma once
// The separator strip of the ZD77 panel editor's mixer column in dual mix: a
// 282 x 3 strip between the first deck's rows and the second deck's, its top
// row light grey, its second dark grey, its third the list's own background.

#include <QtWidgets/QWidget>

class Ui_WidgetAudioMixerTailCell;

class WidgetAudioMixerTailCell : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetAudioMixerTailCell(QWidget* parent = nullptr);
    ~WidgetAudioMixerTailCell() override;

private:
    Ui_WidgetAudioMixerTailCell* ui;
};
