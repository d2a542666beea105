#pragma once
// The mixer dashboard's face: the picture drawn onto the touch-panel cells
// the dashboard occupies. Output mix cells on the left (MASTER alone in the
// basic mode, CREATOR above AUDIENCE in the advanced mode) with a lamp that
// marks the assigned mix, a divider with the tags OUT and IN, and six input
// knobs (MIC, LINE IN, CONSOLE, SYSTEM, GAME, CHAT) on the right. The face has
// no input handling; the dashboard action drives it through the operations
// below. Layout 0 shows only the output column (150 x 340), layout 6 only
// the input knobs (466 x 340), any other layout all of it (782 x 340).

#include "PluginMultiLayout.h"
#include "widgets/OrvMixerDashboard.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtWidgets/QWidget>

class PelkoMixerOutputKnob;
class PelkoMixerVolumeKnob;

namespace Ui {
class WidgetMixerDashboardIcon;
}

class WidgetMixerDashboardIcon : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetMixerDashboardIcon(PluginMultiLayout::PluginIconViewerLayout layout, QWidget* parent = nullptr);
    ~WidgetMixerDashboardIcon() override;

    // Basic (0): MASTER shows; any other value: CREATOR and AUDIENCE show.
    void setMixerMode(OrvMixerDashboard::Mode mode);
    // Volume or peak rings on all six input knobs.
    void setKnobInputType(OrvMixerDashboard::Type type);
    // Kept for the action; the outputs have no display type.
    void setKnobOutputType(OrvMixerDashboard::Type type);
    // Lights the assigned mix: Creator or Audience; other values change
    // nothing. MASTER stays lit.
    void lockKnob(OrvMixerDashboard::Knob knob);
    // For the input knobs (Mic to Chat); any other knob is ignored.
    void setKnobVolume(OrvMixerDashboard::Knob knob, int volume);
    void setKnobPeak(OrvMixerDashboard::Knob knob, int peak);
    void setMuted(OrvMixerDashboard::Knob knob, bool muted);

private:
    PelkoMixerVolumeKnob* inputKnob(OrvMixerDashboard::Knob knob) const;

    Ui::WidgetMixerDashboardIcon* ui;
    // MASTER, CREATOR, AUDIENCE.
    QList<PelkoMixerOutputKnob*> m_outputs;
    // MIC, LINE IN, CONSOLE, SYSTEM, GAME, CHAT.
    QList<PelkoMixerVolumeKnob*> m_inputs;
    // Knob value (3 to 8) -> position in m_inputs.
    QMap<int, int> m_knobIndex;
};
