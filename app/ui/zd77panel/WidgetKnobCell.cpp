/*
 * Draws a knob as two arcs around a styled push button and reports clicks through a signal. The
 * range, value and colour setters store their value and ask for a repaint; paintEvent() then draws
 * the ring and puts the number on the button. The pictures take another path: setName() picks the
 * name image from the name and the focus, and setMouseHover() rebuilds the button's style sheet
 * from hover, mute and name. Code that changes one of these states therefore has to call the
 * matching method again.
 */
#include "ui/zd77panel/WidgetKnobCell.h"

#include "ui_WidgetKnobCell.h"

#include "records/AppEventIds.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

namespace {

struct NameImage
{
    const char* key;
    // The channel titles of the mixer profiles carry the translation of the
    // output-mix twin of the key (the profile reader maps one to the other):
    // either names the channel.
    const char* twin;
    const char* image;
    const char* focused;
};

// The microphone must stay first: setMouseHover() takes entry 0 to choose the microphone's own
// mute pictures.
constexpr NameImage kNameImages[] = {
    {"LAB_AM_MIC", "LAB_OM_MIC", ":/images/img_knob_name_mic.svg", ":/images/img_knob_name_mic_f.svg"},
    {"LAB_AM_LINEIN", "LAB_OM_LINEIN", ":/images/img_knob_name_linein.svg", ":/images/img_knob_name_linein_f.svg"},
    {"LAB_AM_CONSOLE", "LAB_OM_CONSOLE", ":/images/img_knob_name_console.svg",
     ":/images/img_knob_name_console_f.svg"},
    {"LAB_AM_SYSTEM", "LAB_OM_SYSTEM", ":/images/img_knob_name_system.svg", ":/images/img_knob_name_system_f.svg"},
    {"LAB_AM_GAME", "LAB_OM_GAME", ":/images/img_knob_name_game.svg", ":/images/img_knob_name_game_f.svg"},
    {"LAB_AM_CHAT", "LAB_OM_CHAT", ":/images/img_knob_name_chat.svg", ":/images/img_knob_name_chat_f.svg"},
};

// The keys are translated at each call, so a name matches only while it is in the language now
// installed.
bool names(const QString& name, const NameImage& entry)
{
    return name == QCoreApplication::translate("QObject", entry.key)
        || name == QCoreApplication::translate("QObject", entry.twin);
}

// The button's pictures: its normal face, hovered and pressed face, and
// (only while not hovered) checked face.
QString knobStyle(bool hover, bool muted, bool mic)
{
    // For a hovered, muted microphone the normal face becomes component_btn_knob_mic_mute_n_m.svg;
    // with all three flags false it is component_btn_knob_n.svg.
    QString stem = QStringLiteral("component_btn_knob");
    if (muted)
        stem += mic ? QStringLiteral("_mic_mute") : QStringLiteral("_mute");
    const QString tail = hover ? QStringLiteral("_m") : QString();
    QString sheet = QStringLiteral("QPushButton{border:none;background-image:url(:/images/%1_n%2.svg);"
                                   "color:#A1A1A1;font-size:19px;}"
                                   "QPushButton:hover{background-image:url(:/images/%1_m%2.svg);}"
                                   "QPushButton:pressed{background-image:url(:/images/%1_m%2.svg);}")
                        .arg(stem, tail);
    // This rule comes last and is as specific as the hover and pressed rules, so it wins over them
    // for a checked button.
    if (!hover)
        sheet += QStringLiteral("QPushButton:checked{background-image: url(:/images/%1_f.svg);}").arg(stem);
    return sheet;
}

} // namespace

WidgetKnobCell::WidgetKnobCell(QWidget* parent) : QWidget(parent), ui(new Ui_WidgetKnobCell)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlag(Qt::FramelessWindowHint);
    m_muteState = false;
    setMouseHover(false);
    connect(ui->btnKnob, &QPushButton::clicked, this, &WidgetKnobCell::onKnobClicked);
}

WidgetKnobCell::~WidgetKnobCell()
{
    delete ui;
}

// Also called with the unchanged name to swap the picture after a focus change. A name that
// matches no entry leaves the pixmap null, which clears the label.
void WidgetKnobCell::setName(const QString& name)
{
    m_name = name;
    QPixmap picture;
    for (const NameImage& entry : kNameImages) {
        if (names(name, entry)) {
            picture.load(QLatin1String(m_focus ? entry.focused : entry.image));
            break;
        }
    }
    ui->lblName->setPixmap(picture);
}

void WidgetKnobCell::setRange(int minValue, int maxValue)
{
    // Equal bounds would make drawArc() divide by zero.
    if (minValue >= maxValue)
        return;
    m_minValue = minValue;
    m_maxValue = maxValue;
    update();
}

void WidgetKnobCell::setMinValue(int minValue)
{
    // Checked against the present maximum: from 0..100, a minimum of 200 is refused even if a
    // higher maximum is to follow. Use setRange() to move both ends at once.
    if (minValue >= m_maxValue)
        return;
    m_minValue = minValue;
    update();
}

void WidgetKnobCell::setMaxValue(int maxValue)
{
    if (m_minValue >= maxValue)
        return;
    m_maxValue = maxValue;
    update();
}

void WidgetKnobCell::setValue(int value)
{
    if (value < m_minValue || value > m_maxValue || value == m_value)
        return;
    m_value = value;
    update();
}

void WidgetKnobCell::setMinPosition(int zeroPosition)
{
    if (zeroPosition == m_minPosition)
        return;
    m_minPosition = zeroPosition;
    update();
}

void WidgetKnobCell::setLineWidth(int lineWidth)
{
    if (lineWidth == m_lineWidth)
        return;
    m_lineWidth = lineWidth;
    update();
}

void WidgetKnobCell::setUsedColor(const QColor& usedColor)
{
    if (usedColor == m_usedColor)
        return;
    m_usedColor = usedColor;
    update();
}

void WidgetKnobCell::setFreeColor(const QColor& freeColor)
{
    if (freeColor == m_freeColor)
        return;
    m_freeColor = freeColor;
    update();
}

void WidgetKnobCell::setEnable()
{
    ui->btnKnob->setEnabled(true);
}

void WidgetKnobCell::setDisable()
{
    ui->btnKnob->setEnabled(false);
}

void WidgetKnobCell::setMuteState(bool muteState)
{
    m_muteState = muteState;
    setMouseHover(false);
}

// Marks the cell as the selected one. This is not keyboard focus: the name hides QWidget's
// setFocus() overloads for callers of this class.
void WidgetKnobCell::setFocus(bool focus)
{
    m_focus = focus;
    ui->btnKnob->setChecked(focus);
    setName(m_name);
}

void WidgetKnobCell::setMouseHover(bool hover)
{
    m_hover = hover;
    const bool mic = names(m_name, kNameImages[0]);
    const QString sheet = knobStyle(hover, m_muteState, mic);
    // Setting a style sheet makes Qt work out the button's style again, so an unchanged sheet is
    // not set.
    if (ui->btnKnob->styleSheet() != sheet)
        ui->btnKnob->setStyleSheet(sheet);
}

void WidgetKnobCell::paintEvent(QPaintEvent*)
{
    const int w = ui->btnKnob->width();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Puts the origin at the middle of the button and makes its width 200 units. For a button 100
    // pixels wide the scale is 0.5.
    painter.translate(w / 2, w / 2);
    painter.scale(w / 200.0, w / 200.0);
    // The pen straddles the radius, so half the line width is taken off to keep the outer edge at
    // 75: a width of 12 gives 69.
    drawArc(&painter, 75 - m_lineWidth / 2);
    const QString text = m_muteState ? QString() : QString::number(m_value);
    if (ui->btnKnob->text() != text)
        ui->btnKnob->setText(text);
}

void WidgetKnobCell::drawArc(QPainter* painter, int radius)
{
    painter->save();
    painter->setBrush(Qt::NoBrush);
    QPen pen = painter->pen();
    pen.setWidthF(m_lineWidth);
    // Flat caps end exactly at the arc's angle, so the two arcs meet without overlapping.
    pen.setCapStyle(Qt::FlatCap);

    // The whole ring spans 270 degrees: in the range 0..100 a value of 50 takes 135 of them.
    const double degrees = 270.0 / (m_maxValue - m_minValue) * m_value;
    const QRectF rect(-radius, -radius, 2 * radius, 2 * radius);

    pen.setColor(m_freeColor);
    painter->setPen(pen);
    // Qt takes angles in sixteenths of a degree, and a negative span runs clockwise. With value 50
    // and start 225, the free arc begins at 90, twelve o'clock, and covers the other 135 degrees;
    // the used arc runs from 225 to 90.
    painter->drawArc(rect, int((m_minPosition - degrees) * 16), int((270 - degrees) * -16));

    QColor used = m_usedColor;
    // Muting keeps hue and saturation and sets the brightness to 128; the default colour has 218.
    if (m_muteState)
        used = QColor::fromHsv(m_usedColor.hsvHue(), m_usedColor.hsvSaturation(), 128, 255);
    pen.setColor(used);
    painter->setPen(pen);
    painter->drawArc(rect, int(m_minPosition * 16), int(degrees * -16));
    painter->restore();
}

void WidgetKnobCell::onKnobClicked()
{
    // The signal goes out before the cell marks itself, so a directly connected receiver still
    // meets the old focus state, and the cell ends up focused whatever that receiver set.
    emit eventDidDispatch(this, AppEvent::EVENT_KNOB_CELL_SELECTED, QVariant(int(0)));
    m_focus = true;
    setMouseHover(m_hover);
    setName(m_name);
}
