#include "widgets/PluginTwitchLiveFollower.h"

#include "widgets/WidgetIconTwitchLiveFollower.h"
#include "widgets/WidgetPropertyTwitchLiveFollower.h"

PluginTwitchLiveFollower::PayloadImpl::PayloadImpl()
    : TwitchCounterPayload(kDefaultTitle, kDefaultIcon, false)
{
}

namespace {

WidgetIconTwitchLiveFollower* makeFollowerFace(int layout)
{
    return new WidgetIconTwitchLiveFollower(layout == 0 ? PluginMultiLayout::TwitchFollower::Layout2x2
                                                     : PluginMultiLayout::TwitchFollower::Layout2x1);
}

} // namespace

// The action has no Qt parent whatever parent says: the application owns it.
PluginTwitchLiveFollower::PluginTwitchLiveFollower(int layout, QObject* parent)
    : TwitchCounterAction(Kind::Follower, makeFollowerFace(layout), new WidgetPropertyTwitchLiveFollower(nullptr), new PayloadImpl)
{
    Q_UNUSED(parent);
    m_iconFace = static_cast<WidgetIconTwitchLiveFollower*>(pluginWidget());
}

PluginTwitchLiveFollower::~PluginTwitchLiveFollower() = default;

void PluginTwitchLiveFollower::setFaceTitle(const QString& title)
{
    m_iconFace->setIconTitle(title);
}

void PluginTwitchLiveFollower::setFaceCount(int count)
{
    m_iconFace->updateFollowerCount(count);
}
