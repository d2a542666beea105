#pragma once
// The stored settings of a multi-action: its three face titles and icons, its
// steps in run order and the title style, with the reader and writer of its
// payload.
//
// A step is a reference to an action instance of its own, kept by the
// application; the record holds its id, category, the titles the editor shows
// and the pause after it. The step order never holds an id twice: a payload
// that lists an id again keeps the first record and drops the repeat.

#include "plugins/api/IMultiActionProvider.h"

#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <map>
#include <memory>

struct MultiActionStep
{
    static constexpr int kNewStepDelayMs = 1000;

    QString category;
    QString id;
    QString title;
    QString titlePreset;
    int delay = kNewStepDelayMs; // milliseconds
    IMultiActionDelegate::TimeUnit unit = IMultiActionDelegate::TimeUnit::Millisecond;
    QJsonObject payload; // only from payloads of the first layout

    // "id", "category", "title", "titlePreset", "delay", "unit".
    QJsonObject info() const;
    static MultiActionStep fromJson(const QJsonObject& object);
};

class MultiActionModel
{
public:
    static constexpr int kVersion = 2;
    static constexpr int kFaceStates = 3;
    static inline const QString kIconOn = QStringLiteral(":/images/mainpage_btn_kx_multi_action_on.svg");
    static inline const QString kIconOff = QStringLiteral(":/images/mainpage_btn_kx_multi_action_off.svg");

    int version = kVersion;
    QStringList iconList;
    QStringList titleList;
    KxDisplayViewAttribute displayView;

    // The three face entries: 0 running, 1 idle, 2 unused by the run.
    void setDefaultFaces();
    // The titles and icons of the face states from the "titlelist" and
    // "iconlist" arrays of `source`, entry by entry over the present ones;
    // entries past the last state, and lists of another type, are left out.
    void readFaces(const QJsonObject& source);

    // Reads a stored payload: steps, faces (defaults where missing) and the
    // display attribute. Returns the "version" read, 0 when absent. Earlier
    // steps are dropped first.
    int read(const QJsonObject& payload);
    // The stored payload; never a step's own payload.
    QJsonObject write() const;

    const QStringList& order() const { return m_order; }
    int stepCount() const { return int(m_steps.size()); }
    MultiActionStep* step(const QString& id) const;
    const MultiActionStep* stepAt(int index) const;

    // index is clamped into 0..stepCount(). False (nothing changes) when the
    // id is already a step.
    bool insert(int index, const MultiActionStep& step);
    bool remove(const QString& id);
    // Returns the old index, -1 when the id is not in the order; the new
    // index is clamped into the order.
    int move(const QString& id, int index);
    // Gives the step at index the new id, keeping its other fields and
    // dropping its payload; false when index is outside the order or the new
    // id is already a step.
    bool renumber(int index, const QString& newId);
    void clearSteps();

private:
    QStringList m_order;
    std::map<QString, std::unique_ptr<MultiActionStep>> m_steps;
};
