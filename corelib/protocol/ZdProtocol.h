#pragma once
// The controller's wire protocol, written once for both sides of the wire: the
// core library builds its reports from these names and the virtual controller
// of the tests decodes them from the same names.
//
// Feature reports are 64 bytes (65 with the report id). Byte 0 names the
// target and the direction: bit 0 the MCU, bit 1 the in-system-programming
// channel, bit 7 a read (the report is read back); 0xFE an audio-core frame.

#include <cstdint>

namespace ZdProtocol {

using Byte = std::uint8_t;

// ---------------------------------------------------------------- feature reports
inline constexpr int kFeatureSize = 64;
inline constexpr int kFeatureTransferSize = kFeatureSize + 1; // report id 0 first

namespace Target {
inline constexpr Byte McuWrite = 0x01;
inline constexpr Byte McuRead = 0x81;
inline constexpr Byte IspWrite = 0x02;
inline constexpr Byte IspRead = 0x82;
inline constexpr Byte AudioCore = 0xFE;
// Bits of byte 0.
inline constexpr Byte McuBit = 0x01;
inline constexpr Byte IspBit = 0x02;
inline constexpr Byte ReadBit = 0x80;
} // namespace Target

// Byte 1 of an MCU command.
namespace Group {
inline constexpr Byte Version = 0x01;          // read: the firmware versions
inline constexpr Byte LevelReporting = 0x03;   // byte 2: 1 on, 0 off
inline constexpr Byte OpeningScreen = 0x04;    // byte 2: 1 shows it
inline constexpr Byte PowerSavingState = 0x09; // byte 2 = 0x02, byte 3: 1 enter, 0 leave
inline constexpr Byte Panel = 0x0A;            // byte 2: back-light 1-100, PanelOn or PanelOff
inline constexpr Byte Registers = 0x10;        // register bank of every model
inline constexpr Byte G2Registers = 0x11;      // register bank of the ZD77G2
inline constexpr Byte PrimaryBlock = 0xA0;     // stored block: serial number, project version, power saving
inline constexpr Byte SecondaryBlock = 0xA1;   // stored block: the second serial number
} // namespace Group

inline constexpr Byte kPanelOn = 0xAA;
inline constexpr Byte kPanelOff = 0xFF;
inline constexpr Byte kPowerSavingSelect = 0x02;

// Stored blocks: byte 3 names the item, its data from byte 4 on.
namespace Block {
inline constexpr Byte Serial = 0x01;          // 13 bytes from byte 4
inline constexpr Byte ProjectVersion = 0x02;  // 4 bytes from byte 17 (primary block)
inline constexpr Byte PowerSaving = 0x04;     // byte 21 enable, byte 22 timeout (primary block)
inline constexpr int kSerialLength = 13;
inline constexpr int kProjectVersionAt = 17;
inline constexpr int kPowerSavingEnableAt = 21;
inline constexpr int kPowerSavingTimeoutAt = 22;
} // namespace Block

// Register commands: byte 2 the address, byte 3 the length, data from byte 4 on.
inline constexpr int kRegisterDataAt = 4;
inline constexpr int kMaxRegisterLength = 60;

// Bank 0x10.
namespace Reg {
inline constexpr Byte SaveToFlash = 0x0F;     // write kSaveToFlash
inline constexpr Byte MixerMute = 0x11;       // + mix: six mute bits, bit c = channel c
inline constexpr Byte LineOutSource = 0x14;
inline constexpr Byte SpeakerSource = 0x15;
inline constexpr Byte KnobDisable = 0x1D;     // 1 disables the knobs
inline constexpr Byte Configure1 = 0x1E;      // the configuration byte (LED ring modes)
inline constexpr Byte PreampGain = 0x1F;
inline constexpr Byte MicConfig = 0x20;       // microphone configuration byte
inline constexpr Byte KnobControl = 0x21;     // bits 0-6 mix, bit 7 both mixes
inline constexpr Byte MicKnobControl = 0x22;  // low nibble mix, high nibble sync
inline constexpr Byte AttenuationGain = 0x23;
inline constexpr Byte MixerVolume = 0x27;     // + kMixerStride * mix: six channel volumes and a pad byte
inline constexpr Byte SpeakerVolume = 0x3C;
inline constexpr Byte LineOutVolume = 0x3D;
inline constexpr Byte LevelSelect = 0x3F;     // write kLevelSelectValue before reading Levels
inline constexpr Byte KnobValue = 0x40;       // + 2 * knob, 16-bit little-endian
inline constexpr Byte KnobStep = 0x4E;        // + 2 * knob
inline constexpr Byte KnobMax = 0x5C;         // + 2 * knob
inline constexpr Byte Levels = 0x94;          // 24 bytes: six channels of two big-endian words
inline constexpr Byte Led = 0xC0;             // 10 bytes: kind, index, level, red, green, blue, speed, effect, 0x80
inline constexpr Byte DeviceControl = 0xCC;   // bit 5: the audio processor is checked
inline constexpr Byte PowerControl = 0xCD;
inline constexpr Byte MCoreIsp = 0xCE;
inline constexpr Byte McuReset = 0xCF;        // write kMcuResetValue
inline constexpr Byte Aura = 0xE0;            // 10 bytes: on, effect, 0x01, 0x20, speed, red, green, blue
} // namespace Reg

inline constexpr int kMixerStride = 7;
inline constexpr int kMixes = 3;
inline constexpr int kMixChannels = 6;
inline constexpr Byte kSaveToFlash = 0x02;
inline constexpr Byte kMcuResetValue = 0x40;
inline constexpr Byte kLevelSelectValue = 0x40;
inline constexpr Byte kKnobControlBoth = 0x80;
inline constexpr Byte kKnobControlMix = 0x7F;
inline constexpr Byte kMicConfigPower = 0x01;
inline constexpr Byte kMicConfigTable = 0x10;
inline constexpr Byte kDeviceControlCheckXmos = 0x20;
inline constexpr int kLedLength = 10;
inline constexpr Byte kLedKindSingle = 0;
inline constexpr Byte kLedKindRing = 1;
inline constexpr Byte kLedKindAround = 2;
inline constexpr Byte kLedTrailer = 0x80;
inline constexpr Byte kLedAllRings = 0xC0;

// Bank 0x11 (ZD77G2).
namespace G2Reg {
inline constexpr Byte ChannelSetting = 0x01;  // bit i: USB audio channel i carries an output
inline constexpr Byte MicMode = 0x02;
inline constexpr Byte Routing = 0x03;         // 9 bytes, one per channel: bit m = mixer m
inline constexpr Byte MixerVolume = 0x0C;     // 54 bytes: channel by channel, six mixers each
inline constexpr Byte PhoneOutSource = 0x42;
inline constexpr Byte LineOutSource = 0x43;
inline constexpr Byte OutputVolume = 0x44;    // 8 bytes
inline constexpr Byte MicPower = 0x64;        // 4 bytes: per microphone power bits and preamp gain
} // namespace G2Reg

inline constexpr int kG2Mixers = 6;
inline constexpr int kG2Channels = 9;
inline constexpr int kG2Outputs = 8;
inline constexpr int kG2UsbChannels = 6;
inline constexpr Byte kG2MuteBit = 0x80;      // of a mixer or output volume byte
inline constexpr Byte kG2VolumeBits = 0x7F;
inline constexpr Byte kG2MicPower1 = 0x02;    // of a microphone's power byte: MIC_POWER_1
inline constexpr Byte kG2MicPower2 = 0x04;    // MIC_POWER_2

// ---------------------------------------------------------------- audio-core frames
// FE 00 <length> <opcode> <parameters...> <sum>: the sum of bytes 1 to length - 2.
inline constexpr int kCoreLengthAt = 2;
inline constexpr int kCoreOpcodeAt = 3;
inline constexpr int kCoreParamsAt = 4;
inline constexpr int kCoreOverhead = 5;
inline constexpr int kCoreMaxParams = kFeatureSize - kCoreOverhead;

namespace Core {
inline constexpr Byte ReverbPreset = 0x85;
inline constexpr Byte Treble = 0x87;
inline constexpr Byte Bass = 0x88;
inline constexpr Byte Reverb = 0x94;          // echo and reverb parameters
inline constexpr Byte VoiceChanger = 0x95;
inline constexpr Byte SystemSound = 0x98;
inline constexpr Byte NoiseGateEnable = 0x9A;
inline constexpr Byte DrcEnable = 0x9B;
inline constexpr Byte EqPreset = 0x9C;
inline constexpr Byte NoiseGate = 0x9E;
inline constexpr Byte Drc = 0x9F;
inline constexpr Byte EqBand = 0xA3;
inline constexpr Byte Version = 0xB2;
} // namespace Core

// ---------------------------------------------------------------- in-system programming
// Byte 1 of an ISP command.
namespace Isp {
inline constexpr Byte SelectChip = 0x01;
inline constexpr Byte McuBuffer = 0x11;       // + bank (0, 1): the MCU's 256-byte page buffers
inline constexpr Byte McuWriteFlash = 0x13;   // byte 2: 512-byte page
inline constexpr Byte McuBoot = 0x14;         // byte 2: boot mode
inline constexpr Byte McuLdromVersion = 0x1A;
inline constexpr Byte McuCurrentBoot = 0x1B;
inline constexpr Byte MainErase = 0x20;       // byte 3: 64 KiB blocks
inline constexpr Byte MainBuffer = 0x21;      // + bank: the main processor's 256-byte page buffers
inline constexpr Byte MainFlash = 0x23;       // + (page & 1): bytes 2-3 the page, big-endian
inline constexpr Byte Touch = 0x41;           // a message to the touch controller
} // namespace Isp

namespace Chip {
inline constexpr int None = -1;
inline constexpr int First = 1;
inline constexpr int N9h26 = 2;
inline constexpr int Nuc100 = 3;
inline constexpr int Xmos = 4;
inline constexpr int Fts = 5;
} // namespace Chip

inline constexpr int kIspChunk = 60;          // data bytes per buffer command
inline constexpr int kIspPageSize = 256;
inline constexpr int kMcuPageSize = 512;
inline constexpr int kMainEraseBlock = 65536;
inline constexpr Byte kMcuBootLdrom = 0x40;   // the MCU's boot loader
inline constexpr Byte kMcuBootAprom = 0xC0;   // the MCU's application

// Messages to the touch controller (the first byte of an Isp::Touch message).
namespace TouchMsg {
inline constexpr Byte ReadFlash = 0x03;
inline constexpr Byte Leave = 0x07;           // leave the boot loader
inline constexpr Byte FlashMode = 0x09;       // 0x09 0x0B
inline constexpr Byte BootIdPrefix = 0x55;    // 0x55 0xAA
inline constexpr Byte Erase = 0x61;
inline constexpr Byte EccBegin = 0x64;
inline constexpr Byte EccCompute = 0x65;
inline constexpr Byte EccFetch = 0x66;
inline constexpr Byte FlashStatus = 0x6A;
inline constexpr Byte BootId = 0x90;          // 0x90 0 0 0
inline constexpr Byte FirmwareId = 0xA3;
inline constexpr Byte Version = 0xA6;
inline constexpr Byte Length = 0xB0;
inline constexpr Byte Packet = 0xBF;
inline constexpr Byte Hid2Std = 0xEB;         // 0xEB 0xAA 0x09, answered 0xEB 0xAA 0x08
inline constexpr Byte Reset = 0xFC;           // 0xFC 0xAA, then 0xFC 0x55
} // namespace TouchMsg

// Arguments of the messages.
inline constexpr Byte kTouchResetFirst = 0xAA;    // Reset, first of two
inline constexpr Byte kTouchResetSecond = 0x55;
inline constexpr Byte kTouchHid2StdKey = 0xAA;    // Hid2Std key 0x09, answered Hid2Std key 0x08
inline constexpr Byte kTouchHid2StdAsk = 0x09;
inline constexpr Byte kTouchHid2StdDone = 0x08;
inline constexpr Byte kTouchBootIdKey = 0xAA;     // BootIdPrefix key
inline constexpr Byte kTouchFlashModeArg = 0x0B;
inline constexpr Byte kTouchFirmwareValid = 0x54;
inline constexpr Byte kTouchBootId = 0x54;
inline constexpr Byte kTouchBootReady = 0x2C;
inline constexpr Byte kTouchBootApp = 0x22;
inline constexpr std::uint16_t kTouchEraseDone = 0xF0AA;
inline constexpr std::uint16_t kTouchEccDone = 0xF055;
inline constexpr std::uint16_t kTouchPacketDone = 0x1000; // + address / 32
inline constexpr int kTouchPacket = 32;
inline constexpr int kTouchMaxWrite = 61;
inline constexpr int kTouchMaxRead = 60;

// ---------------------------------------------------------------- input reports
namespace Input {
inline constexpr int kSize = 58;
inline constexpr int Keys = 0;                // bits 0-3 the keys, bit 4 a finger on the panel
inline constexpr std::uint8_t kTouchBit = 0x10;
inline constexpr int Gesture = 1;
inline constexpr int TouchX = 2;              // 16-bit little-endian
inline constexpr int TouchY = 4;
inline constexpr int KnobPush = 6;
inline constexpr int KnobChanged = 7;         // bit k: knob k changed
inline constexpr int KnobValue = 8;           // ZD77: + k
inline constexpr int TurnDirection = 15;      // ZD77G2: bit k set = clockwise
inline constexpr int LevelFlag = 17;          // 1: level words follow
inline constexpr int Levels = 18;             // six channels of two big-endian words
inline constexpr int KnobCount = 42;          // ZD77L: + 2k, 16-bit little-endian
inline constexpr int FrameAck = 56;           // 1: the panel took a frame
inline constexpr int Checksum = 57;           // sum of the bytes before it
} // namespace Input

namespace Gesture {
inline constexpr Byte Code16 = 16;
inline constexpr Byte Code20 = 20;
inline constexpr Byte Code24 = 24;
inline constexpr Byte Code28 = 28;
} // namespace Gesture

// ---------------------------------------------------------------- panel output reports
namespace Panel {
inline constexpr int kReportSize = 1024;
inline constexpr int kHeaderSize = 12;
inline constexpr int kPayloadSize = kReportSize - kHeaderSize;
inline constexpr int Index = 0;
inline constexpr int Last = 1;                // bytes 1 and 2 are both 1 on the last report
inline constexpr int Last2 = 2;
inline constexpr int Format = 3;
inline constexpr int Width = 4;               // 16-bit little-endian
inline constexpr int Height = 6;
inline constexpr int Length = 8;              // payload bytes of this report
inline constexpr int Sum = 10;                // low 16 bits of the sum of the payload area
} // namespace Panel

// ---------------------------------------------------------------- USB identity and DFU
namespace Pid {
// The controllers (the HID functions) and the ZD77's USB audio function.
inline constexpr std::uint16_t Zd77 = 0x1310;
inline constexpr std::uint16_t Zd77L = 0x1130;
inline constexpr std::uint16_t Zd77G2 = 0x0312;
inline constexpr std::uint16_t AudioFunction = 0x0310;
inline constexpr std::uint16_t AudioDfu = 0xFDF0;
} // namespace Pid

// USB DFU of the audio function: class requests, then the function's own.
namespace Dfu {
inline constexpr Byte ClassOut = 0x21;
inline constexpr Byte ClassIn = 0xA1;
inline constexpr Byte InterfaceClass = 0xFE;  // application specific
inline constexpr Byte InterfaceSubClass = 0x01;
inline constexpr Byte Detach = 0;
inline constexpr Byte Download = 1;
inline constexpr Byte Upload = 2;
inline constexpr Byte GetStatus = 3;
inline constexpr Byte ClearStatus = 4;
inline constexpr Byte GetState = 5;
inline constexpr Byte Abort = 6;
inline constexpr Byte ResetDevice = 0xF0;
inline constexpr Byte RevertFactory = 0xF1;
inline constexpr Byte ResetIntoDfu = 0xF2;
inline constexpr Byte ResetFromDfu = 0xF3;
inline constexpr Byte SaveState = 0xF5;
inline constexpr Byte RestoreState = 0xF6;
inline constexpr int kBlock = 64;
inline constexpr int kStatusLength = 6;
} // namespace Dfu

// HID class requests on the controller's own function (the libusb path).
namespace UsbHid {
inline constexpr Byte ClassOut = 0x21;
inline constexpr Byte ClassIn = 0xA1;
inline constexpr Byte GetReport = 0x01;
inline constexpr Byte SetReport = 0x09;
inline constexpr std::uint16_t InputReport = 0x0100;   // wValue: report type << 8 | report id
inline constexpr std::uint16_t OutputReport = 0x0200;
inline constexpr std::uint16_t FeatureReport = 0x0300;
inline constexpr Byte kInputReportId = 0x1E;
inline constexpr Byte kEndpointIn = 0x80;
} // namespace UsbHid

} // namespace ZdProtocol
