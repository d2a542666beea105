#include "WidgetPropertyKnobOptivoZoom.h"

#include "knobs/PluginKnobOptivoKey.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

namespace OrvPluginOptivo {

namespace {
constexpr int kIdRole = Qt::UserRole + 1;
}

WidgetPropertyKnobOptivoZoom::WidgetPropertyKnobOptivoZoom(QWidget* parent)
    : WidgetPropertyKnobOptivoZoom(100, 400, tr("Zoom"), parent)
{
}

WidgetPropertyKnobOptivoZoom::WidgetPropertyKnobOptivoZoom(int minimum, int maximum, const QString& sliderLabel,
                                                           QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QFormLayout(this);
    m_layout = layout;
    m_title = new QLineEdit(this);
    m_devices = new QComboBox(this);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(minimum, maximum);
    m_setting = new QPushButton(tr("Settings"), this);
    m_warning = new QLabel(this);
    m_warning->setWordWrap(true);
    layout->addRow(tr("Title"), m_title);
    layout->addRow(tr("Camera"), m_devices);
    layout->addRow(sliderLabel, m_slider);
    layout->addRow(m_setting);
    layout->addRow(m_warning);
    connect(m_title, &QLineEdit::textEdited, this,
            [this](const QString& text) { emit propertyParamChanged(PluginKnobOptivoKey::k1, text); });
    // A drag reports every value and once more on release.
    connect(m_slider, &QSlider::valueChanged, this,
            [this](int value) { emit propertyParamChanged(PluginKnobOptivoKey::kSlider, value); });
    connect(m_slider, &QSlider::sliderReleased, this,
            [this] { emit propertyParamChanged(PluginKnobOptivoKey::kSlider, m_slider->value()); });
    connect(m_setting, &QPushButton::clicked, this, &WidgetPropertyKnobOptivoZoom::settingButtonClicked);
    connect(m_devices, &QComboBox::activated, this, &WidgetPropertyKnobOptivoZoom::onDevicePicked);
    updateWarning();
}

WidgetPropertyKnobOptivoZoom::~WidgetPropertyKnobOptivoZoom() = default;

void WidgetPropertyKnobOptivoZoom::showWidgetUi(QJsonObject& payload)
{
    m_deviceId = payload.value(QStringLiteral("deviceId")).toString();
    m_deviceName = payload.value(QStringLiteral("deviceName")).toString();
    setSliderValue(payload.value(QStringLiteral("value")).toInt());
}

void WidgetPropertyKnobOptivoZoom::setPluginTitleList(const QList<QString>& titles)
{
    m_title->setText(titles.value(0));
}

void WidgetPropertyKnobOptivoZoom::setKnobColor(const QColor& color)
{
    if (color.isValid())
        m_slider->setStyleSheet(QStringLiteral("QSlider::handle:horizontal{background:%1;}").arg(color.name()));
}

void WidgetPropertyKnobOptivoZoom::setSliderValue(int value)
{
    if (value < m_slider->minimum() || value > m_slider->maximum() || value == m_slider->value())
        return;
    const QSignalBlocker block(m_slider);
    m_slider->setValue(value);
}

void WidgetPropertyKnobOptivoZoom::onValueChanged(int value) { setSliderValue(value); }

void WidgetPropertyKnobOptivoZoom::OptivoStateChanged(int state)
{
    m_state = state;
    updateWarning();
}

void WidgetPropertyKnobOptivoZoom::setActionModeState() { m_title->setEnabled(false); }

void WidgetPropertyKnobOptivoZoom::onUpdateCurrentDevice(QString) {}

void WidgetPropertyKnobOptivoZoom::onDeviceListChanged(QString text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return;
    QMap<QString, QString> devices;
    for (const QJsonValue& value : doc.object().value(QStringLiteral("data")).toArray()) {
        const QJsonObject device = value.toObject();
        const QString id = device.value(QStringLiteral("id")).toString();
        const QString name = device.value(QStringLiteral("name")).toString();
        if (!id.isEmpty() && !name.isEmpty())
            devices.insert(id, name);
    }
    m_filling = true;
    m_devices->clear();
    for (auto it = devices.cbegin(); it != devices.cend(); ++it) {
        m_devices->addItem(it.value());
        m_devices->setItemData(m_devices->count() - 1, it.key(), kIdRole);
    }
    m_listed = devices.contains(m_deviceId);
    if (!m_deviceId.isEmpty() && !m_listed) {
        // The stored camera is not plugged: one grey row that cannot be picked.
        m_devices->addItem(m_deviceName.isEmpty() ? m_deviceId : m_deviceName);
        const int row = m_devices->count() - 1;
        m_devices->setItemData(row, m_deviceId, kIdRole);
        m_devices->setItemData(row, QColor(Qt::gray), Qt::ForegroundRole);
        if (auto* model = qobject_cast<QStandardItemModel*>(m_devices->model()))
            model->item(row)->setEnabled(false);
    }
    m_devices->setCurrentIndex(m_devices->findData(m_deviceId, kIdRole));
    m_filling = false;
    if (m_deviceId.isEmpty() && !devices.isEmpty()) {
        // Nothing stored: the lowest id.
        const QString id = devices.firstKey();
        m_deviceId = id;
        m_deviceName = devices.first();
        m_listed = true;
        m_devices->setCurrentIndex(0);
        emit requestUpdateSupportFuncions(id);
        emit deviceIdChanged(id, m_deviceName);
    }
    updateWarning();
}

void WidgetPropertyKnobOptivoZoom::onDevicePicked(int row)
{
    if (m_filling || row < 0)
        return;
    const QString id = m_devices->itemData(row, kIdRole).toString();
    if (id.isEmpty() || id == m_deviceId)
        return;
    m_deviceId = id;
    m_deviceName = m_devices->itemText(row);
    m_listed = true;
    emit requestUpdateSupportFuncions(id);
    emit deviceIdChanged(id, m_deviceName);
    updateWarning();
}

void WidgetPropertyKnobOptivoZoom::onReplyDeviceFunctions(QList<bool>) {}

void WidgetPropertyKnobOptivoZoom::onReplyRequest(QString text)
{
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    if (o.value(QStringLiteral("request-type")).toString() == QLatin1String("UpdateSupportFunction")) {
        m_supported = o.value(QStringLiteral("data")).toBool();
        updateWarning();
    }
}

void WidgetPropertyKnobOptivoZoom::onGraphRunningChanged(bool running)
{
    m_graphRunning = running;
    updateWarning();
}

void WidgetPropertyKnobOptivoZoom::onSupportModeChanged(bool allowed)
{
    m_supportMode = allowed;
    updateWarning();
}

void WidgetPropertyKnobOptivoZoom::onSupportApiVersionChanged(bool supported)
{
    m_apiSupported = supported;
    updateWarning();
}

void WidgetPropertyKnobOptivoZoom::updateWarning()
{
    QString text;
    if (m_state == 0)
        text = tr("Please launch Optivo.");
    else if (!m_apiSupported)
        text = tr("Please update Optivo to the latest version.");
    else if (!m_supportMode)
        text = tr("This widget is not supported.");
    else if (!m_graphRunning)
        text = tr("Please open a camera in Optivo.");
    else if (!m_deviceId.isEmpty() && !m_listed)
        text = tr("The camera is not connected.");
    else if (!m_supported)
        text = unsupportedText();
    m_warning->setText(text);
    m_slider->setEnabled(text.isEmpty());
}

QString WidgetPropertyKnobOptivoZoom::unsupportedText() const { return tr("This camera does not support zoom."); }

} // namespace OrvPluginOptivo
