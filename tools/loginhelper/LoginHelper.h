#pragma once
// The application's login item: at every login it starts "Orvane Corvalen"
// hidden (with "--run-from-launchd") and stays running without windows,
// offering the local socket "com.orvane.Orvane.VANTOR": each client gets a
// greeting when it connects and a shutdown notice when the helper closes.
// SIGTERM and SIGINT post the close event.
//
// The socket lies in the user's own socket folder (UserSocket.h), which no
// other user can write into, so no one else can take its name first; a
// folder another user made is refused and the helper goes on without a
// server. Running out of descriptors refuses that one connection. Clients
// are sent to, never read: one that has sent more than a small bound unread
// is dropped with a warning line.

#include <QtCore/QCoreApplication>
#include <QtCore/QList>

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

    // <the user's socket folder>/com.orvane.Orvane.VANTOR: as text for the
    // messages (ToolsText::fromBytes), and its bytes, which the socket takes.
    static QString socketPath();
    static QByteArray socketPathBytes();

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
    void greet(QLocalSocket* socket);
    void closeServer();
    static void onSignal(int);

    // The server: the listening socket and its notifier (none when
    // listening failed), and a descriptor held back for refusing a
    // connection when the process has none left.
    int m_listen = -1;
    int m_reserve = -1;
    QSocketNotifier* m_server = nullptr;
    // The connected clients that still get the shutdown notice; a client is
    // dropped from it when it disconnects or is deleted.
    QList<QLocalSocket*> m_clients;
    QSocketNotifier* m_signals = nullptr;
};
