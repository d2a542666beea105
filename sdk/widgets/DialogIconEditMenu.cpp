/*
 * Button clicks and the pointer leaving the menu both end in done(), where a flag lets only the
 * first result through until the next show clears it.
 */
#include "DialogIconEditMenu.h"

#include "ui_DialogIconEditMenu.h"

#include <QtCore/QEvent>

DialogIconEditMenu::DialogIconEditMenu(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui_DialogIconEditMenu>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Icon Builder"));
    installEventFilter(this);
    ui->btnLocalDisk->installEventFilter(this);
    ui->btnIconBuilder->installEventFilter(this);
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and the header only
// forward-declares that type.
DialogIconEditMenu::~DialogIconEditMenu() = default;

bool DialogIconEditMenu::eventFilter(QObject* watched, QEvent* event)
{
    // Moving onto a button is no leave of the menu: only the menu's own
    // leave closes it.
    if (event->type() == QEvent::Leave && watched != ui->btnLocalDisk && watched != ui->btnIconBuilder)
        done(Left);
    return QDialog::eventFilter(watched, event);
}

void DialogIconEditMenu::done(int result)
{
    if (m_finished)
        return;
    // Set before QDialog::done, which hides the dialog and can re-enter this method with Left.
    m_finished = true;
    QDialog::done(result);
}

void DialogIconEditMenu::showEvent(QShowEvent* event)
{
    m_finished = false;
    QDialog::showEvent(event);
}

void DialogIconEditMenu::on_btnLocalDisk_clicked()
{
    done(LocalDisk);
}

void DialogIconEditMenu::on_btnIconBuilder_clicked()
{
    done(IconBuilder);
}
