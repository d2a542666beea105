/*
 * Builds the face from its form and places its own widgets in the form's containers: three output
 * cells and six input knobs. The constructor trims the form to the layout and fixes the order of
 * both lists, and the later calls rely on that order: lockKnob indexes the outputs by Mask value,
 * while the volume, peak and mute setters find their knob through inputKnob. Until setMixerMode
 * and lockKnob are called, the face stands in its basic form with no output cell lit.
 */
#include "actions/dashboard/WidgetMixerDashboardIcon.h"

#include "actions/ActionsLog.h"
#include "actions/dashboard/PelkoMixerOutputKnob.h"
#include "widgets/PelkoMixerVolumeKnob.h"

#include "ui_WidgetMixerDashboardIcon.h"

using OrvMixerDashboard::Knob;
using OrvMixerDashboard::Mask;

WidgetMixerDashboardIcon::WidgetMixerDashboardIcon(PluginMultiLayout::PluginIconViewerLayout layout, QWidget* parent)
    : QWidget(parent), ui(new Ui::WidgetMixerDashboardIcon)
{
    ui->setupUi(this);

    switch (layout) {
    case PluginMultiLayout::Layout1x3:
        setFixedSize(150, 340);
        ui->widgetTag->hide();
        ui->widgetKnobs->hide();
        // The background picture is drawn for the full 782-px face. Cut to the
        // output column it would lose its right edge, so the column gets the
        // picture's rounded frame as a border image sized to the column.
        ui->lblMask->setGeometry(0, 0, 150, 340);
        ui->lblMask->setStyleSheet(QStringLiteral(
            "border-image: url(:/images/img_widget_volume_bg.png) 20 20 20 20 stretch stretch;"
            "border-width: 20px; background-color: rgba(178, 178, 178, 0);"));
        break;
    case PluginMultiLayout::Layout3x3:
        setFixedSize(466, 340);
        ui->lblMask->setStyleSheet(QStringLiteral("background-color: rgba(4, 0, 0, 1);"));
        ui->widgetTag->hide();
        ui->widgetHeader->hide();
        break;
    default:
        ui->horizontalLayout->setContentsMargins(49, 0, 0, 0);
        ui->horizontalLayout->setSpacing(10);
        break;
    }

    // The face starts as in basic mode; setMixerMode swaps the cells later.
    ui->widgetCreator->hide();
    ui->widgetAudience->hide();

    // Knob values 3 to 8 become positions 0 to 5, so Mic maps to 0 and Chat to 5. Output knobs get
    // no entry, which is how inputKnob tells them apart.
    for (int k = int(Knob::Mic); k <= int(Knob::Chat); ++k)
        m_knobIndex.insert(k, k - int(Knob::Mic));

    // The cells are appended in this order and lockKnob reaches them with int(Mask), so each row
    // must stand at the position its Mask value gives. A reordered table would light the wrong
    // cell.
    const std::pair<QWidget*, Mask> outputs[] = {
        {ui->widgetMaster, Mask::Master}, {ui->widgetCreator, Mask::Creator}, {ui->widgetAudience, Mask::Audience}};
    for (const auto& [container, mask] : outputs) {
        auto* cell = new PelkoMixerOutputKnob(mask);
        m_outputs.append(cell);
        cell->setParent(container);
        cell->setKnobLocked(false);
    }

    // This order must match the knob values from Mic to Chat, because m_knobIndex points into the
    // list by position alone.
    const std::pair<QWidget*, const char*> inputs[] = {{ui->widgetMic, "MIC"},         {ui->widgetLineIn, "LINE IN"},
                                                       {ui->widgetConsole, "CONSOLE"}, {ui->widgetSystem, "SYSTEM"},
                                                       {ui->widgetGame, "GAME"},       {ui->widgetChat, "CHAT"}};
    for (const auto& [container, title] : inputs) {
        auto* knob = new PelkoMixerVolumeKnob;
        m_inputs.append(knob);
        knob->setParent(container);
        knob->setKnobTitle(QString::fromLatin1(title));
        // The knob has just been appended, so a size of 1 means the first one, MIC, which has a
        // mute picture of its own.
        knob->setKnobImage(m_inputs.size() == 1 ? QStringLiteral(":/images/img_widget_mic_mute.png")
                                                : QStringLiteral(":/images/img_widget_mute.png"));
    }
}

// The knobs are also children of the form's containers. Deleting a child takes it off its parent's
// list, so the QWidget destructor, which runs afterwards and deletes the containers, does not
// delete them a second time. Deleting ui frees the form object, not the widgets it points to.
WidgetMixerDashboardIcon::~WidgetMixerDashboardIcon()
{
    qDeleteAll(m_outputs);
    m_outputs.clear();
    qDeleteAll(m_inputs);
    m_inputs.clear();
    delete ui;
}

void WidgetMixerDashboardIcon::setMixerMode(OrvMixerDashboard::Mode mode)
{
    const bool basic = mode == OrvMixerDashboard::Mode::Basic;
    ui->widgetMaster->setVisible(basic);
    ui->widgetCreator->setVisible(!basic);
    ui->widgetAudience->setVisible(!basic);
}

// The loop goes over a const view of the list, so that iterating does not detach a shared QList.
void WidgetMixerDashboardIcon::setKnobInputType(OrvMixerDashboard::Type type)
{
    for (PelkoMixerVolumeKnob* knob : std::as_const(m_inputs))
        knob->setKnobType(type);
}

void WidgetMixerDashboardIcon::setKnobOutputType(OrvMixerDashboard::Type type)
{
    qCDebug(lcActions) << "void WidgetMixerDashboardIcon::setKnobOutputType(OrvMixerDashboard::Type)"
                       << "Non used now" << int(type);
}

// Sets all three cells in either case, so no lamp is left over from the previous mix. MASTER is
// lit in both, as it stands for whichever mix is assigned. Changing the mode does not touch the
// lamps, so the mark is still right when the other cells come into view.
void WidgetMixerDashboardIcon::lockKnob(OrvMixerDashboard::Knob knob)
{
    qCDebug(lcActions).noquote() << "[WidgetMixerDashboardIcon][LockKnob]" << int(knob);
    switch (knob) {
    case Knob::Creator:
        qCDebug(lcActions).noquote() << "[WidgetMixerDashboardIcon][LockKnob][Creator]";
        m_outputs.at(int(Mask::Master))->setKnobLocked(true);
        m_outputs.at(int(Mask::Creator))->setKnobLocked(true);
        m_outputs.at(int(Mask::Audience))->setKnobLocked(false);
        break;
    case Knob::Audience:
        qCDebug(lcActions).noquote() << "[WidgetMixerDashboardIcon][LockKnob][Audience]";
        m_outputs.at(int(Mask::Master))->setKnobLocked(true);
        m_outputs.at(int(Mask::Creator))->setKnobLocked(false);
        m_outputs.at(int(Mask::Audience))->setKnobLocked(true);
        break;
    default: break;
    }
}

// Returns null for an output knob, and the three setters below test for that. This lets the
// dashboard send output and input values through the same calls.
PelkoMixerVolumeKnob* WidgetMixerDashboardIcon::inputKnob(OrvMixerDashboard::Knob knob) const
{
    const auto it = m_knobIndex.constFind(int(knob));
    return it == m_knobIndex.cend() ? nullptr : m_inputs.value(it.value());
}

void WidgetMixerDashboardIcon::setKnobVolume(OrvMixerDashboard::Knob knob, int volume)
{
    if (PelkoMixerVolumeKnob* input = inputKnob(knob))
        input->setKnobVolume(volume);
}

void WidgetMixerDashboardIcon::setKnobPeak(OrvMixerDashboard::Knob knob, int peak)
{
    if (PelkoMixerVolumeKnob* input = inputKnob(knob))
        input->setKnobPeak(peak);
}

void WidgetMixerDashboardIcon::setMuted(OrvMixerDashboard::Knob knob, bool muted)
{
    if (PelkoMixerVolumeKnob* input = inputKnob(knob))
        input->setMuted(muted);
}
