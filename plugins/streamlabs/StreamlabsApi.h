#pragma once
// The vocabulary of Streamlabs Desktop's remote-control API (JSON-RPC 2.0 over
// the SockJS socket) as the Streamlabs plug-in speaks it: the names of its
// services, methods and result types, the builders of request objects
// (StreamlabsApi) and the records of scenes, scene items, source schemas,
// scene collections and audio sources with their JSON readers and writers.
// The records also travel in the pushes between the Streamlabs service and the
// Streamlabs actions.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace StreamlabsApiPrivate {

// Values of a result's "_type".
inline const QString kTypeEvent = QStringLiteral("EVENT");
inline const QString kTypeSubscription = QStringLiteral("SUBSCRIPTION");
inline const QString kTypeHelper = QStringLiteral("HELPER");

inline const QString kServiceTcpServer = QStringLiteral("TcpServerService");
inline const QString kServiceStreaming = QStringLiteral("StreamingService");
inline const QString kServiceScene = QStringLiteral("ScenesService");
inline const QString kServiceSource = QStringLiteral("SourcesService");
inline const QString kServiceCollection = QStringLiteral("SceneCollectionsService");
inline const QString kServiceAudio = QStringLiteral("AudioService");

inline const QString kMethodAuth = QStringLiteral("auth");
inline const QString kMethodStreamingGetModel = QStringLiteral("getModel");
inline const QString kMethodStreamingToggleStream = QStringLiteral("toggleStreaming");
inline const QString kMethodStreamingToggleRecord = QStringLiteral("toggleRecording");
inline const QString kMethodStreamingStreamChange = QStringLiteral("streamingStatusChange");
inline const QString kMethodStreamingRecordChange = QStringLiteral("recordingStatusChange");
inline const QString kMethodSceneGetActive = QStringLiteral("activeSceneId");
inline const QString kMethodSceneSetActive = QStringLiteral("makeSceneActive");
inline const QString kMethodSceneGetAll = QStringLiteral("getScenes");
inline const QString kMethodCollectionGetAll = QStringLiteral("collections");
inline const QString kMethodCollectionGetSchema = QStringLiteral("fetchSceneCollectionsSchema");
inline const QString kMethodAudioGetAll = QStringLiteral("getSources");
inline const QString kMethodAudioGetAllByScene = QStringLiteral("getSourcesForScene");
inline const QString kMethodSceneAdded = QStringLiteral("sceneAdded");
inline const QString kMethodSceneRemoved = QStringLiteral("sceneRemoved");
inline const QString kMethodSceneSwitch = QStringLiteral("sceneSwitched");
inline const QString kMethodSceneItemAdded = QStringLiteral("itemAdded");
inline const QString kMethodSceneItemRemoved = QStringLiteral("itemRemoved");
inline const QString kMethodSceneItemUpdated = QStringLiteral("itemUpdated");
inline const QString kMethodCollectionAdded = QStringLiteral("collectionAdded");
inline const QString kMethodCollectionRemove = QStringLiteral("collectionRemoved");
inline const QString kMethodCollectionSwitch = QStringLiteral("collectionSwitched");
inline const QString kMethodSourceAdded = QStringLiteral("sourceAdded");
inline const QString kMethodSourceRemoved = QStringLiteral("sourceRemoved");
inline const QString kMethodSourceUpdated = QStringLiteral("sourceUpdated");
inline const QString kMethodSetVisibility = QStringLiteral("setVisibility");
inline const QString kMethodSetMuted = QStringLiteral("setMuted");

// One node of a scene (a scene item).
struct Source
{
    QString id;
    QString name;
    bool recordVisible = true;
    bool streamVisible = true;
    bool visible = true;
    bool locked = false;
    QString sceneItemId;
    QString sceneId;
    QString sourceId;
    QString sceneNodeType;
    QString parentId;
};

struct Scene
{
    QString id;
    QString name;
    QList<Source> nodes;
};

struct SourceSchema
{
    QString id;
    QString name;
    QString type;
    int channel = 0;
};

struct CollectionSchema
{
    QString id;
    QString name;
    QList<Scene> scenes;
    QList<SourceSchema> sources;
};

struct AudioSource
{
    QString sourceId;
    QString name;
    bool muted = false;
};

// Writers: every field under its key.
QJsonObject toJson(const Source& record);
QJsonObject toJson(const Scene& record);
QJsonObject toJson(const SourceSchema& record);
QJsonObject toJson(const CollectionSchema& record);
QJsonObject toJson(const AudioSource& record);
QJsonArray toJson(const QList<Source>& list);
QJsonArray toJson(const QList<Scene>& list);
QJsonArray toJson(const QList<SourceSchema>& list);
QJsonArray toJson(const QList<CollectionSchema>& list);
QJsonArray toJson(const QList<AudioSource>& list);

// Readers: strings empty and bools at their defaults when a key is missing or
// of another type. A Scene's "nodes" is read only when present (a value that
// is no array empties them); a CollectionSchema's "scenes" and "sources" only
// when present and arrays.
void fromJson(const QJsonObject& object, Source& record);
void fromJson(const QJsonObject& object, Scene& record);
void fromJson(const QJsonObject& object, SourceSchema& record);
void fromJson(const QJsonObject& object, CollectionSchema& record);
void fromJson(const QJsonObject& object, AudioSource& record);
// List readers: the list is emptied, then one fresh record per element that
// is an object is appended in order; other elements are skipped.
void fromJson(const QJsonArray& array, QList<Source>& list);
void fromJson(const QJsonArray& array, QList<Scene>& list);
void fromJson(const QJsonArray& array, QList<SourceSchema>& list);
void fromJson(const QJsonArray& array, QList<CollectionSchema>& list);
void fromJson(const QJsonArray& array, QList<AudioSource>& list);

// The id as a JSON string literal (quoted, with JSON escaping), as resource
// ids of scene items and audio sources name them.
QString quotedId(const QString& id);

} // namespace StreamlabsApiPrivate

// Builders of the JSON-RPC request objects. The request id is added by the
// sender.
class StreamlabsApi
{
public:
    QJsonObject makeJsonRpcObject(const QString& method, const QJsonObject& params) const;
    QJsonObject makeEmptyArgsObject(const QString& resource) const;
    // args holds one value: a bool as a JSON bool, anything else as a string.
    QJsonObject makeArgsObject(const QString& resource, const QVariant& value) const;

    QJsonObject makeAuthObject(const QString& token) const;
    QJsonObject makeQueryModelObject() const;
    QJsonObject makeToggleStreamObject() const;
    QJsonObject makeToggleRecordObject() const;
    QJsonObject makeStreamStatusSubscription() const;
    QJsonObject makeRecordStatusSubscription() const;
    QJsonObject makeGetSceneListObject() const;
    QJsonObject makeGetActiveSceneObject() const;
    QJsonObject makeSetActiveSceneObject(const QString& sceneId) const;
    // Resource SceneItem["<scene>", "<item>", "<source>"].
    QJsonObject makeSetSourceVisibleObject(const QString& sceneId, const QString& sceneItemId,
                                           const QString& sourceId, bool visible) const;
    QJsonObject makeGetCollectionListObject() const;
    QJsonObject makeGetCollectionSchemaObject() const;
    // The sources of one scene, or of all scenes when sceneId is empty.
    QJsonObject makeGetAudioListObject(const QString& sceneId) const;
    // Resource AudioSource["<source>"].
    QJsonObject makeSetAudioMuteObject(const QString& sourceId, bool muted) const;
    QJsonObject makeSceneAddSubscription() const;
    QJsonObject makeSceneRemoveSubscription() const;
    QJsonObject makeSceneSwitchSubscription() const;
    QJsonObject makeSceneItemAddSubscription() const;
    QJsonObject makeSceneItemRemoveSubscription() const;
    QJsonObject makeSceneItemUpdateSubscription() const;
    QJsonObject makeCollectionAddSubscription() const;
    QJsonObject makeCollectionRemoveSubscription() const;
    QJsonObject makeCollectionSwitchSubscription() const;
    QJsonObject makeSourceAddSubscription() const;
    QJsonObject makeSourceRemoveSubscription() const;
    QJsonObject makeSourceUpdateSubscription() const;
};
