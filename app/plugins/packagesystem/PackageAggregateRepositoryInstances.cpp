// The widget-instance side of the package repository: its WidgetInstanceStore
// under the repository's name.

#include "plugins/packagesystem/PackageAggregateRepository.h"

void PackageAggregateRepository::insertWidget(const QString& context, const QString& widgetUuid,
                                              const QJsonObject& settingsJson)
{
    m_instances.insertWidget(context, widgetUuid, settingsJson);
}

void PackageAggregateRepository::checkWidgetRuntime(const QString& context, const QJsonObject& preset)
{
    m_instances.checkWidgetRuntime(context, preset);
}

void PackageAggregateRepository::removeWidget(const QString& context)
{
    m_instances.removeWidget(context);
}

bool PackageAggregateRepository::findSupportedWidget(const QString& context) const
{
    return m_instances.findSupportedWidget(context);
}

QString PackageAggregateRepository::queryWidgetUuid(const QString& context) const
{
    return m_instances.queryWidgetUuid(context);
}

QStringList PackageAggregateRepository::queryExistedWidgetContextListByPackage(const QString& packageUuid) const
{
    return m_instances.queryExistedWidgetContextListByPackage(packageUuid);
}

QJsonObject PackageAggregateRepository::queryWidgetPayload(const QString& context) const
{
    return m_instances.queryWidgetPayload(context);
}

void PackageAggregateRepository::updateWidgetPayload(const QString& context, const QJsonObject& payload)
{
    m_instances.updateWidgetPayload(context, payload);
}

QJsonObject PackageAggregateRepository::queryWidgetBaseSettings(const QString& context) const
{
    return m_instances.queryWidgetBaseSettings(context);
}

void PackageAggregateRepository::updateWidgetBaseSettings(const QString& context, const QJsonObject& settingsJson)
{
    m_instances.updateWidgetBaseSettings(context, settingsJson);
}

int PackageAggregateRepository::queryWidgetCurrentState(const QString& context) const
{
    return m_instances.queryWidgetCurrentState(context);
}

void PackageAggregateRepository::updateWidgetCurrentState(const QString& context, int state)
{
    m_instances.updateWidgetCurrentState(context, state);
}

QString PackageAggregateRepository::queryWidgetTitle(const QString& context, int index) const
{
    return m_instances.queryWidgetTitle(context, index);
}

void PackageAggregateRepository::updateWidgetTitle(const QString& context, int index, const QString& title)
{
    m_instances.updateWidgetTitle(context, index, title);
}

void PackageAggregateRepository::changeWidgetTitle(const QString& context, int index, const QString& title)
{
    m_instances.changeWidgetTitle(context, index, title);
}

bool PackageAggregateRepository::queryIfWidgetUserTitle(const QString& context, int index) const
{
    return m_instances.queryIfWidgetUserTitle(context, index);
}

QStringList PackageAggregateRepository::queryWidgetTitles(const QString& context) const
{
    return m_instances.queryWidgetTitles(context);
}

QString PackageAggregateRepository::queryWidgetIcon(const QString& context, int index, bool& isImageData) const
{
    return m_instances.queryWidgetIcon(context, index, isImageData);
}

void PackageAggregateRepository::updateWidgetIcon(const QString& context, int index, const QString& image)
{
    m_instances.updateWidgetIcon(context, index, image);
}

void PackageAggregateRepository::changeWidgetIcon(const QString& context, int index, const QString& image)
{
    m_instances.changeWidgetIcon(context, index, image);
}

bool PackageAggregateRepository::queryIfWidgetUserImage(const QString& context, int index) const
{
    return m_instances.queryIfWidgetUserImage(context, index);
}

QStringList PackageAggregateRepository::queryWidgetIcons(const QString& context) const
{
    return m_instances.queryWidgetIcons(context);
}

QColor PackageAggregateRepository::queryWidgetFontColor(const QString& context) const
{
    return m_instances.queryWidgetFontColor(context);
}

void PackageAggregateRepository::updateWidgetFontColor(const QString& context, const QColor& color)
{
    m_instances.updateWidgetFontColor(context, color);
}

int PackageAggregateRepository::queryWidgetFontSize(const QString& context) const
{
    return m_instances.queryWidgetFontSize(context);
}

void PackageAggregateRepository::updateWidgetFontSize(const QString& context, int size)
{
    m_instances.updateWidgetFontSize(context, size);
}

KxDisplayViewAttribute PackageAggregateRepository::queryWidgetFontAttribute(const QString& context) const
{
    return m_instances.queryWidgetFontAttribute(context);
}

void PackageAggregateRepository::updateWidgetFontAttribute(const QString& context,
                                                           const KxDisplayViewAttribute& attribute)
{
    m_instances.updateWidgetFontAttribute(context, attribute);
}
