/*
 * Plays the device end of a simulated controller: stored serial and version blocks, in-system
 * programming of the main, MCU and touch chips, and a USB audio function that can leave the bus
 * and return in DFU mode. attach() creates one FirmwareSide per controller, lists it by serial and
 * hooks it into the controller's feature reports. From there handle() routes a request by its
 * first two bytes, and programming commands pass through applyFault() before they touch the
 * emulated buffers and flash. USB traffic enters separately through the usb methods, which share
 * the audio mode and DFU counters. The bus mutex guards this state: the accessors take it
 * themselves, while the request and USB handlers do not lock.
 */
#include "ZdSimFirmware.h"

#include "ZdProtocol.h"

#include <libusb.h>

#include <cstring>

namespace ZdSim {

using namespace ZdProtocol;

namespace {

// The map is built on first use and has no lock of its own, so attach(), of() and all() take the
// bus mutex before calling this. Its shared pointers keep a side alive after its controller is
// gone.
QMap<QString, std::shared_ptr<FirmwareSide>>& registry()
{
    static QMap<QString, std::shared_ptr<FirmwareSide>> r;
    return r;
}

// Cuts to kSerialLength bytes of UTF-8, not characters, then fills with NUL. A two-letter serial
// becomes those two bytes followed by zeros.
QByteArray serialField(const QString& serial)
{
    QByteArray b = serial.toUtf8().left(Block::kSerialLength);
    b.resize(Block::kSerialLength, '\0');
    return b;
}

// Builds the key for m_counts. A message of -1 means the byte pair as a whole, so bytes 3 and 4
// give "3:4:-1".
QString ruleKey(quint8 b0, quint8 b1, int message)
{
    return QStringLiteral("%1:%2:%3").arg(b0).arg(b1).arg(message);
}

constexpr quint16 kAudioPid = Pid::AudioFunction;
constexpr quint16 kDfuPid = Pid::AudioDfu;

} // namespace

FirmwareSide::FirmwareSide(const ControllerPtr& controller)
    : m_serial(controller->serial()), m_model(controller->model()), m_controller(controller)
{
    m_primarySerial = serialField(m_serial);
    m_secondarySerial = serialField(m_serial);
    // Erased flash reads as 0xFF, so buffers never written look like an erased page.
    for (auto* b : {&m_mainBank[0], &m_mainBank[1], &m_mcuBank[0], &m_mcuBank[1]})
        *b = QByteArray(kIspPageSize, char(0xFF));
    m_touchFlash = QByteArray(0x10000, char(0xFF));
    // at() does not extend the array, so the version answer must already hold at least 20 bytes
    // when the side is created.
    m_touchVersion = quint8(controller->versionAnswer().at(19));
    if (m_model == Model::ZD77)
        m_audioMode = AudioMode::Normal;
    // The audio function: audio control, two streaming interfaces, then DFU.
    m_interfaces[kAudioPid] = {{1, 1, {}, 64},
                               {1, 2, {UsbAudioFunction::kOutEndpoint}, UsbAudioFunction::kOutMaxPacket, true},
                               {1, 2, {UsbAudioFunction::kInEndpoint}, UsbAudioFunction::kInMaxPacket, true},
                               {Dfu::InterfaceClass, Dfu::InterfaceSubClass, {}, 64}};
    m_usbAudio = std::make_unique<UsbAudioFunction>(m_serial, controller->product());
    m_interfaces[kDfuPid] = {{Dfu::InterfaceClass, Dfu::InterfaceSubClass, {}, 64}};
    // The controller's own HID function.
    m_interfaces[controller->productId()] = {{3, 0, {0x81, 0x02}, 64}};
}

void FirmwareSide::attach(const ControllerPtr& controller)
{
    auto side = std::make_shared<FirmwareSide>(controller);
    QMutexLocker l(&Bus::instance().mutex());
    registry()[controller->serial()] = side;
    // The hook owns the side, while the side reaches the controller only through lock(), so the
    // two do not keep each other alive. A second controller with the same serial replaces the
    // registry entry, but the first one's hook still uses its own side.
    controller->addFeatureHook([side](VirtualController& vc, const QByteArray& request, QByteArray& answer) {
        return side->handle(vc, request, answer);
    });
}

// Gives a null pointer for a serial that was not attached.
std::shared_ptr<FirmwareSide> FirmwareSide::of(const QString& serial)
{
    QMutexLocker l(&Bus::instance().mutex());
    return registry().value(serial);
}

QList<std::shared_ptr<FirmwareSide>> FirmwareSide::all()
{
    QMutexLocker l(&Bus::instance().mutex());
    return registry().values();
}

// Also false once the controller object itself has been destroyed.
bool FirmwareSide::isPlugged() const
{
    auto c = m_controller.lock();
    return c && c->isPlugged();
}

// Holds the mutex until the enclosing scope ends. The variable name is fixed, so use it once per
// scope; code that already runs under the mutex works on the members directly.
#define LOCKED QMutexLocker lock__(&Bus::instance().mutex())

QByteArray FirmwareSide::primarySerial() const { LOCKED; return m_primarySerial; }
QByteArray FirmwareSide::secondarySerial() const { LOCKED; return m_secondarySerial; }
// Padding keeps the field at 13 bytes however short the input is, because handleStoredBlock()
// reads it by index.
void FirmwareSide::setPrimarySerial(const QByteArray& b) { LOCKED; m_primarySerial = b.left(13); m_primarySerial.resize(13, '\0'); }
void FirmwareSide::setSecondarySerial(const QByteArray& b) { LOCKED; m_secondarySerial = b.left(13); m_secondarySerial.resize(13, '\0'); }
// The version is not kept here but in bytes 14 to 17 of the controller's version answer, the same
// bytes a project version write replaces. Empty when the controller is gone.
QByteArray FirmwareSide::projectVersion() const
{
    auto c = m_controller.lock();
    return c ? c->versionAnswer().mid(14, 4) : QByteArray();
}
void FirmwareSide::setProjectVersionIgnored(bool v) { LOCKED; m_versionIgnored = v; }
// Works once: the next project version write clears the flag along with the serial.
void FirmwareSide::setWipePrimarySerialOnVersionWrite(bool v) { LOCKED; m_wipePrimaryOnVersion = v; }
int FirmwareSide::projectVersionWrites() const { LOCKED; return m_versionWrites; }
// The selection is only recorded. handleIsp() picks its buffers by command byte, not by this
// value.
int FirmwareSide::selectedChip() const { LOCKED; return m_chip; }
QByteArray FirmwareSide::mainFlash() const { LOCKED; return m_mainFlash; }
int FirmwareSide::mainEraseBlocks() const { LOCKED; return m_eraseBlocks; }
QByteArray FirmwareSide::mcuFlash() const { LOCKED; return m_mcuFlash; }
quint8 FirmwareSide::mcuBoot() const { LOCKED; return m_mcuBoot; }
void FirmwareSide::setMcuBoot(quint8 boot) { LOCKED; m_mcuBoot = boot; }
void FirmwareSide::setMcuRefusesBootLoader(bool v) { LOCKED; m_mcuRefusesBoot = v; }
void FirmwareSide::setCorruptMainPage(int page) { LOCKED; m_corruptPage = page; }
void FirmwareSide::setMcuCheckWrong(bool v) { LOCKED; m_mcuCheckWrong = v; }
QByteArray FirmwareSide::touchFlash() const { LOCKED; return m_touchFlash; }
bool FirmwareSide::touchInBoot() const { LOCKED; return m_touchInBoot; }
quint8 FirmwareSide::touchVersion() const { LOCKED; return m_touchVersion; }
void FirmwareSide::setTouchAppValid(bool v) { LOCKED; m_touchAppValid = v; }
void FirmwareSide::setTouchStdModeRefused(bool v) { LOCKED; m_touchStdRefused = v; }
void FirmwareSide::setTouchBootNeverReady(bool v) { LOCKED; m_touchBootNever = v; }
void FirmwareSide::setTouchEraseNeverEnds(bool v) { LOCKED; m_touchEraseNever = v; }
// Matches the start address of a packet exactly; an address inside a packet has no effect.
void FirmwareSide::setTouchPacketStatusWrongAt(int a) { LOCKED; m_touchWrongAt = a; }
void FirmwareSide::setTouchChecksumNeverReady(bool v) { LOCKED; m_touchChecksumNever = v; }
void FirmwareSide::setTouchChecksumWrong(bool v) { LOCKED; m_touchChecksumWrong = v; }
FirmwareSide::AudioMode FirmwareSide::audioMode() const { LOCKED; return m_audioMode; }
// Dropping the pending return matters: otherwise a later usbPresent() call could switch the mode
// to DFU over the one set here.
void FirmwareSide::setAudioMode(AudioMode mode) { LOCKED; m_audioMode = mode; m_dfuPending = false; }
void FirmwareSide::setRefuseResetIntoDfu(bool v) { LOCKED; m_refuseDfu = v; }
// Number of DFU lookups that still fail after the reset. Zero makes the device appear at the first
// lookup, a negative number keeps it away.
void FirmwareSide::setDfuAppearAfterOpens(int opens) { LOCKED; m_dfuAppearAfter = opens; }
void FirmwareSide::failDfuDownloadAt(int block) { LOCKED; m_failDownloadAt = block; }
void FirmwareSide::failDfuStatusAt(int call) { LOCKED; m_failStatusAt = call; }
void FirmwareSide::unplugDfuAt(int block) { LOCKED; m_unplugAt = block; }
void FirmwareSide::setDfuConfigFails(bool v) { LOCKED; m_dfuConfigFails = v; }
void FirmwareSide::setClaimFails(bool v) { LOCKED; m_claimFails = v; }
void FirmwareSide::setInterfaces(quint16 pid, const QList<UsbInterfaceSetup>& i) { LOCKED; m_interfaces[pid] = i; }
QList<UsbInterfaceSetup> FirmwareSide::interfaces(quint16 pid) const { LOCKED; return m_interfaces.value(pid); }
QList<UsbControlRecord> FirmwareSide::usbLog() const { LOCKED; return m_usbLog; }
QByteArray FirmwareSide::dfuImage() const { LOCKED; return m_dfuImage; }
bool FirmwareSide::dfuManifested() const { LOCKED; return m_manifested; }
QList<int> FirmwareSide::claimedInterfaces() const { LOCKED; return m_claimed; }

// Occurrences start at 1 and include commands seen before the rule was added. If a command has
// already run twice, occurrence 3 hits the next one and occurrence 2 no longer matches. A negative
// message matches by the total for the byte pair.
void FirmwareSide::failCommand(quint8 byte0, quint8 byte1, int occurrence, Action action, int message)
{
    LOCKED;
    m_rules.append({byte0, byte1, message, occurrence, action});
}

// Commands that a rule refused are counted too, since applyFault() counts before it looks for a
// rule.
int FirmwareSide::commandCount(quint8 byte0, quint8 byte1, int message) const
{
    LOCKED;
    return m_counts.value(ruleKey(byte0, byte1, message));
}

// ---------------------------------------------------------------- feature reports

bool FirmwareSide::handle(VirtualController& vc, const QByteArray& request, QByteArray& answer)
{
    // The request must hold at least four bytes, as the handlers index bytes 0 to 3 without a
    // length check. False reports that this side did not deal with the request.
    const quint8 b0 = quint8(request[0]);
    const quint8 b1 = quint8(request[1]);
    if ((b0 == Target::McuWrite || b0 == Target::McuRead) && (b1 == Group::PrimaryBlock || b1 == Group::SecondaryBlock))
        return handleStoredBlock(vc, request, answer);
    if (b0 == Target::IspWrite || b0 == Target::IspRead)
        return handleIsp(vc, request, answer);
    return false;
}

bool FirmwareSide::handleStoredBlock(VirtualController& vc, const QByteArray& request, QByteArray& answer)
{
    const bool read = quint8(request[0]) == Target::McuRead;
    const bool primary = quint8(request[1]) == Group::PrimaryBlock;
    const quint8 item = quint8(request[3]);
    if (item == Block::Serial) {
        QByteArray& field = primary ? m_primarySerial : m_secondarySerial;
        if (read) {
            // Only the serial bytes are overwritten; the rest of the answer stays as the caller
            // prepared it.
            for (int i = 0; i < Block::kSerialLength; ++i)
                answer[kRegisterDataAt + i] = field[i];
        } else {
            // Stored as sent, without padding, so the request has to carry all kSerialLength bytes
            // for a later read to stay in range.
            field = request.mid(kRegisterDataAt, Block::kSerialLength);
        }
        return true;
    }
    // Only a write to the primary block is handled. It is counted even when the new version is
    // then ignored.
    if (item == Block::ProjectVersion && primary && !read) {
        ++m_versionWrites;
        if (!m_versionIgnored) {
            QByteArray v = vc.versionAnswer();
            for (int i = 0; i < 4; ++i)
                v[14 + i] = request[Block::kProjectVersionAt + i];
            vc.setVersionAnswer(v);
        }
        if (m_wipePrimaryOnVersion) {
            m_wipePrimaryOnVersion = false;
            m_primarySerial = QByteArray(Block::kSerialLength, '\0');
        }
        return true;
    }
    return false;
}

bool FirmwareSide::applyFault(VirtualController& vc, const QByteArray& request, QByteArray& answer)
{
    const quint8 b0 = quint8(request[0]);
    const quint8 b1 = quint8(request[1]);
    // Touch writes all share one byte pair, so the first byte of the touch message tells them
    // apart. Other commands use -1.
    const int message = (b1 == Isp::Touch && b0 == Target::IspWrite) ? quint8(request[3]) : -1;
    const int count = ++m_counts[ruleKey(b0, b1, message)];
    // A touch write counts twice, under its own message and under the pair's total. For other
    // commands the first key already is the total.
    if (message >= 0)
        ++m_counts[ruleKey(b0, b1, -1)];
    for (int i = 0; i < m_rules.size(); ++i) {
        const FaultRule& rule = m_rules[i];
        if (rule.byte0 != b0 || rule.byte1 != b1)
            continue;
        if (rule.message >= 0 && rule.message != message)
            continue;
        const int seen = rule.message >= 0 ? count : m_counts.value(ruleKey(b0, b1, -1));
        if (seen != rule.occurrence)
            continue;
        // Copied because rule refers into the list and removeAt() invalidates it. Removing the
        // rule makes each fault fire once.
        const Action action = rule.action;
        m_rules.removeAt(i);
        switch (action) {
        case Action::Refuse:
            answer = QByteArray();
            return true;
        // Returning false lets the command still take effect in handleIsp(), unlike Refuse and
        // Unplug, which stop it before any state changes.
        case Action::NoAnswer:
            vc.injectFault(Fault::FeatureNoAnswer, 1);
            return false;
        case Action::Unplug:
            Bus::instance().unplugLocked(m_serial);
            answer = QByteArray();
            return true;
        }
    }
    return false;
}

bool FirmwareSide::handleIsp(VirtualController& vc, const QByteArray& request, QByteArray& answer)
{
    if (applyFault(vc, request, answer))
        return true;

    const bool read = quint8(request[0]) == Target::IspRead;
    const quint8 cmd = quint8(request[1]);
    const quint8 a2 = quint8(request[2]);
    const quint8 a3 = quint8(request[3]);
    // Payload starts at byte 4. The copy ends at the requested count, the chunk size or the end of
    // the source, whichever comes first, and leaves the remaining answer bytes alone.
    auto fillFrom = [&](const QByteArray& src, int offset, int count) {
        for (int i = 0; i < count && i < kIspChunk && offset + i < src.size(); ++i)
            answer[4 + i] = src[offset + i];
    };

    switch (cmd) {
    case Isp::SelectChip:
        if (!read)
            m_chip = a2;
        break;
    case Isp::McuBuffer:
    case Isp::McuBuffer + 1: {
        QByteArray& bank = m_mcuBank[cmd - Isp::McuBuffer];
        if (read) {
            // Reading two bytes at offset 0 returns the buffer's checksum instead of its data.
            if (a2 == 0 && a3 == 2) {
                quint32 sum = 0;
                for (char c : std::as_const(bank))
                    sum += quint8(c);
                // The check is the two's complement of the byte sum, so sum plus check is 0 modulo
                // 65536. A sum of 0x1234 gives 0xEDCC, sent as CC then ED. A zero sum wraps to 0.
                const quint16 check = quint16((0x10000 - (sum & 0xFFFF)) + (m_mcuCheckWrong ? 1 : 0));
                answer[4] = char(check & 0xFF);
                answer[5] = char(check >> 8);
            } else {
                fillFrom(bank, a2, a3);
            }
        } else {
            for (int i = 0; i < a3 && a2 + i < kIspPageSize && i < kIspChunk; ++i)
                bank[a2 + i] = request[4 + i];
        }
        break;
    }
    case Isp::McuWriteFlash:
        if (!read) {
            // Both buffers go into one MCU page, so they must be filled before this command. Flash
            // grows as needed, and skipped pages read as 0xFF.
            const int at = a2 * kMcuPageSize;
            if (m_mcuFlash.size() < at + kMcuPageSize)
                m_mcuFlash.resize(at + kMcuPageSize, char(0xFF));
            m_mcuFlash.replace(at, kIspPageSize, m_mcuBank[0]);
            m_mcuFlash.replace(at + kIspPageSize, kIspPageSize, m_mcuBank[1]);
        }
        break;
    case Isp::McuBoot:
        if (!read) {
            // The mode may come in either parameter byte; the second is used when the first is
            // zero. An unknown mode, or a refused boot loader, leaves the current boot source
            // unchanged.
            const quint8 mode = a2 == 0 ? a3 : a2;
            if (mode == kMcuBootLdrom && !m_mcuRefusesBoot)
                m_mcuBoot = kMcuBootLdrom;
            else if (mode == kMcuBootAprom)
                m_mcuBoot = kMcuBootAprom;
        }
        break;
    case Isp::McuLdromVersion:
        if (read) {
            const char v[] = "L1.2";
            for (int i = 0; i < 4; ++i)
                answer[5 + i] = v[i];
        }
        break;
    case Isp::McuCurrentBoot:
        if (read)
            answer[4] = char(m_mcuBoot);
        break;
    case Isp::MainErase:
        if (!read) {
            // The erase also sets the flash size to the given number of blocks and discards all
            // earlier content.
            m_eraseBlocks = a3;
            m_mainFlash = QByteArray(a3 * kMainEraseBlock, char(0xFF));
        }
        break;
    case Isp::MainBuffer:
    case Isp::MainBuffer + 1: {
        QByteArray& bank = m_mainBank[cmd - Isp::MainBuffer];
        if (read)
            fillFrom(bank, a2, a3);
        else
            for (int i = 0; i < a3 && a2 + i < kIspPageSize && i < kIspChunk; ++i)
                bank[a2 + i] = request[4 + i];
        break;
    }
    case Isp::MainFlash:
    case Isp::MainFlash + 1: {
        QByteArray& bank = m_mainBank[cmd - Isp::MainFlash];
        // The page number is 16 bits, high byte first: 1 and 2 give page 258.
        const int page = (a2 << 8) | a3;
        const int at = page * kIspPageSize;
        if (m_mainFlash.size() < at + kIspPageSize)
            m_mainFlash.resize(at + kIspPageSize, char(0xFF));
        // A read only loads the page into the buffer; the bytes are then fetched with MainBuffer
        // reads. It therefore overwrites whatever was waiting there to be written.
        if (read) {
            bank = m_mainFlash.mid(at, kIspPageSize);
            // The damage is done to the buffered copy, so the stored flash stays correct and
            // mainFlash() does not show it.
            if (page == m_corruptPage)
                bank[1] = char(~bank[1]);
        } else {
            m_mainFlash.replace(at, kIspPageSize, bank);
        }
        break;
    }
    case Isp::Touch:
        if (read) {
            // A touch read returns the answer left by an earlier touch write, so the write has to
            // come first.
            fillFrom(m_touchAnswer, 0, qMin<int>(a2, kTouchMaxRead));
        } else {
            const int n = qMin<int>(a2, kTouchMaxWrite);
            handleTouchMessage(request.mid(3, n));
        }
        break;
    default:
        break;
    }
    // Unknown programming commands also count as handled, with the answer untouched.
    return true;
}

// A message is recognised by its first byte together with its length. The plain register read and
// write at the end catch what is left, so they must stay last. Messages that set no answer leave
// the previous one in place for the next read.
void FirmwareSide::handleTouchMessage(const QByteArray& m)
{
    if (m.isEmpty())
        return;
    auto at = [&](int i) { return i < m.size() ? quint8(m[i]) : quint8(0); };
    auto answer = [&](std::initializer_list<int> bytes) {
        m_touchAnswer.clear();
        for (int b : bytes)
            m_touchAnswer.append(char(b));
    };
    const quint8 op = at(0);
    // A chip without a valid application behaves as if in its boot loader even if no reset was
    // sent.
    const bool inBoot = m_touchInBoot || !m_touchAppValid;

    if (op == TouchMsg::FirmwareId && m.size() == 1) {
        answer({inBoot ? 0x00 : kTouchFirmwareValid});
    } else if (op == TouchMsg::Version && m.size() == 1) {
        answer({m_touchVersion});
    } else if (op == TouchMsg::Reset && m.size() == 2) {
        // Entering the boot loader takes two messages in order: the first arms the reset, the
        // second carries it out. A second message without the first does nothing.
        if (at(1) == kTouchResetFirst)
            m_touchResetArmed = true;
        else if (at(1) == kTouchResetSecond && m_touchResetArmed) {
            m_touchResetArmed = false;
            m_touchInBoot = true;
        }
    } else if (op == TouchMsg::Hid2Std && m.size() == 3) {
        answer({TouchMsg::Hid2Std, kTouchHid2StdKey, m_touchStdRefused ? kTouchHid2StdAsk : kTouchHid2StdDone});
    } else if (op == TouchMsg::BootIdPrefix && m.size() == 2) {
        // prefix of the boot-id request
    } else if (op == TouchMsg::BootId && m.size() == 4) {
        if (inBoot && !m_touchBootNever)
            answer({kTouchBootId, kTouchBootReady});
        else
            answer({kTouchBootId, kTouchBootApp});
    } else if (op == TouchMsg::FlashMode && m.size() == 2) {
        // flash mode
    } else if (op == TouchMsg::Length && m.size() == 4) {
        // 24 bits, high byte first: 0x00, 0xD8, 0x00 give 55296. The value is used when leaving
        // the boot loader.
        m_touchLength = (quint32(at(1)) << 16) | (quint32(at(2)) << 8) | at(3);
    } else if (op == TouchMsg::Erase && m.size() == 1) {
        m_touchFlash.fill(char(0xFF));
        m_touchStatus = m_touchEraseNever ? 0x0000 : kTouchEraseDone;
    } else if (op == TouchMsg::Packet && m.size() >= 6) {
        const quint32 address = (quint32(at(1)) << 16) | (quint32(at(2)) << 8) | at(3);
        const int n = at(5);
        // Data starts after the six header bytes. The loop ends at the declared count, the end of
        // the message or the end of flash.
        for (int i = 0; i < n && 6 + i < m.size() && int(address) + i < m_touchFlash.size(); ++i)
            m_touchFlash[int(address) + i] = m[6 + i];
        // The status carries the packet's index, so a packet that starts three packet sizes into
        // flash reports kTouchPacketDone + 3.
        m_touchStatus = int(address) == m_touchWrongAt ? 0x0BAD : quint16(kTouchPacketDone + address / kTouchPacket);
    } else if (op == TouchMsg::EccBegin && m.size() == 1) {
        m_touchChecksum = 0;
    } else if (op == TouchMsg::EccCompute && m.size() == 6) {
        const quint32 address = (quint32(at(1)) << 16) | (quint32(at(2)) << 8) | at(3);
        const quint32 length = (quint32(at(4)) << 8) | at(5);
        // XOR of all bytes in the range, restarted on every compute message: 0x12 and 0x34 give
        // 0x26. Ranges do not accumulate; the fetch returns the last one.
        quint8 x = 0;
        for (quint32 i = 0; i < length && int(address + i) < m_touchFlash.size(); ++i)
            x ^= quint8(m_touchFlash[int(address + i)]);
        m_touchChecksum = quint8(x ^ (m_touchChecksumWrong ? 0x5A : 0x00));
        m_touchStatus = m_touchChecksumNever ? 0x0000 : kTouchEccDone;
    } else if (op == TouchMsg::EccFetch && m.size() == 1) {
        answer({m_touchChecksum});
    } else if (op == TouchMsg::FlashStatus && m.size() == 1) {
        answer({m_touchStatus >> 8, m_touchStatus & 0xFF});
    } else if (op == TouchMsg::ReadFlash && m.size() == 4) {
        const int address = (at(1) << 16) | (at(2) << 8) | at(3);
        m_touchAnswer = m_touchFlash.mid(address, kTouchMaxRead);
    } else if (op == TouchMsg::Leave && m.size() == 1) {
        m_touchInBoot = false;
        m_touchAppValid = true;
        // The new version is read from the flashed image only if the announced length covers that
        // byte, so 55295 is the smallest that does. Otherwise the old version stays.
        if (m_touchLength > 55294)
            m_touchVersion = quint8(m_touchFlash[55294]);
    } else if (m.size() == 1) {
        answer({m_touchRegisters.value(op)});
    } else if (m.size() == 2) {
        m_touchRegisters[op] = at(1);
    }
}

// ---------------------------------------------------------------- USB audio function

bool FirmwareSide::usbPresent(quint16 productId)
{
    if (!isPlugged())
        return false;
    if (productId == kAudioPid)
        return m_audioMode == AudioMode::Normal;
    // This lookup changes state: while a return is pending, each call uses up one failed lookup.
    // With a setting of 2, two calls answer false and the third switches to DFU mode and answers
    // true. usbControl() calls this as well, so its transfers count too.
    if (productId == kDfuPid) {
        if (m_audioMode == AudioMode::Dfu)
            return true;
        if (!m_dfuPending)
            return false;
        if (m_dfuOpensLeft < 0)
            return false;
        if (m_dfuOpensLeft > 0) {
            --m_dfuOpensLeft;
            return false;
        }
        m_dfuPending = false;
        m_audioMode = AudioMode::Dfu;
        return true;
    }
    auto c = m_controller.lock();
    return c && c->productId() == productId;
}

bool FirmwareSide::usbConfigFails(quint16 productId) const
{
    return productId == kDfuPid && m_dfuConfigFails;
}

// Only successful claims are recorded. A release always succeeds and removes every record of that
// interface.
int FirmwareSide::usbClaim(int interfaceNumber, bool claim)
{
    if (claim) {
        if (m_claimFails)
            return LIBUSB_ERROR_BUSY;
        if (const int r = m_usbAudio->claimResult(interfaceNumber))
            return r;
        m_claimed.append(interfaceNumber);
    } else {
        m_claimed.removeAll(interfaceNumber);
    }
    return 0;
}

void FirmwareSide::usbAudioReset()
{
    m_claimed.clear();
    m_usbAudio->noteReset();
}

// Each call ends up in the log with its result, including those that fail or find no device.
int FirmwareSide::usbControl(quint16 productId, quint8 requestType, quint8 request, quint16 value, quint16 index,
                             unsigned char* data, quint16 length)
{
    UsbControlRecord rec;
    rec.productId = productId;
    rec.requestType = requestType;
    rec.request = request;
    rec.value = value;
    rec.index = index;
    rec.length = length;
    // Bit 7 of the request type marks device-to-host transfers. Their buffer holds no input yet,
    // so it is copied only for the other direction.
    if (!(requestType & 0x80) && data && length)
        rec.data = QByteArray(reinterpret_cast<const char*>(data), length);

    int result = LIBUSB_ERROR_PIPE;
    if (!isPlugged() || !usbPresent(productId)) {
        result = LIBUSB_ERROR_NO_DEVICE;
    } else if (productId == kAudioPid) {
        if (requestType == Dfu::ClassOut && request == Dfu::ResetIntoDfu) {
            if (m_refuseDfu) {
                result = LIBUSB_ERROR_PIPE;
            } else {
                // The audio function leaves the bus and comes back in DFU mode.
                m_audioMode = AudioMode::Absent;
                m_dfuPending = true;
                m_dfuOpensLeft = m_dfuAppearAfter;
                result = 0;
            }
        } else {
            result = m_usbAudio->control(requestType, request, value, index, data, length);
        }
    } else if (productId == kDfuPid) {
        if (requestType == Dfu::ClassOut && request == Dfu::Download) {
            // An empty download ends the image. It is not counted as a block, and it changes the
            // state that GetStatus reports.
            if (length == 0) {
                m_manifested = true;
                result = 0;
            } else if (m_downloads == m_unplugAt) {
                // Failed blocks advance the counter without entering the image, so a repeated
                // block does not hit the same fault again. If both faults name the same block, the
                // unplug wins.
                ++m_downloads;
                m_audioMode = AudioMode::Absent;
                result = LIBUSB_ERROR_NO_DEVICE;
            } else if (m_downloads == m_failDownloadAt) {
                ++m_downloads;
                result = LIBUSB_ERROR_PIPE;
            } else {
                ++m_downloads;
                m_dfuImage.append(reinterpret_cast<const char*>(data), length);
                result = length;
            }
        } else if (requestType == Dfu::ClassIn && request == Dfu::GetStatus) {
            // The call number is compared before it is incremented, and failing calls count as
            // well.
            if (m_statusCalls++ == m_failStatusAt) {
                result = LIBUSB_ERROR_IO;
            } else {
                // Byte 4 is the DFU state: 5 is download idle, and 2 is idle once the empty
                // download has arrived. A shorter request gets only the leading bytes.
                const unsigned char status[Dfu::kStatusLength] = {0, 5, 0, 0, quint8(m_manifested ? 2 : 5), 0};
                memcpy(data, status, qMin<int>(length, Dfu::kStatusLength));
                result = qMin<int>(length, Dfu::kStatusLength);
            }
        } else {
            // Other DFU requests succeed with no data transferred and change nothing.
            result = 0;
        }
    }
    rec.result = result;
    m_usbLog.append(rec);
    return result;
}

} // namespace ZdSim
