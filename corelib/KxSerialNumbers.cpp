// Serial numbers kept in the controller's two stored blocks, and the save of the
// register settings to the controller's flash.

#include "KxCorePrivate.h"

#include <QtCore/QRegularExpression>
#include <cstring>

namespace KxSdk {

namespace {

constexpr unsigned char kPrimaryBlock = 0xA0;
constexpr unsigned char kSecondaryBlock = 0xA1;
constexpr unsigned char kSerialItem = 0x01;
constexpr int kSerialLength = 13;

int writeSerial(const KxCorePrivate* d, unsigned char block, const QString& serial)
{
    FeatureData f{};
    f[0] = 0x01;
    f[1] = block;
    f[3] = kSerialItem;
    const QByteArray utf8 = serial.toUtf8();
    for (int i = 0; i < kSerialLength && i < utf8.size() && utf8[i] != '\0'; ++i)
        f[4 + i] = quint8(utf8[i]);
    return d->commandTransaction(f.data(), 64, false, 0, 0);
}

int readSerial(const KxCorePrivate* d, unsigned char block, QString& serial)
{
    FeatureData f{};
    f[0] = 0x81;
    f[1] = block;
    f[3] = kSerialItem;
    const int r = d->commandTransaction(f.data(), 64, false, 0, 0);
    if (r == 0)
        serial = QString::fromUtf8(reinterpret_cast<const char*>(f.data() + 4), kSerialLength);
    return r;
}

} // namespace

bool KxCorePrivate::isValidSerialNumber(const QString& serial)
{
    static const QRegularExpression pattern(QStringLiteral("[A-Za-z0-9]{13}"));
    return pattern.match(serial).hasMatch();
}

int KxCorePrivate::setPrimarySerialNumber(const QString& serial)
{
    if (!isValidSerialNumber(serial))
        return -9;
    return writeSerial(this, kPrimaryBlock, serial);
}

int KxCorePrivate::getPrimarySerialNumber(QString& serial) const
{
    return readSerial(this, kPrimaryBlock, serial);
}

int KxCorePrivate::setSecondarySerialNumber(const QString& serial)
{
    if (m_model != KxCore::MODEL_ZD77)
        return -11;
    if (!isValidSerialNumber(serial))
        return -9;
    return writeSerial(this, kSecondaryBlock, serial);
}

int KxCorePrivate::getSecondarySerialNumber(QString& serial) const
{
    if (m_model != KxCore::MODEL_ZD77)
        return -11;
    return readSerial(this, kSecondaryBlock, serial);
}

int KxCorePrivate::saveToFlash() const
{
    FeatureData f{};
    const unsigned char save[] = {0x01, 0x10, 0x0F, 0x01, 0x02};
    memcpy(f.data(), save, sizeof(save));
    return commandTransaction(f.data(), 64, false, 0, 0);
}

} // namespace KxSdk
