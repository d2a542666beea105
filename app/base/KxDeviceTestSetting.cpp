/*
 * Looks for the marker files that override the version checks, validates integer input and logs
 * core-library error codes. Both version checks go through markerFound(), which asks the disk on
 * each call, so adding or removing a marker takes effect at the next one.
 */
#include "base/KxDeviceTestSetting.h"
#include "base/BaseLog.h"

#include <QDebug>
#include <QDir>
#include <QFile>

namespace {

bool markerFound(const QString& applicationDir, const char* marker, const char* logText)
{
    // From "/x/App/MacOS" this leads to "/x/App/Resources". A failed cd() leaves the folder
    // unchanged, so without "Resources" the marker is looked for in "/x/App".
    QDir dir(applicationDir);
    if (dir.cdUp())
        dir.cd(QStringLiteral("Resources"));
    const QString path = dir.path() + QLatin1Char('/') + QLatin1String(marker);
    const bool found = QFile::exists(path);
    qCDebug(lcBase) << logText << path << (found ? "true" : "false");
    return found;
}

} // namespace

bool KxDeviceTestSetting::passFirmwareVersionCheck(const QString& applicationDir)
{
    return markerFound(applicationDir, "firmware_test.config",
                       "[KxDeviceTestSetting][passFirmwareVersionCheck][config found]");
}

bool KxDeviceTestSetting::passDriverVersionCheck(const QString& applicationDir)
{
    return markerFound(applicationDir, "driver_test.config",
                       "[KxDeviceTestSetting][passDriverVersionCheck][config found]");
}

KxIntValidator::KxIntValidator(int bottom, int top, QObject* parent) : QIntValidator(bottom, top, parent) {}

KxIntValidator::~KxIntValidator() = default;

QValidator::State KxIntValidator::validate(QString& input, int&) const
{
    if (input.isEmpty())
        return Intermediate;
    bool ok = false;
    const int value = locale().toInt(input, &ok);
    if (!ok || value < bottom() || value > top())
        return Invalid;
    // Refuses "05" but lets a single "0" through when the range includes it.
    if (input.size() >= 2 && input.at(0) == QLatin1Char('0'))
        return Invalid;
    return Acceptable;
}

void KxSdk::KxSDKLogHelper::printSDKErrorLog(const QString& context, int code)
{
    if (code == 0)
        return;
    qCDebug(lcBase) << context + QStringLiteral(" , ") + QStringLiteral("SDK error: [%1]").arg(code);
}
