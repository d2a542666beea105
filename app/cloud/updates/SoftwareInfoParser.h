#pragma once
// Reads the software-update service's replies (a JSON array of releases) into
// SoftwareInfo records, keeps the newest release, and answers the two update
// questions: is a newer release out than the running version, and is the
// running version below the oldest one the maker still allows.
//
// versionToNumber() gives the service's version number (a.b.c.d as
// a*1000000 + b*10000 + c*100 + d, a.b.c as a*10000 + b*100 + c, anything
// else 0) and fills SoftwareInfo::versionNumber. The decisions themselves
// (the newest release, newer than running, forced) compare versions part by
// part, missing parts counting 0, so that "2.0.15" ranks above 1.1.2.73 and
// 1.0.100.0 below 1.1.0.0; a version that is not a dotted list of numbers
// counts as the oldest possible. Nothing here fails loudly: bad replies give
// an empty list or records with empty texts. No state; GUI thread.

#include "cloud/updates/SoftwareInfo.h"

#include <QtCore/QObject>

class SoftwareInfoParser : public QObject
{
    Q_OBJECT
public:
    explicit SoftwareInfoParser(QObject* parent = nullptr);

    // The newest release of this application; at most one entry.
    QList<SoftwareInfo> parserSoftwareInfo(const QString& reply);
    // The newest release of a companion application; at most one entry.
    QList<SoftwareInfo> parserEcoSystemSoftwareInfo(const QString& reply);
    // Removes the application entries that are not newer than currentVersion
    // (other kinds stay untouched); true when a newer one remains.
    bool haveNewUpdateInfo(QList<SoftwareInfo>& softwareInfoList, const QString& currentVersion);
    // True when currentVersion is below the entry's minimum version.
    bool needForceUpdate(const SoftwareInfo& info, const QString& currentVersion);
    int versionToNumber(const QString& version);

    // -1, 0 or 1 as version a is older than, equal to or newer than b (part by
    // part; a malformed version counts as 0).
    static int compareVersions(const QString& a, const QString& b);

private:
    QList<SoftwareInfo> parse(const QString& reply, bool application);
};
