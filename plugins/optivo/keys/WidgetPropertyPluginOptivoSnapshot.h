#pragma once
// The property panel of the snapshot key: the face's title and picture, the
// title style, and one warning line saying why the engine cannot take a
// snapshot yet. No camera and no key function; it disables nothing.

#include "widgets/KxDisplayViewAttribute.h"
#include "widgets/PropertyLostDelegates.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <memory>

class KxDisplayViewMenu;
class KxDisplayViewTextSetting;
class QMovie;
class Ui_WidgetPropertyPluginOptivoSnapshot;

namespace OrvPluginOptivo {

class WidgetPropertyPluginOptivoSnapshot : public PropertyLostDelegates
{
    Q_OBJECT
public:
    explicit WidgetPropertyPluginOptivoSnapshot(QWidget* parent = nullptr);
    ~WidgetPropertyPluginOptivoSnapshot() override;

    void showWidgetUi(QJsonObject& payload);
    void setActionModeState();
    void setViewAttribute(const KxDisplayViewAttribute& attribute);
    void adjustView(const KxDisplayViewAttribute& attribute);
    void OptivoStateChanged(int state);
    void UpdateConnectWarningMessage();

    Ui_WidgetPropertyPluginOptivoSnapshot* form() const { return ui.get(); }
    QMovie* movie() const { return m_movie; }

signals:
    void titleDidChange(const QString& title);
    void imageDidChange(const QString& imagePath);
    void viewAttributeChanged(const KxDisplayViewAttribute& attribute);

public slots:
    void setWarningZeroDevice(bool bIsZeroState);
    void onReplyRequest(QString msg);
    void onGraphRunningChanged(bool running);
    void onSupportModeChanged(bool allowed);
    void onSupportApiVersionChanged(bool supported);

private slots:
    void on_btnPluginImageEdit_clicked();
    void on_txtEditPluginTitle_textEdited(const QString& text);

private:
    std::unique_ptr<Ui_WidgetPropertyPluginOptivoSnapshot> ui;
    QMovie* m_movie = nullptr; // owned
    int m_engineState = 0;
    bool m_graphRunning = false;
    bool m_supportMode = false;
    bool m_apiSupported = false;
    KxDisplayViewAttribute m_displayAttribute;
    KxDisplayViewMenu* m_menu = nullptr;          // owned; no parent
    KxDisplayViewTextSetting* m_editor = nullptr; // child of the panel
};

} // namespace OrvPluginOptivo
