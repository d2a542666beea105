// The profile-result parsers: one reply of the profile tasks read by every
// parser of the view models (catalogues first, as the views do, so that the
// content parsers see the collected category names). The replies carry what
// imported profiles and installed packages hold. Every parser returns a value;
// a content row has the slot list's size, and a "recently used" index points
// into its list.

#include "FuzzSupport.h"

#include "profiles/results/ParserTaskCommand.h"
#include "records/OrvSlotList.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {

template <typename List>
void checkIndex(int index, const List& list)
{
    FuzzSupport::check(index == 0 || (index > 0 && index < list.size()), "a recently used index points into its list");
}

void checkRows(const QList<QList<QVariant>>& rows)
{
    for (const QList<QVariant>& row : rows)
        FuzzSupport::check(row.size() == OrvSlotList::kSize, "a content row has the slot list's size");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    QJsonObject result = document.object();
    QJsonArray array = document.isArray() ? document.array() : result.value(QStringLiteral("success")).toArray();

    ParserTaskCommand parser;
    parser.parserPluginCategory(DEVICE_ZD77, result, nullptr);
    parser.parserPluginCategory(DEVICE_ZD44, result, nullptr);
    parser.parserKnobCategory(DEVICE_ZD44, result);

    const auto widgets = parser.parserWidgetsProfiles(result, nullptr);
    checkIndex(parser.parserRecentUsedWidgetsProfile(result, widgets), widgets);
    const auto mixers = parser.parserMixerProfiles(result);
    checkIndex(parser.parserRecentUsedMixerProfile(result, mixers), mixers);
    const auto dsp = parser.parserMicDspProfiles(result);
    checkIndex(parser.parserRecentUsedMicDspProfile(result.value(QStringLiteral("id")).toString(), dsp), dsp);
    const auto knobs = parser.parserKnobProfiles(array);
    checkIndex(parser.parserRecentUsedKnobProfile(result, knobs), knobs);

    checkRows(parser.parserWidgetsProfileContent(result, QStringLiteral("p1")));
    checkRows(parser.parserKnobProfileContent(array));
    parser.parserMixerProfileContent(result);
    parser.parserMixerMode(result);
    parser.parserMixerOutput(result);
    return 0;
}
