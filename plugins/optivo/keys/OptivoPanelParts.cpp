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
