#pragma once
// The installed-software scan on a thread of its own, and the four system
// facts (operating system, kernel, the locale's country and language) that
// the system description carries.

#include <QtCore/QByteArray>
#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QThread>

#include <functional>

// Runs the applications report and hands its raw bytes to the completion, on
// the scanner thread. Starting it while a scan runs does nothing. Destroying
// it waits for the running report (at most the report's bound) and then
// drops the output.
class SoftwareScannerThread : public QThread
{
public:
    using Completion = std::function<void(const QByteArray& output)>;

    explicit SoftwareScannerThread(QObject* parent = nullptr);
    ~SoftwareScannerThread() override;

    void setCompletion(const Completion& completion);
    void findWithSystemProfiler();

protected:
    void run() override;

private:
    QMutex m_lock;  // guards m_completion (set on the GUI thread, called on the scanner thread)
    Completion m_completion;
};

// Stateless answers from the platform; callable from any thread.
class OrvBaseGASystemInfoFinder
{
public:
    static QString getSystemVersion();
    static QString getKernelVersion();
    // English names of the system locale's country and language.
    static QString getCountry();
    static QString getSystemLanguage();
};
