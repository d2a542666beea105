#include "HostOs.h"

#include "OrvRegularFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QXmlStreamReader>

namespace HostAudio {

namespace {

struct OsState
{
    QMutex mutex;
    bool overridden = false;
    HostOs::Kind kind = HostOs::Kind::Linux;
    QVersionNumber version;
    QString plugInFolder; // empty: the host's own folder
};

OsState& state()
{
    static OsState s;
    return s;
}

HostOs::Kind nativeKind()
{
#if defined(Q_OS_MACOS)
    return HostOs::Kind::MacOs;
#elif defined(Q_OS_LINUX)
    return HostOs::Kind::Linux;
#else
    return HostOs::Kind::Other;
#endif
}

} // namespace

HostOs::Kind HostOs::kind()
{
    QMutexLocker l(&state().mutex);
    return state().overridden ? state().kind : nativeKind();
}

QVersionNumber HostOs::productVersion()
{
    QMutexLocker l(&state().mutex);
    return state().overridden ? state().version : QVersionNumber(0);
}

bool HostOs::isMacOsAtMost(const QVersionNumber& version)
{
    return kind() == Kind::MacOs && QVersionNumber::compare(productVersion(), version) <= 0;
}

void HostOs::overrideForTesting(Kind kind, const QVersionNumber& version)
{
    QMutexLocker l(&state().mutex);
    state().overridden = true;
    state().kind = kind;
    state().version = version;
}

void HostOs::reset()
{
    QMutexLocker l(&state().mutex);
    state().overridden = false;
}

QString HostOs::audioPlugInFolder()
{
    {
        QMutexLocker l(&state().mutex);
        if (!state().plugInFolder.isEmpty())
            return state().plugInFolder;
    }
#if defined(Q_OS_LINUX)
    // The driver installer puts the bundle into the user's own library folder.
    const QString configured = qEnvironmentVariable("ORV_AUDIO_PLUGIN_FOLDER");
    if (!configured.isEmpty())
        return configured;
    return QDir::homePath() + QStringLiteral("/.local/lib/orvane-corvalen/HAL");
#else
    return QStringLiteral("/Library/Audio/Plug-Ins/HAL");
#endif
}

void HostOs::setAudioPlugInFolder(const QString& folder)
{
    QMutexLocker l(&state().mutex);
    state().plugInFolder = folder;
}

bool readPlistValue(const QString& path, const QString& key, QString& value)
{
    bool read = false;
    const QByteArray bytes = OrvRegularFile::readAll(path, &read);
    if (!read)
        return false;
    QXmlStreamReader xml(bytes);
    // plist > dict > (key, value)*; only the top-level dictionary is searched.
    int depth = 0;
    bool inTopDict = false;
    bool matched = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const auto name = xml.name();
            if (depth == 2 && name == QLatin1String("dict")) {
                inTopDict = true;
                continue;
            }
            if (!inTopDict || depth != 3)
                continue;
            if (name == QLatin1String("key")) {
                matched = xml.readElementText() == key;
                --depth;
                continue;
            }
            if (!matched)
                continue;
            if (name == QLatin1String("true") || name == QLatin1String("false")) {
                value = name.toString();
                return true;
            }
            if (name == QLatin1String("string") || name == QLatin1String("integer") || name == QLatin1String("real")
                || name == QLatin1String("date")) {
                value = xml.readElementText();
                return !xml.hasError();
            }
            return false; // a container value has no text form
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return false;
}

} // namespace HostAudio
