// The content of hot-key, knob and mixer profiles.

#include "profiles/results/ParserTaskCommand.h"

#include "profiles/results/ResultJson.h"

#include "records/OrvSlotList.h"

namespace {

using ResultJson::text;
using ResultJson::translated;

// Function keys sit below and right of the touch cells: their row and column
// are offset by this much.
constexpr int kFunctionKeyOffset = 100;

// Gives 0 when the key is absent, when the value is not a JSON number, and also when the number is
// not whole: 3 reads as 3, but 2.5 and "3" both read as 0.
int integer(const QJsonObject& object, const QString& key)
{
    return object.value(key).toInt(0);
}

// `value` + `offset` without overflow: a value near the top of the range
// (only a broken entry holds one) wraps instead.
int offsetBy(int value, int offset)
{
    // The sum is made in 64 bits because signed int overflow is undefined. With offset 100,
    // 2147483647 becomes 2147483747 and narrows to -2147483549.
    return static_cast<int>(static_cast<qint64>(value) + offset);
}

}  // namespace

// Reads two arrays of the same profile object through one lambda. A reply without a "success"
// object gives an empty profile and so no rows. Display names come from m_categoryTitles, so the
// result depends on which category replies this object has parsed before.
QList<QList<QVariant>> ParserTaskCommand::parserWidgetsProfileContent(QJsonObject& result, QString profileId)
{
    using namespace ProfileContentRow;
    const QJsonObject profile = ResultJson::successObject(result);

    QList<QList<QVariant>> rows;
    const auto appendRows = [&](const QString& slotKey, bool functionKey) {
        const QJsonArray entries = profile.value(slotKey).toArray();
        for (const QJsonValue& value : entries) {
            const QJsonObject entry = value.toObject();
            const QString category = text(entry, ApiKeyWord::CATEGORY);
            QString name = m_categoryTitles.value(category);
            // Reached for an unknown category and for one collected with an empty title. The
            // two-argument arg() fills both places in one pass, so a "%2" inside a package name
            // stays literal. With both texts missing the name is " - ".
            if (name.isEmpty())
                name = QStringLiteral("%1 - %2").arg(text(entry, ApiKeyWord::PACKAGE_NAME),
                                                     text(entry, ApiKeyWord::WIDGET_NAME));
            // A function key at x 2, y 1 lands in column 102, row 101, while a touch entry with
            // the same values stays at 2 and 1. The offset keeps both kinds apart within one list.
            const int offset = functionKey ? kFunctionKeyOffset : 0;

            QVariantList row = OrvSlotList::build({
                {Id, text(entry, ApiKeyWord::ID)},
                {Category, category},
                {DisplayName, name},
                {Slot, text(entry, ApiKeyWord::SLOT)},
                {Type, text(entry, ApiKeyWord::TYPE)},
                {Page, integer(entry, ApiKeyWord::PAGE)},
                {Column, offsetBy(integer(entry, ApiKeyWord::X), offset)},
                {Row, offsetBy(integer(entry, ApiKeyWord::Y), offset)},
                {Width, integer(entry, ApiKeyWord::W)},
                {Height, integer(entry, ApiKeyWord::H)},
                {GroupId, text(entry, ApiKeyWord::GROUP_ID)},
                {PackageId, text(entry, ApiKeyWord::PACKAGE_ID)},
                {ProfileId, profileId},
            });
            // Set after the build so that the entry stays an invalid QVariant for function keys.
            // Writing 0 there would make them look like touch rows that have a layout.
            if (!functionKey)
                row[Layout] = integer(entry, ApiKeyWord::LAYOUT);
            rows.append(row);
        }
    };
    appendRows(ApiKeyWord::WIDGET, false);
    appendRows(ApiKeyWord::FUNCTION_KEY, true);
    return rows;
}

// Takes the bare array, not a reply with "success" around it. An unknown category leaves the
// display name empty, as there is no package and widget fallback here. Only these four indices are
// filled, so readers must not expect a profile id or a row.
QList<QList<QVariant>> ParserTaskCommand::parserKnobProfileContent(QJsonArray& entries)
{
    using namespace ProfileContentRow;
    QList<QList<QVariant>> rows;
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        const QString category = text(entry, ApiKeyWord::CATEGORY);
        rows.append(OrvSlotList::build({
            {Id, text(entry, ApiKeyWord::ID)},
            {Category, category},
            {DisplayName, m_categoryTitles.value(category)},
            {Column, integer(entry, ApiKeyWord::X)},
        }));
    }
    return rows;
}

// Builds a two-level result: one node per deck, each holding its channels. The profile id is read
// once from the top object and copied into every node and channel.
QList<AudioMixer::PluginAudioMixerNode> ParserTaskCommand::parserMixerProfileContent(QJsonObject& result)
{
    const QJsonObject profile = ResultJson::successObject(result);
    const QString profileId = text(profile, ApiKeyWord::ID);

    QList<AudioMixer::PluginAudioMixerNode> nodes;
    const QJsonArray decks = profile.value(ApiKeyWord::DECKS).toArray();
    for (const QJsonValue& deckValue : decks) {
        const QJsonObject deck = deckValue.toObject();
        AudioMixer::PluginAudioMixerNode node;
        node.profileId = profileId;
        node.deck = integer(deck, ApiKeyWord::DECK);
        node.title = text(deck, ApiKeyWord::TITLE);  // stored as plain text
        node.volume = integer(deck, ApiKeyWord::VOLUME);
        // Only a JSON true counts; a number 1 or a text "true" reads as false.
        node.muted = deck.value(ApiKeyWord::MUTED).toBool(false);
        // The microphone values come from the profile, not the deck, so all nodes of one profile
        // carry the same four numbers.
        node.micType = integer(profile, ApiKeyWord::MIC_TYPE);
        node.micXlrGain = integer(profile, ApiKeyWord::MIC_XLR_GAIN);
        node.mic48vGain = integer(profile, ApiKeyWord::MIC_48V_GAIN);
        node.mic63mmGain = integer(profile, ApiKeyWord::MIC_63MM_GAIN);

        const QJsonArray channels = deck.value(ApiKeyWord::KNOBS).toArray();
        for (const QJsonValue& channelValue : channels) {
            const QJsonObject channel = channelValue.toObject();
            AudioMixer::PluginAudioMixerSub sub;
            sub.profileId = profileId;
            sub.deck = node.deck;
            // Read as a number here, unlike the category of the content rows, which is a text; a
            // text in this place gives 0.
            sub.category = integer(channel, ApiKeyWord::CATEGORY);
            sub.type = text(channel, ApiKeyWord::TYPE);
            sub.title = translated(channel, ApiKeyWord::TITLE);
            sub.volume = integer(channel, ApiKeyWord::VOLUME);
            sub.muted = channel.value(ApiKeyWord::MUTED).toBool(false);
            sub.monitor = channel.value(ApiKeyWord::MONITOR).toBool(false);
            node.knobs.append(sub);
        }
        // Appending copies the node, so it must come after the channel loop; channels added to the
        // local node later would not reach the list.
        nodes.append(node);
    }
    return nodes;
}

// A result of 0 can mean a stored 0 or a missing value; the caller cannot tell them apart.
int ParserTaskCommand::parserMixerMode(QJsonObject& result)
{
    return integer(ResultJson::successObject(result), ApiKeyWord::MODE_MIXER);
}

int ParserTaskCommand::parserMixerOutput(QJsonObject& result)
{
    return integer(ResultJson::successObject(result), ApiKeyWord::OUTPUT_MIXER);
}
