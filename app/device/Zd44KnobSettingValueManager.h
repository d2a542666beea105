#pragma once
// Buffers the values written to the ZD44's knobs so that a burst (a slider
// being dragged) ends in one device write per knob: every value restarts a
// 300 ms single-shot timer, whose flush emits the last buffered value of each
// knob with values. The flush empties nothing; the receiver clears each knob
// it has written.

#include <QtCore/QList>
#include "OrvUserMark.h"

#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QTimer>

class Zd44KnobSettingValueManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kFlushDelayMs = 300;

    explicit Zd44KnobSettingValueManager(QObject* parent = nullptr);
    ~Zd44KnobSettingValueManager() override;

    void setKnobValue(int knob, int value);
    void clearKnobBuffer(int knob);

signals:
    // Knob number to its last buffered value.
    void notifyValueChanged(const QMap<int, int>& values);

private:
    void flush();

    QMap<int, QList<int>> m_buffer;  // oldest first
    QTimer m_timer;
    OrvUserMark::Held m_mark; // the buffered values are a user's
};
