#include "ui/helpers/OrvHyperLinkStringHelper.h"

QString OrvHyperLinkStringHelper::getHyperLinkString(const QString& url, const QString& text)
{
    static const QString pattern =
        QStringLiteral("<span><style type=\"text/css\">a{color:#009de6;}</style><a href=\"%1\">%2</a></span>");
    QString address = url;
    address.replace(QLatin1Char('"'), QLatin1String("%22"));
    // One substitution of both: what is inserted is not scanned again, so a
    // "%2" inside the address stays as it is.
    return pattern.arg(address, text.toHtmlEscaped());
}
