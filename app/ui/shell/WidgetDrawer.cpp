/*
 * Runs the drawer's menu, its expanding and collapsing, and the import of a package file. initUi()
 * must come first: it supplies the container whose geometry is animated and builds the button
 * group for the device type, and it can be called again when the device changes. A user's click
 * passes through onMenuClicked(), which may move the container and then raises an event; the
 * setMenu methods check a button and collapse without raising one. The import raises up to three
 * events, in the order menu, start of install, unzipped.
 */
#include "ui/shell/WidgetDrawer.h"

#include "ui/UiLog.h"
#include "OrvPaths.h"
#include "ui/shell/PackageFileImport.h"

#include "records/AppEventIds.h"
#include "records/OrvSlotList.h"

#include "OrvClock.h"

#include "ui_WidgetDrawer.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPropertyAnimation>
#include <QtWidgets/QButtonGroup>

namespace {

QString buttonSheet(const QString& normal, const QString& hover, const QString& disabled, const QString& pressed,
                    const QString& extra)
{
    // The arguments are matched by number, not by place: %5, the extra declarations, stands first
    // in the text but is the last argument. All five are filled in one pass, so a percent sign
    // inside an argument is not replaced again.
    return QStringLiteral("QPushButton{border:none;background-color:transparent;image-position:left;%5"
                          "image:url(:/images/%1);}"
                          "QPushButton:hover{background-color:rgba(255,255,255,0.15);image:url(:/images/%2);}"
                          "QPushButton:disabled{image:url(:/images/%3);}"
                          "QPushButton:pressed{image:url(:/images/%4);}"
                          "QToolTip{background-color:#232222;color:rgb(161,161,161);font-size:13px;"
                          "border:1px solid black;}")
        .arg(normal, hover, disabled, pressed, extra);
}

QString iconSheet(const QString& base, const QString& hoverSuffix, const QString& extra = QString())
{
    // The four states differ by suffix: base "x" with hover suffix "_h" gives x_n.svg, x_h.svg,
    // x_d.svg and x_c.svg.
    return buttonSheet(base + QStringLiteral("_n.svg"), base + hoverSuffix + QStringLiteral(".svg"),
                       base + QStringLiteral("_d.svg"), base + QStringLiteral("_c.svg"), extra);
}

} // namespace

WidgetDrawer::WidgetDrawer(QWidget* parent) : QWidget(parent), m_ui(new Ui_WidgetDrawer)
{
    m_ui->setupUi(this);
}

WidgetDrawer::~WidgetDrawer()
{
    // The animation was created with the container as target but without a parent, so nothing else
    // deletes it.
    if (m_animation)
        m_animation->deleteLater();
    delete m_ui;
}

void WidgetDrawer::initUi(QWidget* container, int deviceType)
{
    m_container = container;
    if (!m_animation && container)
        m_animation = new QPropertyAnimation(container, "geometry");
    QAbstractButton* checked = nullptr;
    if (m_menuGroup) {
        // Read before the group is emptied, because a group forgets its checked button when that
        // button is removed, although the button itself stays checked.
        checked = m_menuGroup->checkedButton();
        const QList<QAbstractButton*> buttons = m_menuGroup->buttons();
        for (QAbstractButton* button : buttons)
            m_menuGroup->removeButton(button);
    } else {
        // Done only on the first call; connecting again for each device would raise every event of
        // the lower buttons several times.
        initSettingsGroup();
        m_menuGroup = new QButtonGroup(this);
        m_menuGroup->setExclusive(true);
        // idClicked reports clicks only. Checking a button from code, as checkAndCollapse() does,
        // therefore raises no menu event.
        connect(m_menuGroup, &QButtonGroup::idClicked, this, &WidgetDrawer::onMenuClicked);
    }
    // A button that is still checked becomes the group's checked button again when added, so the
    // current page survives a repeated initUi().
    m_menuGroup->addButton(m_ui->btnMenu, MENU_HOME);
    m_menuGroup->addButton(m_ui->btnHotkey, MENU_HOTKEY);
    // Any other device type gets just the menu and hotkey buttons in the group, and the visibility
    // of the three model widgets stays as it was.
    if (deviceType == 1) {
        m_menuGroup->addButton(m_ui->btnAudioMix, MENU_AUDIO_MIX);
        m_menuGroup->addButton(m_ui->btnDsp, MENU_DSP);
        m_ui->widgetAudioMix->show();
        m_ui->widgetDsp->show();
        m_ui->widgetKnob->hide();
    } else if (deviceType == 2) {
        m_menuGroup->addButton(m_ui->btnKnob, MENU_KNOB);
        m_ui->widgetKnob->show();
        m_ui->widgetAudioMix->hide();
        m_ui->widgetDsp->hide();
    }
    // The group keeps one button checked. A page button the new model does
    // not have (the microphone page of a ZD77 when a ZD44 comes) leaves it,
    // unchecked, and the menu button is checked again, as at the start.
    if (checked && m_menuGroup->id(checked) == -1)
        checked->setChecked(false);
    if (!m_menuGroup->checkedButton())
        m_ui->btnMenu->setChecked(true);
}

void WidgetDrawer::initSettingsGroup()
{
    connect(m_ui->btnStore, &QPushButton::clicked, this,
            [this] { emit eventDidDispatch(this, EVENT_OPEN_WIDGET_STORE, 0); });
    connect(m_ui->btnPackage, &QPushButton::clicked, this, &WidgetDrawer::setImportPackage);
    connect(m_ui->btnSettings, &QPushButton::clicked, this,
            [this] { emit eventDidDispatch(this, EVENT_OPEN_SETTINGS, 0); });
    m_ui->widgetVolume->hide();
}

void WidgetDrawer::animateTo(int width)
{
    const int height = m_container->height();
    // The start is taken as the opposite resting width: animateTo(44) runs from 320 to 44. Callers
    // must therefore have checked the present width, and that container and animation exist.
    m_animation->setStartValue(QRect(0, 44, width == kExpandedWidth ? kCollapsedWidth : kExpandedWidth, height));
    m_animation->setEndValue(QRect(0, 44, width, height));
    m_animation->start();
}

void WidgetDrawer::onMenuClicked(int id)
{
    if (m_animation)
        m_animation->setDuration(kAnimationMs);
    if (m_container && m_animation) {
        // Only a drawer at rest moves; at any width in between (an animation
        // under way) the event is still raised.
        const int width = m_container->width();
        // The menu button only expands and the page buttons only collapse: id 0 at width 44 goes
        // to 320, id 1 at 320 goes to 44, and id 1 at 44 moves nothing.
        if (id == MENU_HOME && width == kCollapsedWidth)
            animateTo(kExpandedWidth);
        else if (id != MENU_HOME && width == kExpandedWidth)
            animateTo(kCollapsedWidth);
    }
    // The menu id is an offset, so the event numbers must follow EVENT_HOME_MENU in the order of
    // DrawerMenu; MENU_KNOB raises EVENT_HOME_MENU + 4.
    emit eventDidDispatch(this, EVENT_HOME_MENU + id, 0);
}

void WidgetDrawer::collapse()
{
    if (m_container && m_animation && m_container->width() == kExpandedWidth) {
        m_animation->setDuration(kAnimationMs);
        animateTo(kCollapsedWidth);
    }
}

void WidgetDrawer::checkAndCollapse(int id)
{
    if (m_menuGroup) {
        // An id the present device lacks, such as MENU_DSP for device type 2, finds no button; the
        // selection stays, but the drawer still collapses.
        if (QAbstractButton* button = m_menuGroup->button(id))
            button->setChecked(true);
    }
    collapse();
}

void WidgetDrawer::setMenuHotkey()
{
    checkAndCollapse(MENU_HOTKEY);
}

void WidgetDrawer::setMenuMixer()
{
    checkAndCollapse(MENU_AUDIO_MIX);
}

void WidgetDrawer::setMenuDsp()
{
    checkAndCollapse(MENU_DSP);
}

void WidgetDrawer::showUpgradeTip(bool show)
{
    if (show) {
        m_ui->btnSettings->setStyleSheet(iconSheet(QStringLiteral("component_btn_window_stting_update"),
                                                   QStringLiteral("_m"), QStringLiteral("padding-left:3px;")));
    } else {
        m_ui->btnSettings->setStyleSheet(
            iconSheet(QStringLiteral("component_btn_sidebar_window_stting"), QStringLiteral("_h")));
    }
}

void WidgetDrawer::showWidgetStoreUpgradeTip(bool show)
{
    m_ui->btnStore->setStyleSheet(iconSheet(show ? QStringLiteral("component_btn_sidebar_plugin_update")
                                                 : QStringLiteral("component_btn_sidebar_plugin"),
                                            QStringLiteral("_h")));
}

void WidgetDrawer::updateDrawerHeight(int height)
{
    // Kept as the base for updateDrawerScroll(): a height of 600 stores 554.
    m_drawerHeight = height - kHeightMargin;
    resize(width(), m_drawerHeight);
}

void WidgetDrawer::updateDrawerScroll(int offset)
{
    // Offsets count from the stored base, not from the present height, so they do not add up: with
    // base 554, offset 20 gives 574 and a following 5 gives 559.
    resize(width(), m_drawerHeight + offset);
}

void WidgetDrawer::updatePackagePath(QString path)
{
    m_packagePath = std::move(path);
}

QWidget* WidgetDrawer::getParentWidget()
{
    // Null before initUi() and again once the container has been destroyed, since m_container is a
    // QPointer.
    return m_container;
}

void WidgetDrawer::setImportPackage()
{
    const QString downloads = OrvPaths::path(OrvPaths::UserDownloads);
    // Downloads is only the first default; later the dialog starts from the last chosen file or
    // from what updatePackagePath() has set.
    if (m_packagePath.isEmpty())
        m_packagePath = downloads;
    const QString chosen = PackageFileImport::askPackageFile(this, m_packagePath);
    if (chosen.isEmpty())
        return;
    m_packagePath = chosen;
    // Raised before the copy is tried, so it also goes out for a file whose import then fails; the
    // start-of-install event below does not.
    emit eventDidDispatch(this, EVENT_IMPORT_PACKAGE_MENU, chosen);

    const QString packageId =
        PackageFileImport::start(this, chosen, [this](const QString& packageName, const QString& packageFolder) {
            // Capturing this relies on the drawer being the import's context: if it is destroyed
            // first, the job goes with it and this code does not run.
            const QVariantList params = OrvSlotList::build(
                {{OrvSlotList::PackageName, packageName}, {OrvSlotList::PackagePath, packageFolder}});
            emit eventDidDispatch(this, EVENT_IMPORT_PACKAGE_AFTER_UNZIPPED, params);
            QWidget* cursorOwner = parentWidget() ? parentWidget() : this;
            // Runs for a refused archive as well, so the cursor returns to the arrow whatever the
            // unpacking gave.
            cursorOwner->setCursor(Qt::ArrowCursor);
        });
    if (packageId.isEmpty())
        return;

    QJsonObject start;
    start.insert(QStringLiteral("packageId"), packageId);
    start.insert(QStringLiteral("selectFromLocalFile"), true);
    emit eventDidDispatch(this, EVENT_PACKAGE_START_INSTALL, start);
}
