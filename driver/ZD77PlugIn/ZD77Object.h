#pragma once
// The base of the plug-in's audio objects: identity (object, class, base
// class and owner ids), the active flag and the four properties every audio
// object answers. Failures are thrown as CAException with the status code.

#include "CoreAudioTypes.h"

class ZD77Object
{
public:
    ZD77Object(AudioObjectID objectID, AudioClassID classID, AudioClassID baseClassID, AudioObjectID ownerID);

    // In this order in the table of virtual operations.
    virtual void Activate();
    virtual void Deactivate();
    virtual ~ZD77Object();
    virtual bool HasProperty(AudioObjectID objectID, pid_t clientPID, const AudioObjectPropertyAddress& address) const;
    virtual bool IsPropertySettable(AudioObjectID objectID, pid_t clientPID,
                                    const AudioObjectPropertyAddress& address) const;
    virtual uint32_t GetPropertyDataSize(AudioObjectID objectID, pid_t clientPID,
                                         const AudioObjectPropertyAddress& address, uint32_t qualifierDataSize,
                                         const void* qualifierData) const;
    virtual void GetPropertyData(AudioObjectID objectID, pid_t clientPID, const AudioObjectPropertyAddress& address,
                                 uint32_t qualifierDataSize, const void* qualifierData, uint32_t dataSize,
                                 uint32_t& outDataSize, void* outData) const;
    virtual void SetPropertyData(AudioObjectID objectID, pid_t clientPID, const AudioObjectPropertyAddress& address,
                                 uint32_t qualifierDataSize, const void* qualifierData, uint32_t dataSize,
                                 const void* data);

    AudioObjectID GetObjectID() const { return mObjectID; }
    AudioClassID GetClassID() const { return mClassID; }
    AudioClassID GetBaseClassID() const { return mBaseClassID; }
    AudioObjectID GetOwnerObjectID() const { return mOwnerObjectID; }
    bool IsActive() const { return mIsActive; }

protected:
    AudioObjectID mObjectID;
    AudioClassID mClassID;
    AudioClassID mBaseClassID;
    AudioObjectID mOwnerObjectID;
    bool mIsActive = false;
};
