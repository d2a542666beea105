#pragma once
// The start-up data of one camera action, from which the action builds the
// object that fills its face and panel (BtnData2Jobj).

#include <QtCore/QString>
#include <QtCore/QtGlobal>

namespace OrvPluginOptivo {

struct Data_Optivo
{
    QString SDKVersion;
    QString AppVersion;
    QString uuid;
    QString titleOn;
    QString titleOff;
    QString ImageOnFilename;
    QString ImageOffFilename;
    QString deviceId;
    QString deviceName;
    qint32 effectId = 0;
    QString effectName;
    qint32 iconFun = 0;
    qint32 function = 0;
    qint32 value = 0;
};

} // namespace OrvPluginOptivo
