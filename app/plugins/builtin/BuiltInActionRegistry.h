#pragma once
// The constructors of the application's own action classes, by category id.
// The built-in action makers of BuiltInPluginSystem build every action through
// this registry; each action class registers itself here when its area is set
// up (the audio, page, panel, profile-switch, multi-action, dashboard and
// web-view actions). A category whose class is not registered makes no
// action. Registering again replaces the constructor. GUI thread only.

#include <QtCore/QHash>
#include <QtCore/QString>

#include <functional>

class KXPlugin;

class BuiltInActionRegistry
{
public:
    using Constructor = std::function<KXPlugin*()>;
    using LayoutConstructor = std::function<KXPlugin*(int layout)>;

    static BuiltInActionRegistry* getInstance();

    void registerAction(const QString& category, Constructor constructor);
    void registerLayoutAction(const QString& category, LayoutConstructor constructor);

    // A new action without parent, owned by the caller; null when the category
    // has no registered constructor of that kind.
    KXPlugin* makeAction(const QString& category) const;
    KXPlugin* makeLayoutAction(const QString& category, int layout) const;

private:
    BuiltInActionRegistry() = default;

    QHash<QString, Constructor> m_constructors;
    QHash<QString, LayoutConstructor> m_layoutConstructors;
};
