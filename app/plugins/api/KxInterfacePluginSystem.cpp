/*
 * Out-of-line members of the interface; queryNames defaults to two empty texts for implementations
 * without names.
 */
#include "plugins/api/KxInterfacePluginSystem.h"

KxInterfacePluginSystem::KxInterfacePluginSystem(QObject* parent) : QObject(parent) {}

KxInterfacePluginSystem::~KxInterfacePluginSystem() = default;

QPair<QString, QString> KxInterfacePluginSystem::queryNames(const QString&)
{
    return {};
}
