// The action catalogue and the knob catalogue.

#include "profiles/results/ParserTaskCommand.h"

#include "profiles/profileservices/ProfilesLog.h"
#include "profiles/results/ResultJson.h"
#include "profiles/results/SupportedCategories.h"

#include "constants/OrvPluginCategories.h"
#include "settings/CommonSettingController.h"

namespace {

using ResultJson::text;
using ResultJson::translated;

// JSON keys, matched case-sensitively. The first three are read from a group object, while the
// last three name arrays that sit beside the built-in one in the category object.
const QString kRemovable = QStringLiteral("removable");
const QString kLibrary = QStringLiteral("library");
const QString kVersionName = QStringLiteral("versionName");
const QString kSourceV2 = QStringLiteral("V2");
const QString kSourcePartner = QStringLiteral("Partner");
const QString kSourcePackageV2 = QStringLiteral("PackageV2");

// The four arrays of the category object, in reading order; each has its own
// rules for what it keeps and how it fills the records.
enum class Source { BuiltIn, V2, Partner, PackageV2 };

// The texts both catalogues read from an action, and its display name
// "<group title> - <action title>".
template <typename Sub>
void readActionTexts(const QJsonObject& action, const QString& groupTitle, Sub& sub)
{
    // The title has to be set before the display name below, which is built from it. The group
    // title is passed in already translated.
    sub.title = translated(action, ApiKeyWord::TITLE);
    sub.subtitle = text(action, ApiKeyWord::SUBTITLE);
    sub.menuIcon = text(action, ApiKeyWord::MENU_ICON);
    sub.panelIcon = text(action, ApiKeyWord::PANEL_ICON);
    sub.type = text(action, ApiKeyWord::TYPE);
    // The two-argument arg() fills both places in one pass, so a "%2" inside a group title is kept
    // as text and not replaced by the action title.
    sub.displayName = QStringLiteral("%1 - %2").arg(groupTitle, sub.title);
}

// Without settings, groups start expanded.
bool sidebarExpand(CommonSettingController* settings, const QString& category)
{
    return settings ? settings->getSidebarExpand(category) : true;
}

// Without settings, the first layout, index 0, is the chosen one.
int multiLayout(CommonSettingController* settings, const QString& category)
{
    return settings ? settings->getMultiLayout(category) : 0;
}

// Sets where a group's version comes from and whether it can be removed. V2 groups keep the
// defaults of the record for both.
void fillGroupRules(Source source, const QJsonObject& group, AudioMixer::PluginHotKeyNode& node)
{
    switch (source) {
    case Source::BuiltIn: {
        node.removable = group.value(kRemovable).toBool(false);
        // A built-in group carries its version one level down, in the library object; if that is
        // absent or not an object, the version stays at its default.
        const QJsonValue library = group.value(kLibrary);
        if (library.isObject())
            node.version = text(library.toObject(), kVersionName);
        break;
    }
    case Source::V2:
        break;
    case Source::Partner:
    case Source::PackageV2:
        // Partner and PackageV2 groups are removable whatever the JSON says; only built-in groups
        // have the flag read.
        node.removable = true;
        node.version = text(group, ApiKeyWord::VERSION);
        break;
    }
}

// Needs sub.type to be filled already, since the cell size depends on it; parserPluginCategory
// therefore calls readActionTexts first.
void fillActionRules(Source source, const QJsonObject& action, AudioMixer::PluginHotKeySub& sub)
{
    switch (source) {
    case Source::BuiltIn:
        // A missing flag counts as false here but as true for PackageV2 below, so a built-in
        // action has to opt in to multi-actions and a PackageV2 action has to opt out.
        sub.supportMultiAction = action.value(ApiKeyWord::SUPPORT_MULTIACTION).toBool(false);
        sub.onlyMultiAction = action.value(ApiKeyWord::ONLY_MULTIACTION).toBool(false);
        break;
    case Source::V2:
        sub.supportMultiAction = true;
        break;
    // Partner actions keep the multi-action defaults of the record.
    case Source::Partner:
        break;
    case Source::PackageV2:
        sub.tooltip = text(action, ApiKeyWord::TOOLTIP);
        sub.supportMultiAction = action.value(ApiKeyWord::SUPPORT_MULTIACTION).toBool(true);
        break;
    }

    // Built-in actions other than "widgets" take one cell whatever they say.
    const bool sizedByType = source == Source::BuiltIn || source == Source::V2;
    // V2 actions follow the same one-cell rule. A built-in action of another type that states
    // width 3 still gets 1 x 1, while a "widgets" action with width 3 and height 2 gets 3 x 2.
    if (sizedByType && sub.type != ApiKeyWord::WIDGETS) {
        sub.width = 1;
        sub.height = 1;
    } else {
        // toInt(0) yields 0 for a missing key, a string such as "2" or a fraction such as 1.5, so
        // a size of 0 means that no usable whole number was given.
        sub.width = action.value(ApiKeyWord::WIDTH).toInt(0);
        sub.height = action.value(ApiKeyWord::HEIGHT).toInt(0);
    }
}

// Each array entry yields one layout, even an entry that is not an object (its w and h are then
// 0), so the index of a layout always equals its position in the JSON array. A missing array gives
// an empty list.
QList<AudioMixer::PluginHotKeyLayout> readLayouts(const QJsonObject& action)
{
    QList<AudioMixer::PluginHotKeyLayout> layouts;
    const QJsonArray array = action.value(ApiKeyWord::LAYOUTS).toArray();
    for (int i = 0; i < array.size(); ++i) {
        const QJsonObject object = array.at(i).toObject();
        AudioMixer::PluginHotKeyLayout layout;
        layout.index = i;
        layout.icon = text(object, ApiKeyWord::ICON);
        layout.title = text(object, ApiKeyWord::TITLE);
        layout.w = object.value(ApiKeyWord::W).toInt(0);
        layout.h = object.value(ApiKeyWord::H).toInt(0);
        layouts.append(layout);
    }
    return layouts;
}

}  // namespace

ParserTaskCommand::ParserTaskCommand() = default;

// Builds the action tree by walking four arrays with one loop: group fields first, then its
// actions, with the two fill functions applying what differs by source. As a side effect it
// records a display name for each action that passes the filter. Settings may be null.
QList<AudioMixer::PluginHotKeyNode> ParserTaskCommand::parserPluginCategory(KxDeviceType deviceType,
                                                                            QJsonObject& result,
                                                                            CommonSettingController* settings)
{
    // Only built-in actions are checked against this list. For a device type other than the two
    // below it stays empty, so no built-in group reaches the tree, while the other three sources
    // are still read in full.
    QStringList supported;
    if (deviceType == DEVICE_ZD44)
        appendZd44SupportCategories(supported);
    else if (deviceType == DEVICE_ZD77)
        appendZd77SupportCategories(supported);

    // If the object is missing or of another type, toObject() gives an empty one, each array
    // lookup then finds nothing and the result is an empty tree.
    const QJsonObject categories = result.value(ApiKeyWord::PARAM).toObject();
    // This order is also the order of groups in the returned tree: built-in first, PackageV2 last.
    const std::pair<Source, QString> sources[] = {
        {Source::BuiltIn, ApiKeyWord::BUILT_IN},
        {Source::V2, kSourceV2},
        {Source::Partner, kSourcePartner},
        {Source::PackageV2, kSourcePackageV2},
    };

    QList<AudioMixer::PluginHotKeyNode> tree;
    for (const auto& [source, arrayKey] : sources) {
        const bool builtIn = source == Source::BuiltIn;
        const QJsonArray groups = categories.value(arrayKey).toArray();
        for (const QJsonValue& groupValue : groups) {
            const QJsonObject group = groupValue.toObject();
            if (source == Source::PackageV2)
                qCDebug(lcProfiles) << Q_FUNC_INFO << "[Plugin Node]" << group.value(ApiKeyWord::CATEGORY)
                                    << group.value(ApiKeyWord::TITLE) << group.value(ApiKeyWord::MENU_ICON);

            AudioMixer::PluginHotKeyNode node;
            node.category = text(group, ApiKeyWord::CATEGORY);
            node.menuIcon = text(group, ApiKeyWord::MENU_ICON);
            // Read before the action loop because each action's display name starts with it.
            node.title = translated(group, ApiKeyWord::TITLE);
            node.expand = sidebarExpand(settings, node.category);
            fillGroupRules(source, group, node);
            if (source == Source::PackageV2)
                qCDebug(lcProfiles) << Q_FUNC_INFO << "[Plugin Node]" << node.category << node.menuIcon
                                    << node.title;

            const QJsonArray actions = group.value(ApiKeyWord::SUBNODE).toArray();
            for (const QJsonValue& actionValue : actions) {
                const QJsonObject action = actionValue.toObject();
                AudioMixer::PluginHotKeySub sub;
                sub.category = text(action, ApiKeyWord::CATEGORY);
                // Filtering comes before the name is recorded, so unsupported built-in actions
                // leave no entry in m_categoryTitles.
                if (builtIn && !supported.contains(sub.category))
                    continue;
                readActionTexts(action, node.title, sub);
                // Also for the group-back action, which the tree leaves out:
                // placed group-back actions still need their name.
                m_categoryTitles.insert(sub.category, sub.displayName);
                fillActionRules(source, action, sub);
                sub.layouts = readLayouts(action);
                sub.layoutIndex = multiLayout(settings, sub.category);
                if (builtIn && sub.category == OrvPluginCategories::kSystemGroupBack)
                    continue;
                node.subs.append(sub);
            }

            // A built-in group whose actions were all skipped is dropped. Groups from the other
            // sources are kept even when they have no actions.
            if (builtIn && node.subs.isEmpty())
                continue;
            tree.append(node);
        }
    }
    return tree;
}

// Reads only the built-in array and fills the same m_categoryTitles as parserPluginCategory.
// Device types other than DEVICE_ZD44 have an empty supported list here, so their result is always
// empty.
QList<AudioMixer::PluginKnobNode> ParserTaskCommand::parserKnobCategory(KxDeviceType type, QJsonObject& result)
{
    const QStringList supported = type == DEVICE_ZD44 ? zd44KnobSupportCategories() : QStringList();

    QList<AudioMixer::PluginKnobNode> nodes;
    const QJsonArray groups = result.value(ApiKeyWord::PARAM).toObject().value(ApiKeyWord::BUILT_IN).toArray();
    for (const QJsonValue& groupValue : groups) {
        const QJsonObject group = groupValue.toObject();
        AudioMixer::PluginKnobNode node;
        node.category = text(group, ApiKeyWord::CATEGORY);
        node.menuIcon = text(group, ApiKeyWord::MENU_ICON);
        node.title = translated(group, ApiKeyWord::TITLE);
        // No settings are passed to this method, so there is no stored state to consult as there
        // is for the action tree.
        node.expand = true;

        const QJsonArray actions = group.value(ApiKeyWord::SUBNODE).toArray();
        for (const QJsonValue& actionValue : actions) {
            const QJsonObject action = actionValue.toObject();
            const QString category = text(action, ApiKeyWord::CATEGORY);
            // The category is checked before the record is built, so a skipped action adds neither
            // a sub nor a display name.
            if (!supported.contains(category))
                continue;
            AudioMixer::PluginKnobSub sub;
            sub.category = category;
            readActionTexts(action, node.title, sub);
            // Knob actions take one cell; any size in the JSON is ignored.
            sub.width = 1;
            sub.height = 1;
            m_categoryTitles.insert(sub.category, sub.displayName);
            node.subs.append(sub);
        }

        // Drops groups left without a supported action, so each returned node has at least one
        // sub.
        if (!node.subs.isEmpty())
            nodes.append(node);
    }
    return nodes;
}
