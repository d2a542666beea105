#pragma once
// The application's login item: at every login it starts "Orvane Corvalen"
// hidden (with "--run-from-launchd") and stays running without windows,
// offering the local socket "com.orvane.Orvane.VANTOR": each client gets a
// greeting when it connects and a shutdown notice when the helper closes.
// SIGTERM and SIGINT post the close event.

#include <QtCore/QCoreApplication>
#include <QtCore/QList>

class QLocalServer;
class QLocalSocket;
class QSocketNotifier;

class LoginHelper : public QCoreApplication
{
public:
    static constexpr const char* kServerName = "com.orvane.Orvane.VANTOR";
    static constexpr const char* kLaunchArgument = "--run-from-launchd";
    static constexpr const char* kApplicationName = "Orvane Corvalen";

    LoginHelper(int& argc, char** argv);
    ~LoginHelper() override;

    void startLocalServer();
    void launchVantor();
    void stopLocalServer();

    // The two messages, compact JSON-RPC 2.0 notifications of 50 bytes.
    static QByteArray greeting();
    static QByteArray shutdownNotice();
    // On macOS the application's bundle: the helper's bundle path less its
    // last four components (the helper's bundle, LoginItems, Library,
    // Contents); empty for a shorter path.
    static QString applicationBundleOf(const QString& helperBundlePath);
    // Here: the application's program beside the helper's.
    static QString applicationProgram();

protected:
    bool event(QEvent* e) override;

private:
    void onNewConnection();
    static void onSignal(int);

    QLocalServer* m_server = nullptr;
    QList<QLocalSocket*> m_clients;
    QSocketNotifier* m_signals = nullptr;
};
