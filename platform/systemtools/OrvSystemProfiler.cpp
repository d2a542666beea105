/*
 * Gathers facts from /proc, /sys and desktop entries into one labelled text and hands it over as
 * if a child process had printed it. start() creates a fresh Run, shared between the object and a
 * thread pool worker; the worker appends output and sets notice flags under the Run's lock. Each
 * change wakes a blocked waitForFinished() and queues deliver() on the owner's thread, where the
 * flags become signals. A kill or the deadline ends a run through the same state, and the worker
 * checks for that before it adds anything. Test reports and the test root are process-wide, behind
 * a lock of their own.
 */
#include "OrvSystemProfiler.h"

#include "OrvClock.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QRunnable>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>
#include <QtCore/QWaitCondition>

#include <cmath>

// One report run, shared by the object and the worker that produces it.
struct OrvSystemProfiler::Run
{
    QMutex lock;  // guards every member below
    // Woken on every change, not only at the end, so a waiter has to check the state again after
    // each wake.
    QWaitCondition changed;
    OrvSystemProfiler* owner = nullptr;  // cleared by the owner's destructor
    QByteArray output;
    // ended and failed are the final states; a run with neither set counts as running. A killed
    // run is also marked ended.
    bool ended = false;
    bool failed = false;
    bool killed = false;
    // The notices are one-shot: the producer sets them and deliver() clears them. Pieces that
    // arrive before deliver() gets its turn share one signal.
    bool outputNotice = false;
    bool endNotice = false;
    bool failNotice = false;

    // Call with the lock held: posts a delivery to the owner's thread.
    void notifyLocked()
    {
        // A thread blocked in waitForFinished() runs no event loop, so the queued call below would
        // not reach it; the condition does.
        changed.wakeAll();
        // The call must be queued: deliver() takes the same non-recursive lock and would deadlock
        // if run from here. The destructor clears owner under this lock, so the pointer is valid
        // here, and Qt drops the queued call if the object goes away first.
        if (OrvSystemProfiler* o = owner)
            QMetaObject::invokeMethod(o, [o] { o->deliver(); }, Qt::QueuedConnection);
    }

    // Call with the lock held.
    void killLocked()
    {
        // A run that is already over keeps its output and sends no second end notice.
        if (ended || failed)
            return;
        killed = true;
        ended = true;
        // Dropping the text and its notice makes a killed report read as empty, even if pieces had
        // arrived. The worker sees ended and appends nothing more.
        output.clear();
        outputNotice = false;
        endNotice = true;
        notifyLocked();
    }
};

namespace {

QMutex g_lock;  // guards g_canned and g_root
QHash<QString, OrvSystemProfiler::CannedReport> g_canned;
QString g_root;

// The path must begin with a slash, because it is appended as it stands: root "/tmp/a" and
// "/proc/cpuinfo" give "/tmp/a/proc/cpuinfo". It takes g_lock, so it must not be called with that
// lock held.
QString systemPath(const QString& path)
{
    QMutexLocker locker(&g_lock);
    return g_root + path;
}

// The first line, cut at 4096 bytes. A file that cannot be opened and an empty one both give an
// empty string, which the sections treat as a fact that is not there.
QString readLine(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readLine(4096)).trimmed();
}

// A value as it may stand after a label: one line.
QString oneLine(QString value)
{
    // The report is read line by line, so a line break inside a value would look like a new label.
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return value.trimmed();
}

// Each fact is added only when its source yields it, so a system without these files gives the
// headings alone.
QString hardwareSection()
{
    QString out = QStringLiteral("Hardware:\n\n    Hardware Overview:\n\n");
    const QString dmi = systemPath(QStringLiteral("/sys/class/dmi/id/"));
    const QString product = oneLine(readLine(dmi + QStringLiteral("product_name")));
    const QString vendor = oneLine(readLine(dmi + QStringLiteral("sys_vendor")));
    // Both model lines depend on the product name; a vendor alone adds nothing. "LENOVO" and
    // "ThinkPad X1,2" give the name "LENOVO ThinkPad X1,2" and the identifier "ThinkPad X1,2".
    if (!product.isEmpty()) {
        out += QStringLiteral("      Model Name: %1\n").arg(vendor.isEmpty() ? product : vendor + QLatin1Char(' ') + product);
        out += QStringLiteral("      Model Identifier: %1\n").arg(product);
    }

    QFile cpuinfo(systemPath(QStringLiteral("/proc/cpuinfo")));
    QString cpuName;
    QString cpuMhz;
    int cores = 0;
    if (cpuinfo.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = cpuinfo.readAll().split('\n');
        for (const QByteArray& raw : lines) {
            // Only the first colon separates key and value, so a value may contain colons itself.
            // Lines without one, such as the blank lines between processor blocks, are skipped.
            const int colon = raw.indexOf(':');
            if (colon < 0)
                continue;
            const QString key = QString::fromUtf8(raw.left(colon)).trimmed();
            const QString value = oneLine(QString::fromUtf8(raw.mid(colon + 1)));
            // The file repeats its block for every logical processor: each block is counted, while
            // the name and the clock rate are taken from the first that has them.
            if (key == QLatin1String("processor"))
                ++cores;
            else if (key == QLatin1String("model name") && cpuName.isEmpty())
                cpuName = value;
            else if (key == QLatin1String("cpu MHz") && cpuMhz.isEmpty())
                cpuMhz = value;
        }
    }
    if (!cpuName.isEmpty()) {
        out += QStringLiteral("      Processor Name: %1\n").arg(cpuName);
        // The speed appears only below a processor name. "2112.000" becomes 2.11 GHz; a missing or
        // unreadable number leaves ok false and the line out.
        bool ok = false;
        const double mhz = cpuMhz.toDouble(&ok);
        if (ok && mhz > 0)
            out += QStringLiteral("      Processor Speed: %1 GHz\n").arg(mhz / 1000.0, 0, 'f', 2);
    }
    if (cores > 0)
        out += QStringLiteral("      Total Number of Cores: %1\n").arg(cores);

    QFile meminfo(systemPath(QStringLiteral("/proc/meminfo")));
    if (meminfo.open(QIODevice::ReadOnly)) {
        // The multiline option lets ^ match at the start of any line, so MemTotal need not come
        // first in the file.
        static const QRegularExpression total(QStringLiteral("^MemTotal:\\s*(\\d+)\\s*kB"),
                                              QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = total.match(QString::fromUtf8(meminfo.readAll()));
        if (m.hasMatch()) {
            // 16314540 kB is about 15.56 GB and is written as 16 GB. Below one GB the unit
            // changes, so 524288 kB reads as 512 MB rather than rounding to a whole GB.
            const double kb = m.captured(1).toDouble();
            const double gb = kb / (1024.0 * 1024.0);
            if (gb >= 1.0)
                out += QStringLiteral("      Memory: %1 GB\n").arg(qRound(gb));
            else
                out += QStringLiteral("      Memory: %1 MB\n").arg(qRound(kb / 1024.0));
        }
    }
    return out + QLatin1Char('\n');
}

QString displaysSection()
{
    QString out = QStringLiteral("Graphics/Displays:\n\n");
    const QDir drm(systemPath(QStringLiteral("/sys/class/drm")));
    // The directory lists cards and their connectors side by side; the anchors accept "card0" but
    // not "card0-eDP-1".
    static const QRegularExpression cardName(QStringLiteral("^card\\d+$"));
    const QStringList entries = drm.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    // The depth is read once from the first framebuffer and repeated for every connected display;
    // it is not a value of the single connector.
    const QString depth = readLine(systemPath(QStringLiteral("/sys/class/graphics/fb0/bits_per_pixel")));
    for (const QString& card : entries) {
        if (!cardName.match(card).hasMatch())
            continue;
        QString driver;
        QString pciId;
        QFile uevent(drm.filePath(card + QStringLiteral("/device/uevent")));
        if (uevent.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : uevent.readAll().split('\n')) {
                // Both prefixes are seven characters long, hence the same offset for the two
                // values.
                if (line.startsWith("DRIVER="))
                    driver = oneLine(QString::fromUtf8(line.mid(7)));
                else if (line.startsWith("PCI_ID="))
                    pciId = oneLine(QString::fromUtf8(line.mid(7)));
            }
        }
        // Without a driver name the card's own name stands in, so the label is never empty. With
        // both facts the result looks like "i915 (8086:5917)".
        QString chipset = driver.isEmpty() ? card : driver;
        if (!pciId.isEmpty())
            chipset += QStringLiteral(" (%1)").arg(pciId);
        out += QStringLiteral("    %1:\n\n      Chipset Model: %2\n      Type: GPU\n").arg(card, chipset);
        QString displays;
        for (const QString& connector : entries) {
            // The dash is part of the match so that "card1" does not claim the connectors of
            // "card10".
            if (!connector.startsWith(card + QLatin1Char('-')))
                continue;
            if (readLine(drm.filePath(connector + QStringLiteral("/status"))) != QLatin1String("connected"))
                continue;
            // Only the first listed mode is used. The pattern has no end anchor, so a suffix as in
            // "1920x1080i" is ignored; an empty mode list leaves the resolution out but still
            // names the display.
            const QString mode = readLine(drm.filePath(connector + QStringLiteral("/modes")));
            displays += QStringLiteral("        %1:\n").arg(connector.mid(card.size() + 1));
            static const QRegularExpression size(QStringLiteral("^(\\d+)x(\\d+)"));
            const QRegularExpressionMatch m = size.match(mode);
            if (m.hasMatch())
                displays += QStringLiteral("          Resolution: %1 x %2\n").arg(m.captured(1), m.captured(2));
            if (!depth.isEmpty() && depth.toInt() > 0)
                displays += QStringLiteral("          Pixel Depth: %1-Bit Color\n").arg(depth.toInt());
        }
        // The displays are collected first so that a card with nothing connected gets no empty
        // heading.
        if (!displays.isEmpty())
            out += QStringLiteral("      Displays:\n") + displays;
        out += QLatin1Char('\n');
    }
    return out;
}

QString usbSection()
{
    QString out = QStringLiteral("USB:\n\n");
    const QDir devices(systemPath(QStringLiteral("/sys/bus/usb/devices")));
    for (const QString& name : devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        if (name.contains(QLatin1Char(':')))
            continue;  // an interface, not a device
        const QString dir = devices.filePath(name) + QLatin1Char('/');
        const QString vendor = oneLine(readLine(dir + QStringLiteral("idVendor")));
        // An entry that gives no vendor ID is left out entirely; the other facts are optional or
        // have a fallback.
        if (vendor.isEmpty())
            continue;
        const QString productId = oneLine(readLine(dir + QStringLiteral("idProduct")));
        const QString product = oneLine(readLine(dir + QStringLiteral("product")));
        const QString maker = oneLine(readLine(dir + QStringLiteral("manufacturer")));
        const QString serial = oneLine(readLine(dir + QStringLiteral("serial")));
        const QString version = oneLine(readLine(dir + QStringLiteral("bcdDevice")));
        const QString speed = oneLine(readLine(dir + QStringLiteral("speed")));
        // The bus name, such as "1-2", serves as the title when the device reports no product
        // name, and below as its location in either case.
        out += QStringLiteral("    %1:\n\n").arg(product.isEmpty() ? name : product);
        out += QStringLiteral("      Product ID: 0x%1\n").arg(productId);
        out += QStringLiteral("      Vendor ID: 0x%1%2\n").arg(vendor, maker.isEmpty() ? QString() : QStringLiteral("  (%1)").arg(maker));
        // Four digits are split in the middle and the first half loses its leading zero: "0110"
        // becomes 1.10. Any other length is left out.
        if (version.size() == 4)
            out += QStringLiteral("      Version: %1.%2\n").arg(version.left(2).toInt()).arg(version.mid(2));
        if (!serial.isEmpty())
            out += QStringLiteral("      Serial Number: %1\n").arg(serial);
        if (!speed.isEmpty())
            out += QStringLiteral("      Speed: Up to %1 Mb/s\n").arg(speed);
        if (!maker.isEmpty())
            out += QStringLiteral("      Manufacturer: %1\n").arg(maker);
        out += QStringLiteral("      Location ID: %1\n\n").arg(name);
    }
    return out;
}

// This section follows the XDG variables and the home directory, not systemPath(), so the test
// root has no effect on it.
QString applicationsSection()
{
    QStringList roots;
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    roots << (dataHome.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : QFile::decodeName(dataHome));
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    // The defaults apply when the variable is unset or empty. A listed folder that does not exist
    // simply yields no entries.
    roots << (dataDirs.isEmpty() ? QStringList{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")}
                                 : QFile::decodeName(dataDirs).split(QLatin1Char(':'), Qt::SkipEmptyParts));
    QString out = QStringLiteral("Applications:\n\n");
    for (const QString& root : roots) {
        const QDir dir(root + QStringLiteral("/applications"));
        for (const QString& file : dir.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(file));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            QString name;
            QString version;
            bool inEntry = false;
            bool application = false;
            for (const QByteArray& raw : f.readAll().split('\n')) {
                const QString line = QString::fromUtf8(raw).trimmed();
                // Any other group header switches reading off again, so the Name= lines of a
                // file's action groups are not mistaken for the application's name.
                if (line.startsWith(QLatin1Char('['))) {
                    inEntry = line == QLatin1String("[Desktop Entry]");
                    continue;
                }
                if (!inEntry)
                    continue;
                // The equals sign in the prefix keeps out translated names such as "Name[de]=".
                // The first name is kept.
                if (line.startsWith(QLatin1String("Name=")) && name.isEmpty())
                    name = oneLine(line.mid(5));
                else if (line.startsWith(QLatin1String("X-AppVersion=")))
                    version = oneLine(line.mid(13));
                else if (line == QLatin1String("Type=Application"))
                    application = true;
            }
            if (!application || name.isEmpty())
                continue;
            out += QStringLiteral("    %1:\n\n").arg(name);
            if (!version.isEmpty())
                out += QStringLiteral("      Version: %1\n").arg(version);
            out += QStringLiteral("      Location: %1\n\n").arg(dir.filePath(file));
        }
    }
    return out;
}

} // namespace

// Sections follow the order of the arguments, and a Bluetooth request anywhere in the list
// discards those already built. It runs in the calling thread and touches no object, which lets
// the worker of start() use it.
std::optional<QByteArray> OrvSystemProfiler::systemReport(const QStringList& arguments)
{
    QString out;
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("SPBluetoothDataType"))
            return std::nullopt;
        if (argument == QLatin1String("SPHardwareDataType"))
            out += hardwareSection();
        else if (argument == QLatin1String("SPDisplaysDataType"))
            out += displaysSection();
        else if (argument == QLatin1String("SPUSBDataType"))
            out += usbSection();
        else if (argument == QLatin1String("SPApplicationsDataType"))
            out += applicationsSection();
        // Options ("-detailLevel mini") and unknown types add nothing.
    }
    return out.toUtf8();
}

OrvSystemProfiler::OrvSystemProfiler(QObject* parent) : QObject(parent) {}

OrvSystemProfiler::~OrvSystemProfiler()
{
    if (!m_run)
        return;
    QMutexLocker locker(&m_run->lock);
    // The owner is cleared before the kill so that notifyLocked() has nobody to post to. The Run
    // itself lives on for as long as the worker or the deadline timer holds it.
    m_run->owner = nullptr;
    m_run->killLocked();
}

void OrvSystemProfiler::start(const QStringList& arguments)
{
    if (isRunning())
        return;
    // The finished run is detached, so nothing that still holds it can post to this object.
    if (m_run) {
        QMutexLocker locker(&m_run->lock);
        m_run->owner = nullptr;
    }
    // A fresh Run for each start keeps late work of an earlier one away from the new state.
    auto run = std::make_shared<Run>();
    run->owner = this;
    m_run = run;

    // The canned report is copied under the lock, so changing it later does not affect this run.
    // Only the first argument selects it.
    std::optional<CannedReport> canned;
    {
        QMutexLocker locker(&g_lock);
        if (!arguments.isEmpty() && g_canned.contains(arguments.first()))
            canned = g_canned.value(arguments.first());
    }

    // The failure is posted, not emitted, so startFailed() comes after start() has returned, even
    // for a canned failure known at once.
    auto fail = [run] {
        QMutexLocker locker(&run->lock);
        run->failed = true;
        run->failNotice = true;
        run->notifyLocked();
    };
    if (canned && canned->startFails) {
        fail();
        return;
    }

    // The bound of the run; a report that ends earlier makes this a no-op.
    OrvClock::singleShot(kRunDeadlineMs, this, [this, run] {
        // A timer from an earlier start can fire during a later run. If the first report ended
        // after one second and a second began at 30, the first timer at 60 must not kill the
        // second.
        if (m_run != run)
            return;
        QMutexLocker locker(&run->lock);
        run->killLocked();
    });

    // The worker holds the Run and never this, because the object may be destroyed while the
    // report is being gathered.
    QThreadPool::globalInstance()->start([run, arguments, canned] {
        QList<QByteArray> pieces;
        bool ends = true;
        if (canned) {
            pieces = canned->pieces;
            ends = !canned->neverEnds;
        } else {
            std::optional<QByteArray> report = systemReport(arguments);
            if (!report) {
                QMutexLocker locker(&run->lock);
                run->failed = true;
                run->failNotice = true;
                run->notifyLocked();
                return;
            }
            pieces << *report;
        }
        for (int i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                QThread::msleep(5);  // the pieces arrive apart, as from a pipe
            // The lock is taken after the pause and released at the end of each round, so a kill
            // can get in between two pieces; the check then stops the rest.
            QMutexLocker locker(&run->lock);
            if (run->ended)
                return;
            run->output += pieces.at(i);
            run->outputNotice = true;
            run->notifyLocked();
        }
        // A canned report without an end leaves the run open, so that only a kill or the deadline
        // closes it.
        if (!ends)
            return;
        QMutexLocker locker(&run->lock);
        // A kill may come after the last piece; without this check finished() would be announced
        // twice.
        if (run->ended)
            return;
        run->ended = true;
        run->endNotice = true;
        run->notifyLocked();
    });
}

// This turns false as soon as the worker is done, which can be before the queued finished() has
// been emitted.
bool OrvSystemProfiler::isRunning() const
{
    if (!m_run)
        return false;
    QMutexLocker locker(&m_run->lock);
    return !m_run->ended && !m_run->failed;
}

QByteArray OrvSystemProfiler::readAllStandardOutput()
{
    if (!m_run)
        return QByteArray();
    QMutexLocker locker(&m_run->lock);
    QByteArray out;
    // The swap hands over the whole buffer and leaves an empty one, so each byte is read once.
    out.swap(m_run->output);
    return out;
}

// It does not wait: finished() arrives later through the event loop. Before a start or after the
// end it does nothing.
void OrvSystemProfiler::kill()
{
    if (!m_run)
        return;
    QMutexLocker locker(&m_run->lock);
    m_run->killLocked();
}

bool OrvSystemProfiler::waitForFinished()
{
    if (!m_run)
        return false;
    // The deadline is fixed before the loop, so the wakes caused by arriving pieces do not extend
    // it.
    const QDeadlineTimer deadline = OrvClock::deadline(kRunDeadlineMs);
    QMutexLocker locker(&m_run->lock);
    while (!m_run->ended && !m_run->failed) {
        // The wait releases the lock while it sleeps, which lets the worker append. A false result
        // means that time ran out; the run is then killed and still counts as ended, so the method
        // returns true with empty output.
        if (!m_run->changed.wait(&m_run->lock, deadline)) {
            m_run->killLocked();
            break;
        }
    }
    return !m_run->failed;
}

void OrvSystemProfiler::deliver()
{
    bool output = false;
    bool ended = false;
    bool failed = false;
    {
        QMutexLocker locker(&m_run->lock);
        // The flags are taken under the lock but the signals go out after it is released, since a
        // slot will usually call readAllStandardOutput(), which needs the same lock. Output that
        // was already read away raises no signal.
        output = std::exchange(m_run->outputNotice, false) && !m_run->output.isEmpty();
        ended = std::exchange(m_run->endNotice, false);
        failed = std::exchange(m_run->failNotice, false);
    }
    // The receivers may delete this object: nothing touches it after the signals.
    QPointer<OrvSystemProfiler> self(this);
    // Output is announced before the end, so a receiver can collect the last piece before
    // finished() reaches it.
    if (output)
        emit readyReadStandardOutput();
    if (ended && self)
        emit finished();
    if (failed && self)
        emit startFailed();
}

void OrvSystemProfiler::setCannedReport(const QString& dataType, std::optional<CannedReport> report)
{
    // It takes effect at the next start(); a run in progress keeps the copy it made.
    QMutexLocker locker(&g_lock);
    if (report)
        g_canned.insert(dataType, *report);
    else
        g_canned.remove(dataType);
}

void OrvSystemProfiler::clearCannedReports()
{
    QMutexLocker locker(&g_lock);
    g_canned.clear();
}

void OrvSystemProfiler::setSystemRootForTest(const QString& root)
{
    QMutexLocker locker(&g_lock);
    g_root = root;
}
