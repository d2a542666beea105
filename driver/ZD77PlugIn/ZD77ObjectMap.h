#pragma once
// The process-wide registry of the plug-in's audio objects: ids to objects,
// with a reference count per object. Ids are handed out from 32 and never
// reused. An object leaves the map when its last reference is released or
// its last id unmapped, and is then deleted on the global serial queue,
// never on the releasing thread. Every operation is static and takes the
// map's mutex; the `_` variants run under it.

#include "CAMutex.h"
#include "CoreAudioTypes.h"

#include <mutex>
#include <vector>

class ZD77Object;

class ZD77ObjectMap
{
public:
    static AudioObjectID GetNextObjectID();
    static bool MapObject(AudioObjectID objectID, ZD77Object* object);
    static void UnmapObject(AudioObjectID objectID, ZD77Object* object);
    // The object with one more reference (give it back with ReleaseObject), or null.
    static ZD77Object* CopyObjectByObjectID(AudioObjectID objectID);
    static uint64_t RetainObject(ZD77Object* object);
    static uint64_t ReleaseObject(ZD77Object* object);
    static void Dump();
    static void DestroyObject(ZD77Object* object);

private:
    struct Entry
    {
        ZD77Object* object;
        uint64_t referenceCount;
        std::vector<AudioObjectID> ids;
    };

    ZD77ObjectMap();
    static void StaticInitializer();

    AudioObjectID _GetNextObjectID();
    bool _MapObject(AudioObjectID objectID, ZD77Object* object);
    void _UnmapObject(AudioObjectID objectID, ZD77Object* object);
    ZD77Object* _CopyObjectByObjectID(AudioObjectID objectID);
    uint64_t _RetainObject(ZD77Object* object);
    uint64_t _ReleaseObject(ZD77Object* object);
    void _Dump();
    Entry* _FindEntryByID(AudioObjectID objectID);
    Entry* _FindEntryByObject(ZD77Object* object);
    void _QueueDeletion(ZD77Object* object);

    CAMutex mMutex{"ZD77ObjectMap Mutex"};
    AudioObjectID mNextObjectID = 32;
    std::vector<Entry> mEntries;

    static std::once_flag sStaticInitializer;
    static ZD77ObjectMap* sInstance;
};
