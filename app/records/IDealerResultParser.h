#pragma once
// The profile-result conversions the ZD44 dealer needs: category query results
// into the panel editor's catalogues, and the knob store's replies into the
// knob profile list and content rows. The profile results area implements it
// over its ParserTaskCommand (DealerResultParser); the hub hands one to the
// dealer with the profile controller.
//
// One object keeps state between calls: the category parsers collect the
// display names the knob content rows read, so both must go through the same
// object.

#include "records/AudioMixerRecords.h"
#include "records/KxDeviceType.h"

#include <QtCore/QList>
#include <QtCore/QVariant>

class CommonSettingController;
class QJsonArray;
class QJsonObject;

class IDealerResultParser
{
public:
    virtual ~IDealerResultParser() = default;

    virtual QList<AudioMixer::PluginHotKeyNode> parserPluginCategory(KxDeviceType type, QJsonObject& result,
                                                                     CommonSettingController* settings) = 0;
    virtual QList<AudioMixer::PluginKnobNode> parserKnobCategory(KxDeviceType type, QJsonObject& result) = 0;
    virtual QList<AudioMixer::KnobProfiles> parserKnobProfiles(QJsonArray& profiles) = 0;
    // Index of the reply's "result" → "id" in the list; 0 when none matches.
    virtual int parserRecentUsedKnobProfile(QJsonObject& reply, QList<AudioMixer::KnobProfiles> list) = 0;
    // One row per knob: index 0 id, 1 category, 2 title, 6 position.
    virtual QList<QList<QVariant>> parserKnobProfileContent(QJsonArray& knobs) = 0;
};
