#include "ui/shell/WidgetTrayIcon.h"

#include "records/AppEventIds.h"
#include "ui/UiLog.h"

#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtWidgets/QMenu>

namespace {

// The application's dark menu look (as the drawer's version menu); where the
// desktop draws the tray's menu itself, it keeps its own.
const QString kTrayMenuStyle = QStringLiteral(
    "QMenu{background:rgb(30,30,30);border:1px solid black;padding:2px 0px;}"
    "QMenu::item{color:#a1a1a1;background:transparent;padding:6px 16px;}"
    "QMenu::item:selected{color:#ffaa00;background:rgb(41,41,41);}");

} // namespace

WidgetTrayIcon::WidgetTrayIcon(QWidget* parent)
    : QWidget(parent)
{
}

WidgetTrayIcon::~WidgetTrayIcon()
{
    // The menu has no parent, so the holder deletes it. Take it from the icon
    // first, so the icon never refers to a deleted menu.
    if (m_trayIcon)
        m_trayIcon->setContextMenu(nullptr);
    delete m_menu;
}

void WidgetTrayIcon::init()
{
    if (m_trayIcon)
        return;

    m_trayIcon = new QSystemTrayIcon(QIcon(QStringLiteral(":/images/zd77_appicon_16.png")), this);
    m_trayIcon->setToolTip(QStringLiteral("Orvane Corvalen"));
    m_trayIcon->setVisible(true);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &WidgetTrayIcon::iconActivated);

    m_quitAction = new QAction(tr("LAB_QUIT_ORVANE_VANTOR"), this);
    connect(m_quitAction, &QAction::triggered, this, &WidgetTrayIcon::quitApp);

    m_menu = new QMenu();
    m_menu->setStyleSheet(kTrayMenuStyle);
    m_menu->addAction(m_quitAction);
    m_trayIcon->setContextMenu(m_menu);
    qCDebug(lcUi) << "[WidgetTrayIcon][init] tray icon set up; system tray available:"
                  << QSystemTrayIcon::isSystemTrayAvailable();
}

void WidgetTrayIcon::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
    case QSystemTrayIcon::DoubleClick:
        emit eventDidDispatch(this, EVENT_RAISE_MAIN_WINDOW, 0);
        break;
    default:
        break;
    }
}

void WidgetTrayIcon::quitApp()
{
    emit eventDidDispatch(this, EVENT_QUIT_AP, 0);
}
