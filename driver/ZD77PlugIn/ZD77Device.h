#pragma once
// One virtual audio device of the plug-in, serving one stream of the
// driver (0 Creator Mix, 1 Audience Mix, 2 Chat Mic: controller to Mac;
// 3 System, 4 Game, 5 Chat: Mac to controller). The device answers for four
// ids: its own, its stream's, its volume control's and its mute control's.
// While active it holds a user-client connection of its own with the status
// buffer and its stream's ring mapped.
//
// I/O: StartIO/StopIO count starts and reach the driver on the first and the
// last; input devices take their zero time stamps from the driver's status
// record, output devices run a clock of their own from the nominal rate. The
// I/O cycle copies frames between the host's buffer and the ring without a
// lock shared with the driver (one writer per status field).

#include "CAMutex.h"
#include "CAVolumeCurve.h"
#include "ZD77IOKitObject.h"
#include "ZD77Object.h"

#include <string>

class ZD77Device : public ZD77Object
{
public:
    static constexpr int kStreamCount = 6;

    // Adopts the caller's reference to the service.
    ZD77Device(int32_t streamIndex, AudioObjectID deviceID, io_object_t service);
    ~ZD77Device() override;

    void Activate() override;
    void Deactivate() override;

    bool HasProperty(AudioObjectID objectID, pid_t clientPID, const AudioObjectPropertyAddress& address) const override;
    bool IsPropertySettable(AudioObjectID objectID, pid_t clientPID,
                            const AudioObjectPropertyAddress& address) const override;
    uint32_t GetPropertyDataSize(AudioObjectID objectID, pid_t clientPID, const AudioObjectPropertyAddress& address,
                                 uint32_t qualifierDataSize, const void* qualifierData) const override;
    void GetPropertyData(AudioObjectID objectID, pid_t clientPID, const AudioObjectPropertyAddress& address,
                         uint32_t qualifierDataSize, const void* qualifierData, uint32_t dataSize,
                         uint32_t& outDataSize, void* outData) const override;
    void SetPropertyData(AudioObjectID objectID, pid_t clientPID, const AudioObjectPropertyAddress& address,
                         uint32_t qualifierDataSize, const void* qualifierData, uint32_t dataSize,
                         const void* data) override;

    // The ring's length in frames (also the zero-time-stamp period).
    static constexpr uint32_t kRingFrames = 16384;

    void StartIO();
    void StopIO();
    void GetZeroTimeStamp(Float64& sampleTime, uint64_t& hostTime, uint64_t& seed);
    static void WillDoIOOperation(uint32_t operationID, bool& willDo, bool& willDoInPlace);
    void BeginIOOperation(uint32_t operationID, uint32_t frameCount, const AudioServerPlugInIOCycleInfo& cycle);
    // Throws 'nope' for a frame count above the ring's length.
    void DoIOOperation(AudioObjectID streamID, uint32_t clientID, uint32_t operationID, uint32_t frameCount,
                       const AudioServerPlugInIOCycleInfo& cycle, void* mainBuffer, void* secondaryBuffer);
    void EndIOOperation(uint32_t operationID, uint32_t frameCount, const AudioServerPlugInIOCycleInfo& cycle);

    // The host performs a requested rate change (the action is the rate, or
    // kFollowDriver: take the driver's rate, which changed elsewhere).
    static constexpr uint64_t kFollowDriver = 0;
    void PerformConfigChange(uint64_t changeAction, void* changeInfo);
    // The driver's properties changed: `rateChanges` rate changes so far and
    // the rate now. When a change stopped this device's running stream, or
    // left it at another rate, the host is asked (once per change) to
    // perform kFollowDriver, so that its clients learn it.
    void FollowDriver(uint64_t rateChanges, uint64_t rate);
    void AbortConfigChange(uint64_t changeAction, void* changeInfo);

    int32_t GetStreamIndex() const { return mStreamIndex; }
    bool IsInput() const { return mStreamIndex < 3; }
    AudioObjectID GetStreamID() const { return mStreamID; }
    AudioObjectID GetVolumeControlID() const { return mVolumeControlID; }
    AudioObjectID GetMuteControlID() const { return mMuteControlID; }
    const std::string& GetDeviceUID() const { return mDeviceUID; }
    uint64_t GetSampleRate() const { return mSampleRate; }
    io_object_t GetService() const { return mDriver.GetObject(); }

    // The name of a stream ("Creator Mix" … "Chat").
    static const char* StreamName(int32_t streamIndex);
    // One of the driver's registry strings with "DeviceName" replaced by the
    // stream's name; empty when the service has no such string.
    static std::string DriverString(const ZD77IOKitObject& driver, const char* key, int32_t streamIndex);

    // One driver call each, answering its status.
    kern_return_t ReadSampleRate(uint64_t& rate) const;
    kern_return_t ReadBufferFrameSize(uint32_t& frames) const;
    kern_return_t ReadRateChanges(uint64_t& changes) const;
    kern_return_t SetHardwareSampleRate(uint64_t rate);
    kern_return_t StartHardware();
    kern_return_t StopHardware();

private:
    // The I/O benchmark gives a device memory of its own in place of the driver's.
    friend class ZD77DeviceBench;

    bool HasDeviceProperty(const AudioObjectPropertyAddress& address) const;
    uint32_t DeviceDataSize(const AudioObjectPropertyAddress& address) const;
    void GetDeviceData(const AudioObjectPropertyAddress& address, uint32_t dataSize, uint32_t& outDataSize,
                       void* outData) const;
    void GetStreamData(const AudioObjectPropertyAddress& address, uint32_t dataSize, uint32_t& outDataSize,
                       void* outData) const;
    void GetControlData(AudioObjectID objectID, const AudioObjectPropertyAddress& address, uint32_t dataSize,
                        uint32_t& outDataSize, void* outData) const;
    void SetStreamFormat(pid_t clientPID, uint32_t dataSize, const void* data);
    void SetNominalRate(pid_t clientPID, uint32_t dataSize, const void* data);
    void RequestRateChange(uint64_t rate);
    // A client's write of the rate: a change requested when the driver has
    // another rate, nothing when it has this one.
    void AskDriverRate(uint64_t rate);
    uint64_t ReadControl(uint64_t type) const;
    kern_return_t WriteControl(uint64_t type, uint64_t value);
    void NotifyHost(AudioObjectID objectID, std::initializer_list<AudioObjectPropertySelector> selectors);
    void ReadInputData(uint32_t frameCount, Float64 sampleTime, void* buffer);
    void WriteOutputData(uint32_t frameCount, Float64 sampleTime, const void* buffer);
    uint64_t* StatusRecord() const;
    // The driver's count of this stream's dry spells on this device's
    // connection; 0 when the driver keeps none.
    uint64_t DrySpells() const;
    void OpenDriver();
    void CloseDriver();
    AudioObjectID ObjectKind(AudioObjectID objectID) const;

    const int32_t mStreamIndex;
    mutable CAMutex mStateMutex{"Device State"};
    mutable CAMutex mIOMutex{"Device IO"};
    mutable ZD77IOKitObject mDriver;
    std::string mDeviceUID;
    std::string mModelUID;
    std::string mDeviceName;
    uint64_t mIOCount = 0;
    uint64_t mSampleRate = 0;
    // The driver's rate-change count when this device took its rate, when
    // its stream was started, and of the last change the host was asked to
    // follow.
    uint64_t mConfiguredAtChange = 0;
    uint64_t mStartedAtChange = 0;
    uint64_t mFollowedChange = 0;
    uint32_t mRingFrameSize = 0;
    void* mStatusBuffer = nullptr;
    uint32_t mStatusBytes = 0;
    Float64 mHostTicksPerFrame = 0;
    uint64_t mPeriodCounter = 0;
    uint64_t mAnchorHostTime = 0;
    AudioObjectID mStreamID;
    bool mStreamIsActive = true;
    void* mRing = nullptr;
    AudioObjectID mVolumeControlID;
    CAVolumeCurve mVolumeCurve;
    AudioObjectID mMuteControlID;
};
