/*
 * Fills the dashboard's settings from defaults, a saved payload or a preset, and writes them back
 * in one form only. Each loader sets all fields except version, so nothing of an earlier load
 * remains. Because toPayload() writes the version key, settings read from the first layout are
 * saved in the current one.
 */
#include "actions/dashboard/DashboardSettings.h"

#include <QtCore/QJsonArray>

namespace {

// Saved payloads depend on these spellings, both when read and when written. Presets share only
// the title, icon and sync keys.
const QString kVersion = QStringLiteral("version");
const QString kTitleList = QStringLiteral("titlelist");
const QString kIconList = QStringLiteral("iconlist");
const QString kInput = QStringLiteral("input");
const QString kMix = QStringLiteral("mix");
const QString kSync = QStringLiteral("sync");

// A value that is not an array gives an empty list. An element that is not a string becomes an
// empty string and keeps its place: ["A", 5] reads as "A", "".
QStringList strings(const QJsonValue& value)
{
    QStringList out;
    for (const QJsonValue& element : value.toArray())
        out << element.toString();
    return out;
}

} // namespace

void DashboardSettings::loadDefaults()
{
    titleList = QStringList{kDefaultTitle};
    iconList.clear();
    inputType = 1;
    mix = 0;
    sync = true;
}

void DashboardSettings::loadPayload(const QJsonObject& payload)
{
    // Only the presence of the key chooses the layout; its value is not read.
    if (payload.contains(kVersion)) {
        titleList = strings(payload.value(kTitleList));
        iconList = strings(payload.value(kIconList));
        inputType = payload.value(kInput).toInt();
        mix = payload.value(kMix).toInt();
        sync = payload.value(kSync).toBool();
    } else {
        // The first layout kept one title and the locked knob, which holds
        // the mix number itself.
        titleList = QStringList{payload.value(QStringLiteral("title")).toString()};
        iconList.clear();
        inputType = payload.value(kInput).toInt();
        // For example, {"title": "Deck", "locked_knob": 1} gives the title "Deck", mix 1 and sync
        // off.
        mix = payload.value(QStringLiteral("locked_knob")).toInt();
        sync = false;
    }
    keepOneTitle();
}

void DashboardSettings::loadPreset(const QJsonObject& preset)
{
    titleList = preset.contains(kTitleList) ? strings(preset.value(kTitleList)) : QStringList{kDefaultTitle};
    iconList = preset.contains(kIconList) ? strings(preset.value(kIconList)) : QStringList{};
    inputType = preset.value(QStringLiteral("input type")).toInt();
    mix = preset.value(QStringLiteral("mix deck")).toInt();
    sync = preset.value(kSync).toBool();
    keepOneTitle();
}

QJsonObject DashboardSettings::toPayload() const
{
    return QJsonObject{{kVersion, version},
                       {kTitleList, QJsonArray::fromStringList(titleList)},
                       {kIconList, QJsonArray::fromStringList(iconList)},
                       {kInput, inputType},
                       {kMix, mix},
                       {kSync, sync}};
}

// Only an empty list gets the default; an entry with empty text counts as a title and stays.
void DashboardSettings::keepOneTitle()
{
    if (titleList.isEmpty())
        titleList.append(kDefaultTitle);
}
