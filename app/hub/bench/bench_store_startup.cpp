// Cost of the store window at start-up: the whole program entry (AppEntry::run,
// offscreen, its cloud on a fake on 127.0.0.1, a temporary home) from right
// after the application object is made to the main window shown before the
// event loop, in a fresh process per sample so the web engine starts cold.
//
//  - "with": the store window is made during start-up, as the program does;
//  - "without": the window is made before the timing starts (in the hook
//    right after the application object), so start-up finds it made;
// and the cost of making the first store window alone, from that hook.
//
// Usage: hub_bench_store_startup [samples per mode]

#include "BenchLoad.h"
#include "FakeCloudService.h"
#include "TestHome.h"

#include "hub/AppEntry.h"
#include "hub/MainController.h"
#include "ui/MainWindow.h"
#include "ui/store/WidgetStoreMainPage.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// One start-up; prints "startup <ns> made <ns> shown <0|1>".
int child(const QByteArray& mode, int argc, char** argv)
{
    useTemporaryHome();
    QElapsedTimer timer;
    qint64 madeNs = -1;
    AppEntry::Hooks hooks;
    hooks.constructed = [&](MainController& app) {
        auto* cloud = new FakeCloudService(&app);
        if (cloud->start())
            cloud->pointCloudHostsAt();
        if (mode == "without") {
            QElapsedTimer made;
            made.start();
            WidgetStoreMainPage::getInstance();
            madeNs = made.nsecsElapsed();
        }
        timer.start();
    };
    hooks.beforeLoop = [&](MainController& app) {
        const qint64 ns = timer.nsecsElapsed();
        MainWindow* window = app.mainWindow();
        std::printf("startup %lld made %lld shown %d\n", qlonglong(ns), qlonglong(madeNs),
                    int(window && window->isVisible()));
        std::fflush(stdout);
        QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    };
    char* programArgs[] = {argv[0], nullptr};
    int programArgc = 1;
    Q_UNUSED(argc)
    return AppEntry::run(programArgc, programArgs, hooks);
}

QString ms(qint64 ns)
{
    return QString::number(double(ns) / 1e6, 'f', 1);
}

QString figures(QList<qint64> v)
{
    if (v.isEmpty())
        return QStringLiteral("-");
    std::sort(v.begin(), v.end());
    return QStringLiteral("median %1 ms, min %2 ms, max %3 ms (%4 samples)")
        .arg(ms(v.at(v.size() / 2)), ms(v.first()), ms(v.last()))
        .arg(v.size());
}

} // namespace

int main(int argc, char** argv)
{
    const QByteArray mode = qgetenv("ORV_BENCH_CHILD");
    if (!mode.isEmpty())
        return child(mode, argc, argv);

    QCoreApplication app(argc, argv);
    const int samples = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    BenchLoad::print("(before)");
    QList<qint64> with, without, made;
    for (int i = 0; i < samples; ++i) {
        for (const char* m : {"with", "without"}) {
            QTemporaryDir tmp;
            QProcess run;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("ORV_BENCH_CHILD"), QLatin1String(m));
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
            env.insert(QStringLiteral("TMPDIR"), tmp.path());
            run.setProcessEnvironment(env);
            run.start(QCoreApplication::applicationFilePath(), {});
            if (!run.waitForFinished(120000)) {
                run.kill();
                run.waitForFinished();
                std::fprintf(stderr, "a start-up did not finish\n");
                return 1;
            }
            const QStringList lines = QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char('\n'));
            bool found = false;
            for (const QString& line : lines) {
                const QStringList f = line.split(QLatin1Char(' '));
                if (f.size() != 6 || f.at(0) != QLatin1String("startup"))
                    continue;
                found = f.at(5) == QLatin1String("1");
                (qstrcmp(m, "with") == 0 ? with : without) << f.at(1).toLongLong();
                if (f.at(3).toLongLong() >= 0)
                    made << f.at(3).toLongLong();
            }
            if (!found) {
                std::fprintf(stderr, "no start-up figure from a %s run:\n%s\n", m,
                             qPrintable(QString::fromUtf8(run.readAllStandardError()).right(2000)));
                return 1;
            }
        }
    }
    std::printf("start-up to the main window, store window made during start-up: %s\n", qPrintable(figures(with)));
    std::printf("start-up to the main window, store window made before:          %s\n", qPrintable(figures(without)));
    std::printf("making the first store window alone:                             %s\n", qPrintable(figures(made)));
    BenchLoad::print("(after)");
    return 0;
}
