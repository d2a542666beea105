/*
 * Builds the JSON-RPC requests for Streamlabs Desktop and converts the plug-in's records to and
 * from JSON. The list overloads of toJson() and fromJson() go through one template each, which
 * calls the record overload per element; scenes and collections call the list overloads in turn
 * for what they contain. The request builders send nothing: they pair a method name with a params
 * object and wrap both in makeJsonRpcObject(). The result has no JSON-RPC "id", so a sender that
 * wants to match an answer to its request has to add one.
 */
#include "StreamlabsApi.h"

#include "StreamlabsLog.h"

#include <QtCore/QJsonDocument>

namespace StreamlabsApiPrivate {

namespace {

// Only a JSON string is taken: "id": 12 reads as an empty string, just like a missing key.
QString readString(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

bool readBool(const QJsonObject& object, const char* key, bool fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // No conversion: null, 0 and the string "true" all give the fallback.
    return value.isBool() ? value.toBool() : fallback;
}

// The call inside finds the overload through the record's own namespace, so a new record type
// needs its toJson() there. An empty list gives an empty array, not null.
template <typename Record>
QJsonArray listToJson(const QList<Record>& list)
{
    QJsonArray array;
    for (const Record& record : list)
        array.append(toJson(record));
    return array;
}

template <typename Record>
void listFromJson(const QJsonArray& array, QList<Record>& list)
{
    // The array replaces the list's content; nothing is merged.
    list.clear();
    for (const QJsonValue& value : array) {
        // Elements that are no objects are skipped, so positions may shift against the array. The
        // agent's readPushList() differs: [{"id":"a"}, 7] gives one record here and two there.
        if (!value.isObject())
            continue;
        // Created anew each time, because a record's fromJson() may leave fields untouched when
        // their key is missing.
        Record record;
        fromJson(value.toObject(), record);
        list.append(record);
    }
}

} // namespace

// These keys have to match the ones fromJson() reads for a Source; a key renamed on one side only
// is read back as its default, without an error.
QJsonObject toJson(const Source& r)
{
    return QJsonObject{{QStringLiteral("id"), r.id},
                       {QStringLiteral("name"), r.name},
                       {QStringLiteral("recordVisible"), r.recordVisible},
                       {QStringLiteral("streamVisible"), r.streamVisible},
                       {QStringLiteral("visible"), r.visible},
                       {QStringLiteral("locked"), r.locked},
                       {QStringLiteral("sceneItemId"), r.sceneItemId},
                       {QStringLiteral("sceneId"), r.sceneId},
                       {QStringLiteral("sourceId"), r.sourceId},
                       {QStringLiteral("sceneNodeType"), r.sceneNodeType},
                       {QStringLiteral("parentId"), r.parentId}};
}

QJsonObject toJson(const Scene& r)
{
    return QJsonObject{{QStringLiteral("id"), r.id}, {QStringLiteral("name"), r.name}, {QStringLiteral("nodes"), toJson(r.nodes)}};
}

QJsonObject toJson(const SourceSchema& r)
{
    return QJsonObject{{QStringLiteral("id"), r.id},
                       {QStringLiteral("name"), r.name},
                       {QStringLiteral("type"), r.type},
                       {QStringLiteral("channel"), r.channel}};
}

QJsonObject toJson(const CollectionSchema& r)
{
    return QJsonObject{{QStringLiteral("id"), r.id},
                       {QStringLiteral("name"), r.name},
                       {QStringLiteral("scenes"), toJson(r.scenes)},
                       {QStringLiteral("sources"), toJson(r.sources)}};
}

QJsonObject toJson(const AudioSource& r)
{
    return QJsonObject{{QStringLiteral("sourceId"), r.sourceId}, {QStringLiteral("name"), r.name}, {QStringLiteral("muted"), r.muted}};
}

// Plain overloads over the template, so that the record functions can write toJson(r.nodes) for a
// nested list just as for a single record.
QJsonArray toJson(const QList<Source>& list) { return listToJson(list); }
QJsonArray toJson(const QList<Scene>& list) { return listToJson(list); }
QJsonArray toJson(const QList<SourceSchema>& list) { return listToJson(list); }
QJsonArray toJson(const QList<CollectionSchema>& list) { return listToJson(list); }
QJsonArray toJson(const QList<AudioSource>& list) { return listToJson(list); }

void fromJson(const QJsonObject& o, Source& r)
{
    r.id = readString(o, "id");
    r.name = readString(o, "name");
    // The defaults differ on purpose of the field: a node sent without these flags counts as
    // visible everywhere and, below, as not locked.
    r.recordVisible = readBool(o, "recordVisible", true);
    r.streamVisible = readBool(o, "streamVisible", true);
    r.visible = readBool(o, "visible", true);
    r.locked = readBool(o, "locked", false);
    r.sceneItemId = readString(o, "sceneItemId");
    r.sceneId = readString(o, "sceneId");
    r.sourceId = readString(o, "sourceId");
    r.sceneNodeType = readString(o, "sceneNodeType");
    r.parentId = readString(o, "parentId");
}

void fromJson(const QJsonObject& o, Scene& r)
{
    r.id = readString(o, "id");
    r.name = readString(o, "name");
    // Without the key r.nodes keeps what it held. With a key that holds no array, toArray() is
    // empty and the nodes are cleared.
    if (o.contains(QLatin1String("nodes")))
        fromJson(o.value(QLatin1String("nodes")).toArray(), r.nodes);
}

void fromJson(const QJsonObject& o, SourceSchema& r)
{
    r.id = readString(o, "id");
    r.name = readString(o, "name");
    r.type = readString(o, "type");
    // A channel that is missing, no number or not whole reads as 0, so a 0 does not show that one
    // was sent.
    r.channel = o.value(QLatin1String("channel")).toInt(0);
}

void fromJson(const QJsonObject& o, CollectionSchema& r)
{
    r.id = readString(o, "id");
    r.name = readString(o, "name");
    const QJsonValue scenes = o.value(QLatin1String("scenes"));
    // Stricter than a scene's nodes: a "scenes" value of another type leaves r.scenes as it was,
    // and only an array, even an empty one, replaces it. The same holds for the sources.
    if (scenes.isArray())
        fromJson(scenes.toArray(), r.scenes);
    const QJsonValue sources = o.value(QLatin1String("sources"));
    if (sources.isArray())
        fromJson(sources.toArray(), r.sources);
    qCDebug(lcStreamlabs) << ">>" << r.scenes.size() << r.sources.size();
}

void fromJson(const QJsonObject& o, AudioSource& r)
{
    r.sourceId = readString(o, "sourceId");
    r.name = readString(o, "name");
    r.muted = readBool(o, "muted", false);
}

void fromJson(const QJsonArray& array, QList<Source>& list) { listFromJson(array, list); }
void fromJson(const QJsonArray& array, QList<Scene>& list) { listFromJson(array, list); }
void fromJson(const QJsonArray& array, QList<SourceSchema>& list) { listFromJson(array, list); }
void fromJson(const QJsonArray& array, QList<CollectionSchema>& list) { listFromJson(array, list); }
void fromJson(const QJsonArray& array, QList<AudioSource>& list) { listFromJson(array, list); }

QString quotedId(const QString& id)
{
    // The one element of a compact JSON array, without its brackets.
    const QString array = QString::fromUtf8(QJsonDocument(QJsonArray{id}).toJson(QJsonDocument::Compact));
    // The JSON writer has escaped quotes and backslashes, so an id cannot end its quoted text
    // early. The id a"b is written as ["a\"b"]; dropping the first and last character leaves
    // "a\"b" with its quotes.
    return array.mid(1, array.size() - 2);
}

} // namespace StreamlabsApiPrivate

using namespace StreamlabsApiPrivate;

QJsonObject StreamlabsApi::makeJsonRpcObject(const QString& method, const QJsonObject& params) const
{
    return QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                       {QStringLiteral("method"), method},
                       {QStringLiteral("params"), params}};
}

// "args" is sent as an empty array and not left out, so the params have the same two keys with and
// without arguments.
QJsonObject StreamlabsApi::makeEmptyArgsObject(const QString& resource) const
{
    return QJsonObject{{QStringLiteral("resource"), resource}, {QStringLiteral("args"), QJsonArray()}};
}

QJsonObject StreamlabsApi::makeArgsObject(const QString& resource, const QVariant& value) const
{
    // Only a bool keeps its JSON type, which lets visibility and mute go out as true and not as
    // "true". Everything else passes through toString(): a number 5 would be sent as "5".
    const QJsonValue arg = value.typeId() == QMetaType::Bool ? QJsonValue(value.toBool()) : QJsonValue(value.toString());
    return QJsonObject{{QStringLiteral("resource"), resource}, {QStringLiteral("args"), QJsonArray{arg}}};
}

// The token stands in the returned object as plain text, so this request must stay out of the log.
QJsonObject StreamlabsApi::makeAuthObject(const QString& token) const
{
    return makeJsonRpcObject(kMethodAuth, makeArgsObject(kServiceTcpServer, token));
}

QJsonObject StreamlabsApi::makeQueryModelObject() const
{
    return makeJsonRpcObject(kMethodStreamingGetModel, makeEmptyArgsObject(kServiceStreaming));
}

QJsonObject StreamlabsApi::makeToggleStreamObject() const
{
    return makeJsonRpcObject(kMethodStreamingToggleStream, makeEmptyArgsObject(kServiceStreaming));
}

QJsonObject StreamlabsApi::makeToggleRecordObject() const
{
    return makeJsonRpcObject(kMethodStreamingToggleRecord, makeEmptyArgsObject(kServiceStreaming));
}

// A subscription is built exactly like a call: the event's name stands in "method", the resource
// is the service that owns it, and the arguments are empty.
QJsonObject StreamlabsApi::makeStreamStatusSubscription() const
{
    return makeJsonRpcObject(kMethodStreamingStreamChange, makeEmptyArgsObject(kServiceStreaming));
}

QJsonObject StreamlabsApi::makeRecordStatusSubscription() const
{
    return makeJsonRpcObject(kMethodStreamingRecordChange, makeEmptyArgsObject(kServiceStreaming));
}

QJsonObject StreamlabsApi::makeGetSceneListObject() const
{
    return makeJsonRpcObject(kMethodSceneGetAll, makeEmptyArgsObject(kServiceScene));
}

QJsonObject StreamlabsApi::makeGetActiveSceneObject() const
{
    return makeJsonRpcObject(kMethodSceneGetActive, makeEmptyArgsObject(kServiceScene));
}

// The id is an argument of its own here and not part of a resource string, so it is passed without
// quotedId().
QJsonObject StreamlabsApi::makeSetActiveSceneObject(const QString& sceneId) const
{
    return makeJsonRpcObject(kMethodSceneSetActive, makeArgsObject(kServiceScene, sceneId));
}

QJsonObject StreamlabsApi::makeSetSourceVisibleObject(const QString& sceneId, const QString& sceneItemId,
                                                      const QString& sourceId, bool visible) const
{
    // The ids s, i and o give SceneItem["s", "i", "o"], and their order is part of the address.
    // One arg() call with three values replaces all markers in a single pass, so an id that
    // contains "%2" is not taken for a marker; chained calls would lose that.
    const QString resource =
        QStringLiteral("SceneItem[%1, %2, %3]").arg(quotedId(sceneId), quotedId(sceneItemId), quotedId(sourceId));
    return makeJsonRpcObject(kMethodSetVisibility, makeArgsObject(resource, visible));
}

QJsonObject StreamlabsApi::makeGetCollectionListObject() const
{
    return makeJsonRpcObject(kMethodCollectionGetAll, makeEmptyArgsObject(kServiceCollection));
}

QJsonObject StreamlabsApi::makeGetCollectionSchemaObject() const
{
    return makeJsonRpcObject(kMethodCollectionGetSchema, makeEmptyArgsObject(kServiceCollection));
}

QJsonObject StreamlabsApi::makeGetAudioListObject(const QString& sceneId) const
{
    // An empty scene id selects another method, the one for all audio sources, instead of sending
    // an empty string as the scene.
    if (sceneId.isEmpty())
        return makeJsonRpcObject(kMethodAudioGetAll, makeEmptyArgsObject(kServiceAudio));
    return makeJsonRpcObject(kMethodAudioGetAllByScene, makeArgsObject(kServiceAudio, sceneId));
}

QJsonObject StreamlabsApi::makeSetAudioMuteObject(const QString& sourceId, bool muted) const
{
    // For the id mic this is AudioSource["mic"]. The item is addressed by the resource, which
    // leaves the mute state as the only argument.
    const QString resource = QStringLiteral("AudioSource[") + quotedId(sourceId) + QLatin1Char(']');
    const QJsonObject params = makeArgsObject(resource, muted);
    qCDebug(lcStreamlabs) << "resource" << resource << params;
    return makeJsonRpcObject(kMethodSetMuted, params);
}

QJsonObject StreamlabsApi::makeSceneAddSubscription() const
{
    return makeJsonRpcObject(kMethodSceneAdded, makeEmptyArgsObject(kServiceScene));
}

QJsonObject StreamlabsApi::makeSceneRemoveSubscription() const
{
    return makeJsonRpcObject(kMethodSceneRemoved, makeEmptyArgsObject(kServiceScene));
}

QJsonObject StreamlabsApi::makeSceneSwitchSubscription() const
{
    return makeJsonRpcObject(kMethodSceneSwitch, makeEmptyArgsObject(kServiceScene));
}

// Scene item events are subscribed at the scene service, like the events of the scenes themselves.
QJsonObject StreamlabsApi::makeSceneItemAddSubscription() const
{
    return makeJsonRpcObject(kMethodSceneItemAdded, makeEmptyArgsObject(kServiceScene));
}

QJsonObject StreamlabsApi::makeSceneItemRemoveSubscription() const
{
    return makeJsonRpcObject(kMethodSceneItemRemoved, makeEmptyArgsObject(kServiceScene));
}

QJsonObject StreamlabsApi::makeSceneItemUpdateSubscription() const
{
    return makeJsonRpcObject(kMethodSceneItemUpdated, makeEmptyArgsObject(kServiceScene));
}

QJsonObject StreamlabsApi::makeCollectionAddSubscription() const
{
    return makeJsonRpcObject(kMethodCollectionAdded, makeEmptyArgsObject(kServiceCollection));
}

QJsonObject StreamlabsApi::makeCollectionRemoveSubscription() const
{
    return makeJsonRpcObject(kMethodCollectionRemove, makeEmptyArgsObject(kServiceCollection));
}

QJsonObject StreamlabsApi::makeCollectionSwitchSubscription() const
{
    return makeJsonRpcObject(kMethodCollectionSwitch, makeEmptyArgsObject(kServiceCollection));
}

// The source events have a service of their own, so the resource differs from that of the scene
// item events above.
QJsonObject StreamlabsApi::makeSourceAddSubscription() const
{
    return makeJsonRpcObject(kMethodSourceAdded, makeEmptyArgsObject(kServiceSource));
}

QJsonObject StreamlabsApi::makeSourceRemoveSubscription() const
{
    return makeJsonRpcObject(kMethodSourceRemoved, makeEmptyArgsObject(kServiceSource));
}

QJsonObject StreamlabsApi::makeSourceUpdateSubscription() const
{
    return makeJsonRpcObject(kMethodSourceUpdated, makeEmptyArgsObject(kServiceSource));
}
