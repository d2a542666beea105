/*
 * Rewrites a style sheet in one pass: only a declaration that names a missing family is rebuilt or
 * taken out, and the text around it is copied as it stands.
 */
#include "OrvStyleSheet.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtGui/QFontDatabase>

namespace OrvStyleSheet {

QString withInstalledFonts(const QString& sheet)
{
    // A declaration runs to its ';' or to the end of its rule.
    static const QRegularExpression declaration(QStringLiteral("font-family\\s*:([^;}]*);?"),
                                                QRegularExpression::CaseInsensitiveOption);
    QString result;
    qsizetype done = 0;
    QRegularExpressionMatchIterator matches = declaration.globalMatch(sheet);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        QStringList kept;
        bool dropped = false;
        for (const QString& entry : match.captured(1).split(QLatin1Char(','))) {
            QString family = entry.trimmed();
            // The font database is asked for the bare name; only a matching pair of quotes is
            // stripped.
            if (family.size() >= 2 && (family.front() == QLatin1Char('"') || family.front() == QLatin1Char('\''))
                && family.back() == family.front())
                family = family.mid(1, family.size() - 2);
            if (family.isEmpty())
                continue;
            if (QFontDatabase::hasFamily(family))
                kept.append(QStringLiteral("\"%1\"").arg(family));
            else
                dropped = true;
        }
        // Leaving done alone lets the next copy take this declaration in unchanged.
        if (!dropped)
            continue;
        result += QStringView(sheet).mid(done, match.capturedStart() - done);
        // With Foo missing, font-family: Arial, Foo becomes font-family: "Arial"; here.
        if (!kept.isEmpty())
            result += QStringLiteral("font-family: %1;").arg(kept.join(QStringLiteral(", ")));
        done = match.capturedEnd();
    }
    // A match never ends at 0, so done is 0 only when nothing was dropped.
    if (done == 0)
        return sheet;
    result += QStringView(sheet).mid(done);
    return result;
}

} // namespace OrvStyleSheet
