/*
 * Builds form-encoded POST requests and raises each accepted reply body as one event. The request
 * methods only choose the form items and the event id; post() does the network work and is the one
 * place that emits. Settings are read again at each call, so form and address follow the marker of
 * that moment. Apart from the network manager nothing is kept between requests, so several may run
 * at once, told apart by event id.
 */
#include "cloud/updates/SoftwareInfoApi.h"

#include "base/OrvCloudSetting.h"
#include "records/AppEventIds.h"

#include "CloudServiceUrlManager.h"

#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace {

using Form = QList<QPair<QString, QString>>;

const QString kApi = QStringLiteral("strimora_express");

QString withoutTrailingSlash(QString url)
{
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

// Names and values are encoded before the literal '=' and '&' go in, so a value "1&os=1" leaves as
// "1%26os%3D1" and cannot add an item. The items keep the order of the list.
QByteArray formBody(const Form& form)
{
    QByteArray body;
    for (const auto& item : form) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(item.first) + '=' + QUrl::toPercentEncoding(item.second);
    }
    return body;
}

} // namespace

SoftwareInfoApi::SoftwareInfoApi(QObject* parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
}

bool SoftwareInfoApi::isTestServer() const
{
    return OrvCloudSetting().isSoftwareVersionConfigExists();
}

QString SoftwareInfoApi::getTargetUrl() const
{
    const CloudServiceSettings hosts = CloudServiceUrlManager::settings();
    const QString base = isTestServer() ? hosts.softwareUpdateTestUrl : hosts.softwareUpdateUrl;
    return withoutTrailingSlash(base) + QLatin1String(kPath);
}

void SoftwareInfoApi::requestLatestAppVersion()
{
    if (isTestServer()) {
        post({{QStringLiteral("type_os"), QStringLiteral("1")},
              {QStringLiteral("p_model"), QStringLiteral("ZD77")},
              {QStringLiteral("p_category_s"), QStringLiteral("120")},
              {QStringLiteral("orvane_api"), kApi}},
             AppEvent::EVENT_SOFTWARE_INFO_APP);
        return;
    }
    post({{QStringLiteral("os"), QStringLiteral("7")},
          {QStringLiteral("p_id"), QStringLiteral("26")},
          {QStringLiteral("p_category_s"), QStringLiteral("120")},
          {QStringLiteral("p_category"), QStringLiteral("1")},
          {QStringLiteral("orvane_api"), kApi}},
         AppEvent::EVENT_SOFTWARE_INFO_APP);
}

void SoftwareInfoApi::requestEcoSystemAppVersion(const QString& productId, const QString& category, int eventId)
{
    Form form{{QStringLiteral("os"), QStringLiteral("7")}};
    // An empty id drops the whole p_id item, while an empty category is still sent as
    // "p_category_s=".
    if (!productId.isEmpty())
        form.append({QStringLiteral("p_id"), productId});
    form.append({QStringLiteral("p_category_s"), category});
    form.append({QStringLiteral("p_category"), QStringLiteral("1")});
    form.append({QStringLiteral("orvane_api"), kApi});
    post(form, eventId);
}

void SoftwareInfoApi::requestOptivoAppVersion()
{
    requestEcoSystemAppVersion(QStringLiteral("36"), QStringLiteral("71"), AppEvent::EVENT_SOFTWARE_INFO_OPTIVO);
}

void SoftwareInfoApi::requestAureloAppVersion()
{
    requestEcoSystemAppVersion(QStringLiteral("38"), QStringLiteral("140"), AppEvent::EVENT_SOFTWARE_INFO_AURELO);
}

void SoftwareInfoApi::requestStr4AppVersion()
{
}

void SoftwareInfoApi::post(const QList<QPair<QString, QString>>& form, int eventId)
{
    QNetworkRequest request{QUrl(getTargetUrl())};
    // With this policy a 302 finishes without an error, so its own body is raised as the event's
    // text.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = m_manager->post(request, formBody(form));
    // The context object `this` ends the connection when the api is destroyed, so the handler
    // cannot run on a dead object.
    connect(reply, &QNetworkReply::finished, this, [this, reply, eventId] {
        // Qt reports HTTP 4xx and 5xx statuses as errors too, so their bodies are never raised.
        if (reply->error() != QNetworkReply::NoError) {
            reply->deleteLater();
            return;
        }
        const QByteArray body = reply->readAll();
        // A connection that ended before the announced length is a failure
        // too, whatever the network stack says.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // Qt unpacks a compressed body itself, which makes its size differ from the announced
        // length; the lengths are therefore compared only for plain bodies. With 4000 bytes
        // announced and 10 received, nothing is raised.
        const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
        if (length.isValid() && (encoding.isEmpty() || encoding == "identity") && length.toLongLong() != body.size()) {
            reply->deleteLater();
            return;
        }
        // The reply is released before the event: a receiver may run a modal
        // window from it and never come back to this handler in time.
        reply->deleteLater();
        emit eventDidDispatch(this, eventId, QVariant(QString::fromUtf8(body)));
    });
}
