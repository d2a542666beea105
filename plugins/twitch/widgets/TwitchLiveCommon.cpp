/*
 * Formats counts for the key faces and loads two style sheets from the Qt resources; both count
 * functions share one formatter, and a sheet that cannot be opened yields an empty string.
 */
#include "widgets/TwitchLiveCommon.h"

#include <QtCore/QFile>

namespace {

QString countText(int count)
{
    if (count < 1000)
        return QString::number(count);
    // There is no larger unit, and rounding can reach the next thousand: 999999 gives "1000.00k".
    const float thousands = static_cast<float>(count) / 1000.0f;
    return QString::number(static_cast<double>(thousands), 'f', 2) + QLatin1Char('k');
}

QString readStyle(const char* path)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

QString getDisplayViewerCountText(int count)
{
    return countText(count);
}

QString getDisplayFollowerCountText(int count)
{
    return countText(count);
}

QString TwitchLiveStyle::faceStyleSheet()
{
    return readStyle(":/Twitch/styles/TwitchLiveWidgets.qss");
}

QString TwitchLiveStyle::panelStyleSheet()
{
    return readStyle(":/Twitch/styles/TwitchLivePanels.qss");
}
