#pragma once
// The property panel of the window-control action: the SDK's standard panel
// with the window list, the operation list and the wanted size and position.
// It owns the action's bridge object and the working copy of the settings
// that controlTargetWindow (the trigger) reads.
//
// Filling or selecting in a list and writing numbers into the fields run with
// that control's change signal disconnected from the panel, so no write
// saves; a save (saveSetting2Profile) emits the four change signals in
// order, which the action turns into four set-settings events.

#include "frame/SystemPropertyPanel.h"

#include <QtCore/QPoint>
#include <QtCore/QSize>

#include <memory>

class MacOS2WindowControl;
class QIntValidator;
class QLineEdit;
class Ui_WidgetPluginWindowsControl;

class WidgetPluginWindowsControl : public SystemPropertyPanel
{
    Q_OBJECT
public:
    static constexpr int kPasses = 5;

    explicit WidgetPluginWindowsControl(QWidget* parent = nullptr);
    ~WidgetPluginWindowsControl() override;

    void setWindowTitleName(const QString& title);
    void setProcessNameOfWindow(const QString& name);
    void setWindowAction(const QString& action);
    void setLeftTopPosition(const QPoint& position);
    void setWindowSize(const QSize& size);

    // Performs the chosen operation on the chosen window (the trigger).
    void controlTargetWindow();

    MacOS2WindowControl* bridge() const { return m_bridge.get(); }
    QString chosenTitle() const { return m_title; }
    QString chosenProcessName() const { return m_processName; }

signals:
    void WindowTitleNameDidChange(const QString& windowTitle, const QString& processName);
    void WindowActionDidChange(const QString& windowAction);
    void LeftTopPositionDidChange(const QPoint& position);
    void WindowSizeDidChange(const QSize& windowSize);

private slots:
    void on_comboBoxWindowTitle_currentIndexChanged(int index);
    void on_comboBoxAction_currentIndexChanged(int index);
    void on_lineEditW_textChanged(const QString& text);
    void on_lineEditH_textChanged(const QString& text);
    void on_lineEditX_textChanged(const QString& text);
    void on_lineEditY_textChanged(const QString& text);
    void on_btnRefreshWindowList_clicked();
    void on_btnRefreshRect_clicked();

private:
    void fillWindowList(bool keepChosen);
    void fillActionList();
    void selectOrInsertTitle(const QString& title);
    void setNumberFieldsEnabled(bool enabled);
    void clearNumberFields();
    void connectField(QLineEdit* edit);
    void setField(QLineEdit* edit, const QString& text);
    void refreshRect();
    void saveSetting2Profile();
    void onFieldEdited(const QString& text);
    static int number(const QString& text);

    std::unique_ptr<Ui_WidgetPluginWindowsControl> ui;
    std::unique_ptr<MacOS2WindowControl> m_bridge;
    QString m_title;
    QString m_processName;
};
