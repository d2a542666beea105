// Messages of the Streamlabs service as the Streamlabs actions read them: the
// readers of the six pushes (and, through them, the remote API's record
// readers). A message of another task leaves a reader's values unchanged.

#include "FuzzSupport.h"

#include "SlobsAgent.h"
#include "StreamlabsApi.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

using namespace StreamlabsApiPrivate;

namespace {

// toString() gives an empty string for a missing or non-string value; isString() keeps such a
// message from matching by that route.
bool isTask(const QJsonObject& message, const QString& task)
{
    return message.value(QStringLiteral("task")).isString() && message.value(QStringLiteral("task")).toString() == task;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    return 0;
}

// Each JSON object passes through all the readers in turn, whatever its task, so one input tests
// both how a reader takes its own message and how the others ignore it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!doc.isObject())
        return 0;
    const QJsonObject message = doc.object();
    const QString sentinel = QStringLiteral("unchanged");

    // Start values a reader would have to overwrite: a flag turned false or a port other than
    // 12345 shows that it wrote.
    bool authorized = true;
    bool configured = true;
    int port = 12345;
    SlobsAgent::fromAuthState(message, authorized, configured, port);
    if (!isTask(message, SlobsAgentPrivate::kQueryAuthStateResult))
        FuzzSupport::check(authorized && configured && port == 12345, "auth state of another task unchanged");

    QString status = sentinel;
    SlobsAgent::fromStreamingStatus(message, status);
    if (!isTask(message, SlobsAgentPrivate::kQueryStreamingStatusResult))
        FuzzSupport::check(status == sentinel, "streaming status of another task unchanged");
    // Set back because the streaming reader may have changed it; otherwise the next check would
    // fail on that earlier result.
    status = sentinel;
    SlobsAgent::fromRecordingStatus(message, status);
    if (!isTask(message, SlobsAgentPrivate::kQueryRecordingStatusResult))
        FuzzSupport::check(status == sentinel, "recording status of another task unchanged");

    // One default scene to start with, so that clearing the list or appending to it changes the
    // size from 1.
    QList<Scene> scenes{Scene()};
    QString activeId = sentinel;
    SlobsAgent::fromSceneList(message, scenes, activeId);
    if (!isTask(message, SlobsAgentPrivate::kQueryScenesResult))
        FuzzSupport::check(activeId == sentinel && scenes.size() == 1, "scene list of another task unchanged");
    else
        FuzzSupport::check(scenes.size() == message.value(QStringLiteral("list")).toArray().size(),
                           "one scene per element");

    QList<CollectionSchema> collections{CollectionSchema()};
    SlobsAgent::fromCollectionList(message, collections);
    if (!isTask(message, SlobsAgentPrivate::kQueryCollectionsResult))
        FuzzSupport::check(collections.size() == 1, "collections of another task unchanged");

    QList<AudioSource> sources{AudioSource()};
    SlobsAgent::fromAudioList(message, sources);
    if (!isTask(message, SlobsAgentPrivate::kQueryAudioListResult))
        FuzzSupport::check(sources.size() == 1, "audio list of another task unchanged");

    // What was read writes back and reads again the same.
    QList<Scene> again;
    QString againId;
    // Runs for every message: after one of another task, the default scene and the id "unchanged"
    // make the trip instead. The target list starts empty, so the scenes in it come from this
    // read. The lists are compared in their JSON form, so a difference shows only in what toJson()
    // writes.
    SlobsAgent::fromSceneList(SlobsAgent::toSceneList(scenes, activeId), again, againId);
    FuzzSupport::check(toJson(again) == toJson(scenes) && againId == activeId, "scene lists survive a round trip");
    return 0;
}
