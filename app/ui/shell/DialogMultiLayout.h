#pragma once
// The multi-layout picker: a frameless pop-up listing the layouts of an action
// that comes in several sizes, one picture row (WidgetMultiLayoutCell) each,
// the current choice marked. Up to four rows show without scrolling. A click
// on a row ends exec() with the row's index; the pointer leaving the pop-up
// ends it with -1, and so does any other way of closing it (Escape, reject,
// close), so that only a click chooses. The caller places it and runs it.

#include "records/AudioMixerRecords.h"

#include <QtWidgets/QDialog>

class QModelIndex;
class Ui_DialogMultiLayout;

class DialogMultiLayout : public QDialog
{
    Q_OBJECT

public:
    explicit DialogMultiLayout(QWidget* parent = nullptr);
    ~DialogMultiLayout() override;

    // Sizes the pop-up (304 wide, 170 per layout, at most 680 high) and fills
    // the rows.
    void setLayoutStyle(const AudioMixer::PluginHotKeySub& sub);

    // The pop-up's height for that many layouts.
    static int heightFor(int layoutCount);

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void reject() override;

private slots:
    void on_listWidgetMultiLayout_clicked(const QModelIndex& index);

private:
    Ui_DialogMultiLayout* ui;
};
