#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// Turns a label key of the action catalogue and the profile titles into the
// text of the interface language; any other string (a user's own title, a key
// of another letter case, the empty string) comes back unchanged.
//
// The texts come from the translators installed when the first lookup of the
// process runs (context "QObject") and stay fixed afterwards: a catalogue
// installed or removed later changes nothing. A key that the catalogue lacks
// reads as itself. Lookups compare the whole string, case-sensitively.
//
// The built-in mixer actions are stored with keys spelled "AM"
// ("LAB_SIDEBAR_GROUP_AM", "LAB_AM_MIC", ...) while the catalogues carry them
// spelled "OM"; each "OM" key of the table is also found under its "AM"
// spelling, with the same text. GUI thread only.
class PluginCategoryUtility
{
public:
    static QString getPluginNameByKey(QString key);

    // The label keys the table translates, in the order it is filled (the "AM"
    // spellings not included).
    static QStringList labelKeys();
};
