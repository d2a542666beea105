/*
 * Fills a generated form from the constructor's arguments and adapts it to the button layout and
 * to a missing detail text. Everything is settled at construction; the buttons then just end the
 * dialog with accept() or reject().
 */
#include "ui/shell/OrvMessageDialog.h"

#include "ui_OrvMessageDialog.h"

OrvMessageDialog::OrvMessageDialog(const QString& title, const QString& iconPath, const QString& text,
                                   const QString& detail, ButtonLayout layout, QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui_OrvMessageDialog)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(title);
    // Has to follow setupUi(), which gives the dialog the form's size that is frozen here.
    setFixedSize(size());

    switch (layout) {
    case OkOnly:
        m_ui->btnOk->move(383, 20);
        m_ui->btnCancel->hide();
        break;
    case OkCancel:
        m_ui->btnOk->move(243, 20);
        break;
    }
    connect(m_ui->btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    m_ui->labelTitle->setText(title);
    m_ui->labelInfo1->setText(text);
    m_ui->labelInfo2->setText(detail);
    if (detail.isEmpty()) {
        // Centre the main text over the height of both text labels.
        m_ui->labelInfo1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // With label heights of 40 and 30 the main text gets 70, taking over the empty detail
        // label's space.
        m_ui->labelInfo1->setFixedHeight(m_ui->labelInfo1->height() + m_ui->labelInfo2->height());
    }
    m_ui->labelIcon->setPixmap(QPixmap(iconPath));
}

OrvMessageDialog::~OrvMessageDialog()
{
    delete m_ui;
}
