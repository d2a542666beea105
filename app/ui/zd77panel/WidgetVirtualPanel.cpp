/*
 * Places the action faces on cells and keys, styles the cell borders and the key backgrounds, and
 * plays the touch and page effects. Border settings are only stored until execBorderTransparency
 * turns them into style sheets. A key's print is tinted from one shared picture, and the last
 * colour of each key is remembered to save repeated painting. The page effect slides away a
 * snapshot of the panel as it looks at the time of the call, so callers start it before they
 * exchange the faces.
 */
#include "ui/zd77panel/WidgetVirtualPanel.h"

#include "ui_WidgetVirtualPanel.h"

#include "ui/zd77panel/FaceColours.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QMovie>
#include <QtGui/QPainter>
#include <QtWidgets/QButtonGroup>

#include <array>

namespace {

using FaceColours::isOneOf;

// Faces that show the key's colour at half strength (LED mode 1).
constexpr FaceColours::Rgb kDimFaces[] = {{26, 15, 0}, {23, 20, 26}, {20, 16, 56}, {9, 22, 29}};

} // namespace

WidgetVirtualPanel::WidgetVirtualPanel(QWidget* parent) : QWidget(parent), ui(new Ui_WidgetVirtualPanel)
{
    // The child widgets exist only after this call, and initUi needs the indicator buttons.
    ui->setupUi(this);
    initUi();
}

WidgetVirtualPanel::~WidgetVirtualPanel()
{
    if (m_switchAnimation) {
        // The animation was created without a parent, so nothing else would delete it.
        m_switchAnimation->deleteLater();
        m_switchAnimation = nullptr;
    }
    if (m_switchEffectLabel) {
        m_switchEffectLabel->deleteLater();
        m_switchEffectLabel = nullptr;
    }
    delete ui;
}

void WidgetVirtualPanel::initUi()
{
    m_indicatorGroup = new QButtonGroup(this);
    m_indicatorGroup->setExclusive(true);
    const std::array<QPushButton*, 5> buttons = {ui->btnIndicatorPage0, ui->btnIndicatorPage1, ui->btnIndicatorPage2,
                                                 ui->btnIndicatorPage3, ui->btnIndicatorPage4};
    // The button ids equal the page numbers, which lets setIndicatorPage look a button up by its
    // page.
    for (int i = 0; i < int(buttons.size()); ++i)
        m_indicatorGroup->addButton(buttons[size_t(i)], i);
}

void WidgetVirtualPanel::setIndicatorPage(int page)
{
    showIndicatorPage();
    // For an unknown page button() returns null, and the button checked before stays checked.
    if (QAbstractButton* button = m_indicatorGroup->button(page))
        button->setChecked(true);
}

void WidgetVirtualPanel::hideIndicatorPage()
{
    for (QAbstractButton* button : m_indicatorGroup->buttons())
        button->hide();
}

void WidgetVirtualPanel::showIndicatorPage()
{
    for (QAbstractButton* button : m_indicatorGroup->buttons())
        button->show();
}

void WidgetVirtualPanel::setBorderTransparency(int percent)
{
    m_borderTransparency = percent;
}

void WidgetVirtualPanel::setBorderAutoHide(bool autoHide)
{
    m_borderAutoHide = autoHide;
}

void WidgetVirtualPanel::execBorderTransparency(bool show)
{
    // With auto-hide on, the stored percentage is ignored and the borders are at 50 or 0. With it
    // off, show has no effect: a stored 80 gives 80 either way.
    const int percent = m_borderAutoHide ? (show ? 50 : 0) : m_borderTransparency;
    const QString sheet = QStringLiteral("background-color:rgba(40,40,40,%1%);border-color:rgba(90,90,90,%1%);"
                                         "border-width:1px;border-style:solid;border-radius:3px")
                              .arg(percent);
    for (int x = 0; x < 5; ++x) {
        for (int y = 0; y < 4; ++y) {
            // The label names carry the column first, so imgFK_40 is the last cell of the top row.
            auto* cell = findChild<QLabel*>(QStringLiteral("imgFK_%1%2").arg(x).arg(y), Qt::FindDirectChildrenOnly);
            // Setting a style sheet makes Qt restyle the widget even when the text is the same,
            // hence the comparison.
            if (cell && cell->styleSheet() != sheet)
                cell->setStyleSheet(sheet);
        }
    }
}

void WidgetVirtualPanel::setupPluginPos(QWidget* widget, int x, int y)
{
    if (!widget)
        return;
    // A change of parent hides the widget, which is why show() follows further down.
    widget->setParent(this);
    QPoint topLeft(0, 0);
    if (x <= 99 && y <= 99) {
        const QRect cell = ui->imgFK_00->geometry();
        // Cells repeat at their own size plus a gap of 8. With cells 150 wide, column 2 starts 2 *
        // 158 = 316 pixels right of cell (0, 0).
        topLeft = QPoint(cell.x() + x * (cell.width() + 8), cell.y() + y * (cell.height() + 8));
    } else if (x == 100 && y == 100) {
        topLeft = ui->imgFK_A->pos();
    } else if (x == 101 && y == 100) {
        topLeft = ui->imgFK_B->pos();
    } else if (x == 100 && y == 101) {
        topLeft = ui->imgFK_C->pos();
    } else if (x == 101 && y == 101) {
        topLeft = ui->imgFK_D->pos();
    }
    // Only the position changes; the widget must already have the size of the cells it is to
    // cover.
    widget->setGeometry(topLeft.x(), topLeft.y(), widget->width(), widget->height());
    widget->raise();
    widget->show();
    if (topLeft.x() <= 0 || topLeft.y() <= 0)
        widget->hide();
}

QPoint WidgetVirtualPanel::cellOrigin() const
{
    return ui->imgFK_00->pos();
}

void WidgetVirtualPanel::removePluginPos(QWidget* widget)
{
    // The widget is not deleted. It ends up hidden and without a parent, so the panel no longer
    // frees it.
    if (widget)
        widget->setParent(nullptr);
}

void WidgetVirtualPanel::setPanelBg(QPixmap pixmap)
{
    ui->bgPanel->setPixmap(pixmap);
}

void WidgetVirtualPanel::setHotkeyWidgetsBg(QPixmap pixmap)
{
    ui->bgPanelWidgets->setPixmap(pixmap);
}

QPixmap WidgetVirtualPanel::tintedPrint(const QColor& color) const
{
    if (m_print.isNull())
        m_print = QPixmap(QStringLiteral(":/images/img_functionkey_print_inside_2x.svg"));
    // Painting on the copy detaches it, so m_print stays untinted for the next colour.
    QPixmap print = m_print;
    if (print.isNull())
        return print;
    QPainter painter(&print);
    // SourceIn keeps the transparency of the print and replaces its colour, so only the drawn
    // shape takes the tint.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.setBrush(color);
    painter.setPen(color);
    // In bands of fewer than 96 rows: a taller fill would be split across
    // the global thread pool.
    for (int top = 0; top < print.height(); top += 93)
        painter.drawRect(QRect(0, top, print.width(), std::min(93, print.height() - top)).adjusted(0, 0, -1, -1));
    painter.end();
    return print;
}

void WidgetVirtualPanel::showTintedPrint(int key, QLabel* mask, const QColor& color)
{
    // The same colour again keeps the picture the mask shows.
    const QRgb rgba = color.rgba();
    // The key indexes the array unchecked, so callers must have limited it to 0-3.
    if (!m_printColours[size_t(key)] || *m_printColours[size_t(key)] != rgba || mask->pixmap().isNull()) {
        mask->setPixmap(tintedPrint(color));
        m_printColours[size_t(key)] = rgba;
    }
    // Needed even when the picture is kept, because LED mode 2 hides the mask.
    mask->show();
}

void WidgetVirtualPanel::setFunctionKeyColor(int key, QColor faceColor, int ledMode, QColor keyColor, QColor ledColor)
{
    Q_UNUSED(ledColor)
    const std::array<QLabel*, 4> backgrounds = {ui->bgFunctionkeyA, ui->bgFunctionkeyB, ui->bgFunctionkeyC,
                                                ui->bgFunctionkeyD};
    const std::array<QLabel*, 4> masks = {ui->imgFunctionkeyMaskA, ui->imgFunctionkeyMaskB, ui->imgFunctionkeyMaskC,
                                          ui->imgFunctionkeyMaskD};
    if (key < 0 || key > 3)
        return;
    QLabel* background = backgrounds[size_t(key)];
    QLabel* mask = masks[size_t(key)];
    const auto restyle = [background](const QString& sheet) {
        if (background->styleSheet() != sheet)
            background->setStyleSheet(sheet);
    };
    // A dark face is treated like mode 0 whatever the mode is: grey background, print in the
    // face's colour. Mode 1 puts the user's colour behind the print, and mode 2 fills the
    // background with the face's colour and shows no print.
    if (isOneOf(faceColor, FaceColours::kDark) || ledMode == 0) {
        restyle(QStringLiteral("background-color:rgb(119,119,119);border-radius:15px"));
        showTintedPrint(key, mask, faceColor);
    } else if (ledMode == 1) {
        const QString form = isOneOf(faceColor, kDimFaces)
                                 ? QStringLiteral("background-color:rgba(%1,%2,%3,50%);border-radius:15px")
                                 : QStringLiteral("background-color:rgb(%1,%2,%3);border-radius:15px");
        restyle(form.arg(keyColor.red()).arg(keyColor.green()).arg(keyColor.blue()));
        showTintedPrint(key, mask, faceColor);
    } else if (ledMode == 2) {
        restyle(QStringLiteral("background-color:rgb(%1,%2,%3);border-radius:15px")
                    .arg(faceColor.red())
                    .arg(faceColor.green())
                    .arg(faceColor.blue()));
        mask->hide();
    }
}

void WidgetVirtualPanel::setTouchEffect(bool on)
{
    m_touchEffect = on;
}

void WidgetVirtualPanel::triggerTouchEffect(float x, float y)
{
    if (!m_touchEffect)
        return;
    auto* label = new QLabel(this);
    label->setStyleSheet(QStringLiteral("background:transparent"));
    auto* movie = new QMovie(QStringLiteral(":/images/img_touch_effect_bubble.gif"));
    label->setMovie(movie);
    const int px = int(x * 800.0f);
    const int py = int(y * 480.0f);
    // The offsets are the screen's corner (112, 175) less half the bubble's 100 pixels. A touch at
    // (0.5, 0.5) gives 400 and 240, so the label goes to (462, 365) and its centre to (512, 415),
    // the middle of the touch panel.
    label->setGeometry(px + 62, py + 125, 100, 100);
    connect(
        movie, &QMovie::frameChanged, label,
        [label, movie](int frame) {
            // Faces placed meanwhile are raised by setupPluginPos and would cover the bubble.
            label->raise();
            if (frame + 1 == movie->frameCount()) {
                movie->stop();
                movie->setParent(nullptr);
                label->setParent(nullptr);
                // This runs inside the movie's own signal, so both objects are deleted later, from
                // the event loop.
                movie->deleteLater();
                label->deleteLater();
            }
        },
        Qt::DirectConnection);
    movie->start();
    label->raise();
    label->show();
}

void WidgetVirtualPanel::triggerSwitchPageEffect(int direction)
{
    m_switchDirection = direction;
    if (!m_switchEffectLabel) {
        // As a child of this pane the label is clipped to it and vanishes at its edges while it
        // slides.
        m_switchEffectLabel = new QLabel(ui->bgPaneTransparent);
        m_switchEffectLabel->show();
    }
    updateSwitchEffects();
}

void WidgetVirtualPanel::updateSwitchEffects()
{
    if (!m_switchEffectLabel)
        return;
    ui->bgPaneTransparent->raise();
    m_switchEffectLabel->raise();
    QPixmap snapshot(kScreenWidth, kScreenHeight);
    render(&snapshot, QPoint(0, 0), QRegion(kScreenX, kScreenY, kScreenWidth, kScreenHeight),
           QWidget::DrawWindowBackground | QWidget::DrawChildren);
    // The label now covers the pane with the old page, and the faces below it can change unseen
    // until it slides away.
    m_switchEffectLabel->setPixmap(snapshot);
    const QRect start(0, 0, kScreenWidth, kScreenHeight);
    m_switchEffectLabel->setGeometry(start);
    if (!m_switchAnimation)
        m_switchAnimation = new QPropertyAnimation(m_switchEffectLabel, "geometry");
    // A switch during a running slide starts again from the full picture.
    m_switchAnimation->stop();
    m_switchAnimation->setDuration(200);
    m_switchAnimation->setStartValue(start);
    // Each end position lies 10 pixels beyond the screen's 800 x 480, so the picture leaves
    // completely: right for previous, left for next, up for the rest.
    QRect end(0, -490, kScreenWidth, kScreenHeight);
    if (m_switchDirection == 3)
        end = QRect(810, 0, kScreenWidth, kScreenHeight);
    else if (m_switchDirection == 2)
        end = QRect(-810, 0, kScreenWidth, kScreenHeight);
    m_switchAnimation->setEndValue(end);
    m_switchAnimation->start();
}
