/*
 * Lays out the step row at fixed coordinates and turns typing, stepper clicks and unit clicks into
 * one stored delay and signals. The delay field's textChanged is the hub: text set by code also
 * lands in onDelayTimeEdited(), which reads it in the unit the button shows, overwrites m_delayMs
 * and emits valueChanged. The unit button therefore has to be in its new state before the text
 * changes, and code that must keep an exact delay blocks that signal or puts the value back. An
 * event filter on the two fields watches focus and the keys that end editing.
 */
#include "ui/multiaction/EditorElementCell.h"

#include "widgets/OrvPictureFile.h"
#include <QtGui/QKeyEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <cmath>
#include <limits>

namespace {

// Appended to the style of both line edits, because their context menus take over the field's
// style sheet.
const QString kMenuStyle = QStringLiteral(
    "QMenu{background-color:rgb(27,29,29);color:rgb(161,161,161);}"
    "QMenu::item:enabled{color:white;}"
    "QMenu::item:selected{color:#ffaa00;background-color:rgb(41,41,41);}");

// `base` is the picture name without its state suffix: "component_btn_edit" gives
// component_btn_edit_n.svg at rest, _m under the mouse and _c while pressed. A _d picture is
// needed only when withDisabled is set.
QString imageButtonStyle(const QString& base, bool withDisabled = false)
{
    QString style = QStringLiteral("QPushButton{border:none;background:transparent;border-image:url(:/images/%1_n.svg);}"
                                   "QPushButton:hover{border-image:url(:/images/%1_m.svg);}"
                                   "QPushButton:pressed{border-image:url(:/images/%1_c.svg);}")
                        .arg(base);
    if (withDisabled)
        style += QStringLiteral("QPushButton:disabled{border-image:url(:/images/%1_d.svg);}").arg(base);
    return style;
}

// Rounds to one decimal, so 1230 becomes "1.2" and the last 30 ms are lost from the text. Code
// that reads the text back has to reckon with that.
QString secondsText(int ms)
{
    return QString::number(ms / 1000.0, 'f', 1);
}

} // namespace

// --- validators ---

DelayIntValidator::DelayIntValidator(QObject* parent) : QIntValidator(0, 9999, parent) {}

QValidator::State DelayIntValidator::validate(QString& input, int& pos) const
{
    // An empty field is Intermediate, so the user can clear it before typing a new number.
    Q_UNUSED(pos)
    if (input.isEmpty())
        return Intermediate;
    bool ok = false;
    const int value = locale().toInt(input, &ok);
    // The length test lets a single "0" through while "05" is refused. "10000" fails on the upper
    // bound.
    if (ok && value >= bottom() && value <= top() && !(input.size() >= 2 && input.startsWith(QLatin1Char('0'))))
        return Acceptable;
    return Invalid;
}

DelayDoubleValidator::DelayDoubleValidator(QObject* parent) : QDoubleValidator(0.0, 300.0, 1, parent) {}

QValidator::State DelayDoubleValidator::validate(QString& input, int& pos) const
{
    Q_UNUSED(pos)
    if (input.isEmpty())
        return Intermediate;
    const QString point = locale().decimalPoint();
    const qsizetype at = input.indexOf(point);
    // Counts the characters after the decimal point: "12.5" has one and passes, "12.55" has two
    // and is refused.
    if (at >= 0 && input.size() - (at + point.size()) > 1)
        return Invalid;
    bool ok = false;
    const double value = locale().toDouble(input, &ok);
    if (!ok)
        return Invalid;
    if (value < bottom() || value > top())
        return Invalid;
    // A leading zero is fine alone or directly before the decimal point: "0" and "0.5" pass, "05"
    // does not.
    if (input.size() >= 2 && input.startsWith(QLatin1Char('0')) && input.mid(1, point.size()) != point)
        return Invalid;
    return Acceptable;
}

bool KeyChecker::isKeyWantToFinish(QEvent* event)
{
    // The type is checked first because the cast below is valid for key events alone. A null event
    // counts as no key.
    if (!event || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease
                   && event->type() != QEvent::ShortcutOverride))
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}

// --- the row ---

EditorElementCell::EditorElementCell(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EditorElementCell"));
    resize(698, 52);

    lblBg = new QLabel(this);
    lblBg->setObjectName(QStringLiteral("lblBg"));
    lblBg->setGeometry(0, 0, 698, 52);
    lblBg->setStyleSheet(QStringLiteral("background:transparent;"));

    lblImgIcon = new QLabel(this);
    lblImgIcon->setObjectName(QStringLiteral("lblImgIcon"));
    lblImgIcon->setGeometry(11, 8, 50, 36);
    lblImgIcon->setAlignment(Qt::AlignCenter);
    lblImgIcon->setStyleSheet(QStringLiteral("background:transparent;"));

    lblSubTitle = new QLabel(this);
    lblSubTitle->setObjectName(QStringLiteral("lblSubTitle"));
    lblSubTitle->setGeometry(11, 30, 50, 12);
    lblSubTitle->setAlignment(Qt::AlignCenter);
    lblSubTitle->setStyleSheet(QStringLiteral("color:white;font-size:9px;background:transparent;"));

    lineEditTitle = new QLineEdit(this);
    lineEditTitle->setObjectName(QStringLiteral("lineEditTitle"));
    lineEditTitle->setGeometry(78, 11, 250, 30);
    // Reached through the edit button only (the mask covers it), never by
    // the window's first focus.
    lineEditTitle->setFocusPolicy(Qt::ClickFocus);
    lineEditTitle->setStyleSheet(
        QStringLiteral("QLineEdit{background:transparent;color:white;font-size:12px;padding-left:5px;padding-right:5px;"
                       "border:none;border-radius:3px;}QLineEdit:focus{border:1px solid #FF9900;}")
        + kMenuStyle);

    // Same rectangle as the title field and created after it, so it lies on top and keeps mouse
    // clicks from the field until onEditClicked() lowers it.
    lblTitleMask = new QLabel(this);
    lblTitleMask->setObjectName(QStringLiteral("lblTitleMask"));
    lblTitleMask->setGeometry(78, 11, 250, 30);
    lblTitleMask->setStyleSheet(QStringLiteral("background:transparent;"));

    btnEditTitle = new QPushButton(this);
    btnEditTitle->setObjectName(QStringLiteral("btnEditTitle"));
    btnEditTitle->setGeometry(338, 14, 24, 24);
    btnEditTitle->setStyleSheet(imageButtonStyle(QStringLiteral("component_btn_edit"), true));

    leDelayTime = new QLineEdit(this);
    leDelayTime->setObjectName(QStringLiteral("leDelayTime"));
    leDelayTime->setGeometry(428, 11, 130, 30);
    leDelayTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    leDelayTime->setStyleSheet(
        QStringLiteral("QLineEdit{background-color:#1E1E1E;color:white;font-size:12px;padding-left:5px;"
                       "padding-right:5px;border:none;border-radius:3px;}QLineEdit:focus{border:1px solid #FF9900;}")
        + kMenuStyle);
    // Set before textChanged is connected below, so this text does not reach m_delayMs, which
    // stays 0 until a delay is set or typed.
    leDelayTime->setText(QStringLiteral("100"));

    btnUp = new QPushButton(this);
    btnUp->setObjectName(QStringLiteral("btnUp"));
    btnUp->setGeometry(565, 11, 14, 14);
    btnUp->setStyleSheet(imageButtonStyle(QStringLiteral("component_btn_up")));

    btnDown = new QPushButton(this);
    btnDown->setObjectName(QStringLiteral("btnDown"));
    btnDown->setGeometry(565, 25, 14, 14);
    btnDown->setStyleSheet(imageButtonStyle(QStringLiteral("component_btn_down")));

    btnUnit = new QPushButton(this);
    btnUnit->setObjectName(QStringLiteral("btnUnit"));
    btnUnit->setGeometry(587, 11, 30, 30);
    // The checked state is the row's only record of the unit: checked means seconds.
    btnUnit->setCheckable(true);
    btnUnit->setText(QStringLiteral("ms"));
    btnUnit->setStyleSheet(QStringLiteral("background:transparent;border:none;color:white;font-size:12px;"));

    btnDelete = new QPushButton(this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnDelete->setGeometry(646, 14, 24, 24);
    btnDelete->setStyleSheet(imageButtonStyle(QStringLiteral("component_btn_delete")));

    connect(btnUnit, &QPushButton::clicked, this, &EditorElementCell::onUnitClicked);
    connect(btnUp, &QPushButton::clicked, this, &EditorElementCell::onUpClicked);
    connect(btnDown, &QPushButton::clicked, this, &EditorElementCell::onDownClicked);
    // textChanged also fires for text set by code, which the unit and stepper code has to allow
    // for. The title uses textEdited instead, so setTitleName() sends nothing.
    connect(leDelayTime, &QLineEdit::textChanged, this, &EditorElementCell::onDelayTimeEdited);
    connect(btnEditTitle, &QPushButton::clicked, this, &EditorElementCell::onEditClicked);
    connect(btnDelete, &QPushButton::clicked, this, &EditorElementCell::deleteClicked);
    connect(lineEditTitle, &QLineEdit::textEdited, this, &EditorElementCell::titleEdited);
    leDelayTime->installEventFilter(this);
    lineEditTitle->installEventFilter(this);
}

void EditorElementCell::setTitleName(const QString& title)
{
    lineEditTitle->setText(title);
}

void EditorElementCell::setSubTitleName(const QString& subTitle)
{
    lblSubTitle->setText(subTitle);
}

// The picture is stretched to exactly 50 by 36, whatever its proportions. One that cannot be read
// clears the icon.
void EditorElementCell::setIcon(const QString& path)
{
    const QPixmap image = OrvPictureFile::readPixmap(path);
    lblImgIcon->setPixmap(image.isNull() ? QPixmap()
                                         : image.scaled(50, 36, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void EditorElementCell::setDelayTime(int ms)
{
    m_delayMs = ms;
    // Without the blocker the new text would be parsed again in the current unit, and 1500 would
    // be taken as 1500 seconds while seconds are shown. The field holds plain milliseconds until
    // setUnit() rewrites it.
    const QSignalBlocker block(leDelayTime);
    leDelayTime->setText(QString::number(ms));
}

void EditorElementCell::setDelayType(int unit)
{
    setUnit(unit);
}

// Keeps the stored delay, unlike a click on the unit button. In seconds, a delay of 1234 is shown
// as "1.2"; that changed text is read back, so m_delayMs becomes 1200 and valueChanged(1200) goes
// out. setChecked() does not emit clicked, so onUnitClicked() stays out of it.
void EditorElementCell::setUnit(int unit)
{
    if (unit == 1) {
        btnUnit->setChecked(false);
        btnUnit->setText(QStringLiteral("ms"));
        leDelayTime->setValidator(new DelayIntValidator(this));
    } else {
        btnUnit->setChecked(true);
        btnUnit->setText(QStringLiteral("s"));
        leDelayTime->setValidator(new DelayDoubleValidator(this));
    }
    showDelay();
}

int EditorElementCell::unit() const
{
    return secondsShown() ? 2 : 1;
}

bool EditorElementCell::secondsShown() const
{
    return btnUnit->isChecked();
}

// If the text differs from the one shown, setText() runs onDelayTimeEdited() before it returns,
// and that overwrites m_delayMs.
void EditorElementCell::showDelay()
{
    leDelayTime->setText(secondsShown() ? secondsText(m_delayMs) : QString::number(m_delayMs));
}

// Changing the unit by hand starts again from 0. The zero is reported before the unit, so a
// listener never pairs the old number with the new unit. The text set below may report 0 once
// more.
void EditorElementCell::onUnitClicked(bool checked)
{
    m_delayMs = 0;
    emit valueChanged(0);
    int unit = 1;
    if (checked) {
        btnUnit->setText(QStringLiteral("s"));
        leDelayTime->setText(QStringLiteral("0.0"));
        leDelayTime->setValidator(new DelayDoubleValidator(this));
        unit = 2;
    } else {
        btnUnit->setText(QStringLiteral("ms"));
        leDelayTime->setText(QStringLiteral("0"));
        leDelayTime->setValidator(new DelayIntValidator(this));
    }
    emit unitChanged(unit);
}

void EditorElementCell::onUpClicked()
{
    if (secondsShown())
        m_delayMs = m_delayMs < 299501 ? m_delayMs + 500 : 300000;
    else
        m_delayMs = m_delayMs < 9950 ? m_delayMs + 50 : 9999;
    // showDelay() may overwrite m_delayMs with the rounded text, so the exact value is saved and
    // put back. From 1230 in seconds, the step gives 1730, the field shows "1.7" and reports 1700,
    // and the final signal reports 1730.
    const int delay = m_delayMs;
    showDelay();
    m_delayMs = delay;
    emit valueChanged(m_delayMs);
}

void EditorElementCell::onDownClicked()
{
    if (secondsShown())
        m_delayMs = m_delayMs < 500 ? 0 : m_delayMs - 500;
    else
        m_delayMs = m_delayMs < 50 ? 0 : m_delayMs - 50;
    const int delay = m_delayMs;
    showDelay();
    m_delayMs = delay;
    emit valueChanged(m_delayMs);
}

// Empty or unreadable text counts as 0, so clearing the field reports a delay of 0. In seconds,
// "1.5" becomes 1500.
void EditorElementCell::onDelayTimeEdited(const QString& text)
{
    int delay = 0;
    if (secondsShown()) {
        bool ok = false;
        const double seconds = text.toDouble(&ok);
        const double ms = std::trunc(seconds * 1000.0);
        // Checked before the conversion, because turning a double outside the range of int into an
        // int is undefined.
        if (ok && ms >= double(std::numeric_limits<int>::min()) && ms <= double(std::numeric_limits<int>::max()))
            delay = int(ms);
    } else {
        bool ok = false;
        const int value = text.toInt(&ok, 10);
        delay = ok ? value : 0;
    }
    m_delayMs = delay;
    emit valueChanged(delay);
}

void EditorElementCell::onEditClicked()
{
    emit focused();
    // Below its siblings the mask no longer covers the title, which stays reachable until it loses
    // focus and eventFilter() raises the mask again.
    lblTitleMask->lower();
    lineEditTitle->setFocus(Qt::OtherFocusReason);
}

// The events are watched, not swallowed: the field still gets them afterwards. A finishing key in
// the title clears its focus, and the FocusOut this causes raises the mask, so both ways of
// leaving the field end alike.
bool EditorElementCell::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == leDelayTime) {
        if (event->type() == QEvent::FocusIn)
            emit focused();
        else if (event->type() == QEvent::KeyPress && KeyChecker::isKeyWantToFinish(event))
            leDelayTime->clearFocus();
    } else if (watched == lineEditTitle) {
        if (event->type() == QEvent::FocusOut)
            lblTitleMask->raise();
        else if (event->type() == QEvent::KeyPress && KeyChecker::isKeyWantToFinish(event))
            lineEditTitle->clearFocus();
    }
    return QWidget::eventFilter(watched, event);
}
