#pragma once
// The ZD44 dealer's converter of profile results: a ParserTaskCommand of its
// own behind the records area's interface, so the device layer below this
// area can use it. The hub makes one and hands it to the dealer.

#include "profiles/results/ParserTaskCommand.h"
#include "records/IDealerResultParser.h"

class DealerResultParser : public IDealerResultParser
{
public:
    QList<AudioMixer::PluginHotKeyNode> parserPluginCategory(KxDeviceType type, QJsonObject& result,
                                                             CommonSettingController* settings) override;
    QList<AudioMixer::PluginKnobNode> parserKnobCategory(KxDeviceType type, QJsonObject& result) override;
    QList<AudioMixer::KnobProfiles> parserKnobProfiles(QJsonArray& profiles) override;
    int parserRecentUsedKnobProfile(QJsonObject& reply, QList<AudioMixer::KnobProfiles> list) override;
    QList<QList<QVariant>> parserKnobProfileContent(QJsonArray& knobs) override;

    const ParserTaskCommand& parser() const { return m_parser; }

private:
    ParserTaskCommand m_parser;
};
