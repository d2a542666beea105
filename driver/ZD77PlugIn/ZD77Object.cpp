/*
 * Answers the identity properties shared by the plug-in's audio objects from the ids given to the
 * constructor, and keeps the active flag. Queries go by selector alone; object id, client pid,
 * scope and element are ignored. A subclass such as ZD77PlugIn handles its own selectors first and
 * passes the rest down, so an unknown selector ends here: HasProperty answers false, the other
 * calls throw. Nothing here takes a lock.
 */
#include "ZD77Object.h"

#include <cstring>

ZD77Object::ZD77Object(AudioObjectID objectID, AudioClassID classID, AudioClassID baseClassID,
                       AudioObjectID ownerID)
    : mObjectID(objectID), mClassID(classID), mBaseClassID(baseClassID), mOwnerObjectID(ownerID)
{
}

ZD77Object::~ZD77Object() = default;

void ZD77Object::Activate()
{
    mIsActive = true;
}

void ZD77Object::Deactivate()
{
    mIsActive = false;
}

bool ZD77Object::HasProperty(AudioObjectID, pid_t, const AudioObjectPropertyAddress& address) const
{
    switch (address.mSelector) {
    case kAudioObjectPropertyBaseClass:
    case kAudioObjectPropertyClass:
    case kAudioObjectPropertyOwner:
    case kAudioObjectPropertyOwnedObjects:
        return true;
    }
    return false;
}

bool ZD77Object::IsPropertySettable(AudioObjectID, pid_t, const AudioObjectPropertyAddress& address) const
{
    switch (address.mSelector) {
    case kAudioObjectPropertyBaseClass:
    case kAudioObjectPropertyClass:
    case kAudioObjectPropertyOwner:
    case kAudioObjectPropertyOwnedObjects:
        return false;
    }
    // Unlike HasProperty, an unknown selector is an error here: false would mean that the property
    // exists but is read-only.
    throw CAException(kAudioHardwareUnknownPropertyError);
}

uint32_t ZD77Object::GetPropertyDataSize(AudioObjectID, pid_t, const AudioObjectPropertyAddress& address, uint32_t,
                                         const void*) const
{
    switch (address.mSelector) {
    case kAudioObjectPropertyBaseClass:
    case kAudioObjectPropertyClass:
    case kAudioObjectPropertyOwner:
        // Class ids and the owner's object id are all 32 bits wide, so one size serves the three.
        return sizeof(AudioClassID);
    case kAudioObjectPropertyOwnedObjects:
        return 0;
    }
    throw CAException(kAudioHardwareUnknownPropertyError);
}

void ZD77Object::GetPropertyData(AudioObjectID, pid_t, const AudioObjectPropertyAddress& address, uint32_t,
                                 const void*, uint32_t dataSize, uint32_t& outDataSize, void* outData) const
{
    uint32_t value = 0;
    switch (address.mSelector) {
    case kAudioObjectPropertyBaseClass:
        value = mBaseClassID;
        break;
    case kAudioObjectPropertyClass:
        value = mClassID;
        break;
    case kAudioObjectPropertyOwner:
        value = mOwnerObjectID;
        break;
    case kAudioObjectPropertyOwnedObjects:
        // An empty list succeeds with zero bytes. It returns before the size check below, so a
        // buffer of size 0 is accepted for this selector.
        outDataSize = 0;
        return;
    default:
        throw CAException(kAudioHardwareUnknownPropertyError);
    }
    if (dataSize < sizeof(uint32_t))
        throw CAException(kAudioHardwareBadPropertySizeError);
    std::memcpy(outData, &value, sizeof value);
    outDataSize = sizeof value;
}

void ZD77Object::SetPropertyData(AudioObjectID, pid_t, const AudioObjectPropertyAddress&, uint32_t, const void*,
                                 uint32_t, const void*)
{
    // The base properties are all read-only, so every selector that gets this far is refused.
    throw CAException(kAudioHardwareUnknownPropertyError);
}
