/*
 * Shows the text field, its character counter and the press-Enter box, and turns changes in them
 * into signals. Values set from code pass through the same handlers as typing, so they can come
 * back as signals too. The text handler keeps the length limit by rewriting an overlong field,
 * which makes it run again on the shortened text.
 */
#include "text/WidgetPluginInputText.h"

#include "ui_WidgetPluginInputText.h"

#include <QtCore/QFile>
#include <QtGui/QTextCursor>

WidgetPluginInputText::WidgetPluginInputText(QWidget* parent)
    : SystemPropertyPanel(parent)
    , ui(std::make_unique<Ui_WidgetPluginInputText>())
{
    ui->setupUi(this);
    QFile style(QStringLiteral(":/SystemActions/styles/WidgetPluginInputText.qss"));
    if (style.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(style.readAll()));
    ui->plainTextEditPluginInputText->setPlaceholderText(tr("LAB_PLUGIN_ADDTEXT"));
    QPalette palette = ui->plainTextEditPluginInputText->palette();
    palette.setColor(QPalette::Active, QPalette::PlaceholderText, QColor(255, 255, 255, 100));
    ui->plainTextEditPluginInputText->setPalette(palette);
    attachBase(ui->base);
    connect(ui->ckbPressEnter, &QCheckBox::stateChanged, this, &WidgetPluginInputText::onPressEnterChanged);
    connect(ui->plainTextEditPluginInputText, &QPlainTextEdit::textChanged, this,
            &WidgetPluginInputText::onTextChanged);
}

// The child widgets outlive `ui`: members are destroyed before the QWidget base deletes its
// children. With the connections cut here, a late signal cannot reach a handler that reads `ui`.
WidgetPluginInputText::~WidgetPluginInputText()
{
    ui->base->disconnect();
    ui->plainTextEditPluginInputText->disconnect(this);
    ui->ckbPressEnter->disconnect(this);
}

void WidgetPluginInputText::setSendText(const QString& text)
{
    ui->plainTextEditPluginInputText->setPlainText(text);
}

void WidgetPluginInputText::setPressEnter(const QString& status)
{
    ui->ckbPressEnter->setChecked(status == QLatin1String("true"));
}

void WidgetPluginInputText::onPressEnterChanged(int state)
{
    emit enterDidChange(state == Qt::Checked ? QStringLiteral("true") : QStringLiteral("False"));
}

void WidgetPluginInputText::onTextChanged()
{
    QPlainTextEdit* field = ui->plainTextEditPluginInputText;
    const QString text = field->toPlainText();
    emit textDidChange(text);
    const int n = int(text.size());
    ui->lblPluginTextCount->setText(QStringLiteral("%1/%2").arg(n).arg(kMaxTextLength));
    if (n <= kMaxTextLength)
        return;
    // The characters just typed or pasted, which end at the cursor, go again.
    // A text set whole leaves the cursor at its start: then the end goes.
    const int excess = n - kMaxTextLength;
    const int position = field->textCursor().position();
    QString shortened = text;
    int cursorAt = 0;
    // With 498 characters and 5 pasted at 200, n is 503, excess 3 and the cursor at 205:
    // characters 202 to 204 go, and the cursor lands at 202.
    if (position >= excess) {
        shortened.remove(position - excess, excess);
        cursorAt = position - excess;
    } else {
        shortened.truncate(kMaxTextLength);
        cursorAt = position;
    }
    // Runs this handler again before returning: the nested call reports and counts the shortened
    // text, so the last report is within the limit.
    field->setPlainText(shortened);
    QTextCursor cursor = field->textCursor();
    cursor.setPosition(cursorAt);
    field->setTextCursor(cursor);
}
