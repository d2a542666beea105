#include "ui/store/DialogWidgetStoreNotExist.h"

#include "ui_DialogWidgetStoreNotExist.h"

DialogWidgetStoreNotExist::DialogWidgetStoreNotExist(QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui_DialogWidgetStoreNotExist)
{
    m_selectCancel = true;
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(tr("LAB_POPUP_TITLE_PIUGIN_NO_EXIST"));
    connect(m_ui->btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(m_ui->btnFeedback, &QPushButton::clicked, this, [this] {
        m_selectCancel = false;
        done(QDialog::Accepted);
    });
}

DialogWidgetStoreNotExist::~DialogWidgetStoreNotExist()
{
    delete m_ui;
}

bool DialogWidgetStoreNotExist::isSelectCancel()
{
    return m_selectCancel;
}

bool DialogWidgetStoreNotExist::isSelectCancel() const
{
    return m_selectCancel;
}
