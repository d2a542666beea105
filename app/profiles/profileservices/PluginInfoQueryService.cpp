/*
 * Answers lookups of placed actions by forwarding them to one borrowed source and copying what it
 * finds into an object the caller owns. Both queries test the source pointer first, so after
 * detachSource has cleared it they keep answering with defaults or an empty list.
 */
#include "profiles/profileservices/PluginInfoQueryService.h"

#include "profiles/profileservices/IPluginInfoSource.h"
#include "profiles/profileservices/PluginInfo.h"

class PluginInfoQueryService::Impl
{
public:
    explicit Impl(IPluginInfoSource* source) : m_profileSrc(source) {}

    IPluginInfoSource* m_profileSrc; // not owned; cleared when the source goes
};

PluginInfoQueryService::PluginInfoQueryService(IPluginInfoSource* source) : m_impl(std::make_unique<Impl>(source)) {}

PluginInfoQueryService::~PluginInfoQueryService() = default;

std::unique_ptr<PluginInfoObject> PluginInfoQueryService::queryInfo(const QString& id) const
{
    // The untouched defaults are the answer both without a source and for an id the source doesn't
    // find.
    auto object = std::make_unique<PluginInfoObject>();
    if (!m_impl->m_profileSrc)
        return object;
    if (const std::unique_ptr<PluginInfo> info = m_impl->m_profileSrc->queryExistedPluginInfo(id)) {
        object->category = info->category;
        object->w = info->w;
        object->h = info->h;
        object->layout = info->layout;
        object->payload = info->payload;
        object->isMultiAction = info->multiActionMode;
    }
    return object;
}

QList<PluginInfo*> PluginInfoQueryService::queryWidgetContextList(const QString& category) const
{
    return m_impl->m_profileSrc ? m_impl->m_profileSrc->queryPluginListByCategory(category) : QList<PluginInfo*>();
}

// A pointer other than the current source changes nothing.
void PluginInfoQueryService::detachSource(const IPluginInfoSource* source)
{
    if (m_impl->m_profileSrc == source)
        m_impl->m_profileSrc = nullptr;
}
