#pragma once
// The panel side of a virtual controller: reassembles 1024-byte output reports
// into frames, checks every header and checksum, acknowledges each complete
// frame with an input report (byte 56 = 1) unless told not to or the
// controller does it itself, and keeps the
// time of every burst. It can also pull the plug part-way through a frame.
// A receiver made (or cleared) while a frame is part-way on the wire starts
// at the next frame: the rest of the one it joined is no fault.

#include "ZdSim.h"

#include <QtCore/QStringList>

namespace ZdSim {

struct ReceivedFrame
{
    QByteArray data;
    quint8 format = 0;
    quint16 width = 0;
    quint16 height = 0;
    int reports = 0;
    qint64 firstNs = 0;   // bus time of the first and the last report
    qint64 lastNs = 0;
};

class ZDSIM_EXPORT PanelReceiver
{
public:
    explicit PanelReceiver(const ControllerPtr& controller);

    // Acknowledge complete frames (on by default; a controller that
    // acknowledges frames itself gets no second acknowledgement).
    void setAcknowledge(bool on);
    // Unplug the controller at the count-th write from now: that write and every
    // later one fail. 0 or less disarms it.
    void unplugAfterReports(int count);

    QList<ReceivedFrame> frames() const;
    // Protocol faults found in the reports (a frame with a fault is discarded).
    QStringList errors() const;
    int reportCount() const;
    void clear();

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace ZdSim
