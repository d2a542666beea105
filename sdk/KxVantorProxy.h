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

    // The plug-in library's own name and the token the application made for
    // it; the delegates present both, so that the library's own messages
    // (its service's tokens) reach it. Empty in the application. The token is
    // never logged or shown.
    QString library() const { return m_library; }
    void setLibrary(const QString& library) { m_library = library; }
    QByteArray libraryToken() const { return m_libraryToken; }
    void setLibraryToken(const QByteArray& token) { m_libraryToken = token; }

private:
    KxVantorProxy() = default;

    int m_port = 0;
    QString m_configDir;
    QByteArray m_secret;
    QString m_library;
    QByteArray m_libraryToken;
};
