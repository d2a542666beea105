/*
 * Turns the text of a hardware report into a map of named values and answers the getters from it.
 * exec() starts the profiler; its finished or startFailed signal leads to readSystemInfo(), which
 * refills the map through parseReport(), adds the platform facts and emits done(). The getters
 * read only the stored map, so they give empty strings before the first run and the previous run's
 * values while a new report is still being made.
 */
#include "cloud/diagnostics/CollectSystemInfo.h"

#include "cloud/diagnostics/DiagnosticsLog.h"
#include "cloud/diagnostics/SoftwareScannerThread.h"
#include "records/AnalyticsNames.h"

#include <QtCore/QStringList>

namespace {

const char* const kWhere = "void CollectSystemInfo::readSystemInfo()";

// The labelled lines of a report: the lines that hold a colon. A carriage
// return ends a line as a line feed does, so no value holds a line break.
class Report
{
public:
    explicit Report(QString text)
    {
        // A line ending in CR LF becomes two breaks; the empty line between them holds no colon
        // and is dropped.
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.contains(QLatin1Char(':')))
                m_lines << line;
    }

    // The piece after the first colon of the first line holding the label,
    // untrimmed and cut at a further colon.
    bool take(const QString& label, QString& value) const
    {
        // The first match wins: a report with two "Resolution:" lines, one for each display, gives
        // the value of the first.
        for (const QString& line : m_lines) {
            if (line.contains(label)) {
                // The space after the colon stays: "Memory: 16 GB" gives " 16 GB", and a value of
                // "10:30" would be cut to " 10". The labels passed in end with a colon, so a
                // matching line has a second piece.
                value = line.split(QLatin1Char(':')).value(1);
                return true;
            }
        }
        return false;
    }

private:
    QStringList m_lines;
};

void debugValue(const char* tag, const QString& value)
{
    qCDebug(lcDiagnostics).noquote() << tag << value;
}

} // namespace

CollectSystemInfo::CollectSystemInfo(QObject* parent) : QObject(parent)
{
    connect(&process, &OrvSystemProfiler::finished, this, &CollectSystemInfo::readSystemInfo);
    // A report that cannot start reads as an empty one, so running never sticks.
    connect(&process, &OrvSystemProfiler::startFailed, this, &CollectSystemInfo::readSystemInfo);
}

CollectSystemInfo::~CollectSystemInfo()
{
    // Cut off first, so that the end of the killed process cannot call readSystemInfo() on an
    // object that is being destroyed.
    disconnect(&process, nullptr, this, nullptr);
    process.kill();
    info.clear();
}

void CollectSystemInfo::exec()
{
    // Set before start(): a failure reported from within that call resets the flag in
    // readSystemInfo(), and setting it afterwards would leave it true for good.
    running = true;
    process.start({QStringLiteral("SPHardwareDataType"), QStringLiteral("SPDisplaysDataType")});
}

QString CollectSystemInfo::getGaEventName() const
{
    return GaEvent::SystemInfo;
}

QMap<QString, QString> CollectSystemInfo::parseReport(const QString& text)
{
    QMap<QString, QString> out;
    const Report report(text);
    QString value;

    if (report.take(QStringLiteral("Model Identifier:"), value)) {
        // "Mac14,2" is stored as " Mac14_2".
        value.replace(QLatin1Char(','), QLatin1Char('_'));
        out.insert(GaParam::Motherboard, value);
        debugValue("[GA][Model Id]", value);
    } else {
        out.insert(GaParam::Motherboard, QStringLiteral("unknown"));
        qCWarning(lcDiagnostics).noquote() << kWhere << "not found model identifier" << QStringLiteral("unknown");
    }

    if (!report.take(QStringLiteral("Processor Name:"), value)) {
        qCWarning(lcDiagnostics).noquote() << kWhere << "[GA][ProcessorName][NotFound]";
    } else {
        QString speed;
        if (report.take(QStringLiteral("Processor Speed:"), speed)) {
            // Both parts keep their leading space, so " 8-Core" and " 3 GHz" join with two spaces
            // between them. A name without a speed is stored as "unknown", while a missing name
            // leaves no CPU entry.
            value = value + QLatin1Char(' ') + speed;
            out.insert(GaParam::CPU, value);
            debugValue("[GA][Processor Name]", value);
        } else {
            out.insert(GaParam::CPU, QStringLiteral("unknown"));
            qCWarning(lcDiagnostics).noquote() << kWhere << "[GA][ProcessorName][NotFound]" << QStringLiteral("unknown");
        }
    }

    struct Plain
    {
        const char* label;
        const char* key;
        const char* debugTag;
        const char* missing;
    };
    static const Plain plain[] = {
        {"Memory:", "RAM", "[GA][RAM Size]", "not found memory"},
        {"Chipset Model:", "GPU", "[GA][GPU Model]", "not found chipset model"},
        {"Resolution:", "Resolution", "[GA][Resolution]", "not found resolution"},
    };
    // A label that is not found leaves its key out of the map, and the matching getter then warns
    // and returns an empty string.
    for (const Plain& p : plain) {
        if (report.take(QLatin1String(p.label), value)) {
            out.insert(QLatin1String(p.key), value);
            debugValue(p.debugTag, value);
        } else {
            qCWarning(lcDiagnostics).noquote() << kWhere << p.missing;
        }
    }

    if (report.take(QStringLiteral("Pixel Depth:"), value)) {
        out.insert(GaParam::PixelDepth, value);
        debugValue("[GA][Pixel Depth]", value);
    } else {
        qCWarning(lcDiagnostics).noquote() << kWhere << "not found pixel depth";
        // Framebuffer depth is only the fallback, stored under the same key, so readers of the map
        // cannot tell which of the two labels supplied it.
        if (report.take(QStringLiteral("Framebuffer Depth:"), value)) {
            out.insert(GaParam::PixelDepth, value);
            debugValue("[GA][Framebuffer Depth]", value);
        } else {
            qCWarning(lcDiagnostics).noquote() << kWhere << "not found framebuffer depth";
        }
    }
    return out;
}

void CollectSystemInfo::readSystemInfo()
{
    info.clear();
    const QByteArray output = process.readAllStandardOutput();
    // The report itself names the machine's serial number and hardware UUID:
    // only its size and the values taken from it reach the log.
    qCDebug(lcDiagnostics).noquote() << "[GA][Collect System Info]" << output.size() << "bytes";
    // Replaces the whole map, so the facts below must be inserted after it. An empty report leaves
    // the model as "unknown" and no processor, memory, graphics or display entries.
    info = parseReport(QString::fromUtf8(output));

    const struct
    {
        const char* key;
        const char* tag;
        QString value;
    } facts[] = {
        {"SystemVersion", "[GA][System Version]", OrvBaseGASystemInfoFinder::getSystemVersion()},
        {"KernelVersion", "[GA][Kernel Version]", OrvBaseGASystemInfoFinder::getKernelVersion()},
        {"Country", "[GA][Country]", OrvBaseGASystemInfoFinder::getCountry()},
        {"SystemLanguage", "[GA][System Language]", OrvBaseGASystemInfoFinder::getSystemLanguage()},
    };
    for (const auto& fact : facts) {
        info.insert(QLatin1String(fact.key), fact.value);
        debugValue(fact.tag, fact.value);
    }
    info.insert(GaParam::Platform, QStringLiteral("macOS Platform"));

    // The map is complete by now. A directly connected receiver still sees isRunning() as true, so
    // a new run has to be asked for after it returns.
    emit done();
    running = false;
}

// Looks the key up by its literal text, while some values are stored under GaParam constants; the
// two spellings must agree or the getter finds nothing. The warning marks a missing key, not a
// value that is stored empty.
QString CollectSystemInfo::value(const char* key, const char* warning) const
{
    const auto it = info.constFind(QLatin1String(key));
    if (it == info.cend()) {
        qCWarning(lcDiagnostics).noquote() << warning;
        return QString();
    }
    return it.value();
}

QString CollectSystemInfo::getOS() const
{
    return value("SystemVersion", "[CollectSystemInfo][getOS][empty]");
}

QString CollectSystemInfo::getModelId() const
{
    return value("Motherboard", "[CollectSystemInfo][getModelId][empty]");
}

QString CollectSystemInfo::getCpuInfo() const
{
    return value("CPU", "[CollectSystemInfo][getCpuInfo][empty]");
}

QString CollectSystemInfo::getMemoryInfo() const
{
    return value("RAM", "[CollectSystemInfo][getMemoryInfo][empty]");
}

QString CollectSystemInfo::getGpuInfo() const
{
    return value("GPU", "[CollectSystemInfo][getGpuInfo][empty]");
}
