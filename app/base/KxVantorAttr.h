#pragma once

#include <QMap>
#include <QString>

// Process-wide facts about the running application that are not settings:
// command-server port, interface language, name, bundle id and version.
class KxVantorAttr
{
public:
    static KxVantorAttr* getInstance();

    int port() const;
    void setPort(int port);

    void setAppLanguageIndex(int index);
    int appLanguageIndex() const { return m_languageIndex; }
    QString appLanguageString() const;
    QString appLanguageCode() const;
    QString appLangFileCode() const;

    static QString getKxProfileSettingsPath();

    QString appName = QStringLiteral("Orvane Corvalen");
    QString bundleIdentifier = QStringLiteral("com.orvane.Orvane-Corvalen");
    QString version;
    // The controller's product page on the maker's web site.
    QString productPageUrl = QStringLiteral("https://www.orvane.com/products/zd77");
    QString extraText1;
    QString extraText2;

private:
    KxVantorAttr();

    int m_port = -1;
    int m_languageIndex = 1;
    QMap<int, QString> m_languageNames;
};
