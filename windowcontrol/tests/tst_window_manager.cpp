// The window manager against real windows of orv_test_xclient under a
// private Xvfb and openbox; the _nodisplay run checks the answers without a
// display.

#include "WindowManager.h"
#include "WindowPropertyText.h"
#include "XClientWindows.h"

#include <QtTest/QtTest>

class TestWindowManager : public QObject
{
    Q_OBJECT

private:
    static bool noDisplay() { return qEnvironmentVariable("DISPLAY").isEmpty(); }

    // The element of the window titled `title` among every window.
    static WindowElement find(WindowManager& wm, const QString& title)
    {
        const std::uint32_t option = wm.windowOption();
        wm.setWindowListOption(0);
        const QList<WindowElement> all = wm.getWindows();
        wm.setWindowListOption(option);
        for (WindowElement w : all)
            if (wm.getTitle(w) == title)
                return w;
        return 0;
    }
    static QStringList titles(WindowManager& wm)
    {
        QStringList out;
        for (WindowElement w : wm.getWindows())
            out << wm.getTitle(w);
        return out;
    }

private slots:
    void versions()
    {
        QCOMPARE(VantorWindowControlVersionNumber, 20210910.0);
        QVERIFY(QByteArray(reinterpret_cast<const char*>(VantorWindowControlVersionString)).contains("VantorWindowControl"));
    }

    void propertyDecoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<int>("pid");
        QTest::newRow("utf8 title") << QByteArray("Notizen \xc3\xa4") << true << QString::fromUtf8("Notizen ä")
                                    << QString() << 1769238350;
        QTest::newRow("latin1 title") << QByteArray("caf\xe9") << false << QString::fromUtf8("café") << QString()
                                      << -1;
        QTest::newRow("class pair") << QByteArray("xterm\0XTerm\0", 12) << false << QStringLiteral("xterm")
                                    << QStringLiteral("XTerm") << int(0x72657478);
        QTest::newRow("class without second") << QByteArray("xterm") << false << QStringLiteral("xterm")
                                              << QString() << int(0x72657478);
        QTest::newRow("short pid") << QByteArray("\x01\x02", 2) << true << QStringLiteral("\x01\x02") << QString()
                                   << -1;
        QTest::newRow("pid zero") << QByteArray(4, '\0') << true << QString() << QString() << -1;
        QTest::newRow("pid 1234") << QByteArray("\xd2\x04\0\0", 4) << false << QString::fromLatin1("\xd2\x04")
                                  << QString() << 1234;
    }
    void propertyDecoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        QFETCH(QString, text);
        QFETCH(QString, cls);
        QFETCH(int, pid);
        QCOMPARE(WindowPropertyText::decodeText(bytes, utf8), text);
        QCOMPARE(WindowPropertyText::decodeClass(bytes), cls);
        QCOMPARE(WindowPropertyText::decodePid(bytes), pid);
    }

    void withoutDisplayEverythingFails()
    {
        if (!noDisplay())
            QSKIP("runs in the _nodisplay variant");
        WindowManager wm;
        QVERIFY(!wm.hasDisplay());
        QVERIFY(wm.getWindows().isEmpty());
        wm.setWindowListOption(0);
        QVERIFY(wm.getWindows().isEmpty());
        QCOMPARE(wm.getWindowCurrentRect(1), QRectF(0, 0, 0, 0));
        QVERIFY(!wm.setWindowPos(1, QPointF(1, 1)));
        QVERIFY(!wm.setWindowSize(1, QSizeF(10, 10)));
        QVERIFY(wm.getTitle(1).isNull());
        QVERIFY(wm.getProcessName(1).isNull());
        QCOMPARE(wm.getPid(1), -1);
        QVERIFY(!wm.setMinimized(1));
        QVERIFY(!wm.setFullScreen(1));
        QVERIFY(!wm.setDefault(1));
        QVERIFY(!wm.setNormal(1));
        QVERIFY(!wm.close(1));
    }

    void listOptionAndMinimise()
    {
        if (noDisplay())
            QSKIP("needs the test display");
        XClientWindows hidden({QStringLiteral("title=Hidden A;minimised"), QStringLiteral("title=Hidden B;minimised")});
        XClientWindows shown({QStringLiteral("title=Shown;class=ShownClass;geometry=300x200+40+40")});
        QVERIFY(hidden.ready() && shown.ready());
        WindowManager wm;
        QCOMPARE(wm.windowOption(), 1u);
        QCOMPARE(titles(wm), QStringList{QStringLiteral("Shown")});
        wm.setWindowListOption(0);
        const QStringList all = titles(wm);
        QVERIFY2(all.contains(QStringLiteral("Hidden A")) && all.contains(QStringLiteral("Hidden B")),
                 qPrintable(all.join(',')));
        // Grouped by process: the two of one client stay together.
        QCOMPARE(qAbs(all.indexOf(QStringLiteral("Hidden A")) - all.indexOf(QStringLiteral("Hidden B"))), 1);

        const WindowElement w = find(wm, QStringLiteral("Shown"));
        QVERIFY(w);
        QCOMPARE(wm.getPid(w), std::int32_t(shown.pid()));
        QCOMPARE(wm.getProcessName(w), QStringLiteral("ShownClass"));
        QVERIFY(!wm.setDefault(w));
        QVERIFY(wm.setMinimized(w));
        wm.setWindowListOption(1);
        QVERIFY(XClientWindows::waitFor([&] { return !titles(wm).contains(QStringLiteral("Shown")); }));
        QVERIFY(wm.restoreMinimize(w));
        QVERIFY(XClientWindows::waitFor([&] { return titles(wm).contains(QStringLiteral("Shown")); }));
    }

    void closeNeedsTheAction()
    {
        if (noDisplay())
            QSKIP("needs the test display");
        XClientWindows locked({QStringLiteral("title=Locked;noclose")});
        XClientWindows open({QStringLiteral("title=Open")});
        QVERIFY(locked.ready() && open.ready());
        WindowManager wm;
        const WindowElement l = find(wm, QStringLiteral("Locked"));
        const WindowElement o = find(wm, QStringLiteral("Open"));
        QVERIFY(l && o);
        QVERIFY(!wm.close(l));
        QVERIFY(wm.close(o));
        QVERIFY(open.waitForLine(QStringLiteral("close-request Open")));
        QTest::qWait(100);
        QVERIFY(!locked.lines().join(' ').contains(QStringLiteral("close-request")));
        // A window that has gone answers NO.
        QVERIFY(!wm.close(0x7ffffff));
        QVERIFY(!wm.setMinimized(0x7ffffff));
    }

    void positionAndSizeReadBack()
    {
        if (noDisplay())
            QSKIP("needs the test display");
        XClientWindows client({QStringLiteral("title=Mover;geometry=200x150+30+30")});
        QVERIFY(client.ready());
        WindowManager wm;
        const WindowElement w = find(wm, QStringLiteral("Mover"));
        QVERIFY(w);
        QVERIFY(wm.setWindowSize(w, QSizeF(410, 320)));
        QVERIFY(wm.setWindowPos(w, QPointF(60, 70)));
        QVERIFY(XClientWindows::waitFor([&] { return wm.getWindowCurrentRect(w) == QRectF(60, 70, 410, 320); }));
        QVERIFY(wm.setFullScreen(w));
        QVERIFY(XClientWindows::waitFor([&] { return wm.getWindowCurrentRect(w).width() > 410; }));
        QVERIFY(wm.setNormal(w));
        QVERIFY(XClientWindows::waitFor([&] { return wm.getWindowCurrentRect(w).width() == 410; }));
    }
};

QTEST_GUILESS_MAIN(TestWindowManager)
#include "tst_window_manager.moc"
