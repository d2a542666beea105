#pragma once
// One open attempt off the GUI thread: either lists the attached controllers
// (no target id) or opens the named one into the lent core object, and reports
// the outcome as an event of the application's bus. The hub connects
// finished() to deleteLater() and eventDidDispatch to its own receiver (queued,
// because the signal comes from the worker thread).
//
// Events (the sender is the thread itself; the payload a QVariantMap from the
// device id to the model name, as the device manager lists them):
//   DEVICE_EVENT_DEVICE_CONNECTED     the target is listed and opened: its one entry
//   DEVICE_EVENT_DEVICE_CONNECT_FAILED the target is listed but did not open: its
//                                     entry; the target is not listed: empty map
//   DEVICE_EVENT_DEVICE_LIST_FOUND    a listing: every controller found
// Nothing is raised without a manager or when the list cannot be read.

#include <QtCore/QString>
#include <QtCore/QThread>
#include <QtCore/QVariant>

namespace KxSdk {
class KxCore;
class KxDeviceManager;
} // namespace KxSdk

class OpenDeviceThread : public QThread
{
    Q_OBJECT
public:
    explicit OpenDeviceThread(QObject* parent = nullptr);
    ~OpenDeviceThread() override;

    void setManager(KxSdk::KxDeviceManager* manager);
    // The unopened core object the device controller owns and lends for this
    // attempt; it must outlive the run.
    void set77Core(KxSdk::KxCore* core);
    // Three parts joined by ":"; empty for a listing.
    void setTargetDeviceId(const QString& id);

    void findDeviceList();
    void findTargetIdRun(const QString& targetId);

    // The device controller gave up on this attempt (its device left, or the
    // device was closed while the attempt ran): its result is stale and is
    // dropped by the receiver. `core` is the lent core object, which the
    // attempt may still be using: the thread owns it from now on and closes
    // and deletes it once run() has returned (in its destructor). GUI thread.
    void abandon(KxSdk::KxCore* core);
    bool isAbandoned() const;

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

protected:
    void run() override;

private:
    KxSdk::KxDeviceManager* m_manager = nullptr; // not owned
    KxSdk::KxCore* m_core = nullptr;             // not owned
    KxSdk::KxCore* m_adoptedCore = nullptr;      // owned once abandoned
    bool m_abandoned = false;                    // GUI thread only
    QString m_targetId;
};
