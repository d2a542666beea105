/*
 * Builds the list of plain font family names and puts it, or one chosen family, into a combo box.
 */
#include "OrvFontFamilies.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QComboBox>

namespace OrvFontFamilies {

QStringList families()
{
    static const QRegularExpression foundryTag(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    QStringList names;
    QSet<QString> seen;
    for (QString family : QFontDatabase::families(QFontDatabase::Any)) {
        family.remove(foundryTag);
        // "Helvetica [Adobe]" and "Helvetica [Urw]" both become "Helvetica", which is added once;
        // a name that is nothing but a tag becomes empty and is skipped.
        if (family.isEmpty() || seen.contains(family))
            continue;
        seen.insert(family);
        names.append(family);
    }
    return names;
}

void fill(QComboBox* box)
{
    for (const QString& family : families())
        box->addItem(family, family);
}

void select(QComboBox* box, const QString& family)
{
    // An empty name leaves the current selection as it is.
    if (family.isEmpty())
        return;
    int index = box->findText(family, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        box->insertItem(0, family, family);
        index = 0;
    }
    box->setCurrentIndex(index);
}

} // namespace OrvFontFamilies
