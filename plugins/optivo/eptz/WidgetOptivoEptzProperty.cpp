/*
 * Builds the ePTZ panel and translates between its controls and plain values. A user's change
 * reaches a private handler, which reads the id or mode stored with the entry and emits the
 * matching signal. In the other direction, a setter holds a Silence while it changes its control,
 * so the change does not come back as a signal. The four connection members link the two: a
 * connect method fills its member, Silence cuts it, and the connect method runs again when the
 * setter ends.
 */
#include "WidgetOptivoEptzProperty.h"

#include "ui_WidgetOptivoEptzProperty.h"

#include "OptivoLog.h"

#include "widgets/BasePropertyWidget.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtGui/QPixmap>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyledItemDelegate>

#include <functional>

namespace {

// Cuts one connection for the life of the object; the owner connects again.
class Silence
{
public:
    // The reference is the owner's member, so the callback must store its new handle there for the
    // next Silence to cut. Do not nest two on one connection: both would reconnect, and one change
    // would then be reported twice.
    Silence(QMetaObject::Connection& connection, std::function<void()> reconnect)
        : m_reconnect(std::move(reconnect))
    {
        QObject::disconnect(connection);
    }
    // Runs on every way out of the setter, including the early return in setCurrentDevice.
    ~Silence() { m_reconnect(); }

private:
    std::function<void()> m_reconnect;
};

} // namespace

WidgetOptivoEptzProperty::WidgetOptivoEptzProperty(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui_WidgetOptivoEptzProperty>())
{
    ui->setupUi(this);
    QFile style(QStringLiteral(":/Optivo/styles/WidgetOptivoEptzProperty.qss"));
    if (style.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(style.readAll()));
    // Each delegate is a child of its box and is freed with it. It draws the drop-down entries
    // through the style, so style sheet rules for items take effect.
    ui->comboBoxDeviceList->setItemDelegate(new QStyledItemDelegate(ui->comboBoxDeviceList));
    ui->comboBoxMode->setItemDelegate(new QStyledItemDelegate(ui->comboBoxMode));
    ui->lblEptzImage->setScaledContents(true);

    using namespace Optivo::ePTZ;
    const auto addMode = [this](const QString& text, int mode) {
        ui->comboBoxMode->addItem(text);
        ui->comboBoxMode->setItemData(ui->comboBoxMode->count() - 1, mode, kModeRole);
    };
    // Preset1 to Preset6 must have consecutive values; the number shown in the text is the enum
    // value itself.
    for (int n = Preset1; n <= Preset6; ++n)
        addMode(tr("LAB_OPTIVO_MODE_PRESET") + QLatin1Char(' ') + QString::number(n), n);
    addMode(tr("LAB_OPTIVO_MODE_AUTO"), AutoFraming);
    addMode(tr("LAB_OPTIVO_MODE_SPEAKER"), SpeakerTracking);
    // Connected only after filling: the first entry added to an empty box becomes current and
    // would report a mode change before its role data is set.
    connectMode();

    // The ids are the SwitchOption values, so a clicked id can be cast and a button can be looked
    // up by option.
    ui->buttonGroup->setId(ui->radioBtnToggle, Toggle);
    ui->buttonGroup->setId(ui->radioBtnOn, On);
    ui->buttonGroup->setId(ui->radioBtnOff, Off);
    connectSwitchOption();
    connectDevice();
    connectLiveFeed();

    ui->lblWarning->setText(QString());

    BasePropertyWidget* base = ui->base;
    base->setIconType(BaseIconProperty::Image, false);
    base->setIconChangeable(true);
    const QString off = QCoreApplication::translate("BasePropertyWidget", "LAB_TIP_OFF");
    const QString on = QCoreApplication::translate("BasePropertyWidget", "LAB_TIP_ON");
    // The order fixes the state indices, 0 for off and 1 for on; the tooltips and setCurrentId(1)
    // below rely on it.
    base->generateButtonsByStateNames({off, on}, false);
    base->setButtonTooltip(0, off);
    base->setButtonTooltip(1, on);
    base->setCurrentId(1);
    base->setTextEditable(true);
    connect(base, &BasePropertyWidget::pluginTitleChanged, this, &WidgetOptivoEptzProperty::onTitleChanged);
    connect(base, &BasePropertyWidget::pluginIconChanged, this, &WidgetOptivoEptzProperty::onAssetChanged);
    connect(base, &BasePropertyWidget::viewAttributeChanged, this, &WidgetOptivoEptzProperty::viewAttributeChanged);
}

// Defaulted here because unique_ptr needs the complete Ui type to delete it.
WidgetOptivoEptzProperty::~WidgetOptivoEptzProperty() = default;

void WidgetOptivoEptzProperty::connectDevice()
{
    m_deviceConnection = connect(ui->comboBoxDeviceList, &QComboBox::currentIndexChanged, this,
                                 &WidgetOptivoEptzProperty::onDeviceIndexChanged);
}

void WidgetOptivoEptzProperty::connectMode()
{
    m_modeConnection = connect(ui->comboBoxMode, &QComboBox::currentIndexChanged, this,
                               &WidgetOptivoEptzProperty::onModeIndexChanged);
}

void WidgetOptivoEptzProperty::connectLiveFeed()
{
    m_liveFeedConnection = connect(ui->chkBoxLiveFeed, &QCheckBox::stateChanged, this,
                                   &WidgetOptivoEptzProperty::onLiveFeedChanged);
}

void WidgetOptivoEptzProperty::connectSwitchOption()
{
    m_switchConnection = connect(ui->buttonGroup, &QButtonGroup::idClicked, this,
                                 &WidgetOptivoEptzProperty::onSwitchOptionClicked);
}

void WidgetOptivoEptzProperty::onModeIndexChanged(int index)
{
    const int mode = ui->comboBoxMode->itemData(index, kModeRole).toInt();
    qCDebug(lcOptivo) << "[WidgetOptivoEptzProperty][currentMode]" << mode;
    emit onModeChanged(static_cast<Optivo::ePTZ::Mode>(mode));
}

void WidgetOptivoEptzProperty::onSwitchOptionClicked(int id)
{
    qCDebug(lcOptivo) << "[WidgetOptivoEptzProperty][currentSwitchOption]" << id;
    emit onSwitchOptionChanged(static_cast<Optivo::ePTZ::SwitchOption>(id));
}

// The box has already moved when this runs, so currentText and the data at index belong to the
// same camera. With index -1 both texts are empty.
void WidgetOptivoEptzProperty::onDeviceIndexChanged(int index)
{
    const QString name = ui->comboBoxDeviceList->currentText();
    const QString id = ui->comboBoxDeviceList->itemData(index, kDeviceIdRole).toString();
    qCDebug(lcOptivo) << "[WidgetOptivoEptzProperty][currentDeviceId]" << id;
    qCDebug(lcOptivo) << "[WidgetOptivoEptzProperty][currentDeviceName]" << name;
    emit onDeviceChanged(id, name);
}

void WidgetOptivoEptzProperty::onLiveFeedChanged(int state)
{
    // Only Qt::Checked (2) counts as on; a partly checked box (1) would read as off.
    emit onLiveFeedStateChanged(state == Qt::Checked);
}

void WidgetOptivoEptzProperty::setPluginTitleList(const QList<QString>& titles) { ui->base->setPluginTitleList(titles); }
void WidgetOptivoEptzProperty::setPluginIconList(const QList<QString>& icons) { ui->base->setPluginIconList(icons); }
void WidgetOptivoEptzProperty::setViewAttribute(const KxDisplayViewAttribute& attribute) { ui->base->setViewAttribute(attribute); }
void WidgetOptivoEptzProperty::adjustView(const KxDisplayViewAttribute& attribute) { ui->base->adjustTextLabel(attribute); }

// Reverses what the constructor set up on the base editor; no method here puts it back.
void WidgetOptivoEptzProperty::setActionModeState()
{
    BasePropertyWidget* base = ui->base;
    base->hideButtons();
    base->setTitleIsReadOnly(true);
    base->setIconChangeable(false);
    base->setTextEditable(false);
}

// Drops the former selection and the flags set by setCurrentDevice. The first camera becomes
// current without a signal, so select the wanted one afterwards. An empty list leaves index -1,
// and the getters then return empty texts.
void WidgetOptivoEptzProperty::refreshDeviceList(const QList<QPair<QString, QString>>& devices)
{
    // Both clear and the first addItem can move the current index, the latter before the entry has
    // its id.
    Silence silent(m_deviceConnection, [this] { connectDevice(); });
    ui->comboBoxDeviceList->clear();
    for (const auto& device : devices) {
        ui->comboBoxDeviceList->addItem(device.second);
        ui->comboBoxDeviceList->setItemData(ui->comboBoxDeviceList->count() - 1, device.first, kDeviceIdRole);
    }
}

// The first matching entry wins, and only its flags change: a camera marked unavailable earlier
// stays so until it is passed here with false or the list is rebuilt.
void WidgetOptivoEptzProperty::setCurrentDevice(const QString& deviceId, bool unavailable)
{
    Silence silent(m_deviceConnection, [this] { connectDevice(); });
    QComboBox* box = ui->comboBoxDeviceList;
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemData(i, kDeviceIdRole).toString() != deviceId)
            continue;
        box->setCurrentIndex(i);
        // Without its flags the entry cannot be picked by hand, but the box still shows it as
        // current.
        if (auto* model = qobject_cast<QStandardItemModel*>(box->model())) {
            if (QStandardItem* item = model->item(i))
                item->setFlags(unavailable ? Qt::NoItemFlags : (Qt::ItemIsSelectable | Qt::ItemIsEnabled));
        }
        return;
    }
}

void WidgetOptivoEptzProperty::setCurrentMode(int mode)
{
    Silence silent(m_modeConnection, [this] { connectMode(); });
    // findData gives -1 for a mode that is not in the list, and the present selection then stays.
    const int index = ui->comboBoxMode->findData(mode, kModeRole);
    if (index >= 0)
        ui->comboBoxMode->setCurrentIndex(index);
}

void WidgetOptivoEptzProperty::setCurrentSwitchOption(int option)
{
    Silence silent(m_switchConnection, [this] { connectSwitchOption(); });
    // An id outside the group gives null, which leaves the radio buttons as they are.
    if (QAbstractButton* button = ui->buttonGroup->button(option))
        button->setChecked(true);
}

void WidgetOptivoEptzProperty::setLiveFeedChecked(bool checked)
{
    Silence silent(m_liveFeedConnection, [this] { connectLiveFeed(); });
    ui->chkBoxLiveFeed->setChecked(checked);
}

void WidgetOptivoEptzProperty::enableOptions()
{
    ui->comboBoxMode->setEnabled(true);
    ui->radioBtnToggle->setEnabled(true);
    ui->radioBtnOn->setEnabled(true);
    ui->radioBtnOff->setEnabled(true);
    ui->chkBoxLiveFeed->setEnabled(true);
}

void WidgetOptivoEptzProperty::disableOptions()
{
    ui->comboBoxMode->setEnabled(false);
    ui->radioBtnToggle->setEnabled(false);
    ui->radioBtnOn->setEnabled(false);
    ui->radioBtnOff->setEnabled(false);
    ui->chkBoxLiveFeed->setEnabled(false);
}

// Style sheet rules that test a property are evaluated when the widget is polished, so the new
// value needs unpolish and polish to show.
void WidgetOptivoEptzProperty::setDeviceOutlook(bool enabled)
{
    QComboBox* box = ui->comboBoxDeviceList;
    box->setProperty("outlookEnabled", enabled);
    box->style()->unpolish(box);
    box->style()->polish(box);
    box->update();
}

void WidgetOptivoEptzProperty::enableDeviceOptions() { setDeviceOutlook(true); }
void WidgetOptivoEptzProperty::disableDeviceOptions() { setDeviceOutlook(false); }

// Sets or clears the picture only; whether the label is visible is left to showEptzImage and
// hideEptzImage.
void WidgetOptivoEptzProperty::setEptzImage(const QPixmap& pixmap)
{
    if (pixmap.isNull()) {
        ui->lblEptzImage->clear();
        return;
    }
    // Fitted to the label's size at this moment; if the label is resized later, its scaled
    // contents stretch the stored picture.
    ui->lblEptzImage->setPixmap(m_imageHelper.getResizedPixmap(pixmap, ui->lblEptzImage->size()));
}

void WidgetOptivoEptzProperty::showEptzImage()
{
    ui->lblEptzImage->show();
    ui->lblEptzImage->raise();
}

void WidgetOptivoEptzProperty::hideEptzImage()
{
    ui->lblEptzImage->hide();
    ui->lblEptzImage->lower();
}

void WidgetOptivoEptzProperty::showLiveFeedOption() { ui->chkBoxLiveFeed->show(); }
void WidgetOptivoEptzProperty::hideLiveFeedOption() { ui->chkBoxLiveFeed->hide(); }
void WidgetOptivoEptzProperty::setWarningText(const QString& text) { ui->lblWarning->setText(text); }

std::pair<QString, QString> WidgetOptivoEptzProperty::getCurrentSelectedDeviceInfo() const
{
    return {getCurrentSelectedDeviceId(), getCurrentSelectedDeviceName()};
}

QString WidgetOptivoEptzProperty::getCurrentSelectedDeviceId() const
{
    const int index = ui->comboBoxDeviceList->currentIndex();
    return index < 0 ? QString() : ui->comboBoxDeviceList->itemData(index, kDeviceIdRole).toString();
}

QString WidgetOptivoEptzProperty::getCurrentSelectedDeviceName() const
{
    return ui->comboBoxDeviceList->currentText();
}

BasePropertyWidget* WidgetOptivoEptzProperty::base() const { return ui->base; }
