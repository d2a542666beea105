#pragma once
// The package object of libOptivo, the camera plug-in: besides the SDK
// base's behaviour (manifest, versions, translations) it answers the table of
// translated titles, makes the camera actions and runs the camera service on
// the application's command router.

#include "IBuiltInPackageLibrary.h"

#include <memory>

class OptivoService;

class OptivoDll : public IBuiltInPackageLibrary
{
    Q_OBJECT
public:
    explicit OptivoDll(QObject* parent = nullptr);
    ~OptivoDll() override;

    // The seven title keys with their translations (context "OptivoDll").
    QMap<QString, QString> mapping() override;
    // A new action for a camera category id (exact comparison), owned by the
    // caller; null for any other id and for a kind not built yet.
    KXPlugin* makeWidget(const QString& category, int layout) override;
    void startService(KxInterfaceRcc* rcc, const QJsonObject& payload) override;
    void stopService() override;
    void onTask(const QJsonObject& task, QJsonObject& reply) override;

    OptivoService* service() const { return m_service.get(); }

    static inline const QString kPackageName = QStringLiteral("Optivo");

private:
    std::unique_ptr<OptivoService> m_service;
};
