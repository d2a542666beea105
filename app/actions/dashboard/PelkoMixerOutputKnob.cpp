/*
 * Shows one output mix as a picture and a name, both chosen once from the mask. The constructor
 * loads the two pictures, and setKnobLocked() then switches between them through the
 * updateKnobLockState() signal.
 */
#include "actions/dashboard/PelkoMixerOutputKnob.h"

#include "actions/ActionsLog.h"

#include "ui_PelkoMixerOutputKnob.h"

namespace {

struct MaskLook
{
    const char* title;
    const char* locked;
    const char* unlocked;
    const char* logTag;
};

// Without a default label, a compiler that checks enum switches can point out a new mask that has
// no case here.
MaskLook lookOf(OrvMixerDashboard::Mask mask)
{
    switch (mask) {
    case OrvMixerDashboard::Mask::Master:
        return {"MASTER", ":/images/img_db_creator_on.png", ":/images/img_db_creator_on.png",
                "[PelkoMixerOutputKnob][MASK::MASTER]"};
    case OrvMixerDashboard::Mask::Creator:
        return {"CREATOR", ":/images/img_db_creator_on.png", ":/images/img_db_creator_off.png",
                "[PelkoMixerOutputKnob][MASK::CREATOR]"};
    case OrvMixerDashboard::Mask::Audience:
        return {"AUDIENCE", ":/images/img_db_audience_on.png", ":/images/img_db_audience_off.png",
                "[PelkoMixerOutputKnob][MASK::AUDIENCE]"};
    }
    // A mask the face never makes: the generated title and no pictures.
    return {nullptr, nullptr, nullptr, "[PelkoMixerOutputKnob][MASK::UNKNOWN]"};
}

} // namespace

PelkoMixerOutputKnob::PelkoMixerOutputKnob(OrvMixerDashboard::Mask mask, QWidget* parent)
    : QWidget(parent), ui(new Ui::PelkoMixerOutputKnob), m_mask(mask)
{
    ui->setupUi(this);
    m_locked = true;

    const MaskLook look = lookOf(mask);
    qCDebug(lcActions).noquote() << look.logTag;
    if (look.title)
        ui->lblTitle->setText(QString::fromLatin1(look.title));
    // With no paths both pixmaps stay null, and the status label shows no picture.
    if (look.locked) {
        m_status[0] = QPixmap(QString::fromLatin1(look.locked));
        m_status[1] = QPixmap(QString::fromLatin1(look.unlocked));
    }

    // A direct connection runs applyLockState() inside the emit, so the picture has changed by the
    // time setKnobLocked() returns. m_locked therefore has to be stored before the signal.
    connect(this, &PelkoMixerOutputKnob::updateKnobLockState, this, &PelkoMixerOutputKnob::applyLockState,
            Qt::DirectConnection);
    // The first picture is set by hand, since construction emits no signal.
    ui->lblStatus->setPixmap(m_status[0]);
}

PelkoMixerOutputKnob::~PelkoMixerOutputKnob()
{
    // Frees only the generated helper object; the labels are child widgets and go with the QWidget
    // base.
    delete ui;
}

void PelkoMixerOutputKnob::setKnobLocked(bool locked)
{
    m_locked = locked;
    emit updateKnobLockState();
}

void PelkoMixerOutputKnob::applyLockState()
{
    ui->lblStatus->setPixmap(m_status[m_locked ? 0 : 1]);
}
