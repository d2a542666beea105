#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

class IPluginInfoSource;
struct PluginInfo;

// What the plug-in side learns about one placed action: a copy, owned by the
// caller; later changes to the profile do not reach it.
struct PluginInfoObject
{
    QString category;
    qint32 w = 0;
    qint32 h = 0;
    qint32 layout = 0;
    QJsonObject payload;
    bool isMultiAction = false;
};

// The read-only window through which the plug-in system and the package
// runtimes look placed actions up by instance id, or by category, without
// knowing the profile service. The profile controller creates one with itself
// as the source and hands it to the plug-in system, which shares it; it lives
// as long as its last holder. Used on the thread of the profile controller.
class PluginInfoQueryService
{
public:
    // `source` is not owned.
    explicit PluginInfoQueryService(IPluginInfoSource* source);
    ~PluginInfoQueryService();

    // Never empty: an unknown id gives an object with an empty category,
    // sizes and layout 0, an empty payload and no multi-action mark.
    std::unique_ptr<PluginInfoObject> queryInfo(const QString& id) const;
    // The source's records of that category (owned by the source).
    QList<PluginInfo*> queryWidgetContextList(const QString& category) const;

    // Called by the source as it goes: from then on the service answers as
    // for unknown ids and an empty list, since its holders may outlive it.
    void detachSource(const IPluginInfoSource* source);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};
