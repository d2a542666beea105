#pragma once
// Builder of the controller's 58-byte input reports, as the device sends them:
// keys, touch, gestures, knobs, level meters and the frame acknowledgement,
// closed by the 8-bit sum in the last byte.

#include "ZdProtocol.h"
#include "ZdSim.h"

namespace ZdSim {

class ZDSIM_EXPORT InputReport
{
public:
    static constexpr int kSize = ZdProtocol::Input::kSize;

    InputReport();

    // Byte 0 bits 0-3 as the controller sends them, in reverse order: bit 3
    // (0x08) is the first key, bit 0 (0x01) the fourth.
    InputReport& keys(quint8 wireBits);
    // A finger on the panel at (x, y): byte 0 bit 4 and bytes 2-5.
    InputReport& touch(quint16 x, quint16 y);
    InputReport& gesture(quint8 code);
    InputReport& knobPush(quint8 bits);
    // ZD77: knob k has the value v (byte 8 + k) and its change bit.
    InputReport& knobValue(int k, quint8 v);
    // ZD77L: the raw count of knob k (bytes 42 + 2k) and its change bit.
    InputReport& knobCount(int k, quint16 raw);
    // ZD77G2: knob k was turned, clockwise or not (byte 15).
    InputReport& knobTurn(int k, bool clockwise);
    // Level words of channel c (0-5), sent big-endian; sets the level flag.
    InputReport& level(int c, quint16 left, quint16 right);
    InputReport& frameAck();
    InputReport& set(int index, quint8 value);

    // The report with its checksum; `badChecksum` spoils it.
    QByteArray bytes(bool badChecksum = false) const;

private:
    QByteArray m_data;
};

} // namespace ZdSim
