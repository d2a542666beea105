// actions_bench_webview [--seconds N] [--grabs N]
//
// 1. Loads an 800 x 600 page from a loopback HTTP server into the off-screen
//    browser and times N single grabs of its view (default 100).
// 2. Grabs one page every 90 ms for N seconds (default 30) and reports the
//    CPU time spent by this process and its child processes (the web
//    engine's helpers) as a share of one core over that time.
// Run offscreen: QT_QPA_PLATFORM=offscreen (and QTWEBENGINE_DISABLE_SANDBOX=1
// as root).

#include "LoopbackHttpServer.h"

#include "actions/webview/KxGraphicsWebView.h"
#include "OrvWebViews.h"
#include "ModuleFolderForTests.h"
#include "actions/webview/WindowWarpper.h"

#include "widgets/IconViewGrabber.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtGui/QPixmap>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A page with some text, boxes and a running animation, as a dashboard would be.
QByteArray fixturePage()
{
    QByteArray html = "<!DOCTYPE html><html><head><style>"
                      "body{margin:0;width:800px;height:600px;background:#202830;color:#eee;font:16px sans-serif}"
                      ".box{display:inline-block;width:180px;height:120px;margin:8px;background:#3a6;border-radius:8px}"
                      "@keyframes spin{from{transform:rotate(0)}to{transform:rotate(360deg)}}"
                      ".spin{width:80px;height:80px;background:#c63;animation:spin 2s linear infinite}"
                      "</style></head><body><h1>Dashboard</h1><div class=spin></div>";
    for (int i = 0; i < 8; ++i)
        html += "<div class=box>Cell " + QByteArray::number(i) + "</div>";
    html += "</body></html>";
    return html;
}

// User and system CPU time, in clock ticks, of a process and all of its
// descendants, read from /proc.
qint64 treeTicks(pid_t root)
{
    struct Stat
    {
        pid_t parent = 0;
        qint64 ticks = 0;
    };
    QHash<pid_t, Stat> all;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const pid_t pid = entry.toInt(&numeric);
        if (!numeric)
            continue;
        QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = file.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        // After the name: state(0) ppid(1) ... utime(11) stime(12)
        if (fields.size() < 13)
            continue;
        all.insert(pid, Stat{pid_t(fields.at(1).toInt()), fields.at(11).toLongLong() + fields.at(12).toLongLong()});
    }
    qint64 total = 0;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        pid_t p = it.key();
        while (p > 1 && p != root)
            p = all.value(p).parent;
        if (p == root)
            total += it.value().ticks;
    }
    return total;
}

} // namespace

int main(int argc, char** argv)
{
    int seconds = 30;
    int grabs = 100;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--grabs") == 0)
            grabs = std::max(1, std::atoi(argv[i + 1]));
    }
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);

    LoopbackHttpServer server;
    if (!server.listen()) {
        std::fprintf(stderr, "no loopback server\n");
        return 1;
    }
    server.setRoute(QStringLiteral("/page.html"), 200, fixturePage(), "text/html");

    KxGraphicsWebViewParameter parameter;
    parameter.url = server.url(QStringLiteral("/page.html")).toString();
    parameter.viewSize = QSize(800, 600);
    parameter.captureInterval = 90;

    {
        // 1. One grab.
        KxGraphicsWebView browser;
        browser.setParameter(parameter);
        QSignalSpy pictures(&browser, &KxGraphicsWebView::viewCaptured);
        browser.build();
        if (!QTest::qWaitFor([&] { return pictures.size() >= 3; }, 30000)) {
            std::fprintf(stderr, "the page gave no pictures\n");
            return 1;
        }
        QWidget* view = browser.wrapper()->webView()->widget();
        std::vector<double> times;
        for (int i = 0; i < grabs; ++i) {
            QElapsedTimer timer;
            timer.start();
            const QPixmap picture = IconViewGrabber::getCurrentView(view);
            times.push_back(timer.nsecsElapsed() / 1e6);
            if (picture.size() != QSize(800, 600)) {
                std::fprintf(stderr, "a grab of the wrong size\n");
                return 1;
            }
            QCoreApplication::processEvents();
        }
        std::sort(times.begin(), times.end());
        double sum = 0;
        for (double t : times)
            sum += t;
        std::printf("grab of an 800 x 600 page: median %.2f ms, mean %.2f ms, min %.2f ms, max %.2f ms (%d grabs)\n",
                    times[times.size() / 2], sum / times.size(), times.front(), times.back(), grabs);
    }

    {
        // 2. One page grabbed every 90 ms.
        KxGraphicsWebView browser;
        browser.setParameter(parameter);
        QSignalSpy pictures(&browser, &KxGraphicsWebView::viewCaptured);
        browser.build();
        if (!QTest::qWaitFor([&] { return pictures.size() >= 3; }, 30000)) {
            std::fprintf(stderr, "the page gave no pictures\n");
            return 1;
        }
        const long ticksPerSecond = sysconf(_SC_CLK_TCK);
        const qint64 startTicks = treeTicks(getpid());
        const qsizetype startPictures = pictures.size();
        QElapsedTimer wall;
        wall.start();
        QTest::qWait(seconds * 1000);
        const double elapsed = wall.nsecsElapsed() / 1e9;
        const double cpu = double(treeTicks(getpid()) - startTicks) / ticksPerSecond;
        std::printf("one page grabbed every 90 ms for %.1f s: %lld pictures, CPU %.2f s = %.1f %% of one core "
                    "(this process and its helpers)\n",
                    elapsed, qlonglong(pictures.size() - startPictures), cpu, 100.0 * cpu / elapsed);
    }
    return 0;
}
