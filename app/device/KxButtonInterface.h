#pragma once
// The ZD77's function keys. The core reports the keys as a bit set (bit i
// while key i is held), once for each report that changed it; every key
// follows its own bit, so keys pressed together, or one pressed while another
// is held, each give their events. Within one report the keys are taken in
// index order. Each key's press state machine (KxButton) produces the events,
// which come out of buttonEvent with the key index.

#include "device/KxBasicPart.h"
#include "device/KxButton.h"

#include <QtCore/QList>

class KxButtonInterface : public KxBasicPart
{
    Q_OBJECT
public:
    static constexpr int kMaxButtons = 8;

    KxButtonInterface(KxSdk::KxCore* core, KxDeviceInterface* owner);
    ~KxButtonInterface() override;

    // Creates `count` keys with ids 0..count-1; more than 8 are refused with a
    // critical line and nothing is created. A count of 0 or less creates
    // nothing and succeeds.
    bool init(int count);
    void uninit();
    ClickableButton* findButton(int id) const;
    int count() const;

signals:
    // The inherited enumeration, spelled as string-based connections name it.
    void buttonEvent(int buttonId, KxButton::Event event);

public slots:
    void onButtonStatusChanged(quint8 status);
    void onClicked(ClickableButton::Event event);

private:
    QList<ClickableButton*> m_buttons;  // owned; id i at position i
};
