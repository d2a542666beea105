#include "HostAudioFixture.h"
#include "OrvClock.h"
#include "VirtualDriverControl.h"

#include <QtCore/QElapsedTimer>
#include <QtTest/QtTest>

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
        VirtualDriverControl c;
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
    }

    void longTextsAreCut()
    {
        VirtualDriverControl c;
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
        VirtualDriverControl c;
        QCOMPARE(c.remove(QStringLiteral("x")), result);
    }

    void silenceTimesOutAndLateReplyIsNotTheNextAnswer()
    {
        VirtualDriverControl c;
        // Silence: -1 after about the reply wait (scaled), and no hang.
        OrvClock::setScale(0.2);
        m_companion.setMode(Companion::Silent);
        QElapsedTimer t;
        t.start();
        QCOMPARE(c.create(QStringLiteral("a"), QStringLiteral("1")), -1);
        QVERIFY2(t.elapsed() >= 150 && t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));

        // A failing answer that comes after its request gave up must not be
        // taken as the answer to the next request (which succeeds).
        m_companion.setMode(Companion::Answer);
        m_companion.setReplyValue(1);
        m_companion.setReplyDelayMs(350); // beyond the 200 ms wait
        QCOMPARE(c.create(QStringLiteral("b"), QStringLiteral("2")), -1);
        QTest::qWait(400); // the late "1" arrives now
        m_companion.setReplyDelayMs(0);
        m_companion.setReplyValue(0);
        QCOMPARE(c.create(QStringLiteral("c"), QStringLiteral("3")), 0);
        QCOMPARE(c.create(QStringLiteral("d"), QStringLiteral("4")), 0);
    }

    void replyFromAnotherSenderIsDiscarded()
    {
        // A foreign sender races the plug-in: the companion answers late, the
        // foreign datagram arrives first on the client's port.
        VirtualDriverControl c;
        QCOMPARE(c.clear(), 0); // opens the socket
        sockaddr_in self{};
        socklen_t len = sizeof(self);
        QCOMPARE(::getsockname(c.socketDescriptor(), reinterpret_cast<sockaddr*>(&self), &len), 0);
        m_companion.setReplyDelayMs(150);
        std::thread foreign([self] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
            const unsigned char zero[4] = {0, 0, 0, 0};
            ::sendto(fd, zero, 4, 0, reinterpret_cast<const sockaddr*>(&self), sizeof(self));
            ::close(fd);
        });
        QCOMPARE(c.clear(), -1);
        foreign.join();
    }
};

QTEST_GUILESS_MAIN(TestVirtualDriverControl)
#include "tst_virtualdrivercontrol.moc"
