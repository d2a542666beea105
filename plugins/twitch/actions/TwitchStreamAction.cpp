/*
 * Drops the stored credentials when no account is left, which makes accountReady() false, and
 * builds one-item form bodies for requests.
 */
#include "actions/TwitchStreamAction.h"

#include "actions/TwitchKeyFace.h"

#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

void TwitchStreamAction::onNoAccount()
{
    m_face->showInvalid();
    m_accessToken.clear();
    m_broadcasterId.clear();
}

QByteArray TwitchStreamAction::formBody(const QString& name, const QString& value)
{
    QUrlQuery query;
    query.addQueryItem(name, value);
    // Fully encoded text is plain ASCII, so the local 8-bit conversion loses nothing.
    return query.query(QUrl::FullyEncoded).toLocal8Bit();
}
