#include "ZdSimInput.h"

namespace ZdSim {

InputReport::InputReport() : m_data(kSize, '\0') {}

InputReport& InputReport::set(int index, quint8 value)
{
    if (index >= 0 && index < kSize - 1)
        m_data[index] = char(value);
    return *this;
}

InputReport& InputReport::keys(quint8 wireBits)
{
    return set(0, quint8((quint8(m_data[0]) & 0xF0) | (wireBits & 0x0F)));
}

InputReport& InputReport::touch(quint16 x, quint16 y)
{
    set(0, quint8(quint8(m_data[0]) | 0x10));
    set(2, quint8(x & 0xFF));
    set(3, quint8(x >> 8));
    set(4, quint8(y & 0xFF));
    return set(5, quint8(y >> 8));
}

InputReport& InputReport::gesture(quint8 code) { return set(1, code); }
InputReport& InputReport::knobPush(quint8 bits) { return set(6, bits); }

InputReport& InputReport::knobValue(int k, quint8 v)
{
    set(7, quint8(quint8(m_data[7]) | (1 << k)));
    return set(8 + k, v);
}

InputReport& InputReport::knobCount(int k, quint16 raw)
{
    set(7, quint8(quint8(m_data[7]) | (1 << k)));
    set(42 + 2 * k, quint8(raw & 0xFF));
    return set(43 + 2 * k, quint8(raw >> 8));
}

InputReport& InputReport::knobTurn(int k, bool clockwise)
{
    set(7, quint8(quint8(m_data[7]) | (1 << k)));
    const quint8 dir = quint8(m_data[15]);
    return set(15, clockwise ? quint8(dir | (1 << k)) : quint8(dir & ~(1 << k)));
}

InputReport& InputReport::level(int c, quint16 left, quint16 right)
{
    set(17, 1);
    set(18 + 4 * c, quint8(left >> 8));
    set(19 + 4 * c, quint8(left & 0xFF));
    set(20 + 4 * c, quint8(right >> 8));
    return set(21 + 4 * c, quint8(right & 0xFF));
}

InputReport& InputReport::frameAck() { return set(56, 1); }

QByteArray InputReport::bytes(bool badChecksum) const
{
    QByteArray out = m_data;
    quint8 sum = 0;
    for (int i = 0; i < kSize - 1; ++i)
        sum = quint8(sum + quint8(out[i]));
    out[kSize - 1] = char(badChecksum ? quint8(sum + 1) : sum);
    return out;
}

} // namespace ZdSim
