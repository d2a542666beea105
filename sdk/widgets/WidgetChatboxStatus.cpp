/*
 * Shows one of four fixed pairs of picture and text in the labels of a generated form.
 */
#include "WidgetChatboxStatus.h"

#include "ui_WidgetChatboxStatus.h"

#include <QtGui/QPixmap>

WidgetChatboxStatus::WidgetChatboxStatus(QWidget* parent) : QWidget(parent), ui(new Ui_WidgetChatboxStatus)
{
    ui->setupUi(this);
    ui->lblInfo->setWordWrap(true);
    ui->lblBackground->setScaledContents(true);
}

WidgetChatboxStatus::~WidgetChatboxStatus()
{
    delete ui;
}

void WidgetChatboxStatus::setState(State state)
{
    struct Face
    {
        const char* key;
        const char* picture;
    };
    // Indexed by State, so the order must follow the enum: CONNECTING is 1 and takes the second
    // row. The keys are only marked here; tr() translates them when the state is set.
    static const Face faces[] = {
        {QT_TRANSLATE_NOOP("WidgetChatboxStatus", "LAB_WAITING_STREAM"), ":/images/img_chatroom_wait.svg"},
        {QT_TRANSLATE_NOOP("WidgetChatboxStatus", "LAB_CONNECTING"), ":/images/img_chatroom_connect.svg"},
        {QT_TRANSLATE_NOOP("WidgetChatboxStatus", "LAB_SELECT_ACCOUNT"), ":/images/img_chatroom_account.svg"},
        {QT_TRANSLATE_NOOP("WidgetChatboxStatus", "LAB_HELLO_CHAT"), ":/images/img_chatroom_start.svg"},
    };
    // State is an int underneath, so a caller can cast any number to it; this keeps the index
    // inside the table.
    if (state < WAITING_STREAM || state > HELLO_CHAT)
        return;
    const Face& face = faces[state];
    ui->lblInfo->setText(tr(face.key));
    ui->lblBackground->setPixmap(QPixmap(QString::fromLatin1(face.picture)));
}

void WidgetChatboxStatus::hideWidgetGap()
{
    ui->widgetGap->hide();
}
