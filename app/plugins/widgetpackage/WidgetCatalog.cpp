// The catalog queries of the repository: the catalog of every widget, the
// config of one widget category and the content of one recorded package.

#include "plugins/widgetpackage/WidgetPackageLog.h"
#include "plugins/widgetpackage/WidgetPackageRepository.h"

#include <QtCore/QJsonDocument>

namespace {

// The picture of a local node (a folder of partner widgets).
const QString kLocalNodeIcon = QStringLiteral(":/images/mainpage_btn_kx_multi_action.svg");

// The type is passed in because the callers differ: the catalog gives the widget's own type,
// queryPackageInfo a fixed word.
QJsonObject widgetNode(const WidgetConfig& config, const QString& type)
{
    return QJsonObject{{QStringLiteral("category"), config.category},
                       {QStringLiteral("title"), config.title},
                       {QStringLiteral("subtitle"), config.subtitle},
                       {QStringLiteral("menu_icon"), config.icon},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("width"), config.width},
                       {QStringLiteral("height"), config.height}};
}

} // namespace

// Lists the recorded packages first, then the local nodes. A package without widgets still gets a
// node, with an empty subnode array. Local nodes carry no version, and their package name serves
// as both category and title.
QJsonArray WidgetPackageRepository::catalogJson() const
{
    QJsonArray catalog;
    for (const WidgetPackage& package : m_packages) {
        QJsonArray subnodes;
        for (const WidgetPart& widget : package.widgets) {
            qCDebug(lcWidgetPackage).noquote()
                << "[Widget Repository][Insert Cloud node]" << widget.config.propertyPath;
            subnodes.append(widgetNode(widget.config, widget.config.type));
        }
        catalog.append(QJsonObject{{QStringLiteral("category"), package.id},
                                   {QStringLiteral("icon"), QString()},
                                   {QStringLiteral("title"), package.title},
                                   {QStringLiteral("version"), package.version},
                                   {QStringLiteral("subnode"), subnodes}});
    }

    // One local node per "Package" name, in the order of the first category
    // of each name.
    QStringList packageNames;
    // Collects each name once. Three configs with the packages A, B and A give the names A and B,
    // and so two local nodes.
    for (const WidgetConfig& config : m_partnerConfigs) {
        if (!packageNames.contains(config.package))
            packageNames.append(config.package);
    }
    for (const QString& name : std::as_const(packageNames)) {
        QJsonArray subnodes;
        // Walks all partner categories for each name, so the widgets within a node follow the
        // order of m_partnerCategories, while the nodes follow that of m_partnerConfigs.
        for (const QString& category : m_partnerCategories) {
            const WidgetConfig config = m_partnerConfigs.value(category);
            if (config.package != name)
                continue;
            const QJsonObject node = widgetNode(config, config.type);
            subnodes.append(node);
            qCDebug(lcWidgetPackage).noquote() << "[Widget Repository][Insert Local node]"
                                               << QString::fromUtf8(QJsonDocument(node).toJson(QJsonDocument::Compact));
        }
        catalog.append(QJsonObject{{QStringLiteral("category"), name},
                                   {QStringLiteral("icon"), kLocalNodeIcon},
                                   {QStringLiteral("title"), name},
                                   {QStringLiteral("subnode"), subnodes}});
    }
    return catalog;
}

// Looks a category up among the partner widgets first and then in the recorded packages, where the
// first match is taken. A category found in neither gives a default WidgetConfig, not an error.
WidgetConfig WidgetPackageRepository::actionInfo(const QString& category) const
{
    // Membership is decided by m_partnerCategories alone. Once a category is listed there, the
    // recorded packages are not searched, even if one of them has the same category.
    if (m_partnerCategories.contains(category))
        return m_partnerConfigs.value(category);
    for (const WidgetPackage& package : m_packages) {
        for (const WidgetPart& widget : package.widgets) {
            if (widget.config.category == category)
                return widget.config;
        }
    }
    return WidgetConfig();
}

// Searches in the same order as actionInfo, so both answer for the same widget when a category
// occurs twice. Keep the two in step. An unknown category gives an empty string.
QString WidgetPackageRepository::packageIdOf(const QString& category) const
{
    if (m_partnerCategories.contains(category))
        return m_partnerPackages.value(category);
    for (const WidgetPackage& package : m_packages) {
        for (const WidgetPart& widget : package.widgets) {
            if (widget.config.category == category)
                return package.id;
        }
    }
    return QString();
}

// Covers recorded packages only; the name of a local node is not looked up among the partner
// configs. An unknown id gives an empty object.
QJsonObject WidgetPackageRepository::queryPackageInfo(const QString& packageId) const
{
    const int index = indexOfPackage(packageId);
    if (index < 0)
        return QJsonObject();
    const WidgetPackage& package = m_packages.at(index);
    QJsonArray subnodes;
    for (const WidgetPart& widget : package.widgets) {
        QJsonArray layouts;
        // The id of a layout is its position in the list: the layouts (1, 1) and (2, 1) become id
        // 0 with w 1, h 1 and id 1 with w 2, h 1. Reordering the list therefore changes the ids.
        for (int i = 0; i < widget.config.layouts.size(); ++i) {
            layouts.append(QJsonObject{{QStringLiteral("id"), i},
                                       {QStringLiteral("w"), widget.config.layouts.at(i).first},
                                       {QStringLiteral("h"), widget.config.layouts.at(i).second}});
        }
        // The type is always "widget" here, whatever config.type holds, and the layouts are added
        // only in this answer, not in the catalog.
        QJsonObject node = widgetNode(widget.config, QStringLiteral("widget"));
        node.insert(QStringLiteral("layouts"), layouts);
        subnodes.append(node);
    }
    return QJsonObject{{QStringLiteral("category"), package.id},
                       {QStringLiteral("icon"), QString()},
                       {QStringLiteral("title"), package.title},
                       {QStringLiteral("subnode"), subnodes}};
}
