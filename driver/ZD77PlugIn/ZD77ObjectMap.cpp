/*
 * Keeps the entries in one vector and finds them by linear search, by id or by object pointer.
 * MapObject starts an entry, CopyObjectByObjectID and RetainObject raise its count, and
 * ReleaseObject lowers it. Whichever way an entry ends, it is erased before the deletion is
 * queued, so a later lookup cannot return an object that is about to go. Entry pointers from the
 * find methods hold only until the vector changes and must not outlive the locked call.
 */
#include "ZD77ObjectMap.h"

#include "CADispatchQueue.h"
#include "ZD77Object.h"

#include <algorithm>
#include <limits>

std::once_flag ZD77ObjectMap::sStaticInitializer;
ZD77ObjectMap* ZD77ObjectMap::sInstance = nullptr;

ZD77ObjectMap::ZD77ObjectMap()
{
    mEntries.reserve(256);
}

void ZD77ObjectMap::StaticInitializer()
{
    // Made on first use by whichever thread comes first; others wait in call_once until sInstance
    // is set.
    std::call_once(sStaticInitializer, [] { sInstance = new ZD77ObjectMap; });
}

AudioObjectID ZD77ObjectMap::GetNextObjectID()
{
    StaticInitializer();
    CAMutex::Locker locker(sInstance->mMutex);
    return sInstance->_GetNextObjectID();
}

bool ZD77ObjectMap::MapObject(AudioObjectID objectID, ZD77Object* object)
{
    StaticInitializer();
    CAMutex::Locker locker(sInstance->mMutex);
    return sInstance->_MapObject(objectID, object);
}

void ZD77ObjectMap::UnmapObject(AudioObjectID objectID, ZD77Object* object)
{
    StaticInitializer();
    CAMutex::Locker locker(sInstance->mMutex);
    sInstance->_UnmapObject(objectID, object);
}

ZD77Object* ZD77ObjectMap::CopyObjectByObjectID(AudioObjectID objectID)
{
    StaticInitializer();
    CAMutex::Locker locker(sInstance->mMutex);
    return sInstance->_CopyObjectByObjectID(objectID);
}

uint64_t ZD77ObjectMap::RetainObject(ZD77Object* object)
{
    StaticInitializer();
    CAMutex::Locker locker(sInstance->mMutex);
    return sInstance->_RetainObject(object);
}

uint64_t ZD77ObjectMap::ReleaseObject(ZD77Object* object)
{
    StaticInitializer();
    CAMutex::Locker locker(sInstance->mMutex);
    return sInstance->_ReleaseObject(object);
}

void ZD77ObjectMap::Dump()
{
    StaticInitializer();
    CAMutex::Locker locker(sInstance->mMutex);
    sInstance->_Dump();
}

void ZD77ObjectMap::DestroyObject(ZD77Object* object)
{
    delete object;
}

AudioObjectID ZD77ObjectMap::_GetNextObjectID()
{
    return mNextObjectID++;
}

ZD77ObjectMap::Entry* ZD77ObjectMap::_FindEntryByID(AudioObjectID objectID)
{
    for (Entry& e : mEntries)
        if (std::find(e.ids.begin(), e.ids.end(), objectID) != e.ids.end())
            return &e;
    return nullptr;
}

ZD77ObjectMap::Entry* ZD77ObjectMap::_FindEntryByObject(ZD77Object* object)
{
    for (Entry& e : mEntries)
        if (e.object == object)
            return &e;
    return nullptr;
}

bool ZD77ObjectMap::_MapObject(AudioObjectID objectID, ZD77Object* object)
{
    if (objectID == 0 || !object)
        return false;
    // An id in use is refused, even for the same object. After false the caller still owns the
    // object.
    if (_FindEntryByID(objectID))
        return false;
    if (Entry* e = _FindEntryByObject(object)) {
        // A further id shares the entry and leaves the count as it is: an object mapped as 40 and
        // 41 after one MapObject each has count 1.
        e->ids.push_back(objectID);
        return true;
    }
    // The count of 1 is the creation reference, which has to be released in the end.
    mEntries.push_back({object, 1, {objectID}});
    return true;
}

void ZD77ObjectMap::_UnmapObject(AudioObjectID objectID, ZD77Object* object)
{
    if (objectID == 0 || !object)
        return;
    Entry* e = _FindEntryByID(objectID);
    // Id and object must belong together, else nothing is unmapped.
    if (!e || e->object != object)
        return;
    e->ids.erase(std::find(e->ids.begin(), e->ids.end(), objectID));
    if (e->ids.empty()) {
        // The pointer is turned into an index for erase, which leaves `e` dangling; only `object`
        // is used afterwards.
        mEntries.erase(mEntries.begin() + (e - mEntries.data()));
        _QueueDeletion(object);
    }
}

ZD77Object* ZD77ObjectMap::_CopyObjectByObjectID(AudioObjectID objectID)
{
    if (objectID == 0)
        return nullptr;
    Entry* e = _FindEntryByID(objectID);
    // A count at its maximum is refused, since one more would wrap it to 0.
    if (!e || e->referenceCount == std::numeric_limits<uint64_t>::max())
        return nullptr;
    ++e->referenceCount;
    return e->object;
}

uint64_t ZD77ObjectMap::_RetainObject(ZD77Object* object)
{
    if (!object)
        return 0;
    Entry* e = _FindEntryByObject(object);
    if (!e)
        return 0;
    if (e->referenceCount != std::numeric_limits<uint64_t>::max())
        ++e->referenceCount;
    return e->referenceCount;
}

uint64_t ZD77ObjectMap::_ReleaseObject(ZD77Object* object)
{
    if (!object)
        return 0;
    Entry* e = _FindEntryByObject(object);
    if (!e || e->referenceCount == 0)
        return 0;
    // From 2 the result is 1 and the entry stays. From 1 the entry goes with all ids still in it,
    // and 0 is returned.
    if (--e->referenceCount > 0)
        return e->referenceCount;
    mEntries.erase(mEntries.begin() + (e - mEntries.data()));
    _QueueDeletion(object);
    return 0;
}

void ZD77ObjectMap::_Dump()
{
}

// Deleting in place would run the object's destructor with the map's mutex held.
void ZD77ObjectMap::_QueueDeletion(ZD77Object* object)
{
    // Submitted under the mutex; runs later on the global serial queue.
    CADispatchQueue::GetGlobalSerialQueue().Dispatch(true, [object] { DestroyObject(object); });
}
