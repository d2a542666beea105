// The virtual bus's control channel, for tests that run a whole program built
// over the virtual controller (never the product). At load time:
//   ZDSIM_TIME_SCALE=<factor>  sets the time helper's scale;
//   ZDSIM_CONTROL=<path>       connects, on a thread of its own, to the local
//                              socket at <path> and takes one command a line:
//     plug <zd77|zd44|zd77g2> <serial> [<part>=<a.b.c.d> ...] [touch=<n>] [vendor=<n>]
//          parts: main, mcu, xmos, project (the firmware-version answer);
//          the controller acknowledges each panel frame as a real one does
//     unplug <serial>
//     unplug-timed <serial>    the same; answers "ok <ns>", the bus time of
//                              the unplug
//     log <serial>             one line per transfer of that controller:
//                              "<kind> <result> <hex bytes>", then "end"
//     log-timed <serial>       the same with the bus time of each transfer:
//                              "<kind> <result> <ns> <hex bytes>"
//     log-clear                forgets the transfers logged so far (timing
//                              programs that read the log again and again)
//     log-take <serial>        the lines of "log <serial>", and every transfer
//                              logged so far forgotten in the same step (a
//                              reader that polls loses none between the two)
//     log-take-timed <serial>  the same with the lines of "log-timed <serial>"
//     input <serial> <hex>     hands one input report (keys, touch, gesture,
//                              knob push and turn are its fields; tests build
//                              it with InputReport) to that controller, whatever
//                              its model; the report is the 58 bytes with their
//                              checksum, as hex without spaces
//     input-timed <serial> <hex>  the same; answers "ok <ns>", the bus time
//                              at which the report was offered
//     input-trail <serial>     the last input reports queued for that
//                              controller and taken by the program's reader,
//                              one a line with its bus time in ms, then the
//                              frame acknowledgements counted and the reports
//                              waiting, and "end"
//     registers <serial> <bank> <address> <length>  answers "ok <hex bytes>",
//                              that controller's register bytes now (bank
//                              0x10 or 0x11; numbers as C literals)
// Every other command answers "ok" or "error <reason>". When the program
// ends, the channel sends "exit", every transfer of the run as
// "<kind> <serial> <result> <hex bytes>", and "end", so a test sees what
// happened to its controllers up to the last moment. The exit report never
// holds the program up: it goes to the channel only while the peer reads it
// (at most kExitReportWaitMs in all); ZDSIM_CONTROL_REPORT=<path> also writes
// it whole to that file.

#include "ZdSim.h"
#include "ZdSimFirmware.h"
#include "ZdProtocol.h"

#include "OrvClock.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace ZdSim {
namespace {

const char* kindName(TransferRecord::Kind kind)
{
    switch (kind) {
    case TransferRecord::SetFeature: return "set-feature";
    case TransferRecord::GetFeature: return "get-feature";
    case TransferRecord::Write: return "write";
    case TransferRecord::Read: return "read";
    case TransferRecord::Open: return "open";
    case TransferRecord::Close: return "close";
    case TransferRecord::UsbReset: return "usb-reset";
    }
    return "unknown";
}

bool modelOf(const QString& name, Model* model)
{
    if (name == QLatin1String("zd77"))
        *model = Model::ZD77;
    else if (name == QLatin1String("zd44"))
        *model = Model::ZD77L;
    else if (name == QLatin1String("zd77g2"))
        *model = Model::ZD77G2;
    else
        return false;
    return true;
}

// "a.b.c.d" into four version bytes.
bool parseVersion(const QString& text, QByteArray* bytes)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    QByteArray out;
    for (const QString& p : parts) {
        bool ok = false;
        const int v = p.toInt(&ok);
        if (!ok || v < 0 || v > 255)
            return false;
        out.append(char(v));
    }
    *bytes = out;
    return true;
}

QString plugCommand(const QStringList& words)
{
    Model model;
    if (words.size() < 3 || !modelOf(words.at(1), &model) || words.at(2).isEmpty())
        return QStringLiteral("error usage: plug <model> <serial> [part=a.b.c.d ...]");
    // Edits of the version answer: offset and bytes.
    QList<QPair<int, QByteArray>> edits;
    const QStringList parts = {QStringLiteral("main"), QStringLiteral("mcu"), QStringLiteral("xmos"),
                                      QStringLiteral("project")};
    for (int i = 3; i < words.size(); ++i) {
        const int eq = words.at(i).indexOf(QLatin1Char('='));
        if (eq <= 0)
            return QStringLiteral("error bad argument ") + words.at(i);
        const QString key = words.at(i).left(eq);
        const QString value = words.at(i).mid(eq + 1);
        const int part = parts.indexOf(key);
        if (part >= 0) {
            QByteArray bytes;
            if (!parseVersion(value, &bytes))
                return QStringLiteral("error bad version ") + words.at(i);
            edits.append({2 + 4 * part, bytes});
        } else if (key == QLatin1String("touch") || key == QLatin1String("vendor")) {
            bool ok = false;
            const int v = value.toInt(&ok, 0);
            if (!ok || v < 0 || v > 255)
                return QStringLiteral("error bad value ") + words.at(i);
            edits.append({key == QLatin1String("touch") ? 19 : 20, QByteArray(1, char(v))});
        } else {
            return QStringLiteral("error unknown argument ") + words.at(i);
        }
    }
    Bus& bus = Bus::instance();
    if (bus.find(words.at(2)))
        return QStringLiteral("error already plugged ") + words.at(2);
    // The arrival reaches the program through its event loop; the answer is
    // in place well before the controller is opened and read.
    ControllerPtr controller = bus.plug(model, words.at(2));
    controller->setAcknowledgesFrames(true);
    if (!edits.isEmpty()) {
        QByteArray answer = controller->versionAnswer();
        if (answer.size() < 64)
            answer.resize(64, '\0');
        for (const auto& edit : std::as_const(edits))
            answer.replace(edit.first, edit.second.size(), edit.second);
        controller->setVersionAnswer(answer);
    }
    return QStringLiteral("ok");
}

QString inputCommand(const QStringList& words)
{
    if (words.size() != 3)
        return QStringLiteral("error usage: input <serial> <hex report>");
    const ControllerPtr controller = Bus::instance().find(words.at(1));
    if (!controller)
        return QStringLiteral("error no such controller");
    const QByteArray hex = words.at(2).toLatin1();
    constexpr QByteArrayView digits("0123456789abcdefABCDEF");
    for (const char c : hex)
        if (!digits.contains(c))
            return QStringLiteral("error not hex");
    if (hex.size() % 2 != 0)
        return QStringLiteral("error not hex");
    const QByteArray report = QByteArray::fromHex(hex);
    if (report.size() != ZdProtocol::Input::kSize)
        return QStringLiteral("error wrong length %1, a report is %2 bytes")
            .arg(report.size())
            .arg(ZdProtocol::Input::kSize);
    const qint64 at = Bus::instance().nowNs();
    controller->injectInput(report);
    // "input-timed" also gives the bus time at which the report was offered.
    if (words.first() == QLatin1String("input-timed"))
        return QStringLiteral("ok ") + QString::number(at);
    return QStringLiteral("ok");
}

QString registersCommand(const QStringList& words)
{
    if (words.size() != 5)
        return QStringLiteral("error usage: registers <serial> <bank> <address> <length>");
    const ControllerPtr controller = Bus::instance().find(words.at(1));
    if (!controller)
        return QStringLiteral("error no such controller");
    bool okBank = false;
    bool okAddress = false;
    bool okLength = false;
    const int bank = words.at(2).toInt(&okBank, 0);
    const int address = words.at(3).toInt(&okAddress, 0);
    const int length = words.at(4).toInt(&okLength, 0);
    if (!okBank || !okAddress || !okLength || (bank != 0x10 && bank != 0x11) || address < 0 || length < 1
        || address + length > 256)
        return QStringLiteral("error bad register range");
    return QStringLiteral("ok ")
           + QString::fromLatin1(controller->registers(quint8(bank), quint8(address), length).toHex());
}

// The audio function of a plugged ZD77, or the error answer.
UsbAudioFunction* audioOf(const QString& serial, QString* error)
{
    const auto side = FirmwareSide::of(serial);
    if (!side || !Bus::instance().find(serial) || side->model() != Model::ZD77) {
        *error = QStringLiteral("error no such audio function");
        return nullptr;
    }
    return &side->usbAudio();
}

QString audioCommand(const QStringList& words)
{
    const QString& command = words.first();
    if (words.size() < 2)
        return QStringLiteral("error usage: %1 <serial> ...").arg(command);
    QString error;
    UsbAudioFunction* audio = audioOf(words.at(1), &error);
    if (!audio)
        return error;
    const QStringList outStreams = {QStringLiteral("system"), QStringLiteral("game"), QStringLiteral("chat")};
    const QStringList inStreams = {QStringLiteral("creator"), QStringLiteral("audience"),
                                          QStringLiteral("chatmic")};
    if (command == QLatin1String("audio-rate")) {
        if (words.size() != 2)
            return QStringLiteral("error usage: audio-rate <serial>");
        return QStringLiteral("ok %1").arg(audio->rate());
    }
    if (command == QLatin1String("audio-stats")) {
        if (words.size() != 2)
            return QStringLiteral("error usage: audio-stats <serial>");
        const UsbAudioFunction::Stats st = audio->stats();
        return QStringLiteral("ok rate=%1 out=%2 in=%3 gaps=%4").arg(st.rate).arg(st.outFrames).arg(st.inFrames).arg(st.gaps);
    }
    if (command == QLatin1String("audio-capture")) {
        if (words.size() != 4 && words.size() != 5)
            return QStringLiteral("error usage: audio-capture <serial> <system|game|chat> <path> [newest frames]");
        const int stream = outStreams.indexOf(words.at(2));
        if (stream < 0)
            return QStringLiteral("error unknown stream ") + words.at(2);
        quint64 newest = UsbAudioFunction::kCaptureFrames;
        if (words.size() == 5) {
            bool ok = false;
            newest = words.at(4).toULongLong(&ok);
            if (!ok)
                return QStringLiteral("error bad frame count ") + words.at(4);
        }
        QString why;
        if (!audio->writeCapture(stream, words.at(3), &why, newest))
            return QStringLiteral("error cannot write ") + words.at(3) + QStringLiteral(": ") + why;
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("audio-late")) {
        // The host hears of the endpoint's completed transfers this much later.
        bool ok = false;
        const quint64 microframes = words.size() == 4 ? words.at(3).toULongLong(&ok) : 0;
        const QString& direction = words.size() == 4 ? words.at(2) : QString();
        if (!ok || (direction != QLatin1String("out") && direction != QLatin1String("in")) || microframes > 8000)
            return QStringLiteral("error usage: audio-late <serial> <out|in> <microframes, 0 to 8000>");
        audio->delayCompletions(direction == QLatin1String("out") ? UsbAudioFunction::kOutEndpoint
                                                                  : UsbAudioFunction::kInEndpoint,
                                microframes);
        return QStringLiteral("ok");
    }
    if (command != QLatin1String("audio-feed"))
        return QStringLiteral("error unknown command ") + command;
    const QString usage =
        QStringLiteral("error usage: audio-feed <serial> <creator|audience|chatmic> silence|sine <hz> <amplitude>|loop <system|game|chat> [delay frames]");
    if (words.size() < 4)
        return usage;
    const int stream = inStreams.indexOf(words.at(2));
    if (stream < 0)
        return QStringLiteral("error unknown stream ") + words.at(2);
    UsbAudioFunction::Feed feed;
    const QString& kind = words.at(3);
    if (kind == QLatin1String("silence") && words.size() == 4) {
        feed.kind = UsbAudioFunction::Feed::Silence;
    } else if (kind == QLatin1String("sine") && words.size() == 6) {
        bool okF = false;
        bool okA = false;
        feed.kind = UsbAudioFunction::Feed::Sine;
        feed.frequency = words.at(4).toDouble(&okF);
        feed.amplitude = words.at(5).toDouble(&okA);
        if (!okF || !okA || !(feed.frequency > 0) || !(feed.amplitude >= 0) || feed.amplitude > 1)
            return QStringLiteral("error bad sine, a frequency above 0 and an amplitude 0 to 1");
    } else if (kind == QLatin1String("loop") && (words.size() == 5 || words.size() == 6)) {
        feed.kind = UsbAudioFunction::Feed::Loop;
        feed.loopStream = outStreams.indexOf(words.at(4));
        if (feed.loopStream < 0)
            return QStringLiteral("error unknown stream ") + words.at(4);
        if (words.size() == 6) {
            bool ok = false;
            feed.loopDelay = words.at(5).toLongLong(&ok);
            if (!ok || feed.loopDelay < 0 || feed.loopDelay > UsbAudioFunction::kCaptureFrames)
                return QStringLiteral("error bad loop delay, 0 to %1 frames").arg(UsbAudioFunction::kCaptureFrames);
        }
    } else {
        return usage;
    }
    audio->setFeed(stream, feed);
    return QStringLiteral("ok");
}

QString handle(const QString& line)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("error empty command");
    const QString& command = words.first();
    if (command == QLatin1String("plug"))
        return plugCommand(words);
    if (command == QLatin1String("unplug") || command == QLatin1String("unplug-timed")) {
        if (words.size() != 2 || !Bus::instance().find(words.at(1)))
            return QStringLiteral("error no such controller");
        const qint64 at = Bus::instance().nowNs();
        Bus::instance().unplug(words.at(1));
        if (command == QLatin1String("unplug-timed"))
            return QStringLiteral("ok ") + QString::number(at);
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("input") || command == QLatin1String("input-timed"))
        return inputCommand(words);
    if (command == QLatin1String("input-trail")) {
        if (words.size() != 2)
            return QStringLiteral("error usage: input-trail <serial>");
        const ControllerPtr controller = Bus::instance().find(words.at(1));
        if (!controller)
            return QStringLiteral("error no such controller");
        return (controller->inputTrail() << QStringLiteral("end")).join(QLatin1Char('\n'));
    }
    if (command == QLatin1String("registers"))
        return registersCommand(words);
    if (command.startsWith(QLatin1String("audio-")))
        return audioCommand(words);
    if (command == QLatin1String("log-clear")) {
        Bus::instance().clearLog();
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("log") || command == QLatin1String("log-timed") || command == QLatin1String("log-take")
        || command == QLatin1String("log-take-timed")) {
        if (words.size() != 2)
            return QStringLiteral("error usage: %1 <serial>").arg(command);
        // "log-timed" puts the bus time of each transfer (ns) after its result.
        const bool timed = command.endsWith(QLatin1String("-timed"));
        const QList<TransferRecord> records =
            command.startsWith(QLatin1String("log-take")) ? Bus::instance().takeLog() : Bus::instance().log();
        QString out;
        for (const TransferRecord& r : records) {
            if (r.serial != words.at(1))
                continue;
            out += QString::fromLatin1(kindName(r.kind)) + QLatin1Char(' ') + QString::number(r.result)
                   + (timed ? QLatin1Char(' ') + QString::number(r.timeNs) : QString()) + QLatin1Char(' ')
                   + QString::fromLatin1(r.data.toHex()) + QLatin1Char('\n');
        }
        return out + QStringLiteral("end");
    }
    return QStringLiteral("error unknown command ") + command;
}

// The connected channel; writes to it are made under the lock.
std::mutex g_writeLock;
int g_channel = -1;
// Held while a line is handled. Once the program exits (the exit report
// runs) no line is handled any more: the bus and the rest go with the
// program's statics while the channel's thread still reads.
std::mutex g_handleLock;
bool g_exiting = false;

// How long the exit report may wait in all for a peer that does not read.
constexpr int kExitReportWaitMs = 5000;

// Writes without blocking, waiting for the peer to read at most until
// `deadline`; false when the peer went away or did not read in time.
bool writeAllBounded(int fd, const QByteArray& bytes, const QDeadlineTimer& deadline)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            return false;
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return false;
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, int(left)) < 0 && errno != EINTR)
            return false;
    }
    return true;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // A peer that went away must not end the program with SIGPIPE.
        const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

void reportAtExit()
{
    {
        std::lock_guard<std::mutex> handling(g_handleLock);
        g_exiting = true;
    }
    QByteArray report("exit\n");
    for (const TransferRecord& r : Bus::instance().log()) {
        report += QByteArray(kindName(r.kind)) + ' ' + r.serial.toUtf8() + ' ' + QByteArray::number(r.result) + ' '
                  + r.data.toHex() + '\n';
    }
    report += "end\n";
    if (const char* path = std::getenv("ZDSIM_CONTROL_REPORT"); path && *path) {
        QFile file(QString::fromLocal8Bit(path));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(report);
    }
    std::lock_guard<std::mutex> lock(g_writeLock);
    if (g_channel >= 0 && !writeAllBounded(g_channel, report, QDeadlineTimer(kExitReportWaitMs)))
        std::fputs("zdsim: the control channel's peer did not take the exit report\n", stderr);
}

void serve(std::string path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) {
        ::close(fd);
        return;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return;
    }
    // The bus is made before the exit report is registered, so it is still
    // there when the report runs.
    Bus::instance();
    {
        std::lock_guard<std::mutex> lock(g_writeLock);
        g_channel = fd;
    }
    std::atexit(reportAtExit);
    QByteArray pending;
    char buffer[4096];
    bool open = true;
    while (open) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // No line is longer than a megabyte.
        if (n <= 0 || pending.size() + n > (1 << 20))
            break;
        pending.append(buffer, qsizetype(n));
        qsizetype end;
        while (open && (end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            QByteArray answer;
            {
                std::lock_guard<std::mutex> handling(g_handleLock);
                answer = g_exiting ? QByteArray("error the program is ending\n") : handle(line).toUtf8() + '\n';
            }
            std::lock_guard<std::mutex> lock(g_writeLock);
            open = writeAll(fd, answer);
        }
    }
    std::lock_guard<std::mutex> lock(g_writeLock);
    g_channel = -1;
    ::close(fd);
}

struct ControlChannel
{
    ControlChannel()
    {
        if (const char* scale = std::getenv("ZDSIM_TIME_SCALE")) {
            bool ok = false;
            const double value = QByteArray(scale).toDouble(&ok);
            if (ok && value > 0)
                OrvClock::setScale(value);
        }
        if (const char* path = std::getenv("ZDSIM_CONTROL"); path && *path)
            std::thread(serve, std::string(path)).detach();
    }
};

const ControlChannel g_controlChannel;

} // namespace

QString controlCommand(const QString& line)
{
    return handle(line.trimmed());
}

void plugNamedAtStart()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const char* plug = std::getenv("ZDSIM_PLUG");
        if (!plug || !*plug)
            return;
        QString answer;
        {
            std::lock_guard<std::mutex> handling(g_handleLock);
            answer = handle(QStringLiteral("plug ") + QString::fromLocal8Bit(plug).trimmed());
        }
        if (answer != QLatin1String("ok"))
            std::fprintf(stderr, "zdsim: ZDSIM_PLUG: %s\n", answer.toLocal8Bit().constData());
    });
}
} // namespace ZdSim
