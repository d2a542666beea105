#include "ZdSimSettings.h"

#include <memory>

namespace ZdSim {

namespace {
QMap<const VirtualController*, std::shared_ptr<DeviceSettings>>& registry()
{
    static QMap<const VirtualController*, std::shared_ptr<DeviceSettings>> map;
    return map;
}

bool validCoreFrame(const QByteArray& r)
{
    const int length = quint8(r[2]);
    if (length < 5 || length > r.size())
        return false;
    quint8 sum = 0;
    for (int i = 1; i <= length - 2; ++i)
        sum = quint8(sum + quint8(r[i]));
    return sum == quint8(r[length - 1]);
}
} // namespace

void attachDeviceSettings(VirtualController& controller)
{
    auto state = std::make_shared<DeviceSettings>();
    {
        QMutexLocker l(&Bus::instance().mutex());
        registry()[&controller] = state;
    }
    controller.addFeatureHook([state](VirtualController&, const QByteArray& request, QByteArray& answer) {
        if (request.size() < 64)
            return false;
        const quint8 target = quint8(request[0]);
        const quint8 group = quint8(request[1]);
        if (target == 0xFE) {
            // Recorded by the controller itself; here only checked and remembered.
            if (!validCoreFrame(request)) {
                ++state->badCoreFrames;
                return false;
            }
            const quint8 opcode = quint8(request[3]);
            state->lastCoreFrame[opcode] = request.left(quint8(request[2]));
            if (opcode == 0xA3)
                state->eqBands[quint8(request[4])] = request.left(quint8(request[2]));
            return false;
        }
        if (target == 0x01) {
            switch (group) {
            case 0x0A: {
                const quint8 level = quint8(request[2]);
                if (level == 0xFF)
                    state->panelOn = false;
                else if (level == 0xAA)
                    state->panelOn = true;
                else if (level >= 1 && level <= 100)
                    state->backLight = level;
                return true;
            }
            case 0x04:
                if (quint8(request[2]) == 0x01)
                    ++state->openingScreens;
                return true;
            case 0x09:
                if (quint8(request[2]) == 0x02)
                    state->powerSavingActive = quint8(request[3]) == 0x01;
                return true;
            case 0x03:
                state->levelReporting = quint8(request[2]) == 0x01;
                return true;
            case 0xA0:
                if (quint8(request[2]) == 0x00 && quint8(request[3]) == 0x04) {
                    state->powerSavingEnabled = quint8(request[21]) == 1;
                    state->powerSavingTimeout = quint8(request[22]);
                    return true;
                }
                return false;
            default:
                return false;
            }
        }
        if (target == 0x81) {
            if (group == 0x0A) {
                answer[2] = char(state->backLight);
                return true;
            }
            if (group == 0xA0 && quint8(request[2]) == 0x00 && quint8(request[3]) == 0x04) {
                answer[21] = char(state->powerSavingEnabled ? 1 : 0);
                answer[22] = char(state->powerSavingTimeout);
                return true;
            }
        }
        return false;
    });
}

DeviceSettings deviceSettings(const VirtualController& controller)
{
    QMutexLocker l(&Bus::instance().mutex());
    const auto it = registry().constFind(&controller);
    return it == registry().cend() ? DeviceSettings() : **it;
}

} // namespace ZdSim
