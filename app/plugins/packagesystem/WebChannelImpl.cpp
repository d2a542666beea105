#include "plugins/packagesystem/WebChannelImpl.h"

#include "plugins/packagesystem/PackageSystemLog.h"

#include "OrvClock.h"
#include "OrvWebViews.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace {

const char kEvent[] = "__cros__get__";
const char kObjectName[] = "__OrvOwner";
const char kSetupScript[] = "try{setupWebChannel();}catch(e){}";

// Compact JSON of {"event", "url", "payload"} with the members in that order
// (a QJsonObject would sort them); no payload member when it is undefined.
QString message(const QString& url, const QJsonValue& payload)
{
    const auto compact = [](const QJsonValue& value) {
        // A value alone is not a document: it goes out as the one element of
        // an array, whose brackets are then cut off.
        const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        return text.mid(1, text.size() - 2);
    };
    QByteArray text = QByteArrayLiteral("{\"event\":") + compact(QLatin1String(kEvent)) + QByteArrayLiteral(",\"url\":")
        + compact(url);
    if (!payload.isUndefined())
        text += QByteArrayLiteral(",\"payload\":") + compact(payload);
    text += '}';
    return QString::fromUtf8(text);
}

bool isWebAddress(const QUrl& address)
{
    const QString scheme = address.scheme().toLower();
    return address.isValid() && !address.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

WebChannelImpl::WebChannelImpl(QObject* parent) : QObject(parent)
{
}

WebChannelImpl::~WebChannelImpl() = default;

void WebChannelImpl::withdraw()
{
    if (m_view && !m_withdrawn)
        m_view->withdrawChannelObject(this);
    m_withdrawn = true;
}

void WebChannelImpl::registerPage(OrvWebView& page)
{
    m_view = &page;
    page.setChannelObject(QLatin1String(kObjectName), this);
    page.runJavaScript(QLatin1String(kSetupScript), OrvWebView::World::Main);
}

void WebChannelImpl::requestJson(const QString& url)
{
    const QUrl address(url, QUrl::TolerantMode);
    if (!isWebAddress(address)) {
        // Nothing is requested for a local, embedded or malformed address;
        // the answer still comes later, as for a request.
        qCWarning(lcPackageSystem) << "doCrosGet" << "not a web address";
        QTimer::singleShot(0, this, [this, url] { answerFailure(url); });
        return;
    }
    QNetworkRequest request(address);
    request.setRawHeader("Accept", "application/json");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(int(OrvClock::scaled(kTransferTimeoutMs)));
    QNetworkReply* reply = m_network.get(request);
    // A reply that announces or delivers more than the limit is ended; it
    // then finishes with an error and answers the failure form.
    auto cap = [reply](qint64 size) {
        if (reply->isRunning() && size > kMaxReplyBytes) {
            qCWarning(lcPackageSystem) << "doCrosGet" << "reply too large";
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::readyRead, this, [reply, cap] { cap(reply->bytesAvailable()); });
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, cap] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            cap(length.toLongLong());
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] { onReplyFinished(reply, url); });
}

void WebChannelImpl::onReplyFinished(QNetworkReply* reply, const QString& url)
{
    if (reply->error() != QNetworkReply::NoError) {
        qCWarning(lcPackageSystem) << "doCrosGet" << reply->errorString();
        reply->deleteLater();
        answerFailure(url);
        return;
    }
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    const QJsonDocument document = QJsonDocument::fromJson(body);
    qCDebug(lcPackageSystem) << "doCrosGet" << document;
    QJsonValue payload(QJsonValue::Undefined);
    if (document.isObject())
        payload = document.object();
    else if (document.isArray())
        payload = document.array();
    if (!m_withdrawn)
        emit response(message(url, payload));
}

void WebChannelImpl::answerFailure(const QString& url)
{
    if (!m_withdrawn)
        emit response(message(url, QJsonArray()));
}
