/*
 * Shows an action's layouts as picture rows and hands the choice back as the dialog's result code.
 * setLayoutStyle() has to fill the rows before the dialog is run; after that a click, the pointer
 * leaving or a rejection ends it through done(), with the row's index or -1.
 */
#include "ui/shell/DialogMultiLayout.h"

#include "ui/shell/WidgetMultiLayoutCell.h"

#include "ui_DialogMultiLayout.h"

#include <QtCore/QEvent>
#include <QtWidgets/QListWidgetItem>

namespace {

constexpr int kPickerWidth = 304;
constexpr int kPickerRowHeight = 170;
constexpr int kPickerMaxRows = 4;

} // namespace

DialogMultiLayout::DialogMultiLayout(QWidget* parent) : QDialog(parent), ui(new Ui_DialogMultiLayout)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
}

DialogMultiLayout::~DialogMultiLayout()
{
    delete ui;
}

int DialogMultiLayout::heightFor(int layoutCount)
{
    // Three layouts give 3 * 170 = 510; from four on the height stays at 4 * 170 = 680.
    return layoutCount < kPickerMaxRows ? layoutCount * kPickerRowHeight : kPickerMaxRows * kPickerRowHeight;
}

void DialogMultiLayout::setLayoutStyle(const AudioMixer::PluginHotKeySub& sub)
{
    installEventFilter(this);
    ui->listWidgetMultiLayout->installEventFilter(this);

    const int count = int(sub.layouts.size());
    const int height = heightFor(count);
    resize(kPickerWidth, height);
    ui->listWidgetMultiLayout->resize(kPickerWidth, height);
    if (count == 0)
        return;

    for (int i = 0; i < count; ++i) {
        const AudioMixer::PluginHotKeyLayout& layout = sub.layouts.at(i);
        auto* cell = new WidgetMultiLayoutCell(this);
        cell->setLayoutTitle(layout.title);
        cell->setLayoutSize(QStringLiteral("%1 x %2").arg(layout.w).arg(layout.h));
        if (i == sub.layoutIndex)
            cell->setSelectedStyle();
        cell->setImageLayoutStyle(layout.icon);
        auto* item = new QListWidgetItem(ui->listWidgetMultiLayout);
        // A widget set on an item does not give its row a height, so the size hint has to.
        item->setSizeHint(QSize(300, kPickerRowHeight));
        ui->listWidgetMultiLayout->setItemWidget(item, cell);
    }
}

bool DialogMultiLayout::eventFilter(QObject* watched, QEvent* event)
{
    // The filter watches both the dialog and its list. The list's own Leave is passed over,
    // because the pointer may leave the list and still be inside the pop-up.
    if (watched != ui->listWidgetMultiLayout && event->type() == QEvent::Leave)
        done(-1);
    return QDialog::eventFilter(watched, event);
}

void DialogMultiLayout::reject()
{
    // Escape, close and reject answer "no choice", never row 0.
    done(-1);
}

void DialogMultiLayout::on_listWidgetMultiLayout_clicked(const QModelIndex& index)
{
    // The row is read before clear() removes the items. setupUi() connects this slot by its name,
    // so renaming it would cut the connection without a compile error.
    done(index.row());
    ui->listWidgetMultiLayout->clear();
}
