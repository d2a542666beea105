/*
 * Fixes the binary contract between an audio plug-in and its host. The host calls the plug-in
 * through the driver table and passes the driver reference back as first argument; the plug-in
 * calls the host the same way through the reference it gets in Initialize. Objects are plain
 * numeric ids, and their state is read and written as properties picked by an address. Structs and
 * tables cross the boundary by pointer, so field order and size matter, and static assertions hold
 * the sizes of several of them.
 */
#pragma once
// Our stand-in for the audio-server plug-in interface's types and codes, as
// the server plug-in uses them: object ids and property addresses, the
// four-character status codes, stream and channel descriptions, time stamps,
// client and I/O cycle information, and the two tables of entry points
// (the plug-in's 23 slots, the host's operations).

#include "CoreFoundation.h"

#include <cstdint>
#include <sys/types.h>

typedef int32_t OSStatus;
typedef uint32_t AudioObjectID;
typedef uint32_t AudioClassID;
typedef uint32_t AudioObjectPropertySelector;
typedef uint32_t AudioObjectPropertyScope;
typedef uint32_t AudioObjectPropertyElement;
typedef double Float64;
typedef float Float32;
typedef int32_t HRESULT;
typedef uint32_t ULONG;

// 'abcd' as the number of its four characters, first character highest.
constexpr uint32_t CAFourCC(const char (&s)[5])
{
    // Each char goes through uint8_t first, because a signed char above 0x7F would spread its sign
    // into the higher bytes. "stop" gives 0x73746F70. The array type in the parameter admits only
    // literals of exactly four characters.
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8)
           | uint32_t(uint8_t(s[3]));
}

// ---------------------------------------------------------------- status codes
constexpr OSStatus kAudioHardwareNoError = 0;
// These codes begin with an ASCII character, so they stay positive as signed numbers. Test for
// failure with != 0, not with < 0.
constexpr OSStatus kAudioHardwareNotRunningError = OSStatus(CAFourCC("stop"));
constexpr OSStatus kAudioHardwareUnspecifiedError = OSStatus(CAFourCC("what"));
constexpr OSStatus kAudioHardwareUnknownPropertyError = OSStatus(CAFourCC("who?"));
constexpr OSStatus kAudioHardwareBadPropertySizeError = OSStatus(CAFourCC("!siz"));
constexpr OSStatus kAudioHardwareIllegalOperationError = OSStatus(CAFourCC("nope"));
constexpr OSStatus kAudioHardwareBadObjectError = OSStatus(CAFourCC("!obj"));
constexpr OSStatus kAudioHardwareBadDeviceError = OSStatus(CAFourCC("!dev"));
constexpr OSStatus kAudioHardwareBadStreamError = OSStatus(CAFourCC("!str"));
constexpr OSStatus kAudioHardwareUnsupportedOperationError = OSStatus(CAFourCC("unop"));
constexpr OSStatus kAudioDeviceUnsupportedFormatError = OSStatus(CAFourCC("!dat"));
constexpr OSStatus kAudioDevicePermissionsError = OSStatus(CAFourCC("!hog"));
// Unlike the status codes above this is negative, -2147483644, following the COM rule that a
// failing HRESULT has its top bit set.
constexpr HRESULT E_NOINTERFACE = HRESULT(0x80000004);

// ---------------------------------------------------------------- objects and properties
constexpr AudioObjectID kAudioObjectUnknown = 0;
// Ids 0 and 1 are taken, so a plug-in has to number its devices, streams and controls with other
// values.
constexpr AudioObjectID kAudioObjectPlugInObject = 1;

// I/O operations of a cycle.
constexpr uint32_t kAudioServerPlugInIOOperationReadInput = CAFourCC("read");
// The characters really are "rite". Both sides compare the number, so the spelling must stay.
constexpr uint32_t kAudioServerPlugInIOOperationWriteMix = CAFourCC("rite");

constexpr AudioClassID kAudioObjectClassID = CAFourCC("aobj");
constexpr AudioClassID kAudioPlugInClassID = CAFourCC("aplg");
constexpr AudioClassID kAudioDeviceClassID = CAFourCC("adev");
constexpr AudioClassID kAudioStreamClassID = CAFourCC("astr");
constexpr AudioClassID kAudioVolumeControlClassID = CAFourCC("vlme");
constexpr AudioClassID kAudioMuteControlClassID = CAFourCC("mute");

constexpr AudioObjectPropertySelector kAudioObjectPropertyBaseClass = CAFourCC("bcls");
constexpr AudioObjectPropertySelector kAudioObjectPropertyClass = CAFourCC("clas");
// The code bears no likeness to the name; only the value counts between plug-in and host.
constexpr AudioObjectPropertySelector kAudioObjectPropertyOwner = CAFourCC("stdv");
constexpr AudioObjectPropertySelector kAudioObjectPropertyOwnedObjects = CAFourCC("ownd");

constexpr AudioObjectPropertyScope kAudioObjectPropertyScopeGlobal = CAFourCC("glob");
constexpr AudioObjectPropertyScope kAudioObjectPropertyScopeInput = CAFourCC("inpt");
constexpr AudioObjectPropertyScope kAudioObjectPropertyScopeOutput = CAFourCC("outp");
// Element 0 addresses the object as a whole; single channels are counted from 1.
constexpr AudioObjectPropertyElement kAudioObjectPropertyElementMain = 0;

// All three parts together pick a property. The same selector can exist in several scopes with
// different values, so compare the scope and element too.
struct AudioObjectPropertyAddress
{
    AudioObjectPropertySelector mSelector;
    AudioObjectPropertyScope mScope;
    AudioObjectPropertyElement mElement;
};

// ---------------------------------------------------------------- streams and channels
struct AudioStreamBasicDescription
{
    // Frames per second, where a frame holds one sample for each channel.
    Float64 mSampleRate;
    uint32_t mFormatID;
    uint32_t mFormatFlags;
    // For linear PCM a packet is one frame, so this equals mBytesPerFrame. Interleaved stereo in
    // 32-bit floats has 2 channels of 4 bytes, which gives 8 for both.
    uint32_t mBytesPerPacket;
    uint32_t mFramesPerPacket;
    uint32_t mBytesPerFrame;
    uint32_t mChannelsPerFrame;
    uint32_t mBitsPerChannel;
    uint32_t mReserved;
};
// 8 bytes for the rate and eight 4-byte fields make 40; mReserved fills what would otherwise be
// tail padding.
static_assert(sizeof(AudioStreamBasicDescription) == 40);

struct AudioValueRange
{
    // Equal minimum and maximum describe one single rate instead of a span.
    Float64 mMinimum;
    Float64 mMaximum;
};
static_assert(sizeof(AudioValueRange) == 16);

struct AudioStreamRangedDescription
{
    AudioStreamBasicDescription mFormat;
    AudioValueRange mSampleRateRange;
};
// 40 bytes of format and 16 of rate range, with no gap between them.
static_assert(sizeof(AudioStreamRangedDescription) == 56);

struct AudioChannelDescription
{
    uint32_t mChannelLabel;
    uint32_t mChannelFlags;
    Float32 mCoordinates[3];
};

// A channel layout with room for two channel descriptions (52 bytes).
struct AudioChannelLayout2
{
    uint32_t mChannelLayoutTag;
    uint32_t mChannelBitmap;
    // How many entries of the array below are in use, which can be no more than 2 here.
    uint32_t mNumberChannelDescriptions;
    AudioChannelDescription mChannelDescriptions[2];
};
// Three 4-byte fields, then two descriptions of 20 bytes each: 12 + 40 = 52.
static_assert(sizeof(AudioChannelLayout2) == 52);

// ---------------------------------------------------------------- time
struct SMPTETime
{
    int16_t mSubframes;
    int16_t mSubframeDivisor;
    uint32_t mCounter;
    uint32_t mType;
    uint32_t mFlags;
    int16_t mHours;
    int16_t mMinutes;
    int16_t mSeconds;
    int16_t mFrames;
};

struct AudioTimeStamp
{
    Float64 mSampleTime;
    // Counted in ticks of the host clock, which are not necessarily nanoseconds.
    uint64_t mHostTime;
    Float64 mRateScalar;
    uint64_t mWordClockTime;
    SMPTETime mSMPTETime;
    // Tells which of the fields above hold a valid value; check it before using one of them.
    uint32_t mFlags;
    uint32_t mReserved;
};
// Four 8-byte fields, 24 bytes of SMPTE time and two 4-byte fields: 32 + 24 + 8 = 64.
static_assert(sizeof(AudioTimeStamp) == 64);

// ---------------------------------------------------------------- plug-in interface
struct AudioServerPlugInClientInfo
{
    // The I/O entry points name a client by this number, while the property entry points pass a
    // process id.
    uint32_t mClientID;
    pid_t mProcessID;
    bool mIsNativeEndian;
    // A bare reference, so a plug-in that keeps it beyond the call needs to retain it.
    CFStringRef mBundleID;
};

struct AudioServerPlugInIOCycleInfo
{
    uint64_t mIOCycleCounter;
    uint32_t mNominalIOBufferFrameSize;
    AudioTimeStamp mCurrentTime;
    AudioTimeStamp mInputTime;
    AudioTimeStamp mOutputTime;
    // With a host clock of 24 million ticks a second and 48000 frames a second this would be 500.
    Float64 mMainHostTicksPerFrame;
    Float64 mDeviceHostTicksPerFrame;
};

struct AudioServerPlugInHostInterface;
typedef const AudioServerPlugInHostInterface* AudioServerPlugInHostRef;
struct AudioServerPlugInDriverInterface;
// A pointer to a pointer, in the COM manner: the driver object starts with the address of its
// table. A call reads (*driver)->StartIO(driver, ...).
typedef AudioServerPlugInDriverInterface** AudioServerPlugInDriverRef;

// The identifiers of the plug-in type and its interfaces (this stand-in's
// own values; a bundle's Info.plist names the type under CFPlugInTypes).
#define kAudioServerPlugInTypeUUIDString "5C0E6A42-93B1-4D7F-A1E8-2F64B0C9D317"
#define kAudioServerPlugInDriverInterfaceUUIDString "B8D3F1A0-6E27-4C95-8A4B-71E0C2D94F68"
// COM's well-known id for IUnknown, the base interface that a QueryInterface is expected to
// recognise.
#define kIUnknownUUIDString "00000000-0000-0000-C000-000000000046"

// The factory a bundle names under CFPlugInFactories.
typedef void* (*CFPlugInFactoryFunction)(CFAllocatorRef allocator, CFUUIDRef typeUUID);

// The host's operations a plug-in calls.
struct AudioServerPlugInHostInterface
{
    // `addresses` points to numberAddresses entries, so several changes of one object can be
    // announced in one call.
    OSStatus (*PropertiesChanged)(AudioServerPlugInHostRef host, AudioObjectID objectID, uint32_t numberAddresses,
                                  const AudioObjectPropertyAddress* addresses);
    // By the Copy naming rule, the caller owns the value it receives and has to release it.
    OSStatus (*CopyFromStorage)(AudioServerPlugInHostRef host, CFStringRef key, CFTypeRef* data);
    OSStatus (*WriteToStorage)(AudioServerPlugInHostRef host, CFStringRef key, CFTypeRef data);
    OSStatus (*DeleteFromStorage)(AudioServerPlugInHostRef host, CFStringRef key);
    // Only asks for the change. The host answers later through PerformDeviceConfigurationChange or
    // AbortDeviceConfigurationChange, handing back the same changeAction and changeInfo, so
    // changeInfo has to stay valid until then.
    OSStatus (*RequestDeviceConfigurationChange)(AudioServerPlugInHostRef host, AudioObjectID deviceID,
                                                 uint64_t changeAction, void* changeInfo);
};

// The plug-in's table of entry points, 23 slots, in this order.
struct AudioServerPlugInDriverInterface
{
    // Comes before the three COM functions; without it every later slot would move by one pointer.
    void* reserved;
    // On success the interface in `out` carries a reference, which the caller gives back with
    // Release.
    HRESULT (*QueryInterface)(void* driver, CFUUIDBytes uuid, void** out);
    ULONG (*AddRef)(void* driver);
    ULONG (*Release)(void* driver);
    // The only slot that receives the host reference, so the plug-in has to store it here for its
    // later calls to the host.
    OSStatus (*Initialize)(AudioServerPlugInDriverRef driver, AudioServerPlugInHostRef host);
    OSStatus (*CreateDevice)(AudioServerPlugInDriverRef driver, CFDictionaryRef description,
                             const AudioServerPlugInClientInfo* clientInfo, AudioObjectID* outDeviceID);
    OSStatus (*DestroyDevice)(AudioServerPlugInDriverRef driver, AudioObjectID deviceID);
    // Paired with RemoveDeviceClient, which gets the same kind of client record.
    OSStatus (*AddDeviceClient)(AudioServerPlugInDriverRef driver, AudioObjectID deviceID,
                                const AudioServerPlugInClientInfo* clientInfo);
    OSStatus (*RemoveDeviceClient)(AudioServerPlugInDriverRef driver, AudioObjectID deviceID,
                                   const AudioServerPlugInClientInfo* clientInfo);
    // The place to apply a change asked for with RequestDeviceConfigurationChange; the Abort slot
    // drops it instead, and either one ends the life of changeInfo.
    OSStatus (*PerformDeviceConfigurationChange)(AudioServerPlugInDriverRef driver, AudioObjectID deviceID,
                                                 uint64_t changeAction, void* changeInfo);
    OSStatus (*AbortDeviceConfigurationChange)(AudioServerPlugInDriverRef driver, AudioObjectID deviceID,
                                               uint64_t changeAction, void* changeInfo);
    // Returns a plain bool with no status, so an unknown object can only be reported as false.
    bool (*HasProperty)(AudioServerPlugInDriverRef driver, AudioObjectID objectID, pid_t clientPID,
                        const AudioObjectPropertyAddress* address);
    OSStatus (*IsPropertySettable)(AudioServerPlugInDriverRef driver, AudioObjectID objectID, pid_t clientPID,
                                   const AudioObjectPropertyAddress* address, bool* outIsSettable);
    // Lets the caller size its buffer before GetPropertyData. A list of three object ids, for
    // instance, takes 12 bytes.
    OSStatus (*GetPropertyDataSize)(AudioServerPlugInDriverRef driver, AudioObjectID objectID, pid_t clientPID,
                                    const AudioObjectPropertyAddress* address, uint32_t qualifierDataSize,
                                    const void* qualifierData, uint32_t* outDataSize);
    // dataSize is the room in outData, while outDataSize receives the number of bytes actually
    // written.
    OSStatus (*GetPropertyData)(AudioServerPlugInDriverRef driver, AudioObjectID objectID, pid_t clientPID,
                                const AudioObjectPropertyAddress* address, uint32_t qualifierDataSize,
                                const void* qualifierData, uint32_t dataSize, uint32_t* outDataSize, void* outData);
    OSStatus (*SetPropertyData)(AudioServerPlugInDriverRef driver, AudioObjectID objectID, pid_t clientPID,
                                const AudioObjectPropertyAddress* address, uint32_t qualifierDataSize,
                                const void* qualifierData, uint32_t dataSize, const void* data);
    OSStatus (*StartIO)(AudioServerPlugInDriverRef driver, AudioObjectID deviceID, uint32_t clientID);
    OSStatus (*StopIO)(AudioServerPlugInDriverRef driver, AudioObjectID deviceID, uint32_t clientID);
    // Pairs a sample time with the host time at which it occurred, from which the host derives the
    // device's clock. A changed seed says that the earlier pairs no longer belong to the same
    // timeline.
    OSStatus (*GetZeroTimeStamp)(AudioServerPlugInDriverRef driver, AudioObjectID deviceID, uint32_t clientID,
                                 Float64* outSampleTime, uint64_t* outHostTime, uint64_t* outSeed);
    // Asked per operation: the first answer says whether the plug-in takes part, the second
    // whether it works within the main buffer alone.
    OSStatus (*WillDoIOOperation)(AudioServerPlugInDriverRef driver, AudioObjectID deviceID, uint32_t clientID,
                                  uint32_t operationID, bool* outWillDo, bool* outWillDoInPlace);
    OSStatus (*BeginIOOperation)(AudioServerPlugInDriverRef driver, AudioObjectID deviceID, uint32_t clientID,
                                 uint32_t operationID, uint32_t ioBufferFrameSize,
                                 const AudioServerPlugInIOCycleInfo* ioCycleInfo);
    // Runs between BeginIOOperation and EndIOOperation of the same operation, and is the only one
    // of the three given a stream and buffers. The secondary buffer serves operations that do not
    // work in place.
    OSStatus (*DoIOOperation)(AudioServerPlugInDriverRef driver, AudioObjectID deviceID, AudioObjectID streamID,
                              uint32_t clientID, uint32_t operationID, uint32_t ioBufferFrameSize,
                              const AudioServerPlugInIOCycleInfo* ioCycleInfo, void* ioMainBuffer,
                              void* ioSecondaryBuffer);
    OSStatus (*EndIOOperation)(AudioServerPlugInDriverRef driver, AudioObjectID deviceID, uint32_t clientID,
                               uint32_t operationID, uint32_t ioBufferFrameSize,
                               const AudioServerPlugInIOCycleInfo* ioCycleInfo);
};
// Catches a slot added or removed, but not two slots swapped, which would still compile here.
static_assert(sizeof(AudioServerPlugInDriverInterface) == 23 * sizeof(void*));

// ---------------------------------------------------------------- failures
// A failure carrying a status code, thrown inside the plug-in and turned
// into the entry point's result.
class CAException
{
public:
    // Not derived from std::exception, so a handler for that type will not catch it. An entry
    // point needs its own handler that returns GetError().
    explicit CAException(OSStatus error) : mError(error) {}
    OSStatus GetError() const { return mError; }

private:
    OSStatus mError;
};
