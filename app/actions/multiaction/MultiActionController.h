#pragma once
// The application's side of the multi-action steps: turns each step request
// that the command routines pass on (create, delete, re-index, run, property
// view) into one event on the application's event bus, which the hub carries
// out (400 create, 405 delete, 404 a prepared profile task, 410 run, 411 show
// the property view). It keeps no state between requests. Create and property
// view carry the action placement list: 100 positions, each empty unless
// filled.
//
// GUI thread only; the hub's slot runs inside the emission.

#include "records/IHubNeighbours.h"

#include <QtCore/QObject>
#include <QtCore/QVariant>

class MultiActionController : public QObject, public IMultiActionSteps
{
    Q_OBJECT
public:
    static constexpr int kPlacementEntries = 100;
    static constexpr int kStepPage = -99;

    explicit MultiActionController(QObject* parent = nullptr);

    QObject* eventSource() override { return this; }
    // Each takes the request's "params" (a JSON object; anything else reads
    // as empty) and raises one event.
    void insertAction(const QVariant& params) override;
    void deleteAction(const QVariant& params) override;
    void reIndexActions(const QVariant& params) override;
    void queryProertyView(const QVariant& params) override;
    void executeAction(const QVariant& params) override;

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);
};
