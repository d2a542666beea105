/*
 * Runs the panel in which the user edits the filter key's titles, pictures, camera and function.
 * Stored values enter through showWidgetUi and engine conditions through the relay slots, while
 * edits leave as signals. The condition slots store their value and then let
 * UpdateConnectWarningMessage derive the warning line and the enabled controls from the whole
 * state. The camera box depends on two maps that must match its rows: m_devices (id to name) and
 * m_rows (row number as text to id). Changes the code makes to the box's rows or selection run
 * under m_updating, so they are not taken for a user's choice.
 */
#include "WidgetPropertyPluginOptivoFilter.h"

#include "ui_WidgetPropertyPluginOptivoFilter.h"
#include "OrvPaths.h"

#include "OptivoLog.h"
#include "keys/OptivoKeyPictures.h"
#include "keys/OptivoPanelParts.h"

#include "widgets/OrvStyleSheet.h"
#include "widgets/DialogIconEditMenu.h"
#include "widgets/IconBuilder.h"
#include "widgets/KxDisplayViewLabelHandler.h"
#include "widgets/KxDisplayViewMenu.h"
#include "widgets/KxDisplayViewTextSetting.h"
#include "widgets/OrvMixerHelper.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtGui/QMovie>
#include <QtGui/QPixmap>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QStyledItemDelegate>

namespace OrvPluginOptivo {

using namespace OptivoPanel;

WidgetPropertyPluginOptivoFilter::WidgetPropertyPluginOptivoFilter(QWidget* parent)
    : PropertyLostDelegates(parent), ui(std::make_unique<Ui_WidgetPropertyPluginOptivoFilter>())
{
    // The generated setup also connects the on_<widget>_<signal> slots by name, so renaming a
    // widget or such a slot silently breaks its connection.
    ui->setupUi(this);
    QFile style(QStringLiteral(":/Optivo/styles/WidgetPropertyPluginOptivoFilter.qss"));
    if (style.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(style.readAll()));
    // Stacking in the image bar, bottom to top.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->imgPluginImageOff, ui->imgPluginImage, ui->lblPluginImageText,
                                                      ui->btnPluginImageEdit, ui->onTab, ui->offTab, ui->onTabClickArea,
                                                      ui->offTabClickArea, ui->lblPluginImageTextOff, ui->btnTextEdit})
        w->raise();
    // The default pictures are style sheet backgrounds, so they lie beneath whatever picture the
    // label is given later.
    ui->imgPluginImage->setStyleSheet(
        kTransparent + QStringLiteral("background-image: url(:/Optivo/images/mainpage_btn_optivo_filter_on.svg);"));
    ui->imgPluginImageOff->setStyleSheet(
        kTransparent + QStringLiteral("background-image: url(:/Optivo/images/mainpage_btn_optivo_filter_off.svg);"));
    ui->onTab->setStyleSheet(kTabOn);
    ui->offTab->setStyleSheet(kTabOff);
    ui->lblPluginTitle->setText(tr("LAB_PLUGIN_TITLE"));
    ui->onTabClickArea->setToolTip(tr("LAB_TIP_ON"));
    ui->offTabClickArea->setToolTip(tr("LAB_TIP_OFF"));
    // The title fields take the keyboard when clicked, as the SDK's panel's
    // do, not when the panel is shown.
    for (QLineEdit* edit : {ui->txtEditPluginTitle, ui->txtEditPluginTitleOff}) {
        edit->setAttribute(Qt::WA_MacShowFocusRect, false);
        edit->setFocusPolicy(Qt::ClickFocus);
    }
    ui->lblUnconnectWarning->setText(QString());
    // The panel opens on the "on" tab. on_btnPluginImageEdit_clicked later reads which picture is
    // hidden to learn which tab is open.
    ui->imgPluginImageOff->hide();
    ui->lblPluginImageTextOff->hide();
    ui->txtEditPluginTitleOff->hide();
    ui->imgPluginImage->setAlignment(Qt::AlignCenter);
    ui->imgPluginImageOff->setAlignment(Qt::AlignCenter);
    // With a styled delegate the rows of the drop-down follow the style sheet's item rules. The
    // box does not take ownership of a delegate, so the box is also made its parent.
    ui->comboBoxPluginDeviceList->setItemDelegate(new QStyledItemDelegate(ui->comboBoxPluginDeviceList));
    setOfflineStyle(false);
    initDisplayViewSetting();
}

WidgetPropertyPluginOptivoFilter::~WidgetPropertyPluginOptivoFilter()
{
    // The loop runs over the addresses of the pointers, so the members themselves are cleared
    // after the delete.
    for (QMovie** movie : {&m_movieOn, &m_movieOff}) {
        if (*movie) {
            (*movie)->stop();
            delete *movie;
            *movie = nullptr;
        }
    }
    // A menu with a parent is deleted by that parent; deleting it here as well would free it
    // twice.
    if (m_menu && !m_menu->parent())
        delete m_menu;
}

// Builds the title style editor and its menu once; a further call returns at the guard and so adds
// no second connection.
void WidgetPropertyPluginOptivoFilter::initDisplayViewSetting()
{
    if (m_menu || m_editor)
        return;
    m_editor = new KxDisplayViewTextSetting(this);
    m_editor->setFixedSize(286, 138);
    connect(m_editor, &KxDisplayViewTextSetting::viewAttributeChanged, this,
            [this](const KxDisplayViewAttribute& attribute) {
                // The copy is stored before the signal leaves, so the panel already holds the
                // style its listeners are told about.
                m_displayAttribute = attribute;
                emit viewAttributeChanged(attribute);
            });
    m_menu = KxDisplayViewMenu::host(ui->btnTextEdit, m_editor, this);
    m_menu->setStyleSheet(QStringLiteral("QMenu { background-color: #00000000; border: none;}"));
}

void WidgetPropertyPluginOptivoFilter::setOfflineStyle(bool offline)
{
    OrvStyleSheet::set(ui->comboBoxPluginDeviceList, deviceListStyle(offline ? "#5E5E5E" : "rgb(161,161,161)"));
}

void WidgetPropertyPluginOptivoFilter::showWidgetUi(QJsonObject& payload)
{
    const QString on = payload.value(QStringLiteral("titleOn")).toString();
    const QString off = payload.value(QStringLiteral("titleOff")).toString();
    // setText does not raise textEdited, so loading stored titles is not reported back as a user's
    // edit. The preview labels therefore have to be set here too.
    ui->txtEditPluginTitle->setText(on);
    ui->lblPluginImageText->setText(on);
    ui->txtEditPluginTitleOff->setText(off);
    ui->lblPluginImageTextOff->setText(off);
    UpdateLabelImage(ui->imgPluginImage, payload.value(QStringLiteral("ImageOnFilename")).toString(), m_movieOn);
    UpdateLabelImage(ui->imgPluginImageOff, payload.value(QStringLiteral("ImageOffFilename")).toString(), m_movieOff);
    ui->txtEditPluginTitleOff->hide();
    ui->lblPluginImageTextOff->hide();
    ui->imgPluginImageOff->hide();
    m_deviceId = payload.value(QStringLiteral("deviceId")).toString();
    emit requestUpdateSupportFuncions(m_deviceId);
    m_deviceName = payload.value(QStringLiteral("deviceName")).toString();
    // Before the first camera list the box is empty and there is nothing to select;
    // onDeviceListChanged makes the selection once the rows exist.
    if (ui->comboBoxPluginDeviceList->count() > 0) {
        m_updating = true;
        selectStoredDevice(Fill::Payload);
        m_updating = false;
    }
    m_keyFunction = payload.value(QStringLiteral("iconFun")).toInt();
    // A missing "iconFun" reads as 0. Values outside 1 to 3 leave the radio buttons as they are.
    if (m_keyFunction >= 1 && m_keyFunction <= 3)
        checkRadio(m_keyFunction);
    UpdateConnectWarningMessage();
}

// setChecked does not raise clicked, so this can be called from a load or from the click slots
// without sending the function signal again.
void WidgetPropertyPluginOptivoFilter::checkRadio(int function)
{
    ui->radioButtonPluginToggle->setChecked(function == 1);
    ui->radioButtonPluginOn->setChecked(function == 2);
    ui->radioButtonPluginOff->setChecked(function == 3);
}

void WidgetPropertyPluginOptivoFilter::setActionModeState()
{
    for (QWidget* w : std::initializer_list<QWidget*>{ui->onTab, ui->offTab, ui->onTabClickArea, ui->offTabClickArea,
                                                      ui->btnPluginImageEdit, ui->btnTextEdit})
        w->hide();
    // Read-only alone would still let a field take the focus on a click, so the focus policy is
    // removed too.
    for (QLineEdit* edit : {ui->txtEditPluginTitle, ui->txtEditPluginTitleOff}) {
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
    }
}

void WidgetPropertyPluginOptivoFilter::setViewAttribute(const KxDisplayViewAttribute& attribute)
{
    m_displayAttribute = attribute;
    // A style without a font family gets the panel's own, so the editor is handed a named family.
    if (m_displayAttribute.family.isEmpty())
        m_displayAttribute.family = font().family();
    if (m_editor)
        m_editor->setViewAttribute(m_displayAttribute);
}

void WidgetPropertyPluginOptivoFilter::adjustView(const KxDisplayViewAttribute& attribute)
{
    KxDisplayViewLabelHandler::modifyPropertyWidgetLabel(ui->lblPluginImageText, 144, attribute);
    KxDisplayViewLabelHandler::modifyPropertyWidgetLabel(ui->lblPluginImageTextOff, 144, attribute);
}

void WidgetPropertyPluginOptivoFilter::OptivoStateChanged(int state)
{
    if (state == m_engineState)
        return;
    m_engineState = state;
    UpdateConnectWarningMessage();
}

void WidgetPropertyPluginOptivoFilter::setRadiosEnabled(bool enabled)
{
    ui->radioButtonPluginToggle->setEnabled(enabled);
    ui->radioButtonPluginOn->setEnabled(enabled);
    ui->radioButtonPluginOff->setEnabled(enabled);
}

void WidgetPropertyPluginOptivoFilter::setDeviceListEnabled(bool enabled)
{
    ui->comboBoxPluginDeviceList->setEnabled(enabled);
}

// The first condition that fails decides the text, from the most general (engine not running) to
// the most specific (stored camera not listed). With the engine state at 1, the API, graph and
// mode in order and the filter unsupported, the text is LAB_OPTIVO_ERROR_SUPPORT and the radio
// buttons are disabled, but the camera list stays enabled so that another camera can be chosen. A
// camera missing from the list only warns and disables nothing. A new condition belongs at its
// place in this order.
void WidgetPropertyPluginOptivoFilter::UpdateConnectWarningMessage()
{
    QString key;
    bool radios = true;
    bool list = true;
    if (m_engineState == 0) {
        key = QStringLiteral("LAB_OPTIVO_ERROR_LAUNCH");
        radios = list = false;
    } else if (!m_apiSupported) {
        key = QStringLiteral("LAB_OPTIVO_SOFTWARE_UPDATE_CAM");
        radios = list = false;
    } else if (!m_graphRunning) {
        key = QStringLiteral("LAB_OPTIVO_ERROR_THIRD_PARTY");
        radios = list = false;
    } else if (!m_supportMode) {
        key = QStringLiteral("LAB_OPTIVO_ERROR_NOT_SUPPORT_AR");
        radios = list = false;
    } else if (!m_filterSupported) {
        key = QStringLiteral("LAB_OPTIVO_ERROR_SUPPORT");
        radios = false;
    } else if (!m_devices.contains(m_deviceId)) {
        key = QStringLiteral("LAB_OPTIVO_ERROR_CHANGE");
    }
    // The key is chosen at run time, so tr looks it up by its bytes. Without a translation the key
    // itself would be shown.
    ui->lblUnconnectWarning->setText(key.isEmpty() ? QString() : tr(key.toUtf8().constData()));
    setRadiosEnabled(radios);
    setDeviceListEnabled(list);
}

void WidgetPropertyPluginOptivoFilter::onDeviceListChanged(QString msg)
{
    // An unreadable message leaves the rows, the maps and the selection as they were.
    const auto devices = readDeviceList(msg);
    if (!devices)
        return;
    // Clearing and refilling the box changes its current index, and each change would otherwise
    // run the selection slot and overwrite the stored camera.
    m_updating = true;
    QComboBox* box = ui->comboBoxPluginDeviceList;
    box->clear();
    setOfflineStyle(false);
    // m_devices has to be replaced before the rows are filled from it and before
    // selectStoredDevice takes a name from it.
    m_devices = *devices;
    fillDeviceRows(box, m_devices, m_rows);
    selectStoredDevice(Fill::ListUpdate);
    m_updating = false;
    UpdateConnectWarningMessage();
}

// Has three outcomes: the stored camera is listed and its row is selected; it is not listed and
// gets an extra row at the end; or nothing is stored and the first listed camera is adopted.
// Callers set m_updating first, because the selection changes in each case.
void WidgetPropertyPluginOptivoFilter::selectStoredDevice(Fill how)
{
    QComboBox* box = ui->comboBoxPluginDeviceList;
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.value(QString::number(row)) == m_deviceId) {
            box->setCurrentIndex(row);
            return;
        }
    }
    box->setCurrentIndex(-1);
    if (!m_deviceId.isEmpty()) {
        // Equal counts mean that the extra row is not there yet. With three listed cameras the box
        // holds 3 rows, the stored name becomes row 3 and the count rises to 4, so a later call
        // adds no second one. The extra row has no entry in m_rows.
        if (box->count() == m_rows.size()) {
            box->addItem(m_deviceName);
            setOfflineStyle(true);
            box->setCurrentIndex(box->count() - 1);
            // Role 255 (one below the user role): the view takes the
            // row's flags from it, none, and draws it disabled.
            box->setItemData(box->count() - 1, 0, Qt::UserRole - 1);
        }
        return;
    }
    // Nothing stored: the first camera is adopted, only from a real list.
    if (m_rows.isEmpty())
        return;
    m_deviceId = m_rows.value(QStringLiteral("0"));
    m_deviceName = m_devices.value(m_deviceId);
    // Adopting a camera from a list update also asks for that camera's support and announces
    // function 1, toggle. From a payload only the camera is announced.
    if (how == Fill::ListUpdate) {
        emit requestUpdateSupportFuncions(m_deviceId);
        emit deviceIdChanged(m_deviceId, m_deviceName);
        emit iconButtonFunctionDidChanged(1);
    } else {
        emit deviceIdChanged(m_deviceId, m_deviceName);
    }
    box->setCurrentIndex(0);
}

void WidgetPropertyPluginOptivoFilter::on_comboBoxPluginDeviceList_currentIndexChanged(int index)
{
    if (m_updating)
        return;
    QComboBox* box = ui->comboBoxPluginDeviceList;
    m_deviceName = box->itemText(index);
    // The row number is the key here: index 2 looks up "2". Name and id are both read before any
    // row is removed below.
    m_deviceId = m_rows.value(QString::number(index));
    emit deviceIdChanged(m_deviceId, m_deviceName);
    UpdateConnectWarningMessage();
    // More rows than m_rows has entries means the extra row for the unlisted camera is still
    // there. It is the last one, so removing it leaves the other row numbers valid: with three
    // cameras, row 3 goes and rows 0 to 2 still match m_rows.
    if (box->count() > m_rows.size()) {
        // Removing a row can move the current index, which would call this slot again.
        m_updating = true;
        box->removeItem(box->count() - 1);
        m_updating = false;
        setOfflineStyle(false);
    }
}

// Sorts the relayed messages by "request-type"; other types, empty objects and text that is not a
// JSON object are dropped. The camera list is passed on as the original text, because
// onDeviceListChanged parses it itself.
void WidgetPropertyPluginOptivoFilter::onReplyRequest(QString msg)
{
    const QJsonDocument doc = QJsonDocument::fromJson(msg.toUtf8());
    if (!doc.isObject() || doc.object().isEmpty())
        return;
    const QJsonObject o = doc.object();
    const QString type = o.value(QStringLiteral("request-type")).toString();
    if (type == QLatin1String("UpdateDeviceList")) {
        onDeviceListChanged(msg);
    } else if (type == QLatin1String("UpdateSupportFunction")) {
        // A missing or non-boolean "data" reads as false and counts as unsupported.
        m_filterSupported = o.value(QStringLiteral("data")).toBool();
        // This holds only until the next call, which sets the radio buttons from the whole state:
        // an answer of true while the engine state is 0 still ends with them disabled.
        setRadiosEnabled(m_filterSupported);
        UpdateConnectWarningMessage();
    }
}

// The flag is not read; the text follows from the stored conditions and the camera map.
void WidgetPropertyPluginOptivoFilter::setWarningZeroDevice(bool)
{
    UpdateConnectWarningMessage();
}

void WidgetPropertyPluginOptivoFilter::onUpdateCurrentDevice(QString id)
{
    if (id != m_currentEngineDevice)
        m_currentEngineDevice = id;
}

void WidgetPropertyPluginOptivoFilter::onReplyDeviceFunctions(QList<bool>) {}

void WidgetPropertyPluginOptivoFilter::onGraphRunningChanged(bool running)
{
    // An unchanged value returns early, so repeated reports do not rebuild the warning. The other
    // condition slots do the same.
    if (running == m_graphRunning)
        return;
    m_graphRunning = running;
    UpdateConnectWarningMessage();
}

void WidgetPropertyPluginOptivoFilter::onSupportModeChanged(bool allowed)
{
    if (allowed == m_supportMode)
        return;
    m_supportMode = allowed;
    UpdateConnectWarningMessage();
}

void WidgetPropertyPluginOptivoFilter::onSupportApiVersionChanged(bool supported)
{
    if (supported == m_apiSupported)
        return;
    m_apiSupported = supported;
    UpdateConnectWarningMessage();
}

// The movie pointer is passed by reference so that the on and off labels each keep their own,
// which the destructor frees.
void WidgetPropertyPluginOptivoFilter::UpdateLabelImage(QLabel* label, const QString& path, QMovie*& movie)
{
    OptivoKeyPictures::show(label, path, movie, QSize(75, 54));
}

void WidgetPropertyPluginOptivoFilter::on_btnPluginImageEdit_clicked()
{
    // The menu and the file dialog run their own event loops, in which the panel can be deleted.
    // The guarded pointer turns null in that case and is tested after each of them, before a
    // member is touched.
    const QPointer<WidgetPropertyPluginOptivoFilter> self(this);
    const int choice = IconBuilder().showIconEditMenu(ui->btnPluginImageEdit->mapFromGlobal(QPoint(0, 0)));
    if (!self || choice == DialogIconEditMenu::Left)
        return;
    if (choice == DialogIconEditMenu::IconBuilder) {
        emit buildIcon();
        return;
    }
    QString folder = OrvPaths::path(OrvPaths::UserPictures);
    emit iconFolderChanging(folder);
    const QString file =
        QFileDialog::getOpenFileName(this, tr("LAB_FILTER_IMAGE_SELECT"), folder,
                                     tr("LAB_FILTER_IMAGE_FILES") + QStringLiteral("(*.jpg *.png *.gif)"));
    if (!self || file.isEmpty())
        return;
    emit iconFolderChanged(QFileInfo(file).absolutePath());
    // The path returned here, not the file picked in the dialog, is what gets shown and announced,
    // so it is checked again for being empty or absent from disk.
    const QString path = IconBuilder().getOpenFileName(file);
    if (!self || path.isEmpty() || !QFileInfo::exists(path))
        return;
    // isHidden reports an explicit hide, so it names the open tab even while the panel itself is
    // not on screen. The picture goes to that tab's label, movie and signal.
    if (ui->imgPluginImage->isHidden()) {
        UpdateLabelImage(ui->imgPluginImageOff, path, m_movieOff);
        emit imageOffDidChange(path);
    } else {
        UpdateLabelImage(ui->imgPluginImage, path, m_movieOn);
        emit imageDidChange(path);
    }
}

void WidgetPropertyPluginOptivoFilter::on_txtEditPluginTitle_textEdited(const QString& text)
{
    ui->lblPluginImageText->setText(text);
    emit titleDidChange(text);
}

void WidgetPropertyPluginOptivoFilter::on_txtEditPluginTitleOff_textEdited(const QString& text)
{
    ui->lblPluginImageTextOff->setText(text);
    emit titleOffDidChange(text);
}

// Switching tabs changes only what the panel displays; no signal is sent and the key's own state
// is untouched.
void WidgetPropertyPluginOptivoFilter::on_onTabClickArea_clicked()
{
    ui->imgPluginImage->show();
    ui->lblPluginImageText->show();
    ui->txtEditPluginTitle->show();
    ui->imgPluginImageOff->hide();
    ui->lblPluginImageTextOff->hide();
    ui->txtEditPluginTitleOff->hide();
    ui->onTab->setStyleSheet(kTabOn);
    ui->offTab->setStyleSheet(kTabOff);
}

void WidgetPropertyPluginOptivoFilter::on_offTabClickArea_clicked()
{
    ui->imgPluginImageOff->show();
    ui->lblPluginImageTextOff->show();
    ui->txtEditPluginTitleOff->show();
    ui->imgPluginImage->hide();
    ui->lblPluginImageText->hide();
    ui->txtEditPluginTitle->hide();
    ui->offTab->setStyleSheet(kTabOn);
    ui->onTab->setStyleSheet(kTabOff);
}

// clicked also fires when the chosen button is clicked again, so the signal can repeat the current
// function. Setting all three buttons keeps exactly one checked.
void WidgetPropertyPluginOptivoFilter::on_radioButtonPluginToggle_clicked()
{
    checkRadio(1);
    m_keyFunction = 1;
    emit iconButtonFunctionDidChanged(1);
}

void WidgetPropertyPluginOptivoFilter::on_radioButtonPluginOn_clicked()
{
    checkRadio(2);
    m_keyFunction = 2;
    emit iconButtonFunctionDidChanged(2);
}

void WidgetPropertyPluginOptivoFilter::on_radioButtonPluginOff_clicked()
{
    checkRadio(3);
    m_keyFunction = 3;
    emit iconButtonFunctionDidChanged(3);
}

} // namespace OrvPluginOptivo
