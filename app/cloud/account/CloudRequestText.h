#pragma once
// Text helpers of the member account client: the one form encoder of its
// requests, the reply text that may go into a log line, and the origin check
// that keeps the member's bearer token on the cloud's own host.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QUrl;

namespace CloudRequestText {

using FormItems = QList<QPair<QString, QString>>;

// "name=value&name=value" in the given order; every value is percent-encoded
// byte for byte from its UTF-8 form (all but letters, digits and "-._~"), so
// the server's form decoding gives back exactly the text typed ("+" arrives
// as %2B, "%41" as %2541, a blank as %20).
QByteArray formBody(const FormItems& items);

// A reply as it may be logged: a JSON reply with the value of every member
// whose name contains "token", "secret" or "password" replaced by "***";
// other text with each of `secrets` replaced, cut to 512 characters.
QString forLog(const QString& reply, const QStringList& secrets = {});

// Same scheme, host and port (default ports filled in).
bool sameOrigin(const QUrl& a, const QUrl& b);

} // namespace CloudRequestText
