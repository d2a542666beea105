#pragma once
// The touch-panel sub-interface of both models: owns the panel objects (one
// at most), passes their cell, touch-point and swipe events on with the
// screen id first, and forwards their device tasks (the back light) to the
// device task thread.

#include "device/KxBasicPart.h"
#include "device/Screen.h"

#include <QtCore/QList>
#include <QtCore/QVariant>

class KxScreen;

class KxHotKeyWidgetInterface : public KxBasicPart
{
    Q_OBJECT
public:
    static constexpr int kMaxScreens = 1;

    KxHotKeyWidgetInterface(KxSdk::KxCore* core, KxDeviceInterface* owner);
    ~KxHotKeyWidgetInterface() override;

    // Count 1 creates the panel with id 0; more than one is refused with a
    // critical line; 0 or less creates nothing and succeeds.
    bool init(int count);
    void uninit();
    int count() const;
    // The first panel whose Screen has that id; null when none.
    KxScreen* findScreen(int id) const;
    // Sets the grid rule of every panel.
    void setGridRule(int columns, int rows);

signals:
    void touched(int screenId, double x, double y);
    void triggered(int screenId, int x, int y);
    void screenKeyDown(int screenId, int x, int y);
    void screenKeyDownCoordinate(float x, float y);
    void screenKeyUp(int screenId, int x, int y);
    void screenEvent(int screenId, Screen::EVENT event);
    void deviceTask(QObject* sender, int type, const QVariant& param);

public slots:
    void onTouched(double x, double y);
    void onTriggered(int x, int y);
    void onScreenKeyDown(int x, int y);
    void onScreenKeyDownCoordinate(float x, float y);
    void onScreenKeyUp(int x, int y);
    void onGestured(Screen::EVENT event);

private:
    // The id of the Screen that sent the signal being handled (0 for none).
    int senderScreenId() const;

    QList<KxScreen*> m_screens;  // owned
};
