#include "LoginHelper.h"

#include "ToolsText.h"
#include "UserSocket.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>
#include <QtNetwork/QLocalSocket>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};
// Connections taken in one turn of the event loop at most; the rest wait for the next.
constexpr int kAcceptsPerTurn = 64;
// Without a reserve descriptor, the pause before accepting again.
constexpr int kOutOfDescriptorsPauseMs = 100;
// The helper reads nothing its clients send; what one client has sent is
// kept unread up to this many bytes, and a client that sends more is dropped.
constexpr qint64 kMaxUnreadBytes = 64 * 1024;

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
    // The clients go while the list that names them still exists.
    qDeleteAll(findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly));
    closeServer();
    if (m_reserve >= 0)
        close(m_reserve);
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

QString LoginHelper::socketPath()
{
    return ToolsText::fromBytes(socketPathBytes());
}

QByteArray LoginHelper::socketPathBytes()
{
    // The folder's bytes as the environment gives them, which its clients
    // use too: read as text, a name that is not UTF-8 would be another one.
    return QByteArray::fromStdString(UserSocket::userFolder()) + '/' + kServerName;
}

void LoginHelper::startLocalServer()
{
    closeServer();
    auto failed = [this](const QString& reason) {
        qCritical().noquote() << "[Orvane VANTOR Helper][Init Local Server Failed]" << reason;
        closeServer();
    };
    const QByteArray path = socketPathBytes();
    sockaddr_un addr{};
    if (size_t(path.size()) >= sizeof addr.sun_path)
        return failed(QStringLiteral("the socket path is too long: ") + socketPath());
    std::string error;
    if (!UserSocket::prepareFolder(UserSocket::userFolder(), &error))
        return failed(QString::fromStdString(error));
    // A stale socket of that name, in the user's own folder.
    unlink(path.constData());
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()) + 1);
    m_listen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || listen(m_listen, 50) != 0)
        return failed(
            QStringLiteral("cannot listen on %1: %2").arg(socketPath(), QString::fromLocal8Bit(strerror(errno))));
    if (m_reserve < 0)
        m_reserve = UserSocket::reserveDescriptor();
    m_clients.clear();
    m_server = new QSocketNotifier(m_listen, QSocketNotifier::Read, this);
    QObject::connect(m_server, &QSocketNotifier::activated, this, [this] { onNewConnection(); });
}

void LoginHelper::closeServer()
{
    delete m_server;
    m_server = nullptr;
    if (m_listen < 0)
        return;
    close(m_listen);
    m_listen = -1;
    const QByteArray path = socketPathBytes();
    struct stat st{};
    if (lstat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode))
        unlink(path.constData());
}

void LoginHelper::onNewConnection()
{
    for (int i = 0; i < kAcceptsPerTurn && m_listen >= 0; ++i) {
        bool refused = false;
        const int fd = UserSocket::acceptOrRefuse(m_listen, SOCK_CLOEXEC | SOCK_NONBLOCK, &m_reserve, &refused);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE && refused) {
                qWarning().noquote() << "[Orvane VANTOR Helper] out of descriptors: a connection was refused";
                continue;
            }
            if (errno == EMFILE && m_server) {
                // No reserve to refuse it with: listen again a little later.
                m_server->setEnabled(false);
                QTimer::singleShot(kOutOfDescriptorsPauseMs, m_server, [n = m_server] { n->setEnabled(true); });
            }
            return;
        }
        auto* socket = new QLocalSocket(this);
        if (!socket->setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
            close(fd);
            delete socket;
            continue;
        }
        greet(socket);
    }
}

void LoginHelper::greet(QLocalSocket* socket)
{
    qDebug().noquote() << "[New Connection is coming]";
    // Listed before anything is written to it: a client that leaves while
    // its greeting is written is dropped again at once, and a socket that is
    // deleted never stays in the list.
    m_clients.append(socket);
    QObject::connect(socket, &QObject::destroyed, this, [this, socket] { m_clients.removeAll(socket); });
    QObject::connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        m_clients.removeAll(socket);
        socket->deleteLater();
    });
    // The socket takes one byte past the bound from the kernel, no more.
    socket->setReadBufferSize(kMaxUnreadBytes + 1);
    QObject::connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (socket->bytesAvailable() <= kMaxUnreadBytes)
            return;
        qWarning().noquote() << QStringLiteral("[Orvane VANTOR Helper] a client sent more than %1 bytes unread: "
                                               "dropped")
                                    .arg(kMaxUnreadBytes);
        m_clients.removeAll(socket);
        socket->abort();
        socket->deleteLater();
    });
    const QByteArray hello = greeting();
    qDebug().noquote() << "[HandShake]" << hello;
    socket->write(hello);
    socket->flush();
    if (socket->state() != QLocalSocket::ConnectedState) {
        m_clients.removeAll(socket);
        socket->deleteLater();
    }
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
        // A client that left while an earlier one was told is passed over.
        if (!m_clients.contains(socket))
            continue;
        socket->write(notice);
        socket->flush();
        socket->disconnectFromServer();
    }
    closeServer();
}
