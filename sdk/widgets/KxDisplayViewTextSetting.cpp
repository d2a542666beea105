#include "KxDisplayViewTextSetting.h"

#include "OrvStyleSheet.h"
#include "ui_KxDisplayViewTextSetting.h"

#include <QtCore/QPointer>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QStyledItemDelegate>

namespace {
constexpr int kSmallestSize = 6;
constexpr int kLargestSize = 18;

// Stored alignments of the three buttons; any other group id means centre.
constexpr int kAlignLeftId = 0;
constexpr int kAlignCenterId = 1;
constexpr int kAlignRightId = 2;
constexpr int kAlignLeft = 1;
constexpr int kAlignRight = 2;
constexpr int kAlignCenter = 4;

const QString kComboStyle =
    QStringLiteral("QComboBox {color: rgb(161,161,161); background-color: rgb(30,30,30); font-size: 13px;"
                   " border: none; padding-left: 9px; border-radius: 3px;}"
                   "QComboBox:disabled {color: #5E5E5E;}"
                   "QComboBox::drop-down {width: 22px; height: 22px; border-left: 1px solid rgb(30,30,30);}"
                   "QComboBox::down-arrow {image: url(:/images/component_btn_dropdown_n.png);}"
                   "QComboBox QAbstractItemView {border: none; outline: 0px; background-color: rgb(30,30,30);}"
                   "QComboBox QAbstractItemView::item {color: #a1a1a1; height: 22px; padding-left: 6px;}"
                   "QComboBox QAbstractItemView::item:selected {color: #ffaa00; background-color: rgb(41,41,41);}"
                   "QScrollBar:vertical {width: 4px; background: transparent; border: none;}"
                   "QScrollBar::handle:vertical {background: rgb(100,100,100); min-height: 25px; border-radius: 2px;}"
                   "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical {height: 0px;}");
} // namespace

KxDisplayViewTextSetting::KxDisplayViewTextSetting(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui_KxDisplayViewTextSetting>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    ui->btnAlginGroup->setExclusive(true);
    ui->btnAlginGroup->setId(ui->btnAlignLeft, kAlignLeftId);
    ui->btnAlginGroup->setId(ui->btnAlignCenter, kAlignCenterId);
    ui->btnAlginGroup->setId(ui->btnAlignRight, kAlignRightId);
    for (QComboBox* combo : {ui->comboBoxFontFamily, ui->comboBoxFontSize}) {
        combo->setStyleSheet(kComboStyle);
        combo->setItemDelegate(new QStyledItemDelegate(combo));
    }
    // Filled before the handlers are connected: building the lists is no
    // user change and leaves the default attribute as it is.
    fillFamilies();
    fillSizes();
    connectStyleButtons();
    connectAlignment();
    connectCombos();
    connect(ui->btnSelectColor, &QPushButton::clicked, this, &KxDisplayViewTextSetting::pickColor);
    connect(ui->btnClose, &QPushButton::clicked, this, &KxDisplayViewTextSetting::aboutToClose);
    showColor();
}

KxDisplayViewTextSetting::~KxDisplayViewTextSetting() = default;

void KxDisplayViewTextSetting::fillFamilies()
{
    for (const QString& family : QFontDatabase::families())
        ui->comboBoxFontFamily->addItem(family, family);
}

void KxDisplayViewTextSetting::fillSizes()
{
    for (int size = kSmallestSize; size <= kLargestSize; ++size)
        ui->comboBoxFontSize->addItem(QStringLiteral("%1 px").arg(size), size);
}

void KxDisplayViewTextSetting::connectStyleButtons()
{
    const auto toggle = [this](QPushButton* button, bool KxDisplayViewAttribute::*field) {
        return connect(button, &QPushButton::clicked, this, [this, button, field] {
            m_attribute.*field = button->isChecked();
            commit();
        });
    };
    m_styleConnections = {toggle(ui->btnBold, &KxDisplayViewAttribute::bold),
                          toggle(ui->btnItalic, &KxDisplayViewAttribute::italic),
                          toggle(ui->btnUnderLine, &KxDisplayViewAttribute::underLine)};
}

void KxDisplayViewTextSetting::disconnectStyleButtons()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_styleConnections))
        disconnect(connection);
    m_styleConnections.clear();
}

void KxDisplayViewTextSetting::connectAlignment()
{
    m_alignConnection = connect(ui->btnAlginGroup, &QButtonGroup::idClicked, this, [this](int id) {
        m_attribute.horAlignment = id == kAlignLeftId ? kAlignLeft : id == kAlignRightId ? kAlignRight : kAlignCenter;
        commit();
    });
}

void KxDisplayViewTextSetting::connectCombos()
{
    m_familyConnection = connect(ui->comboBoxFontFamily, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_attribute.family = ui->comboBoxFontFamily->itemData(index).toString();
        commit();
    });
    m_sizeConnection = connect(ui->comboBoxFontSize, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_attribute.size = ui->comboBoxFontSize->itemData(index).toInt();
        commit();
    });
}

void KxDisplayViewTextSetting::setViewAttribute(const KxDisplayViewAttribute& attribute)
{
    m_attribute = attribute;

    disconnectStyleButtons();
    ui->btnBold->setChecked(m_attribute.bold);
    ui->btnItalic->setChecked(m_attribute.italic);
    ui->btnUnderLine->setChecked(m_attribute.underLine);
    connectStyleButtons();

    disconnect(m_alignConnection);
    if (m_attribute.horAlignment == kAlignRight)
        ui->btnAlignRight->click();
    else if (m_attribute.horAlignment == kAlignLeft)
        ui->btnAlignLeft->click();
    else
        ui->btnAlignCenter->click();
    connectAlignment();

    showColor();

    // An entry that is not in a list leaves that combo on its current item.
    disconnect(m_familyConnection);
    const int familyIndex = ui->comboBoxFontFamily->findData(m_attribute.family);
    if (familyIndex >= 0)
        ui->comboBoxFontFamily->setCurrentIndex(familyIndex);
    disconnect(m_sizeConnection);
    const int sizeIndex = ui->comboBoxFontSize->findData(m_attribute.size);
    if (sizeIndex >= 0)
        ui->comboBoxFontSize->setCurrentIndex(sizeIndex);
    connectCombos();
}

KxDisplayViewAttribute KxDisplayViewTextSetting::getViewAttribute() const
{
    return m_attribute;
}

QString KxDisplayViewTextSetting::getColorTooltip(const QColor& color)
{
    return QStringLiteral("%1 : %2").arg(tr("LAB_TIP_TEXT_EDIT_COLOR"), color.name(QColor::HexRgb).toUpper());
}

void KxDisplayViewTextSetting::reject()
{
    emit aboutToClose();
}

void KxDisplayViewTextSetting::showColor()
{
    OrvStyleSheet::set(ui->labelColor, KxDisplayViewStyleSheet::getColorLabelString(m_attribute.color));
    ui->btnSelectColor->setToolTip(getColorTooltip(m_attribute.color));
}

void KxDisplayViewTextSetting::pickColor()
{
    // On the heap: the editor may go away while the dialog runs (its host is
    // rebuilt), and the dialog goes with it as its child.
    QPointer<QColorDialog> dialog = new QColorDialog(m_attribute.color, this);
    // Opens over the editor's title bar, at its own size.
    dialog->move(ui->btnClose->mapToGlobal(QPoint(0, 0)));
    const int result = dialog->exec();
    if (!dialog)
        return;
    const QColor chosen = dialog->selectedColor();
    delete dialog;
    if (result == QDialog::Accepted) {
        m_attribute.color = chosen;
        showColor();
        emit viewAttributeChanged(m_attribute);
    }
    emit aboutToShow();
}

void KxDisplayViewTextSetting::commit()
{
    emit viewAttributeChanged(m_attribute);
}
