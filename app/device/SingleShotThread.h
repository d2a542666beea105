#pragma once
// Runs one plain callback with its argument, once, on a thread of its own.
// The creator connects finished() to deleteLater(); without a callback the
// thread finishes at once.

#include "OrvUserMark.h"

#include <QtCore/QThread>

class SingleShotThread : public QThread
{
    Q_OBJECT
public:
    using Callback = void (*)(void*);

    explicit SingleShotThread(QObject* parent = nullptr);
    ~SingleShotThread() override;

    void setCallback(Callback callback, void* argument);

protected:
    void run() override;

private:
    Callback m_callback = nullptr;
    void* m_argument = nullptr;
    // Set up while answering a user: runs under the mark, the user's output
    // held until the callback has returned (OrvUserMark::Hold).
    OrvUserMark::Hold m_user;
};
