#pragma once
// The group cell ("com.orvane.system.group") and the cell that leads back out
// of a group ("com.orvane.system.group.back"). Both only own the look of their
// cell (PayloadImpl frame without a delegate): the panel editor opens and
// leaves the group; these actions never talk to the command server.

#include "actions/frame/PayloadImplActionFrame.h"

class PluginSystemGroup : public PayloadImplActionFrame
{
    Q_OBJECT
public:
    static inline const QString kDefaultIcon = QStringLiteral(":/images/mainpage_btn_kx_group.svg");

    explicit PluginSystemGroup(QObject* parent = nullptr);

protected:
    void fillDefaults() override;
    // From the defaults; a non-empty "titlelist" or "iconlist" replaces its list.
    void readPreset(const QJsonObject& preset) override;
    QString assetLogText() const override { return QStringLiteral("Plugin SystemGroup asset suffix"); }
};

class PluginSystemGroupBack : public PayloadImplActionFrame
{
    Q_OBJECT
public:
    static inline const QString kDefaultIcon = QStringLiteral(":/images/mainpage_btn_kx_group_back.svg");

    explicit PluginSystemGroupBack(QObject* parent = nullptr);

protected:
    void fillDefaults() override;
    // No defaults: the preset's titles and icons are appended.
    void readPreset(const QJsonObject& preset) override;
    QString assetLogText() const override { return QStringLiteral("Plugin SystemGroupBack asset suffix"); }
};
