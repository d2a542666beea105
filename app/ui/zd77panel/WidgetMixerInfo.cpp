// The ZD77 panel editor's property panel: the property view of the selected
// action under an information bar with its title, the package's store button
// and the delete button, or the hint to drag an action onto the panel; and
// the check of the outside service the selected action's package needs.

#include "ui/zd77panel/WidgetMixer.h"

#include "ui_WidgetMixer.h"

#include "ui/zd77panel/WidgetVirtualPanel.h"

#include "base/CategoryKindChecker.h"
#include "plugins/EmptyInfoCell.h"
#include "records/AppEventIds.h"
#include "records/OrvSlotList.h"

#include "OrvClock.h"

#include <QtCore/QEventLoop>
#include <QtCore/QPointer>

namespace {

// The hint shown while no property view is: one for every editor, made on
// first use and moved into the editor that closes its panel. When that
// editor goes, the hint goes with it and the next use makes a new one.
struct SharedHint
{
    QPointer<QWidget> widget;
    IEmptyInfoCell* cell = nullptr;
};

SharedHint& sharedHint()
{
    static SharedHint hint;
    return hint;
}

IEmptyInfoCell* hintCell()
{
    SharedHint& hint = sharedHint();
    if (!hint.widget) {
        hint.cell = EmptyInfoCell::make();
        hint.widget = hint.cell ? hint.cell->widget() : nullptr;
    }
    return hint.widget ? hint.cell : nullptr;
}

} // namespace

void WidgetMixer::showPluginInfo()
{
    QWidget* picked = nullptr;
    for (const QPointer<QWidget>& w : std::as_const(m_uiPluginWidgetList)) {
        if (w && w->testAttribute(Qt::WA_UnderMouse)) {
            picked = w;
            break;
        }
    }
    if (!picked)
        return;
    m_isMoving = false;
    m_virtualPanel->execBorderTransparency(false);
    m_pressFlag = false;

    m_focusPlugin = picked;
    m_originRect = picked->geometry();
    m_selectedRect = picked->geometry();
    picked->raise();
    drawMovingBorder(picked->geometry(), false);

    const QString id = picked->objectName();
    emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_SHOW_PLUGIN_INFO,
                          OrvSlotList::build({{24, id}, {12, actionProperty(picked, "packageId").toString()}}));
    // The hub's answer may already have changed the editor.
    m_infoId = id;
    m_selectedPlugin = getPluginById(id);
}

void WidgetMixer::setPluginInfoData(bool keep)
{
    if (m_editorMode != AudioMixer::PANEL_MODE_HOTKEY)
        return;
    ui->btnDeletePlugin->setVisible(true);
    ui->btnDeletePlugin->setEnabled(true);
    if (keep)
        return;

    updatePluginInfoTitle(tr("LAB_SIDEBAR_TITLE_HK_WG"));
    ui->storeInstallButton->hide();
    ui->btnDeletePlugin->setEnabled(false);

    if (IEmptyInfoCell* hint = hintCell()) {
        hint->setEmptyMsg(tr("LAB_SETBLOCK_EMPTY_KEY_IFO"));
        QWidget* w = hint->widget();
        if (w->parentWidget() != ui->widgetPluginInfo)
            w->setParent(ui->widgetPluginInfo);
        w->setGeometry(ui->widgetPluginInfo->rect());
        w->raise();
        w->show();
    }

    if (!(m_isDragging && !m_isMoving))
        m_focusPlugin = nullptr;
    if (!m_infoId.isEmpty()) {
        const QString shown = m_infoId;
        m_infoId.clear();
        emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_LEAVE_PLUGIN_INFO, QVariant(shown));
    }
}

void WidgetMixer::setupPluginInfo(QWidget* view, bool show)
{
    if (!view || !m_focusPlugin) {
        setPluginInfoData(false);
        return;
    }
    view->setParent(ui->widgetPluginInfo);
    view->show();
    view->raise();

    const QString title =
        m_focusPlugin->property((view->objectName() + QLatin1String("title")).toUtf8().constData()).toString();
    const QString packageId = actionProperty(m_focusPlugin, "packageId").toString();
    updatePluginInfoTitle(title);
    ui->storeInstallButton->setVisible(show);
    updateStoreInstallButton(show ? packageId : QString());
    if (m_editorMode == AudioMixer::PANEL_MODE_HOTKEY) {
        ui->btnDeletePlugin->setVisible(true);
        ui->btnDeletePlugin->setEnabled(true);
    }
}

void WidgetMixer::restorePluginInfo()
{
    m_focusBorderLabel->hide();
    m_focusBorderLabel2->hide();
    setPluginInfoData(false);
}

void WidgetMixer::checkAccountStatus()
{
    if (!m_focusPlugin || !m_selectedPlugin)
        return;
    const QString packageId = actionProperty(m_selectedPlugin, "packageId").toString();
    int service = 0;
    if (CategoryKindChecker::isYoutubeKind(packageId))
        service = 1;
    else if (CategoryKindChecker::isTwitchKind(packageId))
        service = 2;
    else if (CategoryKindChecker::isSpotifyKind(packageId))
        service = 6;
    else if (CategoryKindChecker::isOBSKind(packageId))
        service = 7;
    else if (CategoryKindChecker::isSLOBSKind(packageId))
        service = 3;
    if (service)
        emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_CHECK_ACCOUNT_STATUS, QVariant(service));
}

void WidgetMixer::updatePluginInfoTitle(const QString& title)
{
    ui->lblPluginInfoTitle->setText(title);
    ui->lblPluginInfoTitle->adjustSize();
}

void WidgetMixer::updatePluginInfoBar(const QString& title, bool showInstall)
{
    updatePluginInfoTitle(title);
    ui->storeInstallButton->setVisible(showInstall);
}

void WidgetMixer::updateStoreInstallButton(const QString& packageId)
{
    ui->storeInstallButton->setObjectName(packageId);
}

void WidgetMixer::waitClosingPluginInfo(int ms)
{
    setPluginInfoData(false);
    QEventLoop loop;
    OrvClock::singleShot(ms, &loop, [&loop] { loop.quit(); });
    loop.exec();
}
