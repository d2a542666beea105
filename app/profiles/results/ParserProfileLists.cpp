// Profile lists and the position of the recently used profile in them.

#include "profiles/results/ParserTaskCommand.h"

#include "profiles/results/ResultJson.h"

#include "settings/CommonSettingController.h"

namespace {

using ResultJson::text;
using ResultJson::translated;

const QString kResult = QStringLiteral("result");

// Index of the first (or, with `last`, the last) record whose id is `id`;
// 0 when none is.
template <typename Record>
int indexOfId(const QList<Record>& list, const QString& id, bool last)
{
    int found = -1;
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).id != id)
            continue;
        found = i;
        if (!last)
            break;
    }
    return found < 0 ? 0 : found;
}

// One record per element of `array`, in order; an element that is not an
// object reads as an empty one.
template <typename Record, typename Fill>
QList<Record> recordsOf(const QJsonArray& array, Fill fill)
{
    QList<Record> records;
    records.reserve(array.size());
    for (const QJsonValue& value : array) {
        const QJsonObject object = value.toObject();
        Record record;
        record.id = text(object, ApiKeyWord::ID);
        record.title = translated(object, ApiKeyWord::TITLE);
        fill(object, record);
        records.append(record);
    }
    return records;
}

QString recentIdUnder(const QJsonObject& reply, const QString& key)
{
    return text(reply.value(key).toObject(), ApiKeyWord::ID);
}

}  // namespace

QList<AudioMixer::WidgetsProfiles> ParserTaskCommand::parserWidgetsProfiles(QJsonObject& result,
                                                                            CommonSettingController* settings)
{
    return recordsOf<AudioMixer::WidgetsProfiles>(
        ResultJson::successArray(result), [settings](const QJsonObject& object, AudioMixer::WidgetsProfiles& r) {
            r.type = text(object, ApiKeyWord::TYPE);
            r.page = settings ? settings->getWidgetsPage(r.id) : 2;
        });
}

int ParserTaskCommand::parserRecentUsedWidgetsProfile(QJsonObject& result, QList<AudioMixer::WidgetsProfiles> list)
{
    return indexOfId(list, recentIdUnder(result, ApiKeyWord::SUCCESS), false);
}

QList<AudioMixer::MixerProfiles> ParserTaskCommand::parserMixerProfiles(QJsonObject& result)
{
    // Mode and output stay 0: the caller fills them with parserMixerMode and
    // parserMixerOutput.
    return recordsOf<AudioMixer::MixerProfiles>(
        ResultJson::successArray(result),
        [](const QJsonObject& object, AudioMixer::MixerProfiles& r) { r.type = text(object, ApiKeyWord::TYPE); });
}

int ParserTaskCommand::parserRecentUsedMixerProfile(QJsonObject& result, QList<AudioMixer::MixerProfiles> list)
{
    return indexOfId(list, recentIdUnder(result, ApiKeyWord::SUCCESS), true);
}

QList<AudioMixer::MicDspProfiles> ParserTaskCommand::parserMicDspProfiles(QJsonObject& result)
{
    return recordsOf<AudioMixer::MicDspProfiles>(ResultJson::successArray(result),
                                                 [](const QJsonObject&, AudioMixer::MicDspProfiles&) {});
}

int ParserTaskCommand::parserRecentUsedMicDspProfile(QString id, QList<AudioMixer::MicDspProfiles> list)
{
    return indexOfId(list, id, true);
}

QList<AudioMixer::KnobProfiles> ParserTaskCommand::parserKnobProfiles(QJsonArray& array)
{
    return recordsOf<AudioMixer::KnobProfiles>(array, [](const QJsonObject&, AudioMixer::KnobProfiles&) {});
}

int ParserTaskCommand::parserRecentUsedKnobProfile(QJsonObject& result, QList<AudioMixer::KnobProfiles> list)
{
    // The knob store answers under "result", not "success".
    return indexOfId(list, recentIdUnder(result, kResult), false);
}
