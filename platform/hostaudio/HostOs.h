#pragma once
// What the host system is, and the few host files the audio code reads.

#include "HostAudio.h"

#include <QtCore/QString>
#include <QtCore/QVersionNumber>

namespace HostAudio {

class ORVHOSTAUDIO_EXPORT HostOs
{
public:
    enum class Kind { MacOs, Linux, Other };

    // The running system and its product version. On Linux: Linux and the
    // kernel-independent version 0, which no macOS rule matches.
    static Kind kind();
    static QVersionNumber productVersion();
    // True on macOS at or below the given version.
    static bool isMacOsAtMost(const QVersionNumber& version);

    // Replaces the answer of kind() and productVersion() (tests); reset() undoes it.
    static void overrideForTesting(Kind kind, const QVersionNumber& version);
    static void reset();

    // Folder of the host's audio server plug-ins unless changed: on Linux
    // $ORV_AUDIO_PLUGIN_FOLDER when set, else ~/.local/lib/orvane-corvalen/HAL
    // (where the driver installer puts the bundle); elsewhere
    // "/Library/Audio/Plug-Ins/HAL". An empty folder goes back to that.
    static QString audioPlugInFolder();
    static void setAudioPlugInFolder(const QString& folder);
};

// Reads one top-level value of an XML property list, as text (string, integer,
// real, true/false). Returns false when the file, the key or a readable value is
// missing.
ORVHOSTAUDIO_EXPORT bool readPlistValue(const QString& path, const QString& key, QString& value);

} // namespace HostAudio
