/*
 * Chooses title, picture and texts once, in the constructor, from the kind string; the two button
 * slots then only report the answer through done(). setupUi connects those slots by their names,
 * so renaming a slot or its button breaks the link without a compile error.
 */
#include "ui/mic/DialogXLR48VMessage.h"

#include "ui_DialogXLR48VMessage.h"

#include <QtGui/QPixmap>

DialogXLR48VMessage::DialogXLR48VMessage(const QString& kind, QWidget* parent)
    : QDialog(parent), m_ui(new Ui_DialogXLR48VMessage)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    m_ui->setupUi(this);
    // The comparison is exact and case-sensitive: "+48V" matches neither branch and leaves the
    // form's own content. setupUi has to come first, because the labels do not exist before it.
    if (kind == QLatin1String("+48v")) {
        setWindowTitle(tr("LAB_CHANGE_XLR48"));
        m_ui->lblTitle->setText(tr("LAB_CHANGE_XLR48"));
        m_ui->imgDeviceType->setPixmap(QPixmap(QStringLiteral(":/images/img_warning_mic48v_1.png")));
        m_ui->lblInfo1->setText(tr("LAB_CHANGE_XLR48_SURE"));
        m_ui->lblInfo2->setText(tr("LAB_CHANGE_XLR48_INFO"));
    } else if (kind == QLatin1String("+3v")) {
        setWindowTitle(tr("LAB_CHANGE_3V"));
        m_ui->lblTitle->setText(tr("LAB_CHANGE_3V"));
        m_ui->imgDeviceType->setPixmap(QPixmap(QStringLiteral(":/images/img_warning_mic3v.svg")));
        m_ui->lblInfo1->setText(tr("LAB_CHANGE_3V_SURE"));
        m_ui->lblInfo2->setText(tr("LAB_CHANGE_3V_INFO"));
    }
}

DialogXLR48VMessage::~DialogXLR48VMessage()
{
    delete m_ui;
}

void DialogXLR48VMessage::on_btnOk_clicked()
{
    done(1);
}

void DialogXLR48VMessage::on_btnCancel_clicked()
{
    done(0);
}
