#include "HostAudioFixture.h"
#include "OrvClock.h"
#include "VirtualDriverControl.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QScopeGuard>
#include <QtTest/QtTest>
#include <fcntl.h>
#include <sys/resource.h>

using namespace KxSdk;
using HostAudioFixture::Companion;

class TestVirtualDriverControl : public QObject
{
    Q_OBJECT
    Companion m_companion;

private slots:
    void initTestCase()
    {
        if (!m_companion.start())
            QFAIL(qPrintable(m_companion.error()));
        m_companion.setPublishes(false);
    }
    void init()
    {
        m_companion.clearRequests();
        m_companion.setMode(Companion::Answer);
        m_companion.setReplyValue(0);
        m_companion.setReplyDelayMs(0);
        OrvClock::setScale(1.0);
    }
    void cleanupTestCase() { m_companion.stop(); }

    void requestsByteForByte()
    {
        VirtualDriverControl c(m_companion.port());
        QCOMPARE(c.create(QStringLiteral("Chat (ZD77)"), QStringLiteral("3f1a:0310::5")), 0);
        QCOMPARE(c.remove(QStringLiteral("3f1a:0310::5")), 0);
        QCOMPARE(c.clear(), 0);
        const QList<QByteArray> got = m_companion.requests();
        QCOMPARE(got.size(), 3);

        auto expected = [](quint8 op, const QByteArray& name, const QByteArray& uid) {
            QByteArray b(516, '\0');
            b[0] = char(op);
            memcpy(b.data() + 4, name.constData(), size_t(name.size()));
            memcpy(b.data() + 260, uid.constData(), size_t(uid.size()));
            return b;
        };
        QCOMPARE(got.at(0), expected(1, "Chat (ZD77)", "3f1a:0310::5"));
        QCOMPARE(got.at(1), expected(2, "", "3f1a:0310::5"));
        QCOMPARE(got.at(2), expected(3, "", ""));
        QVERIFY(c.socketDescriptor() >= 0);
        // Without a port handed in, the control talks to the plug-in's own.
        QCOMPARE(VirtualDriverControl().port(), quint16(55589));
    }

    void longTextsAreCut()
    {
        VirtualDriverControl c(m_companion.port());
        const QString name(300, QLatin1Char('n'));
        const QString uid = QString(254, QLatin1Char('u')) + QChar(0x00E9); // 256 bytes in UTF-8
        QCOMPARE(c.create(name, uid), 0);
        const QByteArray r = m_companion.requests().value(0);
        QCOMPARE(r.size(), 516);
        QCOMPARE(r.mid(4, 256), QByteArray(255, 'n') + QByteArray(1, '\0'));
        // Cut after the 255th byte, inside the last character.
        QCOMPARE(r.mid(260, 255), QByteArray(254, 'u') + QByteArray("\xC3"));
        QCOMPARE(r.at(515), '\0');
    }

    void replyValues_data()
    {
        QTest::addColumn<quint32>("value");
        QTest::addColumn<int>("result");
        QTest::newRow("0 success") << 0u << 0;
        QTest::newRow("1 failure") << 1u << -1;
        QTest::newRow("2 success") << 2u << 0;
        QTest::newRow("all bits success") << 0xFFFFFFFFu << 0;
        QTest::newRow("256 success") << 256u << 0;
    }
    void replyValues()
    {
        QFETCH(quint32, value);
        QFETCH(int, result);
        m_companion.setReplyValue(value);
        VirtualDriverControl c(m_companion.port());
        QCOMPARE(c.remove(QStringLiteral("x")), result);
    }

    void silenceTimesOutAndLateReplyIsNotTheNextAnswer()
    {
        VirtualDriverControl c(m_companion.port());
        // Silence: -1 after the reply wait as scaled (50 ms), well before the
        // unscaled one (1 s), and no hang.
        OrvClock::setScale(0.05);
        m_companion.setMode(Companion::Silent);
        QElapsedTimer t;
        t.start();
        QCOMPARE(c.create(QStringLiteral("a"), QStringLiteral("1")), -1);
        QVERIFY2(t.elapsed() >= 40 && t.elapsed() < VirtualDriverControl::kReplyWaitMs,
                 qPrintable(QString::number(t.elapsed())));

        // A failing answer that comes after its request gave up must not be
        // taken as the answer to the next request (which succeeds).
        m_companion.setMode(Companion::Answer);
        m_companion.setReplyValue(1);
        m_companion.setReplyDelayMs(350); // beyond the 50 ms wait
        const int answered = m_companion.answersSent();
        QCOMPARE(c.create(QStringLiteral("b"), QStringLiteral("2")), -1);
        // The late "1" has gone out before the next request is sent.
        QTRY_COMPARE_WITH_TIMEOUT(m_companion.answersSent(), answered + 1, 10000);
        m_companion.setReplyDelayMs(0);
        m_companion.setReplyValue(0);
        OrvClock::setScale(1.0);
        QCOMPARE(c.create(QStringLiteral("c"), QStringLiteral("3")), 0);
        QCOMPARE(c.create(QStringLiteral("d"), QStringLiteral("4")), 0);
    }

    // With more than 1,024 descriptors open the client's socket gets a number
    // an fd_set cannot hold: a silent plug-in still ends the request after the
    // reply wait, and an answering one is still heard.
    void highDescriptorNumbers()
    {
        rlimit before{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &before), 0);
        const rlim_t wanted = 1400;
        if (before.rlim_cur < wanted) {
            if (before.rlim_max != RLIM_INFINITY && before.rlim_max < wanted)
                QSKIP("the hard limit on open descriptors is below 1,400");
            rlimit raised = before;
            raised.rlim_cur = wanted;
            QCOMPARE(::setrlimit(RLIMIT_NOFILE, &raised), 0);
        }
        QList<int> held;
        const int base = ::open("/dev/null", O_RDONLY);
        QVERIFY(base >= 0);
        held << base;
        while (held.size() < 1100) {
            const int fd = ::dup(base);
            QVERIFY(fd >= 0);
            held << fd;
        }
        auto release = qScopeGuard([&] {
            for (int fd : held)
                ::close(fd);
            ::setrlimit(RLIMIT_NOFILE, &before);
        });

        VirtualDriverControl c(m_companion.port());
        QCOMPARE(c.bind(), 0);
        QVERIFY2(c.socketDescriptor() >= 1024, qPrintable(QString::number(c.socketDescriptor())));
        QCOMPARE(c.clear(), 0);

        m_companion.setMode(Companion::Silent);
        QElapsedTimer t;
        t.start();
        QCOMPARE(c.clear(), -1);
        QVERIFY2(t.elapsed() >= 900 && t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
    }

    // Stale replies beyond what is worth draining: the socket is replaced and
    // the request is answered on the new one.
    void floodOfStaleRepliesIsLeftBehind()
    {
        VirtualDriverControl c(m_companion.port());
        QCOMPARE(c.clear(), 0);
        sockaddr_in self{};
        socklen_t len = sizeof(self);
        QCOMPARE(::getsockname(c.socketDescriptor(), reinterpret_cast<sockaddr*>(&self), &len), 0);
        m_companion.sendReplies(self, 1, VirtualDriverControl::kDrainLimit + 16);
        QCOMPARE(c.clear(), 0);
        sockaddr_in now{};
        len = sizeof(now);
        QCOMPARE(::getsockname(c.socketDescriptor(), reinterpret_cast<sockaddr*>(&now), &len), 0);
        QVERIFY(now.sin_port != self.sin_port);
        // A few stale replies are simply dropped: the socket is kept.
        m_companion.sendReplies(now, 1, 3);
        QTest::qWait(20);
        QCOMPARE(c.clear(), 0);
        sockaddr_in kept{};
        len = sizeof(kept);
        QCOMPARE(::getsockname(c.socketDescriptor(), reinterpret_cast<sockaddr*>(&kept), &len), 0);
        QCOMPARE(kept.sin_port, now.sin_port);
    }

    void replyFromAnotherSenderIsDiscarded()
    {
        // A foreign sender races the plug-in: its datagram reaches the
        // client's port before the plug-in's answer (the companion sends both,
        // the foreign one first), and is not taken as the answer.
        VirtualDriverControl c(m_companion.port());
        QCOMPARE(c.clear(), 0); // opens the socket
        m_companion.setForeignDatagramFirst(true);
        auto off = qScopeGuard([this] { m_companion.setForeignDatagramFirst(false); });
        QCOMPARE(c.clear(), -1);
    }
};

QTEST_GUILESS_MAIN(TestVirtualDriverControl)
#include "tst_virtualdrivercontrol.moc"
