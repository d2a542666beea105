#pragma once
// The copy, paste and delete menu of an action placed on a panel, opened by
// the panel editor at the mouse on a right click. It only reports the chosen
// entry on eventDidDispatch with itself as sender: 0 Copy (int 0), 1 Paste
// (the kept action id), 2 Delete (int 0); each choice hides it, and so does
// the mouse leaving it. Paste stays disabled until an id has been kept.

#include "ui/UiPopupFactory.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QDialog>

class Ui_DialogPluginCtrlMenu;

class DialogPluginCtrlMenu : public QDialog, public IPluginCtrlMenu
{
    Q_OBJECT

public:
    explicit DialogPluginCtrlMenu(QWidget* parent = nullptr);
    ~DialogPluginCtrlMenu() override;

    void updatePluginId(QString id) override;
    // Copy as given; then Paste enabled whenever an id is kept.
    void updateCopyState(bool enable) override;
    void updatePasteState(bool enable) override;
    void updateDeleteState(bool enable) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

private slots:
    void on_btnCopyPlugin_clicked();
    void on_btnPastePlugin_clicked();
    void on_btnDeletePlugin_clicked();

private:
    Ui_DialogPluginCtrlMenu* m_ui;
    QString m_pluginId;
};
