/*
 * Holds the key face and the property panel of the effect action: an effect list, one profile list
 * that depends on the effect, and a row of three trigger buttons. The owner fills the lists with
 * text and data pairs, selects entries by their data, and calls setProfile to match the panel to
 * the effect. User actions all leave through settingDidChange, which carries no values; the
 * receiver reads them with the current... methods. Setting values from code does not raise it,
 * because the panel listens to activated and clicked.
 */
#include "actions/effect/EffectWidgets.h"

#include "widgets/BasePropertyWidget.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyledItemDelegate>

namespace {

QComboBox* makeCombo(QWidget* parent, const char* name, int y)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(256, y, 344, 24);
    // setItemDelegate does not take ownership, so the delegate gets the combo box as its parent
    // and is deleted along with it.
    c->setItemDelegate(new QStyledItemDelegate(c));
    return c;
}

QRadioButton* makeRadio(QWidget* parent, const char* name, int x, const QString& text, bool checked)
{
    auto* r = new QRadioButton(parent);
    r->setObjectName(QLatin1String(name));
    // Buttons start in the lower row, the place they have when a profile list is shown; setProfile
    // moves them up when there is none.
    r->setGeometry(x, WidgetPropertyEffect::kRadioRowY, 344, 24);
    r->setText(text);
    r->setChecked(checked);
    return r;
}

} // namespace

WidgetIconEffect::WidgetIconEffect(QWidget* parent)
    : KeyFaceWidget(QStringLiteral("WidgetIconEffect"), parent)
{
}

WidgetPropertyEffect::WidgetPropertyEffect(QWidget* parent)
    : MixerTogglePanel(QStringLiteral("WidgetPropertyEffect"),
                       {QCoreApplication::translate("BasePropertyWidget", "LAB_TIP_OFF"),
                        QCoreApplication::translate("BasePropertyWidget", "LAB_TIP_ON")},
                       parent)
{
    setToolTipDuration(-1);
    base()->setStyleSheet(QStringLiteral("margin:0px; \npadding:0px;\nborder:0px;\n"));
    loadStyle(QStringLiteral(":/actions/styles/WidgetPropertyEffect.qss"));

    auto* effectLabel = new QLabel(base());
    effectLabel->setObjectName(QStringLiteral("lblEffect"));
    effectLabel->setGeometry(256, 62, 344, 24);
    effectLabel->setText(tr("LAB_MICEFFECT_EFFECT"));
    m_effect = makeCombo(base(), "cbEffect", 86);
    m_profileLabel = new QLabel(base());
    m_profileLabel->setObjectName(QStringLiteral("lblProfile"));
    m_profileLabel->setGeometry(256, 116, 344, 24);
    m_profileLabel->setText(tr("LAB_PLUGIN_PROFILE"));
    m_equalizer = makeCombo(base(), "cbEqualizerProfile", 140);
    // Both profile lists occupy the same place at y 140, so at most one may be visible; setProfile
    // sees to that.
    m_reverb = makeCombo(base(), "cbReverbProfile", 140);
    m_toggle = makeRadio(base(), "rbToggle", 256, tr("LAB_MICEFFECT_TOGGLE"), false);
    m_on = makeRadio(base(), "rbOn", 396, tr("LAB_MICEFFECT_ON"), true);
    m_off = makeRadio(base(), "rbOff", 465, tr("LAB_MICEFFECT_OFF"), false);

    // activated comes from a choice by the user, even of the entry already selected, and not from
    // filling the list or setting its index.
    for (QComboBox* combo : {m_effect, m_equalizer, m_reverb})
        connect(combo, &QComboBox::activated, this, [this](int) { emit settingDidChange(); });
    // Once setTriggerType has switched auto-exclusion off, a click no longer clears the
    // neighbours, and a click on the checked button unchecks it. The handler therefore sets all
    // three again from the button that was clicked, before it reports the change.
    for (QRadioButton* radio : {m_toggle, m_on, m_off})
        connect(radio, &QRadioButton::clicked, this, [this, radio] {
            // Exactly one trigger type after any click.
            setTriggerType(radio == m_toggle ? TRIGGER_TOGGLE : radio == m_on ? TRIGGER_ON : TRIGGER_OFF);
            emit settingDidChange();
        });
}

void WidgetPropertyEffect::addEffectItem(const QString& text, const QVariant& data)
{
    m_effect->addItem(text, data);
}

// Data that is not in the list gives index -1, which clears the selection; currentEffectData then
// returns an invalid QVariant. The list has to be filled before this call. The two profile lists
// behave the same way.
void WidgetPropertyEffect::setCurrentEffectItem(const QVariant& data)
{
    m_effect->setCurrentIndex(m_effect->findData(data));
}

void WidgetPropertyEffect::clearEffectItem()
{
    m_effect->clear();
}

QVariant WidgetPropertyEffect::currentEffectData() const
{
    return m_effect->currentData();
}

void WidgetPropertyEffect::addEqualizerProfileItem(const QString& text, const QVariant& data)
{
    m_equalizer->addItem(text, data);
}

void WidgetPropertyEffect::setCurrentEqualizerProfileItem(const QVariant& data)
{
    m_equalizer->setCurrentIndex(m_equalizer->findData(data));
}

// Emptying the list drops the selection too, and the first item added afterwards becomes current
// by itself, so the wanted entry must be set again after refilling.
void WidgetPropertyEffect::clearEqualizerProfileItem()
{
    m_equalizer->clear();
}

// Returns the selection even while the list is hidden, so the caller has to decide by the effect
// which of the two profiles applies.
QVariant WidgetPropertyEffect::currentEqualizerProfileData() const
{
    return m_equalizer->currentData();
}

void WidgetPropertyEffect::addReverbProfileItem(const QString& text, const QVariant& data)
{
    m_reverb->addItem(text, data);
}

void WidgetPropertyEffect::setCurrentReverbProfileItem(const QVariant& data)
{
    m_reverb->setCurrentIndex(m_reverb->findData(data));
}

void WidgetPropertyEffect::clearReverbProfileItem()
{
    m_reverb->clear();
}

QVariant WidgetPropertyEffect::currentReverbProfileData() const
{
    return m_reverb->currentData();
}

// For a type that is neither equalizer nor reverb, the label and both lists disappear and the
// trigger row moves up into the free space. Hidden lists keep their items and selection.
void WidgetPropertyEffect::setProfile(AudioMixer::MicCoreType type)
{
    const bool equalizer = type == AudioMixer::MIC_CORE_EQUALIZER;
    const bool reverb = type == AudioMixer::MIC_CORE_REVERB;
    m_profileLabel->setVisible(equalizer || reverb);
    m_equalizer->setVisible(equalizer);
    m_reverb->setVisible(reverb);
    moveRadioRow(equalizer || reverb ? kRadioRowY : kRadioRowRaisedY);
}

void WidgetPropertyEffect::moveRadioRow(int y)
{
    // Only y changes, so the buttons keep their columns at 256, 396 and 465.
    for (QRadioButton* radio : {m_toggle, m_on, m_off})
        radio->move(radio->x(), y);
}

// TRIGGER_NONE matches none of the comparisons and clears all three buttons. Auto-exclusion must
// be off first, since an exclusive button that is checked refuses to be unchecked: going from
// TRIGGER_ON to TRIGGER_NONE would leave m_on checked.
void WidgetPropertyEffect::setTriggerType(TRIGGER_TYPE type)
{
    // Checked one by one, without a button group, so that none may be checked.
    for (QRadioButton* radio : {m_toggle, m_on, m_off})
        radio->setAutoExclusive(false);
    m_toggle->setChecked(type == TRIGGER_TOGGLE);
    m_on->setChecked(type == TRIGGER_ON);
    m_off->setChecked(type == TRIGGER_OFF);
}

// The counterpart of setTriggerType: with no button checked it gives TRIGGER_NONE, so that value
// survives being set and read back.
WidgetPropertyEffect::TRIGGER_TYPE WidgetPropertyEffect::currentTriggerType() const
{
    if (m_toggle->isChecked())
        return TRIGGER_TOGGLE;
    if (m_on->isChecked())
        return TRIGGER_ON;
    if (m_off->isChecked())
        return TRIGGER_OFF;
    return TRIGGER_NONE;
}
