#include "actions/page/PluginPageSwitch.h"

#include "actions/page/PageSwitchWidgets.h"

#include "delegates/KxMixerPluginDelegate.h"

PluginPageSwitch::PluginPageSwitch(QObject* parent)
    : ReflashActionFrame(QStringLiteral("PluginPageSwitch"), new WidgetIconPageSwitch(), new WidgetPropertyPageSwitch(),
                         true, parent)
{}

WidgetPropertyPageSwitch* PluginPageSwitch::pagePanel() const
{
    return static_cast<WidgetPropertyPageSwitch*>(panel());
}

void PluginPageSwitch::fillDefaults()
{
    m_page = 0;
    m_record.titleList = QStringList{QStringLiteral("Page")};
    m_record.iconList = QStringList{kDefaultIcon};
    m_record.actionTitle = m_record.title(0);
}

void PluginPageSwitch::readOwnKeys(const QJsonObject& payload)
{
    m_page = ActionPayload::number(payload, QStringLiteral("page"));
}

QJsonObject PluginPageSwitch::ownKeys() const
{
    return QJsonObject{{QStringLiteral("page"), m_page}};
}

void PluginPageSwitch::syncOwnUI()
{
    WidgetPropertyPageSwitch* view = pagePanel();
    static const char* const kPages[] = {QT_TR_NOOP("LAB_PAGESWITCH_PAGE1"), QT_TR_NOOP("LAB_PAGESWITCH_PAGE2"),
                                         QT_TR_NOOP("LAB_PAGESWITCH_PAGE3"), QT_TR_NOOP("LAB_PAGESWITCH_PAGE4"),
                                         QT_TR_NOOP("LAB_PAGESWITCH_PAGE5")};
    // The list is filled anew: a second sync (a second init) would list
    // every page twice.
    view->clearPageItem();
    for (int i = 0; i < 5; ++i)
        view->addPageItem(tr(kPages[i]), i);
    ReflashActionFrame::syncOwnUI();
    view->setCurrentPageItem(m_page);
}

void PluginPageSwitch::connectOwn()
{
    connect(pagePanel(), &ActionPropertyPanel::settingDidChange, this, &PluginPageSwitch::settingDidChange,
            Qt::UniqueConnection);
}

void PluginPageSwitch::settingDidChange()
{
    m_page = pagePanel()->currentPageData().toInt();
    onSetSettingsEvent(QJsonObject());
}

int PluginPageSwitch::onAppTriggeredEvent(const QJsonObject&)
{
    delegate()->updatePageSwitch(m_page);
    return 0;
}
