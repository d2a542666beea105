/*
 * Keeps the port and the language index of the running application in one shared object and turns
 * the index into a display name, a language code or a file code. The setters store what they get;
 * unknown indexes are dealt with on reading.
 */
#include "base/KxVantorAttr.h"
#include "base/BaseLog.h"

#include <QDebug>
#include <QStandardPaths>

namespace {

struct LanguageCodes
{
    const char* code;
    const char* fileCode;
};

// The position is the language index, so the order must match the keys of m_languageNames: index 4
// is "zh_CN" here and Simplified Chinese there. A new language needs an entry in both.
constexpr LanguageCodes kLanguageCodes[] = {
    {"zh_TW", "zh_TW"}, {"en", "en_US"}, {"ja", "ja_JP"}, {"ko", "ko_KR"}, {"zh_CN", "zh_CN"}, {"de", "de_DE"},
};
constexpr int kLanguageCount = int(sizeof(kLanguageCodes) / sizeof(kLanguageCodes[0]));

} // namespace

KxVantorAttr::KxVantorAttr()
{
    m_languageNames = {
        {0, QStringLiteral("Traditional Chinese (Taiwan)")},
        {1, QStringLiteral("English")},
        {2, QStringLiteral("Japanese")},
        {3, QStringLiteral("Korea")},
        {4, QStringLiteral("Simplified Chinese (China)")},
        {5, QStringLiteral("Deutsch (Deutschland)")},
    };
}

KxVantorAttr* KxVantorAttr::getInstance()
{
    static KxVantorAttr instance;
    return &instance;
}

int KxVantorAttr::port() const
{
    return m_port;
}

void KxVantorAttr::setPort(int port)
{
    qCDebug(lcBase) << "[KxVantorAttr][setPort]" << port;
    m_port = port;
}

void KxVantorAttr::setAppLanguageIndex(int index)
{
    m_languageIndex = index;
}

QString KxVantorAttr::appLanguageString() const
{
    // An index without an entry gives an empty string, while appLanguageCode() answers "unknown".
    return m_languageNames.value(m_languageIndex);
}

QString KxVantorAttr::appLanguageCode() const
{
    if (m_languageIndex < 0 || m_languageIndex >= kLanguageCount)
        return QStringLiteral("unknown");
    return QLatin1String(kLanguageCodes[m_languageIndex].code);
}

QString KxVantorAttr::appLangFileCode() const
{
    if (m_languageIndex < 0 || m_languageIndex >= kLanguageCount)
        return QString();
    return QLatin1String(kLanguageCodes[m_languageIndex].fileCode);
}

QString KxVantorAttr::getKxProfileSettingsPath()
{
    // The first location is the user's own writable one; the folder is not created here.
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::AppConfigLocation);
    return QStringLiteral("%1/%2").arg(folders.value(0), QStringLiteral("KxHotkeyProfiles.plist"));
}
