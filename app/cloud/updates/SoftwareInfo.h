#pragma once
// One release of a program as the software-update service lists it:
// this application, a companion application, firmware or a driver.

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>

struct SoftwareInfo
{
    // 1 this application, 2 device firmware, 3 driver; companion records carry 0.
    qint32 type = 0;
    QString version;
    QString forceVersion;   // the oldest version still allowed; empty: none
    qint32 os = 0;
    qint32 versionNumber = 0;
    QString name;           // "Orvane Corvalen" for this application, else empty
    QString country;
    QString description;    // release notes, "<br>" turned into line feeds
    QString downloadGlobal; // main download address
    QString downloadFtp;    // alternative download address
    qint32 showDownload = 0;
    qint32 typeOs = 0;
    QString teachUrl;
    qint32 showBeta = 0;
    bool isShowDownloadTwo = false;  // showDownload == 2
};

Q_DECLARE_METATYPE(SoftwareInfo)
