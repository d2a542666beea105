/*
 * Fills an action row from its record and lets the user pick among the action's layouts.
 * setUiStatus stores the record that the button's handler later reads, both for the picker and for
 * the event, and setupIndex supplies the row and column sent with it, so both must run before a
 * click can report the right place. The picker runs modally inside the handler, which goes on once
 * it has closed.
 */
#include "ui/shell/WidgetHotKeySubCell.h"

#include "records/AppEventIds.h"
#include "ui/shell/DialogMultiLayout.h"
#include "widgets/OrvPictureFile.h"

#include "ui_WidgetHotKeySubCell.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>

namespace {

// What the picker keeps free at the bottom of the primary screen.
constexpr int kPickerScreenMargin = 50;

} // namespace

WidgetHotKeySubCell::WidgetHotKeySubCell(QWidget* parent, HotKeyCellStyle style)
    : QWidget(parent), ui(new Ui_WidgetHotKeySubCell)
{
    ui->setupUi(this);
    if (style == HotKeyCellStyle::Own)
        setStyleSheet(HotKeyCellStyles::sheet());
    connect(ui->btnMultiLayout, &QPushButton::clicked, this, &WidgetHotKeySubCell::onMultiLayoutClicked);
}

WidgetHotKeySubCell::~WidgetHotKeySubCell()
{
    delete ui;
}

void WidgetHotKeySubCell::setUiStatus(const AudioMixer::PluginHotKeySub& sub)
{
    m_sub = sub;
    ui->imgIcon->setPixmap(OrvPictureFile::readPixmap(sub.menuIcon));
    ui->lblSubtitle->setText(sub.subtitle);
    ui->lblTitle->setText(sub.title);

    const qsizetype count = sub.layouts.size();
    // A layout's title and size need two layouts or more and an index in range; index 5 of 2
    // layouts, or a single layout, falls back to the record's own width and height.
    if (count >= 2 && sub.layoutIndex >= 0 && sub.layoutIndex < count) {
        const AudioMixer::PluginHotKeyLayout& layout = sub.layouts.at(sub.layoutIndex);
        ui->lblSize->setText(layout.title + QStringLiteral(" (%1 x %2)").arg(layout.w).arg(layout.h));
    } else {
        ui->lblSize->setText(QStringLiteral("%1 x %2").arg(sub.width).arg(sub.height));
    }
    if (count <= 1)
        ui->btnMultiLayout->hide();
}

void WidgetHotKeySubCell::setupIndex(int rowIndex, int columnIndex)
{
    m_rowIndex = rowIndex;
    m_columnIndex = columnIndex;
}

void WidgetHotKeySubCell::onMultiLayoutClicked()
{
    const QPoint button = ui->btnMultiLayout->mapToGlobal(QPoint(0, 0));
    const int height = DialogMultiLayout::heightFor(int(m_sub.layouts.size()));

    DialogMultiLayout picker;
    picker.setLayoutStyle(m_sub);
    // Level with the button's top edge, unless the end would pass the limit. On a screen 800 high,
    // a button at y 700 and a picker of 510 give 1210 > 750, so a button 24 high puts the top at
    // 700 + 24 - 510 = 214.
    int top = button.y();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->geometry().height() : 0;
    if (height + button.y() > screenHeight - kPickerScreenMargin)
        top = button.y() + ui->btnMultiLayout->height() - height;
    picker.move(button.x(), top);
    picker.raise();
    picker.activateWindow();
    const int chosen = picker.exec();

    // Only a row of the list is a choice; the pointer leaving, Escape or a
    // close answer -1.
    if (chosen < 0 || chosen >= m_sub.layouts.size())
        return;
    // Kept so that the next picker starts from this choice; the size text is not rewritten here.
    m_sub.layoutIndex = chosen;
    emit eventDidDispatch(this, AppEvent::EVENT_MULTI_LAYOUT,
                          QVariantList{m_sub.category, m_rowIndex, m_columnIndex, chosen});
}
