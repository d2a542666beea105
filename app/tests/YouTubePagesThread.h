#pragma once
// The fake YouTube pages in a thread of their own (they answer the running
// program's loads while the test blocks on the control channel).

#include "FakeYouTubePages.h"
#include "RunningAppHarness.h"

#include <functional>

class YouTubePagesThread : public FakeThread<FakeYouTubePages>
{
public:
    QString url(const QString& path) const
    {
        QString out;
        run([&](FakeYouTubePages& p) { out = p.url(path); });
        return out;
    }
    // Runs f on the pages in their thread and waits for it.
    void run(const std::function<void(FakeYouTubePages&)>& f) const
    {
        call([&](FakeYouTubePages& p) {
            f(p);
            return true;
        });
    }
    int loads(const QString& path) const
    {
        int n = 0;
        run([&](FakeYouTubePages& p) { n = p.loads(path); });
        return n;
    }
};
