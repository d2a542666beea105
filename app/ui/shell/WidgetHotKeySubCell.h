#pragma once
// An action row of an action drawer: the action's icon with its subtitle
// over it, its title and its size on the panel. An action that comes in
// several layouts shows the chosen layout's title and size and a button that
// opens the multi-layout picker (DialogMultiLayout) below the button, or above
// it when it would reach past the primary screen's height minus 50. A click
// on a layout raises 502 [category, row, column, layout index] with the row as
// sender; the pointer leaving or any other close raises nothing.

#include "records/AudioMixerRecords.h"

#include "ui/shell/HotKeyCellStyle.h"

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class Ui_WidgetHotKeySubCell;

class WidgetHotKeySubCell : public QWidget
{
    Q_OBJECT

public:
    // Its looks come from its own style sheet, or from the list that holds
    // it (HotKeyCellStyles::styleList).
    explicit WidgetHotKeySubCell(QWidget* parent = nullptr, HotKeyCellStyle style = HotKeyCellStyle::Own);
    ~WidgetHotKeySubCell() override;

    // Keeps a copy of the whole record.
    void setUiStatus(const AudioMixer::PluginHotKeySub& sub);
    // The indexes event 502 reports: the category's row and the action's place.
    void setupIndex(int rowIndex, int columnIndex);

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

private:
    void onMultiLayoutClicked();

    Ui_WidgetHotKeySubCell* ui;
    AudioMixer::PluginHotKeySub m_sub;
    int m_rowIndex = 0;
    int m_columnIndex = 0;
};
