#include "OptivoPanelParts.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QComboBox>

namespace OrvPluginOptivo::OptivoPanel {

QString deviceListStyle(const char* closedColour)
{
    return QStringLiteral(
               "QComboBox { background-color: rgb(30,30,30); color: %1; font-size: 13px; border: none;"
               " padding-left: 9px; border-radius: 3px; }"
               "QComboBox:disabled { color: #5E5E5E; }"
               "QComboBox::drop-down { width: 22px; height: 22px; border: none; border-left: 1px solid rgb(30,30,30); }"
               "QComboBox::down-arrow { image: url(:/images/component_btn_dropdown_n.png); }"
               "QComboBox QAbstractItemView { background-color: rgb(41,41,41); color: #a1a1a1; outline: 0px; }"
               "QComboBox QAbstractItemView::item { padding-left: 6px; min-height: 22px; }"
               "QComboBox QAbstractItemView::item:disabled { color: #5E5E5E; }"
               "QComboBox QAbstractItemView::item:selected { color: #ffaa00; background-color: rgb(41,41,41); }")
        .arg(QLatin1String(closedColour));
}

std::optional<QMap<QString, QString>> readDeviceList(const QString& msg)
{
    const QJsonDocument doc = QJsonDocument::fromJson(msg.toUtf8());
    if (!doc.isObject() || doc.object().isEmpty())
        return std::nullopt;
    QMap<QString, QString> devices;
    const QJsonArray array = doc.object().value(QStringLiteral("data")).toArray();
    for (const QJsonValue& value : array) {
        const QJsonObject device = value.toObject();
        const QString id = device.value(QStringLiteral("id")).toString();
        const QString name = device.value(QStringLiteral("name")).toString();
        if (!id.isEmpty() && !name.isEmpty())
            devices.insert(id, name);
    }
    return devices;
}

void fillDeviceRows(QComboBox* box, const QMap<QString, QString>& devices, QMap<QString, QString>& rows)
{
    rows.clear();
    int row = 0;
    for (auto it = devices.cbegin(); it != devices.cend(); ++it, ++row) {
        box->addItem(it.value());
        rows.insert(QString::number(row), it.key());
    }
}

} // namespace OrvPluginOptivo::OptivoPanel

namespace OrvPluginOptivo::OptivoPanel {

const QString kKnobCaptionStyle = QStringLiteral(
    "QLabel { color: rgb(161, 161, 161); font-size: 12px; font-weight: bold; border: none;"
    " background-color: transparent; }");

const QString kKnobWarningStyle = QStringLiteral(
    "QLabel { color: rgb(161,161,161); font-size: 10px; border: 1px; background-color: transparent; }");

QString knobDeviceListStyle(const char* closedColour)
{
    return QStringLiteral(
               "QComboBox { background-color: rgb(30,30,30); color: %1; font-size: 13px; border: none;"
               " padding-left: 9px; border-radius: 3px; }"
               "QComboBox:disabled { color: #5E5E5E; }"
               "QComboBox::down-arrow { image: url(:/images/component_btn_dropdown_n.png); padding: 0px; }"
               "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: top right; width: 22px;"
               " height: 22px; border-left: 1px solid #1F1F1F; border-top-right-radius: 3px;"
               " border-bottom-right-radius: 3px; }"
               "QComboBox QAbstractItemView { font-size: 13px; background-color: rgb(30,30,30); border: none;"
               " outline: 0px; }"
               "QComboBox QAbstractItemView::item { color: #a1a1a1; border: none; outline: 0px; padding-left: 6px;"
               " height: 22px; }"
               "QComboBox QAbstractItemView::item:disabled { color: #5E5E5E; }"
               "QComboBox QAbstractItemView::item:selected { color: #ffaa00; background-color: rgb(41,41,41);"
               " height: 22px; }")
        .arg(QLatin1String(closedColour));
}

const QString kKnobSliderParts = QStringLiteral(
    "QSlider::groove:horizontal { height: 3px; border-radius: 1.5px; }"
    "QSlider::handle:horizontal { width: 22px; height: 22px; margin: -10px 0px;"
    " border-image: url(:/images/component_btn_progress_hor_n.svg); }"
    "QSlider::handle:horizontal:hover { border-image: url(:/images/component_btn_progress_hor_m.svg); }"
    "QSlider::handle:horizontal:pressed { border-image: url(:/images/component_btn_progress_hor_c.svg); }"
    "QSlider::handle:horizontal:disabled { border-image: url(:/images/component_btn_progress_hor_d.svg); }"
    "QSlider::sub-page:horizontal { background: rgb(255,153,0); height: 5px; }"
    "QSlider::add-page:horizontal { background: rgba(255,153,0,20%); height: 5px; }"
    "QSlider::sub-page:horizontal:disabled { background: rgba(255,153,0,30%); border-radius: 2px; }"
    "QSlider::add-page:horizontal:disabled { background: rgba(255,153,0,10%); border-radius: 2px; }");

const QString kKnobSliderStyle =
    QStringLiteral("QSlider { min-height: 22px; max-height: 22px; padding: 0px -4px 0px -6px;"
                   " background: transparent; }")
    + kKnobSliderParts;

const QString kKnobRadioStyle = QStringLiteral(
    "QRadioButton { color: #A1A1A1; background-color: transparent; font-size: 12px; spacing: 2px; }"
    "QRadioButton::indicator:unchecked { image: url(:/images/component_radiobutton_uncheck_n.png); }"
    "QRadioButton::indicator:unchecked:hover { image: url(:/images/component_radiobutton_uncheck_m.png); }"
    "QRadioButton::indicator:unchecked:pressed { image: url(:/images/component_radiobutton_uncheck_c.png); }"
    "QRadioButton::indicator:unchecked:disabled { image: url(:/images/component_radiobutton_uncheck_d.png); }"
    "QRadioButton::indicator:checked { image: url(:/images/component_radiobutton_check_n.png); }"
    "QRadioButton::indicator:checked:hover { image: url(:/images/component_radiobutton_check_m.png); }"
    "QRadioButton::indicator:checked:pressed { image: url(:/images/component_radiobutton_check_c.png); }"
    "QRadioButton::indicator:checked:disabled { image: url(:/images/component_radiobutton_check_d.png); }");

const QString kKnobRefocusStyle = QStringLiteral(
    "QPushButton { border: none; background-image: url(:/images/component_btn_refresh_block_b_n.png); }"
    "QPushButton:hover { background-image: url(:/images/component_btn_refresh_block_b_m.png); }"
    "QPushButton:pressed { background-image: url(:/images/component_btn_refresh_block_b_c.png); }"
    "QPushButton:disabled { background-image: url(:/images/component_btn_refresh_block_b_d.png); }"
    "QToolTip { color: #FFFFFF; background-color: #1E1E1E; border: 1px solid #000000; }");

} // namespace OrvPluginOptivo::OptivoPanel
