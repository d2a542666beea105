#pragma once
// The description of the computer the application runs on: model, processor,
// memory, graphics, display, operating system, kernel and the locale's
// country and language. The hardware part comes from one hardware and
// displays report read in the background; the labelled lines are picked out
// of it. The values are keyed by the analytics parameter names.

#include "OrvSystemProfiler.h"

#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>

class CollectSystemInfo : public QObject
{
    Q_OBJECT
public:
    explicit CollectSystemInfo(QObject* parent = nullptr);
    ~CollectSystemInfo() override;

    // Starts the report and returns at once; done() follows when it has been
    // read. A report that cannot start, or does not end within its bound,
    // reads as an empty one.
    void exec();
    bool isRunning() const { return running; }

    QString getGaEventName() const;
    // The result of the last run.
    const QMap<QString, QString>& systemInfo() const { return info; }

    QString getOS() const;
    QString getModelId() const;
    QString getCpuInfo() const;
    QString getMemoryInfo() const;
    QString getGpuInfo() const;

    // The report's values by key, as readSystemInfo() stores them (the four
    // system facts and the platform not included).
    static QMap<QString, QString> parseReport(const QString& report);

signals:
    void done();

public slots:
    void readSystemInfo();

private:
    QString value(const char* key, const char* warning) const;

    OrvSystemProfiler process;
    bool running = false;
    QMap<QString, QString> info;
};
