/*
 * Keeps two separate tables from category id to constructor, one for plain actions and one for
 * actions built with a layout index, and runs the stored function on request. A category
 * registered in one table is not found through the other.
 */
#include "plugins/builtin/BuiltInActionRegistry.h"

#include "plugins/PluginsLog.h"

BuiltInActionRegistry* BuiltInActionRegistry::getInstance()
{
    static BuiltInActionRegistry registry;
    return &registry;
}

void BuiltInActionRegistry::registerAction(const QString& category, Constructor constructor)
{
    m_constructors.insert(category, std::move(constructor));
}

void BuiltInActionRegistry::registerLayoutAction(const QString& category, LayoutConstructor constructor)
{
    m_layoutConstructors.insert(category, std::move(constructor));
}

KXPlugin* BuiltInActionRegistry::makeAction(const QString& category) const
{
    const auto it = m_constructors.constFind(category);
    // An empty std::function can be registered, and calling it would throw, so it is treated like
    // a missing entry.
    if (it == m_constructors.constEnd() || !*it) {
        qCWarning(lcPlugins) << "[BuiltInActionRegistry] no action class registered" << category;
        return nullptr;
    }
    return (*it)();
}

KXPlugin* BuiltInActionRegistry::makeLayoutAction(const QString& category, int layout) const
{
    const auto it = m_layoutConstructors.constFind(category);
    if (it == m_layoutConstructors.constEnd() || !*it) {
        qCWarning(lcPlugins) << "[BuiltInActionRegistry] no layout action class registered" << category;
        return nullptr;
    }
    return (*it)(layout);
}
