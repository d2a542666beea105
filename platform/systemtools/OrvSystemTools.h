#pragma once

#include <QByteArray>
#include <QVersionNumber>

#include <optional>

// Answers of the system tools that the application consults about driver
// extensions and the operating system. On macOS these come from
// `systemextensionsctl list <category>` and the OS version; on Linux there
// are no driver extensions and no macOS version, so the answers are fixed:
// an empty listing and a null version. Tests set the answers they need.
namespace OrvSystemTools {

struct ExtensionListing
{
    bool ran = false;     // the tool ran to its end
    QByteArray output;    // what it printed (complete lines)
};

// The listing of the system extensions of one category, waiting at most
// timeoutMs.
ExtensionListing listSystemExtensions(const QString& category, int timeoutMs);

// The running macOS version; null when the system is not macOS.
QVersionNumber macOSVersion();

// Test answers; std::nullopt restores the system's own.
void setExtensionListingForTest(std::optional<ExtensionListing> listing);
void setMacOSVersionForTest(std::optional<QVersionNumber> version);

} // namespace OrvSystemTools
