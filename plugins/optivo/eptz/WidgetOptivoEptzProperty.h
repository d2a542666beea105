#pragma once
// The property panel of the ePTZ action: the SDK's title and icon editor
// ("base") with the camera list, the mode list, Toggle / On / Off, the live
// thumbnail box, the preset picture and a warning line. Passive: the action
// fills it; its signals report the user's changes only (every setter is
// silent).

#include "eptz/OptivoEptzImageHelper.h"
#include "eptz/OptivoEptzMessages.h"
#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>
#include <utility>

class BasePropertyWidget;
class QComboBox;
class QPixmap;
class Ui_WidgetOptivoEptzProperty;

class WidgetOptivoEptzProperty : public QWidget
{
    Q_OBJECT
public:
    // Item data roles of the two lists.
    static constexpr int kDeviceIdRole = Qt::UserRole + 100;
    static constexpr int kModeRole = Qt::UserRole + 200;

    explicit WidgetOptivoEptzProperty(QWidget* parent = nullptr);
    ~WidgetOptivoEptzProperty() override;

    void setPluginTitleList(const QList<QString>& titles);
    void setPluginIconList(const QList<QString>& icons);
    void setViewAttribute(const KxDisplayViewAttribute& attribute);
    void adjustView(const KxDisplayViewAttribute& attribute);
    // A step of a multi-action: no state buttons, fixed title and icon.
    void setActionModeState();

    // (device id, name) pairs, in order.
    void refreshDeviceList(const QList<QPair<QString, QString>>& devices);
    // Selects the camera with that id (exact); `unavailable` makes the entry
    // unselectable in the drop-down list. An unknown id changes nothing.
    void setCurrentDevice(const QString& deviceId, bool unavailable);
    void setCurrentMode(int mode);
    void setCurrentSwitchOption(int option);
    void setLiveFeedChecked(bool checked);

    // Mode list, radios and live box; the camera list stays as it is.
    void enableOptions();
    void disableOptions();
    // Normal or dimmed text of the camera list; it stays usable.
    void enableDeviceOptions();
    void disableDeviceOptions();

    void setEptzImage(const QPixmap& pixmap);
    void showEptzImage();
    void hideEptzImage();
    void showLiveFeedOption();
    void hideLiveFeedOption();
    void setWarningText(const QString& text);

    std::pair<QString, QString> getCurrentSelectedDeviceInfo() const;
    QString getCurrentSelectedDeviceId() const;
    QString getCurrentSelectedDeviceName() const;

    BasePropertyWidget* base() const;
    Ui_WidgetOptivoEptzProperty* form() const { return ui.get(); }

signals:
    void onTitleChanged(int index, const QString& title);
    void onAssetChanged(int index, const QString& asset);
    void onDeviceChanged(const QString& deviceId, const QString& deviceName);
    void onModeChanged(Optivo::ePTZ::Mode mode);
    void onSwitchOptionChanged(Optivo::ePTZ::SwitchOption option);
    void onLiveFeedStateChanged(bool checked);
    void viewAttributeChanged(const KxDisplayViewAttribute& attribute);

private:
    void onModeIndexChanged(int index);
    void onSwitchOptionClicked(int id);
    void onDeviceIndexChanged(int index);
    void onLiveFeedChanged(int state);
    void connectDevice();
    void connectMode();
    void connectLiveFeed();
    void connectSwitchOption();
    void setDeviceOutlook(bool enabled);

    std::unique_ptr<Ui_WidgetOptivoEptzProperty> ui;
    OptivoEptzImageHelper m_imageHelper;
    // The panel's own handlers; each is cut while a setter changes its control.
    QMetaObject::Connection m_deviceConnection;
    QMetaObject::Connection m_modeConnection;
    QMetaObject::Connection m_liveFeedConnection;
    QMetaObject::Connection m_switchConnection;
};
