#pragma once
// Helpers of the member account tests: the fake cloud with the process's
// addresses pointed at it, the browser caught by a URL handler, the events
// of the controller in order, and the log lines the process wrote.

#include "cloud/account/CloudMemberController.h"

#include "FakeCloudService.h"
#include "OrvClock.h"

#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QRegularExpression>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtGui/QDesktopServices>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtTest/QTest>

namespace CloudTest {

// Pages the controller opened in the system browser. A page that needs the
// member token is a local page that posts a form to the cloud's page:
// address() gives the address the browser ends on, posted() the form's fields.
class Browser : public QObject
{
    Q_OBJECT
public:
    Browser()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    }
    ~Browser() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }
    QList<QUrl> opened;
    QList<QByteArray> pages; // what each local page held when it was opened

    QUrl address(int i) const
    {
        if (!opened.value(i).isLocalFile())
            return opened.value(i);
        const QRegularExpression form(QStringLiteral("<form method=\"post\" action=\"([^\"]*)\">"));
        return QUrl(unescape(form.match(QString::fromUtf8(pages.value(i))).captured(1)), QUrl::StrictMode);
    }
    QMap<QString, QString> posted(int i) const
    {
        QMap<QString, QString> fields;
        const QRegularExpression input(QStringLiteral("<input type=\"hidden\" name=\"([^\"]*)\" value=\"([^\"]*)\">"));
        auto it = input.globalMatch(QString::fromUtf8(pages.value(i)));
        while (it.hasNext()) {
            const auto m = it.next();
            fields.insert(unescape(m.captured(1)), unescape(m.captured(2)));
        }
        return fields;
    }

public slots:
    void openUrl(const QUrl& url)
    {
        opened << url;
        QByteArray bytes;
        if (url.isLocalFile()) {
            QFile file(url.toLocalFile());
            if (file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
        }
        pages << bytes;
    }

private:
    static QString unescape(QString s)
    {
        return s.replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
    }
};

// The controller's events in order.
class Events : public QObject
{
public:
    explicit Events(CloudMemberController& c)
    {
        connect(&c, &CloudMemberController::eventDidDispatch, this, [this, &c](QObject* sender, int id, const QVariant& data) {
            senders << (sender == &c);
            list << qMakePair(id, data);
        });
    }
    QList<int> ids() const
    {
        QList<int> out;
        for (const auto& e : list)
            out << e.first;
        return out;
    }
    QVariant data(int id) const
    {
        for (const auto& e : list)
            if (e.first == id)
                return e.second;
        return {};
    }
    bool waitFor(int id, int timeoutMs = 5000)
    {
        return QTest::qWaitFor([&] { return ids().contains(id); }, timeoutMs);
    }
    QList<QPair<int, QVariant>> list;
    QList<bool> senders;
};

// Every log line of the process while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&LogCapture::handler);
        s_previous = m_previous;
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    static QStringList lines()
    {
        QMutexLocker lock(&s_lock);
        return s_lines;
    }
    static int count(const QString& text)
    {
        int n = 0;
        for (const QString& l : lines())
            n += l.contains(text) ? 1 : 0;
        return n;
    }
    static QString all() { return lines().join(QLatin1Char('\n')); }

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        {
            QMutexLocker lock(&s_lock);
            s_lines << text;
        }
        if (s_previous && type != QtDebugMsg)
            s_previous(type, context, text);
    }
    QtMessageHandler m_previous = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_lock;
    static inline QStringList s_lines;
};

inline QString header(const LoopbackHttpServer::Request& r, const char* name)
{
    return QString::fromLatin1(r.headers.value(QByteArray(name)));
}

inline QStringList formNames(const LoopbackHttpServer::Request& r)
{
    QStringList names;
    for (const auto& item : FakeCloudService::formItems(r.body))
        names << item.first;
    return names;
}

inline QString formValue(const LoopbackHttpServer::Request& r, const QString& name)
{
    for (const auto& item : FakeCloudService::formItems(r.body))
        if (item.first == name)
            return item.second;
    return QString();
}

// The process's first request pays for the network stack's start (proxy and
// plug-in loading): made once here, so that no case's time-out pays for it.
inline bool warmUpNetwork()
{
    FakeCloudService cloud;
    if (!cloud.start())
        return false;
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(cloud.baseUrl() + FakeCloudService::versionPath())));
    const bool done = QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000);
    delete reply;
    return done;
}

// A complete login record as the fake cloud's login reply gives it.
inline AccessTokenInfo member(const QString& access = QStringLiteral("member-access-1"),
                              const QString& refresh = QStringLiteral("member-refresh-1"))
{
    AccessTokenInfo info;
    info.userId = QStringLiteral("4711");
    info.accessToken = access;
    info.refreshToken = refresh;
    info.email = QStringLiteral("member@example.com");
    info.expireOn = QDateTime::fromSecsSinceEpoch(1893456000);
    info.loginType = QStringLiteral("Orvane");
    return info;
}

} // namespace CloudTest
