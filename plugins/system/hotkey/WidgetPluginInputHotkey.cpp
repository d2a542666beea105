/*
 * Records a key combination and hands its text on through hotkeyDidChange(). Two paths lead there:
 * eventFilter() sees a key press before the recorder does and settles shifted symbols at once, and
 * onKeySequenceEditingFinished() takes what the recorder collected. Both show the result in the
 * recorder, emit it as portable text and then keep it in m_hotkey. setKeySequenceHotkey() goes the
 * other way and does not emit hotkeyDidChange().
 */
#include "hotkey/WidgetPluginInputHotkey.h"

#include "ui_WidgetPluginInputHotkey.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QKeySequenceEdit>
#include <QtWidgets/QLineEdit>

namespace {

const QString kRecorderLineStyle = QStringLiteral(
    "QLineEdit {background-color: #1E1E1E;color: #FFFFFF;font-size:12px;font-weight: Bold;padding-left: "
    "5px;padding-right: 5px;border: 0px;border-radius: 3px;}QLineEdit:focus {border: 1px solid "
    "#FF9900;border-radius: 3px;}");

// With Shift held Qt reports the symbol, such as Qt::Key_Exclam, and not the digit key. The text
// "Shift+1" lets PluginInputHotkey::keyDownOf() find code 18 with the Shift flag; Key_Exclam
// itself would fall through to 33, the code of the left bracket.
struct ShiftRewrite
{
    int qtKey;
    const char* text;
};

// A shifted symbol of the US layout and the key that types it with Shift.
constexpr ShiftRewrite kShiftRewrites[] = {
    {Qt::Key_Exclam, "Shift+1"},      {Qt::Key_At, "Shift+2"},         {Qt::Key_NumberSign, "Shift+3"},
    {Qt::Key_Dollar, "Shift+4"},      {Qt::Key_Percent, "Shift+5"},    {Qt::Key_AsciiCircum, "Shift+6"},
    {Qt::Key_Ampersand, "Shift+7"},   {Qt::Key_Asterisk, "Shift+8"},   {Qt::Key_ParenLeft, "Shift+9"},
    {Qt::Key_ParenRight, "Shift+0"},  {Qt::Key_Underscore, "Shift+-"}, {Qt::Key_Plus, "Shift+="},
    {Qt::Key_BraceLeft, "Shift+["},   {Qt::Key_BraceRight, "Shift+]"}, {Qt::Key_Bar, "Shift+\\"},
    {Qt::Key_Colon, "Shift+;"},       {Qt::Key_QuoteDbl, "Shift+'"},   {Qt::Key_Less, "Shift+,"},
    {Qt::Key_Greater, "Shift+."},     {Qt::Key_Question, "Shift+/"},   {Qt::Key_AsciiTilde, "Shift+`"},
};

} // namespace

WidgetPluginInputHotkey::WidgetPluginInputHotkey(QWidget* parent)
    : SystemPropertyPanel(parent)
    , ui(std::make_unique<Ui_WidgetPluginInputHotkey>())
{
    ui->setupUi(this);
    ui->lblPluginInputHotkey->setStyleSheet(QStringLiteral(
        "color: rgb(161, 161, 161);font-size: 12px;font-weight: Bold;border: 0px;background-color: #00000000;"));
    m_line = ui->txtEditPluginInputHotkey->findChild<QLineEdit*>();
    if (m_line) {
        m_line->setPlaceholderText(tr("LAB_PLUGIN_CLICK_TO_ASSIGN"));
        m_line->setContextMenuPolicy(Qt::NoContextMenu);
        m_line->setFixedHeight(24);
        m_line->setStyleSheet(kRecorderLineStyle);
    }
    ui->txtEditPluginInputHotkey->installEventFilter(this);
    connect(ui->txtEditPluginInputHotkey, &QKeySequenceEdit::editingFinished, this,
            &WidgetPluginInputHotkey::onKeySequenceEditingFinished);
    attachBase(ui->base);
}

WidgetPluginInputHotkey::~WidgetPluginInputHotkey()
{
    // The recorder is a child widget and is destroyed by the QWidget base after ui is gone, so
    // both ways back into this object are cut while ui still exists.
    ui->txtEditPluginInputHotkey->removeEventFilter(this);
    ui->txtEditPluginInputHotkey->disconnect(this);
}

QKeySequenceEdit* WidgetPluginInputHotkey::recorder() const
{
    return ui->txtEditPluginInputHotkey;
}

QString WidgetPluginInputHotkey::shiftRewrite(int qtKey)
{
    for (const ShiftRewrite& entry : kShiftRewrites) {
        if (entry.qtKey == qtKey)
            return QString::fromLatin1(entry.text);
    }
    return QString();
}

void WidgetPluginInputHotkey::setKeySequenceHotkey(const QString& text)
{
    m_hotkey = text;
    QKeySequenceEdit* edit = ui->txtEditPluginInputHotkey;
    if (!text.isEmpty())
        edit->setKeySequence(QKeySequence::fromString(text, QKeySequence::NativeText));
    // Input method composition is switched off so that the recorder gets plain key presses.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->setFocus(Qt::OtherFocusReason);
    setFocusPolicy(Qt::StrongFocus);
}

bool WidgetPluginInputHotkey::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != ui->txtEditPluginInputHotkey || event->type() != QEvent::KeyPress)
        return SystemPropertyPanel::eventFilter(watched, event);
    const auto* press = static_cast<QKeyEvent*>(event);
    // An exact comparison: Ctrl+Shift+1 is left to the recorder.
    if (press->modifiers() != Qt::ShiftModifier)
        return false;
    const QString rewrite = shiftRewrite(press->key());
    if (rewrite.isEmpty())
        return false;
    const QKeySequence sequence = QKeySequence::fromString(rewrite, QKeySequence::NativeText);
    ui->txtEditPluginInputHotkey->setKeySequence(sequence);
    const QString text = sequence.toString(QKeySequence::PortableText);
    emit hotkeyDidChange(text);
    m_hotkey = text;
    // Consumed, or the recorder would record the symbol as well.
    return true;
}

void WidgetPluginInputHotkey::onKeySequenceEditingFinished()
{
    QKeySequenceEdit* edit = ui->txtEditPluginInputHotkey;
    const QKeySequence recorded = edit->keySequence();
    // The recorder can hold several combinations, but keyDownOf() splits at every "+" and expects
    // one: "Ctrl+K, Ctrl+C" is cut to "Ctrl+K". An empty recording has no first combination to
    // read.
    const QKeySequence first = recorded.isEmpty() ? QKeySequence() : QKeySequence(recorded[0]);
    edit->setKeySequence(first);
    const QString text = first.toString(QKeySequence::PortableText);
    // m_hotkey and the action's stored text stay as they were.
    if (text.isEmpty()) {
        edit->clear();
        return;
    }
    emit hotkeyDidChange(text);
    m_hotkey = text;
}
