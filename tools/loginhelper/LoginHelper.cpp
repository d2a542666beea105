#include "LoginHelper.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QSocketNotifier>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

QByteArray notification(const char* method)
{
    // Keys in the order jsonrpc, method, params: written by hand, since a
    // JSON object sorts its keys.
    return QByteArray("{\"jsonrpc\":\"2.0\",\"method\":\"") + method + "\",\"params\":{}}";
}

} // namespace

LoginHelper::LoginHelper(int& argc, char** argv) : QCoreApplication(argc, argv)
{
    // The close event comes from SIGTERM and SIGINT through a pipe.
    if (pipe(g_signalPipe) == 0) {
        fcntl(g_signalPipe[0], F_SETFD, FD_CLOEXEC);
        fcntl(g_signalPipe[1], F_SETFD, FD_CLOEXEC);
        fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
        m_signals = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
        QObject::connect(m_signals, &QSocketNotifier::activated, this, [this] {
            char c = 0;
            (void)!read(g_signalPipe[0], &c, 1);
            QCoreApplication::postEvent(this, new QEvent(QEvent::Close));
        });
        struct sigaction sa = {};
        sa.sa_handler = &LoginHelper::onSignal;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGINT, &sa, nullptr);
    }
    startLocalServer();
    launchVantor();
}

LoginHelper::~LoginHelper()
{
    delete m_server;
    m_server = nullptr;
}

void LoginHelper::onSignal(int)
{
    const char c = 1;
    (void)!write(g_signalPipe[1], &c, 1);
}

QByteArray LoginHelper::greeting()
{
    return notification("connected");
}

QByteArray LoginHelper::shutdownNotice()
{
    return notification("Shut Down");
}

void LoginHelper::startLocalServer()
{
    delete m_server;
    m_server = new QLocalServer(this);
    QLocalServer::removeServer(QLatin1String(kServerName));
    if (!m_server->listen(QLatin1String(kServerName))) {
        qCritical().noquote() << "[Orvane VANTOR Helper][Init Local Server Failed]" << m_server->errorString();
        m_server->close();
        return;
    }
    m_clients.clear();
    QObject::connect(m_server, &QLocalServer::newConnection, this, [this] { onNewConnection(); });
}

void LoginHelper::onNewConnection()
{
    QLocalSocket* socket = m_server ? m_server->nextPendingConnection() : nullptr;
    if (!socket)
        return;
    qDebug().noquote() << "[New Connection is coming]";
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::disconnected, this, [this, socket] { m_clients.removeAll(socket); });
    const QByteArray hello = greeting();
    qDebug().noquote() << "[HandShake]" << hello;
    socket->write(hello);
    socket->flush();
    m_clients.append(socket);
}

QString LoginHelper::applicationBundleOf(const QString& helperBundlePath)
{
    QStringList parts = helperBundlePath.split(QLatin1Char('/'));
    if (parts.size() < 5)
        return QString();
    parts.resize(parts.size() - 4);
    return parts.join(QLatin1Char('/'));
}

QString LoginHelper::applicationProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kApplicationName));
}

void LoginHelper::launchVantor()
{
    // Started on its own: the helper neither waits for it nor looks at the outcome.
#if defined(Q_OS_MACOS)
    const QString bundle =
        applicationBundleOf(QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../..")));
    qDebug().noquote() << "[LoginHelper][Launch Main Bundle App Path]" << bundle;
    QProcess::startDetached(QStringLiteral("open"), {bundle, QStringLiteral("--args"), QLatin1String(kLaunchArgument)});
#else
    const QString program = applicationProgram();
    qDebug().noquote() << "[LoginHelper][Launch Main Bundle App Path]" << program;
    QProcess::startDetached(program, {QLatin1String(kLaunchArgument)});
#endif
}

bool LoginHelper::event(QEvent* e)
{
    if (e->type() != QEvent::Close)
        return QCoreApplication::event(e);
    qDebug().noquote() << "virtual bool LoginHelper::event(QEvent *)"
                       << "Helper Quited";
    stopLocalServer();
    QCoreApplication::quit();
    e->accept();
    return true;
}

void LoginHelper::stopLocalServer()
{
    const QByteArray notice = shutdownNotice();
    const QList<QLocalSocket*> clients = m_clients;
    for (QLocalSocket* socket : clients) {
        socket->write(notice);
        socket->flush();
        socket->disconnectFromServer();
    }
    if (m_server)
        m_server->close();
}
