/*
 * Fills a fixed-size input report and closes it with a checksum when asked for. The setters write
 * through set() and return the same object, so calls chain and add up in one buffer. bytes() works
 * on a copy, so the builder can be changed and read again.
 */
#include "ZdSimInput.h"
#include "ZdProtocol.h"


namespace ZdSim {

using namespace ZdProtocol;

InputReport::InputReport() : m_data(kSize, '\0') {}

InputReport& InputReport::set(int index, quint8 value)
{
    // The last byte is kept for the checksum; a write there or outside the report is silently
    // dropped.
    if (index >= 0 && index < kSize - 1)
        m_data[index] = char(value);
    return *this;
}

InputReport& InputReport::keys(quint8 wireBits)
{
    // Only the low four bits are replaced, so an earlier touch survives: 0x18 with keys(0x01)
    // becomes 0x11.
    return set(Input::Keys, quint8((quint8(m_data[Input::Keys]) & 0xF0) | (wireBits & 0x0F)));
}

InputReport& InputReport::touch(quint16 x, quint16 y)
{
    set(Input::Keys, quint8(quint8(m_data[Input::Keys]) | Input::kTouchBit));
    set(Input::TouchX, quint8(x & 0xFF));
    set(Input::TouchX + 1, quint8(x >> 8));
    set(Input::TouchY, quint8(y & 0xFF));
    return set(Input::TouchY + 1, quint8(y >> 8));
}

InputReport& InputReport::gesture(quint8 code) { return set(Input::Gesture, code); }
InputReport& InputReport::knobPush(quint8 bits) { return set(Input::KnobPush, bits); }

InputReport& InputReport::knobValue(int k, quint8 v)
{
    set(Input::KnobChanged, quint8(quint8(m_data[Input::KnobChanged]) | (1 << k)));
    return set(Input::KnobValue + k, v);
}

InputReport& InputReport::knobCount(int k, quint16 raw)
{
    set(Input::KnobChanged, quint8(quint8(m_data[Input::KnobChanged]) | (1 << k)));
    set(Input::KnobCount + 2 * k, quint8(raw & 0xFF));
    return set(Input::KnobCount + 1 + 2 * k, quint8(raw >> 8));
}

InputReport& InputReport::knobTurn(int k, bool clockwise)
{
    set(Input::KnobChanged, quint8(quint8(m_data[Input::KnobChanged]) | (1 << k)));
    const quint8 dir = quint8(m_data[Input::TurnDirection]);
    // Turning the other way clears the bit: knobTurn(0, true) then knobTurn(1, false) on a new
    // report gives change bits 0x03 and direction 0x01.
    return set(Input::TurnDirection, clockwise ? quint8(dir | (1 << k)) : quint8(dir & ~(1 << k)));
}

InputReport& InputReport::level(int c, quint16 left, quint16 right)
{
    set(Input::LevelFlag, 1);
    set(Input::Levels + 4 * c, quint8(left >> 8));
    set(Input::Levels + 1 + 4 * c, quint8(left & 0xFF));
    set(Input::Levels + 2 + 4 * c, quint8(right >> 8));
    return set(Input::Levels + 3 + 4 * c, quint8(right & 0xFF));
}

InputReport& InputReport::frameAck() { return set(Input::FrameAck, 1); }

QByteArray InputReport::bytes(bool badChecksum) const
{
    QByteArray out = m_data;
    quint8 sum = 0;
    for (int i = 0; i < kSize - 1; ++i)
        sum = quint8(sum + quint8(out[i]));
    // The sum wraps at 256, so adding one spoils it even at 255, which becomes 0.
    out[kSize - 1] = char(badChecksum ? quint8(sum + 1) : sum);
    return out;
}

} // namespace ZdSim
