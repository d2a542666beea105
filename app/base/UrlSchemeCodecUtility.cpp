/*
 * Recognises three install links by their fixed prefixes and cuts out the data behind them. One
 * function takes a link from a launch argument, another takes a field from a comma-separated text;
 * the per-kind getters then check length, prefix and characters. A caller of those getters gets
 * nullopt, an empty string for a bare prefix, or an id that passed isSafeId. Nothing is remembered
 * between calls.
 */
#include "base/UrlSchemeCodecUtility.h"
#include "base/BaseLog.h"

#include <QDebug>
#include <QRegularExpression>

namespace {

bool startsWithPattern(const QString& text, const QString& prefix)
{
    // The prefixes hold no character with a meaning in a regular expression.
    return QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(prefix)).match(text).hasMatch();
}

std::optional<QString> dataAfter(const QString& data, const QString& prefix)
{
    if (data.size() > UrlSchemeCodecUtility::kMaxLinkLength || !startsWithPattern(data, prefix))
        return std::nullopt;
    const QString id = data.mid(prefix.size());
    // An empty id is let through, so callers must tell "" (prefix alone) from nullopt.
    if (!id.isEmpty() && !UrlSchemeCodecUtility::isSafeId(id)) {
        qCWarning(lcBase) << "[UrlSchemeCodecUtility] refused link data of" << id.size() << "characters";
        return std::nullopt;
    }
    return id;
}

} // namespace

QString UrlSchemeCodecUtility::getWidgetPattern()
{
    return QStringLiteral("corvalen://package/install/");
}

QString UrlSchemeCodecUtility::getHotkeyProfilePattern()
{
    return QStringLiteral("corvalen://profile/hotkey/install/");
}

QString UrlSchemeCodecUtility::getAudioProfilePattern()
{
    return QStringLiteral("corvalen://profile/audio_effect/install/");
}

bool UrlSchemeCodecUtility::isSafeId(const QString& id)
{
    // Anchored as a whole: "$" alone would also match before a final newline.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-][A-Za-z0-9._-]{0,127}")));
    // One first character plus up to 127 more makes kMaxIdLength. "a..b" fits the pattern and is
    // refused only by the second test.
    return pattern.match(id).hasMatch() && !id.contains(QLatin1String(".."));
}

std::optional<QString> UrlSchemeCodecUtility::getUrlSchemeDataFromLaunchParameter(QString parameter)
{
    // The marker "--url_protocol=" has 15 characters, so the 16 extra leave room for it before a
    // link of full length.
    if (parameter.isEmpty() || parameter.size() > kMaxLinkLength + 16)
        return std::nullopt;
    static const QRegularExpression marker(QStringLiteral("^--url_protocol="));
    if (marker.match(parameter).hasMatch())
        parameter.remove(QStringLiteral("--url_protocol="));
    for (const QString& prefix : {getWidgetPattern(), getHotkeyProfilePattern(), getAudioProfilePattern()})
        if (startsWithPattern(parameter, prefix))
            return parameter;
    return std::nullopt;
}

std::optional<QString> UrlSchemeCodecUtility::getUrlSchemeDataFromSharedMemory(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QStringList parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    // At least two commas are needed: "a,b,c" gives "b", "a,b" gives nullopt. The field is not
    // checked for a prefix here.
    if (parts.size() > 2)
        return parts.at(1);
    return std::nullopt;
}

std::optional<QString> UrlSchemeCodecUtility::getPackageIdFromUrlSchemeData(const QString& data)
{
    return dataAfter(data, getWidgetPattern());
}

std::optional<QString> UrlSchemeCodecUtility::getHotkeyProfileInfoFromUrlSchemeData(const QString& data)
{
    return dataAfter(data, getHotkeyProfilePattern());
}

std::optional<QString> UrlSchemeCodecUtility::getAudioProfileInfoFromUrlSchemeData(const QString& data)
{
    return dataAfter(data, getAudioProfilePattern());
}

bool UrlSchemeCodecUtility::hasPattern(const QString& text)
{
    // Looks anywhere in the text, not just at its start.
    for (const QString& prefix : {getWidgetPattern(), getHotkeyProfilePattern(), getAudioProfilePattern()})
        if (text.contains(prefix))
            return true;
    return false;
}
