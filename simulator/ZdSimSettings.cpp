/*
 * Remembers the settings that feature reports write to a controller and answers reads from them.
 * attachDeviceSettings() creates one state per controller, puts it in a registry keyed by the
 * controller's address and gives it to a feature hook. The hook updates the state or fills the
 * answer, returning true for requests it deals with and false for the rest. deviceSettings() finds
 * the state through the registry and returns a copy.
 */
#include "ZdSimSettings.h"

#include <memory>
#include "ZdProtocol.h"


namespace ZdSim {

using namespace ZdProtocol;

namespace {
// Never destroyed: a controller that outlives the static objects (held by
// one of them) still forgets its state.
QMap<const VirtualController*, std::shared_ptr<DeviceSettings>>& registry()
{
    static auto* const map = new QMap<const VirtualController*, std::shared_ptr<DeviceSettings>>;
    return *map;
}

// The length byte counts the whole frame, checksum included. For a length of 10, bytes 1 to 8 are
// summed modulo 256 and compared with byte 9; byte 0, the target, is left out. A length beyond the
// buffer is refused before these reads.
bool validCoreFrame(const QByteArray& r)
{
    const int length = quint8(r[kCoreLengthAt]);
    if (length < kCoreOverhead || length > r.size())
        return false;
    quint8 sum = 0;
    for (int i = 1; i <= length - 2; ++i)
        sum = quint8(sum + quint8(r[i]));
    return sum == quint8(r[length - 1]);
}
} // namespace

void attachDeviceSettings(VirtualController& controller)
{
    // Owned by both the registry and the hook, so the hook can go on using it after
    // detachDeviceSettings() has removed the entry.
    auto state = std::make_shared<DeviceSettings>();
    {
        QMutexLocker l(&Bus::instance().mutex());
        registry()[&controller] = state;
    }
    controller.addFeatureHook([state](VirtualController&, const QByteArray& request, QByteArray& answer) {
        // The fixed offsets read from the request below depend on this size check.
        if (request.size() < kFeatureSize)
            return false;
        const quint8 target = quint8(request[0]);
        const quint8 group = quint8(request[1]);
        if (target == Target::AudioCore) {
            // Recorded by the controller itself; here only checked and remembered.
            if (!validCoreFrame(request)) {
                ++state->badCoreFrames;
                return false;
            }
            const quint8 opcode = quint8(request[kCoreOpcodeAt]);
            state->lastCoreFrame[opcode] = request.left(quint8(request[kCoreLengthAt]));
            // lastCoreFrame keeps one frame per opcode, so band frames overwrite each other there.
            // Here they are also kept by their first parameter byte: writing bands 0 and 3 leaves
            // both.
            if (opcode == Core::EqBand)
                state->eqBands[quint8(request[kCoreParamsAt])] = request.left(quint8(request[kCoreLengthAt]));
            return false;
        }
        if (target == Target::McuWrite) {
            switch (group) {
            case Group::Panel: {
                const quint8 level = quint8(request[2]);
                // The off and on codes are tested before the brightness range and leave backLight
                // unchanged, so a later read still gives the last level. A value that fits no case
                // is accepted without effect.
                if (level == kPanelOff)
                    state->panelOn = false;
                else if (level == kPanelOn)
                    state->panelOn = true;
                else if (level >= 1 && level <= 100)
                    state->backLight = level;
                return true;
            }
            case Group::OpeningScreen:
                if (quint8(request[2]) == 0x01)
                    ++state->openingScreens;
                return true;
            case Group::PowerSavingState:
                // Other selectors are accepted but change nothing.
                if (quint8(request[2]) == kPowerSavingSelect)
                    state->powerSavingActive = quint8(request[3]) == 0x01;
                return true;
            case Group::LevelReporting:
                state->levelReporting = quint8(request[2]) == 0x01;
                return true;
            case Group::PrimaryBlock:
                if (quint8(request[2]) == 0x00 && quint8(request[3]) == Block::PowerSaving) {
                    // Only 1 enables it; a written 2 is stored as disabled and reads back as 0.
                    state->powerSavingEnabled = quint8(request[Block::kPowerSavingEnableAt]) == 1;
                    state->powerSavingTimeout = quint8(request[Block::kPowerSavingTimeoutAt]);
                    return true;
                }
                // Other primary blocks are not kept here, so the request is passed on as not
                // handled.
                return false;
            default:
                return false;
            }
        }
        if (target == Target::McuRead) {
            if (group == Group::Panel) {
                answer[2] = char(state->backLight);
                return true;
            }
            if (group == Group::PrimaryBlock && quint8(request[2]) == 0x00 && quint8(request[3]) == Block::PowerSaving) {
                answer[Block::kPowerSavingEnableAt] = char(state->powerSavingEnabled ? 1 : 0);
                answer[Block::kPowerSavingTimeoutAt] = char(state->powerSavingTimeout);
                return true;
            }
        }
        return false;
    });
}

void detachDeviceSettings(const VirtualController& controller)
{
    QMutexLocker l(&Bus::instance().mutex());
    registry().remove(&controller);
}

DeviceSettings deviceSettings(const VirtualController& controller)
{
    QMutexLocker l(&Bus::instance().mutex());
    const auto it = registry().constFind(&controller);
    // A controller that was never attached, or is already detached, gives default settings. The
    // copy is made while the lock is still held.
    return it == registry().cend() ? DeviceSettings() : **it;
}

} // namespace ZdSim
