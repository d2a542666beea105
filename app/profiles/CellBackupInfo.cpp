/*
 * Shows one backup slot as a clickable date row whose colour is the visible sign of its state.
 * setBackupDate fills in the row, and a press marks it selected and emits selected(). The row
 * cannot unselect its neighbours; WidgetKxSettings::selectRow does that when it receives the
 * signal.
 */
#include "profiles/CellBackupInfo.h"

#include "ui_CellBackupInfo.h"

namespace {
const QString kSelectedStyle = QStringLiteral("background-color: #292929; color: #ff9900;");
const QString kUnselectedStyle = QStringLiteral("background-color: #292929; color: #a1a1a1;");
} // namespace

CellBackupInfo::CellBackupInfo(QWidget* parent) : QWidget(parent), m_ui(new Ui_CellBackupInfo)
{
    m_ui->setupUi(this);
    setMouseTracking(true);
    m_ui->lblDate->setStyleSheet(kUnselectedStyle);
}

CellBackupInfo::~CellBackupInfo()
{
    delete m_ui;
}

void CellBackupInfo::setCellSelected()
{
    m_selected = true;
    m_ui->lblDate->setStyleSheet(kSelectedStyle);
}

void CellBackupInfo::setCellUnselected()
{
    m_selected = false;
    m_ui->lblDate->setStyleSheet(kUnselectedStyle);
}

void CellBackupInfo::setBackupDate(const QString& date)
{
    m_hasDate = !date.isEmpty();
    m_ui->lblDate->setText(m_hasDate ? date : QStringLiteral("No Date"));
}

QString CellBackupInfo::dateText() const
{
    return m_ui->lblDate->text();
}

void CellBackupInfo::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    setCellSelected();
    emit selected();
}

void CellBackupInfo::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (!m_selected)
        m_ui->lblDate->setStyleSheet(kSelectedStyle);
}

void CellBackupInfo::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // A press makes the row selected while the pointer is still over it, so the orange date has to
    // survive the pointer leaving.
    if (!m_selected)
        m_ui->lblDate->setStyleSheet(kUnselectedStyle);
}
