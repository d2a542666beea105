/*
 * Forwards each call unchanged to the single ParserTaskCommand held by value, so the display names
 * one catalogue call collects there stay with this object and can be reached later through
 * parser().
 */
#include "profiles/results/DealerResultParser.h"

QList<AudioMixer::PluginHotKeyNode> DealerResultParser::parserPluginCategory(KxDeviceType type, QJsonObject& result,
                                                                             CommonSettingController* settings)
{
    return m_parser.parserPluginCategory(type, result, settings);
}

QList<AudioMixer::PluginKnobNode> DealerResultParser::parserKnobCategory(KxDeviceType type, QJsonObject& result)
{
    return m_parser.parserKnobCategory(type, result);
}

QList<AudioMixer::KnobProfiles> DealerResultParser::parserKnobProfiles(QJsonArray& profiles)
{
    return m_parser.parserKnobProfiles(profiles);
}

int DealerResultParser::parserRecentUsedKnobProfile(QJsonObject& reply, QList<AudioMixer::KnobProfiles> list)
{
    // The list arrives by value, so moving it on avoids a second copy; it must not be read here
    // afterwards.
    return m_parser.parserRecentUsedKnobProfile(reply, std::move(list));
}

QList<QList<QVariant>> DealerResultParser::parserKnobProfileContent(QJsonArray& knobs)
{
    return m_parser.parserKnobProfileContent(knobs);
}
