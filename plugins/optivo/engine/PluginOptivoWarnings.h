#pragma once
// The warning line a camera action shows in its property panel when the
// webcam engine cannot serve it.

#include <QtCore/QString>

class PluginOptivoWarnings
{
public:
    enum WarningType : int {
        WarningLaunch = 0,       // the engine is not running
        WarningThirdParty = 1,   // the engine's video graph is not running
        WarningNotSupportAr = 2, // the engine runs its AR (VTuber) profile
        WarningSupport = 3,      // the camera does not support the action
        WarningChange = 4,       // the action's camera is gone
        WarningNone = 5,         // no warning
    };

    // The translated text of the type (translation context "QObject"); an
    // empty string for WarningNone and every other value.
    static QString getWarningText(WarningType type);

private:
    PluginOptivoWarnings() = delete;
};
