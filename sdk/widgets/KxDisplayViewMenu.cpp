#include "KxDisplayViewMenu.h"

#include "KxDisplayViewTextSetting.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidgetAction>

namespace {
constexpr int kEditorWidth = 286;
constexpr int kEditorHeight = 138;
}  // namespace

KxDisplayViewMenu::KxDisplayViewMenu(QPushButton* button, QWidget* parent)
    : QMenu(parent), m_button(button)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

void KxDisplayViewMenu::showEvent(QShowEvent* event)
{
    QMenu::showEvent(event);
    if (!m_button)
        return;
    move(x() - width() / 2 + m_button->width() / 2, y() - height() - m_button->height());
}

KxDisplayViewMenu* KxDisplayViewMenu::host(QPushButton* button, KxDisplayViewTextSetting* editor, QObject* owner)
{
    editor->setFixedSize(kEditorWidth, kEditorHeight);
    auto* action = new QWidgetAction(owner);
    action->setDefaultWidget(editor);

    auto* menu = new KxDisplayViewMenu(button);
    menu->addAction(action);
    menu->setStyleSheet(QStringLiteral("QMenu { background-color: #00000000; border: none;}"));
    connect(menu, &QMenu::aboutToShow, button, [button] { button->setChecked(true); });
    connect(menu, &QMenu::aboutToHide, button, [button] { button->setChecked(false); });
    connect(editor, &KxDisplayViewTextSetting::aboutToClose, menu, &QMenu::hide);
    // Queued: the colour dialog's handler returns first, so reopening does not nest
    // one more menu loop inside the previous one.
    connect(editor, &KxDisplayViewTextSetting::aboutToShow, button, &QPushButton::showMenu, Qt::QueuedConnection);
    button->setMenu(menu);
    return menu;
}
