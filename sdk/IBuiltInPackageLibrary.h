#pragma once
// Base class of a plug-in library's object: the package's manifest, its
// translations, its action kinds and its optional background service.
// Libraries and the application are built apart and meet through this layout:
// the order and signatures of the virtual operations are fixed.

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTranslator>

class KXPlugin;
class KxInterfaceRcc;

class IBuiltInPackageLibrary : public QObject
{
public:
    // name: the package name, also the library's resource folder ":/<name>/".
    explicit IBuiltInPackageLibrary(QString name, QObject* parent = nullptr);
    ~IBuiltInPackageLibrary() override;

    // Reads ":/<name>/CategoryConfig.json". False, logged, when the file is
    // missing, unreadable or not a JSON object; what was loaded before stays.
    virtual bool loadConfig();
    virtual int versionCode();
    virtual QString versionName();
    // Loads ":/<name>/language_<locale>.qm"; null, with a warning, when absent
    // or not well-formed (TranslationFileCheck).
    virtual QTranslator* translate(const QString& locale);
    virtual QMap<QString, QString> mapping() = 0;
    virtual KXPlugin* makeWidget(const QString& category, int layout) = 0;
    // Takes the host's settings ("port", "configDir", "cloudType", "secret",
    // "library", "libraryToken", optional "cloudHosts") and returns postInit().
    virtual bool init(const QJsonObject& initObject);
    virtual void startService(KxInterfaceRcc* rcc, const QJsonObject& payload);
    virtual void stopService();
    virtual QJsonObject list();
    virtual void onTask(const QJsonObject& task, QJsonObject& reply);
    virtual bool postInit();

protected:
    QString m_name;
    QJsonObject m_config;
    QTranslator m_translator;
};
