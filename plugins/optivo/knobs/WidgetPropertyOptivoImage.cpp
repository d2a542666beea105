#include "WidgetPropertyOptivoImage.h"

#include "ui_WidgetPropertyOptivoImage.h"

#include "OptivoLog.h"
#include "keys/OptivoPanelParts.h"

#include <QtCore/QFile>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyledItemDelegate>

namespace OrvPluginOptivo {

namespace {

// The state icon of the knob strip. The host's resource tree has no picture
// of the camera knob: the plug-in's own is used.
const QString kStateIcon = QStringLiteral(":/Optivo/images/mainpage_btn_knob_cam_image_icon.svg");

} // namespace

WidgetPropertyOptivoImage::WidgetPropertyOptivoImage(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui_WidgetPropertyOptivoImage>())
{
    ui->setupUi(this);
    QFile style(QStringLiteral(":/Optivo/styles/WidgetPropertyOptivoImage.qss"));
    if (style.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(style.readAll()));
    // The slider as the zoom and focus panels draw theirs, in every state.
    ui->sliderParameter->setStyleSheet(OptivoPanel::kKnobSliderParts);
    ui->lblAuto->hide();
    ui->chkBoxAuto->hide();
    ui->comboBoxDeviceList->setItemDelegate(new QStyledItemDelegate(ui->comboBoxDeviceList));
    ui->cbPropertyList->setItemDelegate(new QStyledItemDelegate(ui->cbPropertyList));
    setPlaceholderStyle(false);

    ui->base->generateButtonsByStateNames({tr("General")});
    ui->base->setKnobIconList({kStateIcon});
    ui->base->setCurrentId(0);
    connect(ui->base, &BaseKnobPropertyWidget::settingButtonClicked, this,
            &WidgetPropertyOptivoImage::settingButtonClicked);
    connect(ui->base, &BaseKnobPropertyWidget::stateIndexChanged, this,
            &WidgetPropertyOptivoImage::onStateIndexChanged);
    connect(ui->base, &BaseKnobPropertyWidget::knobTitleChanged, this, [this](int index, const QString& title) {
        emit propertyParamChanged(QStringLiteral("titlelist"), QVariantList{index, title});
    });
    connect(ui->base, &BaseKnobPropertyWidget::knobColorSelected, this, [this](const QColor& color) {
        emit propertyParamChanged(QStringLiteral("color"), color);
        showStateColor();
    });
    connectSlider();
    hideWarning();
}

WidgetPropertyOptivoImage::~WidgetPropertyOptivoImage() = default;

QComboBox* WidgetPropertyOptivoImage::deviceList() const { return ui->comboBoxDeviceList; }
QComboBox* WidgetPropertyOptivoImage::propertyList() const { return ui->cbPropertyList; }
QSlider* WidgetPropertyOptivoImage::slider() const { return ui->sliderParameter; }
QCheckBox* WidgetPropertyOptivoImage::autoCheckBox() const { return ui->chkBoxAuto; }
QLabel* WidgetPropertyOptivoImage::autoLabel() const { return ui->lblAuto; }
QLabel* WidgetPropertyOptivoImage::warningLine() const { return ui->lblWarning; }
BaseKnobPropertyWidget* WidgetPropertyOptivoImage::base() const { return ui->base; }

// ---- handlers ---------------------------------------------------------------

void WidgetPropertyOptivoImage::connectDeviceList()
{
    disconnect(m_deviceConnection);
    m_deviceConnection = connect(ui->comboBoxDeviceList, &QComboBox::currentIndexChanged, this,
                                 &WidgetPropertyOptivoImage::onDeviceIndexChanged);
}

void WidgetPropertyOptivoImage::connectPropertyList()
{
    disconnect(m_propertyConnection);
    m_propertyConnection = connect(ui->cbPropertyList, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            emit propertyParamChanged(QStringLiteral("propertyName"), ui->cbPropertyList->itemData(index));
    });
}

void WidgetPropertyOptivoImage::connectSlider()
{
    disconnect(m_sliderMoved);
    disconnect(m_sliderReleased);
    const auto report = [this] { emit sliderValueChanged(ui->sliderParameter->value()); };
    m_sliderReleased = connect(ui->sliderParameter, &QSlider::sliderReleased, this, report);
    m_sliderMoved = connect(ui->sliderParameter, &QSlider::valueChanged, this, report);
}

void WidgetPropertyOptivoImage::connectCheckBox()
{
    disconnect(m_checkBoxConnection);
    m_checkBoxConnection = connect(ui->chkBoxAuto, &QCheckBox::toggled, this,
                                   &WidgetPropertyOptivoImage::autoStateChanged);
}

void WidgetPropertyOptivoImage::onDeviceIndexChanged(int index)
{
    if (index < 0)
        return;
    QComboBox* list = ui->comboBoxDeviceList;
    const QString name = list->currentText();
    const QString id = list->itemData(index).toString();
    qCDebug(lcOptivo) << "currentDeviceId" << id << "currentDeviceName" << name;
    emit propertyParamChanged(QStringLiteral("deviceId"), QVariantList{name, id});
    m_currentDeviceName = name;
    const int last = list->count() - 1;
    if (last >= 0 && list->itemData(last).toString() == kInvalidData) {
        disconnect(m_deviceConnection);
        list->removeItem(last);
        setPlaceholderStyle(false);
        connectDeviceList();
    }
}

void WidgetPropertyOptivoImage::onStateIndexChanged(int index)
{
    m_stateIndex = index;
    showStateColor();
}

void WidgetPropertyOptivoImage::showStateColor()
{
    if (m_stateIndex != 0)
        ui->base->showKnobColor();
    else
        ui->base->showKnobColorTransparent();
}

void WidgetPropertyOptivoImage::setPlaceholderStyle(bool placeholder)
{
    QComboBox* list = ui->comboBoxDeviceList;
    list->setProperty("placeholder", placeholder);
    list->style()->unpolish(list);
    list->style()->polish(list);
}

// ---- operations -------------------------------------------------------------

void WidgetPropertyOptivoImage::setAdvanceOptions(const QStringList& names) { m_advanceOptions = names; }

void WidgetPropertyOptivoImage::setKnobTitles(const QStringList& titles) { ui->base->setKnobTitleList(titles); }

void WidgetPropertyOptivoImage::setKnobColor(const QColor& color) { ui->base->setKnobColor(color); }

void WidgetPropertyOptivoImage::refreshDeviceList(const QList<OptivoDevice>& devices)
{
    QComboBox* list = ui->comboBoxDeviceList;
    disconnect(m_deviceConnection);
    list->clear();
    setPlaceholderStyle(false);
    int position = 0;
    for (const OptivoDevice& device : devices) {
        list->addItem(device.name, device.id);
        qCDebug(lcOptivo).nospace() << "[MSG][refreshDeviceList] i=" << ++position << ",name=" << device.name;
    }
    connectDeviceList();
}

bool WidgetPropertyOptivoImage::setCurrentDevice(const QString& id, const QString& name)
{
    QComboBox* list = ui->comboBoxDeviceList;
    if (list->count() == 0)
        return false;
    disconnect(m_deviceConnection);
    bool result = true;
    int index = list->findData(id);
    if (index < 0) {
        if (!id.isEmpty())
            result = false;
        else
            index = 0;
    }
    list->setCurrentIndex(index);
    if (index < 0) {
        const int last = list->count() - 1;
        if (list->itemData(last).toString() != kInvalidData) {
            m_currentDeviceName = name;
            list->addItem(name, kInvalidData);
            setPlaceholderStyle(true);
            const int placeholder = list->count() - 1;
            list->setCurrentIndex(placeholder);
            // No flags: the row cannot be picked.
            list->setItemData(placeholder, 0, Qt::UserRole - 1);
        }
    } else {
        m_currentDeviceName = list->itemText(index);
    }
    connectDeviceList();
    return result;
}

void WidgetPropertyOptivoImage::refreshPropertyList(const QList<OptivoVideoProperty>& properties)
{
    QComboBox* list = ui->cbPropertyList;
    disconnect(m_propertyConnection);
    list->clear();
    for (const OptivoVideoProperty& property : properties)
        list->addItem(property.title, property.name);
    connectPropertyList();
}

void WidgetPropertyOptivoImage::setCurrentProperty(const OptivoVideoProperty& property)
{
    disconnect(m_sliderMoved);
    disconnect(m_sliderReleased);
    QSlider* slider = ui->sliderParameter;
    ui->lblParameter->show();
    slider->show();
    slider->setRange(property.minimum, property.maximum);
    slider->setValue(property.value);
    if (m_advanceOptions.contains(property.name)) {
        ui->lblAuto->show();
        ui->chkBoxAuto->show();
        setAuto(property.isAuto);
    } else {
        ui->lblAuto->hide();
        ui->chkBoxAuto->hide();
        disconnect(m_checkBoxConnection);
        ui->chkBoxAuto->setChecked(false);
        connectCheckBox();
        slider->setEnabled(true);
    }
    if (property.disabled) {
        disableParameters();
    } else {
        slider->setEnabled(!property.isAuto);
        ui->chkBoxAuto->setEnabled(true);
        hideWarning();
    }
    connectSlider();
    disconnect(m_propertyConnection);
    const int index = ui->cbPropertyList->findData(property.name);
    if (index >= 0)
        ui->cbPropertyList->setCurrentIndex(index);
    connectPropertyList();
}

void WidgetPropertyOptivoImage::setAuto(bool automatic)
{
    disconnect(m_checkBoxConnection);
    ui->chkBoxAuto->setChecked(automatic);
    ui->sliderParameter->setEnabled(!automatic);
    connectCheckBox();
}

void WidgetPropertyOptivoImage::setParameterValue(int value)
{
    disconnect(m_sliderMoved);
    disconnect(m_sliderReleased);
    ui->sliderParameter->setValue(value);
    connectSlider();
}

void WidgetPropertyOptivoImage::disableParameters()
{
    ui->sliderParameter->setEnabled(false);
    ui->chkBoxAuto->setEnabled(false);
    showWarning(tr("LAB_KNOB_OPTIVO_WARNING_BE_DISABLE"));
}

void WidgetPropertyOptivoImage::showWarning(const QString& text)
{
    ui->lblWarning->setText(text);
    ui->lblWarning->show();
}

void WidgetPropertyOptivoImage::hideWarning()
{
    ui->lblWarning->clear();
    ui->lblWarning->hide();
}

void WidgetPropertyOptivoImage::disableOptions()
{
    for (QWidget* w : std::initializer_list<QWidget*>{ui->comboBoxDeviceList, ui->cbPropertyList,
                                                      ui->sliderParameter, ui->chkBoxAuto})
        w->setEnabled(false);
}

void WidgetPropertyOptivoImage::enableOptions()
{
    for (QWidget* w : std::initializer_list<QWidget*>{ui->comboBoxDeviceList, ui->cbPropertyList,
                                                      ui->sliderParameter, ui->chkBoxAuto})
        w->setEnabled(true);
}

void WidgetPropertyOptivoImage::enableOptionsPartial()
{
    ui->comboBoxDeviceList->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->cbPropertyList, ui->sliderParameter, ui->chkBoxAuto})
        w->setEnabled(false);
}

} // namespace OrvPluginOptivo
