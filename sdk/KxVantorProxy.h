#pragma once
// Process-wide holder of what a plug-in library learns at initialisation: the
// port of the application's local command server, the application's
// configuration folder and the per-run secret that clients of the command
// server present. The application fills its own copy when its server starts.

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>

class KxVantorProxy : public QObject
{
    Q_OBJECT
public:
    static KxVantorProxy* getInstance();

    int port() const { return m_port; }
    void setPort(int port) { m_port = port; }

    QString configDir() const { return m_configDir; }
    void setConfigDir(const QString& dir) { m_configDir = dir; }

    // Never logged or shown.
    QByteArray secret() const { return m_secret; }
    void setSecret(const QByteArray& secret) { m_secret = secret; }

private:
    KxVantorProxy() = default;

    int m_port = 0;
    QString m_configDir;
    QByteArray m_secret;
};
