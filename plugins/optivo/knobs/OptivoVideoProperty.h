#pragma once
// The records of the image knob action's engine tables: a camera of the
// engine's current layout and one image property of a camera.

#include <QtCore/QMetaType>
#include <QtCore/QString>

namespace OrvPluginOptivo {

struct OptivoDevice
{
    QString id;
    QString name;
};

struct OptivoVideoProperty
{
    QString name;  // the engine's name, such as "brightness"
    QString title; // shown in the property list
    qint32 maximum = 0;
    qint32 minimum = 0;
    qint32 defaultValue = 0;
    qint32 step = 0; // (maximum - minimum) / 20
    bool isAuto = false;
    qint32 value = 0;
    // A record the engine did not describe is disabled.
    bool disabled = true;
};

} // namespace OrvPluginOptivo

Q_DECLARE_METATYPE(OrvPluginOptivo::OptivoDevice)
Q_DECLARE_METATYPE(OrvPluginOptivo::OptivoVideoProperty)
