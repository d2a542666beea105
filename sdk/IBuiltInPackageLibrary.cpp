#include "IBuiltInPackageLibrary.h"
#include "OrvSdkLog.h"

#include "CloudHostTable.h"
#include "CloudServiceUrlManager.h"
#include "KxVantorProxy.h"
#include "TranslationFileCheck.h"

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>


IBuiltInPackageLibrary::IBuiltInPackageLibrary(QString name, QObject* parent)
    : QObject(parent)
    , m_name(std::move(name))
    , m_translator(nullptr)
{
}

IBuiltInPackageLibrary::~IBuiltInPackageLibrary() = default;

bool IBuiltInPackageLibrary::loadConfig()
{
    const QString path = QStringLiteral(":/%1/CategoryConfig.json").arg(m_name);
    if (!QFile::exists(path)) {
        qCCritical(lcSdk) << "Failed to find json file from bundle.Resources" << path;
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCCritical(lcSdk) << "Failed to load json file from bundle.Resources" << path;
        return false;
    }
    const QByteArray text = file.readAll().simplified();
    file.close();

    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qCCritical(lcSdk) << "Failed to parse json file from bundle.Resources" << path
                    << (error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not an object"));
        return false;
    }
    m_config = doc.object();
    return true;
}

int IBuiltInPackageLibrary::versionCode()
{
    const QJsonValue library = m_config.value(QStringLiteral("library"));
    if (library.isObject())
        return library.toObject().value(QStringLiteral("versionCode")).toInt(0);
    return m_config.value(QStringLiteral("versionCode")).toInt(0);
}

QString IBuiltInPackageLibrary::versionName()
{
    const QJsonValue library = m_config.value(QStringLiteral("library"));
    if (library.isObject())
        return library.toObject().value(QStringLiteral("versionName")).toString();
    if (m_config.contains(QStringLiteral("versionName")))
        return m_config.value(QStringLiteral("versionName")).toString();
    return QStringLiteral("x.x.x");
}

QTranslator* IBuiltInPackageLibrary::translate(const QString& locale)
{
    const QString path = QStringLiteral(":/%1/language_%2.qm").arg(m_name, locale);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        // QTranslator trusts the offsets inside the file: a damaged one is
        // refused before it reads it.
        QString reason;
        if (!TranslationFileCheck::isWellFormed(file.readAll(), &reason)) {
            qCWarning(lcSdk) << "[dll] load translation failed" << m_name << locale << reason;
            return nullptr;
        }
        if (m_translator.load(path))
            return &m_translator;
    }
    qCWarning(lcSdk) << "[dll] load translation failed" << m_name << locale;
    return nullptr;
}

bool IBuiltInPackageLibrary::init(const QJsonObject& initObject)
{
    KxVantorProxy* proxy = KxVantorProxy::getInstance();
    proxy->setPort(initObject.value(QStringLiteral("port")).toInt(0));
    proxy->setConfigDir(initObject.value(QStringLiteral("configDir")).toString());
    proxy->setSecret(initObject.value(QStringLiteral("secret")).toString().toUtf8());
    proxy->setLibrary(initObject.value(QStringLiteral("library")).toString());
    proxy->setLibraryToken(initObject.value(QStringLiteral("libraryToken")).toString().toUtf8());

    // The library's addresses use the application's cloud and hosts.
    const QJsonValue hosts = initObject.value(QStringLiteral("cloudHosts"));
    if (hosts.isObject()) {
        CloudServiceSettings settings = CloudServiceUrlManager::settings();
        CloudHostTable::takeInitObject(hosts.toObject(), settings);
        CloudServiceUrlManager::setSettings(settings);
    }
    CloudServiceUrlManager::setCloudType(
        static_cast<CloudAPI::CloudType>(initObject.value(QStringLiteral("cloudType")).toInt(0)));
    return postInit();
}

void IBuiltInPackageLibrary::startService(KxInterfaceRcc*, const QJsonObject&) {}
void IBuiltInPackageLibrary::stopService() {}

QJsonObject IBuiltInPackageLibrary::list()
{
    return m_config;
}

void IBuiltInPackageLibrary::onTask(const QJsonObject&, QJsonObject&) {}

bool IBuiltInPackageLibrary::postInit()
{
    return true;
}
