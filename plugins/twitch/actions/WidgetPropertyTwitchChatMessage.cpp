/*
 * Keeps the chat message editor, its length limit and its counter in step. User edits pass through
 * onTextChanged(), which trims, recounts and reports; text set by the program bypasses that
 * handler.
 */
#include "actions/WidgetPropertyTwitchChatMessage.h"

#include "ui_WidgetPropertyTwitchChatMessage.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QTextCursor>

WidgetPropertyTwitchChatMessage::WidgetPropertyTwitchChatMessage(QWidget* parent)
    : TwitchPropertyPanel("WidgetPropertyTwitchChatMessage", parent)
    , ui(std::make_unique<Ui_WidgetPropertyTwitchChatMessage>())
{
    ui->setupUi(this);
    attach(ui->base, ui->cbAccount, ui->btnLogin, ui->lblTitleStatus);
    // Beyond this number of lines Qt removes lines from the top of the text; setting it also turns
    // off the undo history.
    ui->edMessage->setMaximumBlockCount(kMaxLines);
    connect(ui->edMessage, &QPlainTextEdit::textChanged, this, &WidgetPropertyTwitchChatMessage::onTextChanged);
}

WidgetPropertyTwitchChatMessage::~WidgetPropertyTwitchChatMessage() = default;

QString WidgetPropertyTwitchChatMessage::getChatMessage() const
{
    return ui->edMessage->toPlainText();
}

void WidgetPropertyTwitchChatMessage::updateChatMessage(const QString& message)
{
    {
        const QSignalBlocker blocker(ui->edMessage);
        ui->edMessage->setPlainText(message);
    }
    // The blocked signal kept onTextChanged() from running, so the counter is refreshed by hand.
    showCount();
}

void WidgetPropertyTwitchChatMessage::onTextChanged()
{
    const int length = int(ui->edMessage->toPlainText().size());
    if (length > kMaxLength && !m_limiting) {
        // What does not fit goes from just before the cursor: a character
        // typed at the limit disappears, a paste keeps its beginning.
        m_limiting = true;
        QTextCursor cursor = ui->edMessage->textCursor();
        // Pasting 20 characters at the end of 490 gives length 510 and cursor 510: 11 are removed,
        // leaving the first 9 pasted.
        const int removable = qMin(length - kMaxLength, cursor.position());
        if (removable > 0) {
            cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, removable);
            // The removal emits textChanged again; m_limiting stops the nested call from trimming,
            // but it still recounts and emits messageChanged.
            cursor.removeSelectedText();
            ui->edMessage->setTextCursor(cursor);
        }
        m_limiting = false;
    }
    showCount();
    emit messageChanged();
}

void WidgetPropertyTwitchChatMessage::showCount()
{
    ui->lblMessageTextCount->setText(
        QStringLiteral("%1 / %2").arg(ui->edMessage->toPlainText().size()).arg(kMaxLength));
}
