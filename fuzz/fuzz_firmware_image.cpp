// The firmware image loaders: an image file for each processor (N9H26, NUC100,
// audio processor, touch controller) read through a device object's public
// operations. The controllers report the main processor at 21.04.29.18 (the
// least that takes a touch image), the MCU at 02.03.04.05 and the audio
// processor at 03.04.05.06, so a file named after one of them is skipped
// unless forced.
//
// Input: options (bits 0-1: model ZD77, ZD77L, ZD77G2; bits 2-5: force for
// each loader), a 17-bit length to which the content is repeated (0: as it is;
// two bytes and bit 0 of the third; a third byte of 0xA5 instead repeats it to
// about the N9H26 limit of 16 MB, found by comparison, so that the fuzzer
// writes such large files rarely), a name length (up to 32) and the file's
// name, then the content.

#include "SimulatedCores.h"

namespace {

constexpr int kHeader = 5;

QString fileName(const QByteArray& raw)
{
    // Always below the scratch folder, never "." or "..".
    QString name = QStringLiteral("fw-");
    for (char c : raw) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
                           || c == '-' || c == '.';
        name.append(plain ? QLatin1Char(c) : QLatin1Char('_'));
    }
    return name;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    SimulatedCores::openAll([](ZdSim::VirtualController& controller) {
        QByteArray answer = controller.versionAnswer();
        const char mainProcessor[4] = {21, 4, 29, 18};
        for (int i = 0; i < 4; ++i)
            answer[2 + i] = mainProcessor[i];
        controller.setVersionAnswer(answer);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeader)
        return 0;
    const int model = data[0] & 0x3;
    if (model > 2)
        return 0;
    SimulatedCores::Device& device = SimulatedCores::devices()[size_t(model)];
    // The bus keeps a log of every transfer for tests; a long run has no use for it.
    ZdSim::Bus::instance().clearLog();
    const bool force[4] = {(data[0] & 0x04) != 0, (data[0] & 0x08) != 0, (data[0] & 0x10) != 0, (data[0] & 0x20) != 0};

    const quint32 length = (quint32(data[3] & 1) << 16) | (quint32(data[1]) << 8) | data[2];
    const quint32 repeatTo = data[3] == 0xA5 ? quint32(255 * 65536 - 512) + (length & 0x3FF) : length;
    const size_t nameLength = std::min<size_t>(data[4] & 0x1F, size - kHeader);
    const QString name = fileName(QByteArray(reinterpret_cast<const char*>(data + kHeader), qsizetype(nameLength)));
    QByteArray content(reinterpret_cast<const char*>(data + kHeader + nameLength),
                       qsizetype(size - kHeader - nameLength));
    if (repeatTo > 0) {
        // Whole copies, cut to the length (a short content repeated some
        // million times: one copy at a time took most of the run).
        if (content.isEmpty())
            content.fill('\0', repeatTo);
        else
            content = content.repeated((qsizetype(repeatTo) + content.size() - 1) / content.size()).left(repeatTo);
    }
    const QString path = FuzzSupport::writeScratch(name, content);

    device.core->setN9h26UpgradeFile(path, force[0]);
    device.core->setNuc100UpgradeFile(path, force[1]);
    device.core->setXmosUpgradeFile(path, force[2]);
    device.core->setTouchUpgradeFile(path, force[3]);
    return 0;
}
