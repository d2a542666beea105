#pragma once
// Pieces the camera key panels share: their styles and the camera list the
// engine sends.

#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

class QComboBox;

namespace OrvPluginOptivo::OptivoPanel {

inline const QString kTransparent = QStringLiteral("border:0px;background-color:#00000000;");
inline const QString kTabOn =
    QStringLiteral("background-color: rgb(255,153,0); border-width: 0px; border-radius: 2px; border-style: outset;");
inline const QString kTabOff =
    QStringLiteral("background-color: rgb(60,60,60); border-width: 0px; border-radius: 2px; border-style: outset;");

// The camera list's style, its closed box written in closedColour.
QString deviceListStyle(const char* closedColour);

// The cameras (id → name) of the engine's list message; entries without id or
// name are left out. Nothing when the message is no object or an empty one.
std::optional<QMap<QString, QString>> readDeviceList(const QString& msg);

// Adds the names to box in id order; rows maps each row number (as text) to its id.
void fillDeviceRows(QComboBox* box, const QMap<QString, QString>& devices, QMap<QString, QString>& rows);

} // namespace OrvPluginOptivo::OptivoPanel

namespace OrvPluginOptivo::OptivoPanel {

// The knob panels' styles: captions, the one-line warning, the camera
// chooser (its closed box written in closedColour), the slider, the focus
// mode radios and the refocus button. kKnobSliderParts is the slider's groove,
// pages and handle in each state (normal, hover, pressed, disabled), which
// every knob panel's slider shows; kKnobSliderStyle adds the zoom and focus
// panels' box around them.
extern const QString kKnobCaptionStyle;
extern const QString kKnobWarningStyle;
QString knobDeviceListStyle(const char* closedColour);
extern const QString kKnobSliderParts;
extern const QString kKnobSliderStyle;
extern const QString kKnobRadioStyle;
extern const QString kKnobRefocusStyle;

} // namespace OrvPluginOptivo::OptivoPanel
