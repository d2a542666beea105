/*
 * Suppresses repeats by comparing each text with the last one kept.
 */
#include "PressOutcomeNote.h"

#include <QtCore/QDebug>
#include <QtCore/QLoggingCategory>
#include <QtCore/QObject>

void PressOutcomeNote::note(const QLoggingCategory& category, const QObject* owner, const QString& who,
                            const QString& what)
{
    // An empty first text equals the initial m_last and logs nothing.
    if (what == m_last)
        return;
    m_last = what;
    qCDebug(category).noquote()
        << QStringLiteral("[%1] %2: %3").arg(QLatin1String(owner ? owner->metaObject()->className() : "?"), who, what);
}
