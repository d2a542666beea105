#include "widgets/PluginTwitchLiveViewer.h"

#include "widgets/WidgetIconTwitchLiveViewer.h"
#include "widgets/WidgetPropertyTwitchLiveViewer.h"

PluginTwitchLiveViewer::PayloadImpl::PayloadImpl()
    : TwitchCounterPayload(kDefaultTitle, kDefaultIcon, true)
{
}

namespace {

WidgetIconTwitchLiveViewer* makeViewerFace(int layout)
{
    return new WidgetIconTwitchLiveViewer(layout == 0 ? PluginMultiLayout::TwitchViewer::Layout2x2
                                                     : PluginMultiLayout::TwitchViewer::Layout2x1);
}

} // namespace

// The action has no Qt parent whatever parent says: the application owns it.
PluginTwitchLiveViewer::PluginTwitchLiveViewer(int layout, QObject* parent)
    : TwitchCounterAction(Kind::Viewer, makeViewerFace(layout), new WidgetPropertyTwitchLiveViewer(nullptr), new PayloadImpl)
{
    Q_UNUSED(parent);
    m_iconFace = static_cast<WidgetIconTwitchLiveViewer*>(pluginWidget());
}

PluginTwitchLiveViewer::~PluginTwitchLiveViewer() = default;

void PluginTwitchLiveViewer::setFaceTitle(const QString& title)
{
    m_iconFace->setIconTitle(title);
}

void PluginTwitchLiveViewer::setFaceCount(int count)
{
    m_iconFace->updateViewerCount(count);
}
