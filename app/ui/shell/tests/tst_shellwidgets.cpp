// The tray icon's events and the elided label's painting and elision state.

#include "records/AppEventIds.h"
#include "ui/shell/ElidedLabel.h"
#include "ui/shell/WidgetTrayIcon.h"

#include <QtCore/QTranslator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

Q_DECLARE_METATYPE(QSystemTrayIcon::ActivationReason)

class TestShellWidgets : public QObject
{
    Q_OBJECT

private:
    QTranslator m_english;

    // Paints the label at the given size; heights are in line spacings.
    static void paintAt(ElidedLabel& label, int width, double lines)
    {
        const int lineSpacing = QFontMetrics(label.font()).lineSpacing();
        label.resize(width, qRound(lines * lineSpacing));
        label.grab();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_english.load(QStringLiteral(":/languages/language_en_US.qm")));
        QCoreApplication::installTranslator(&m_english);
    }

    void trayInitTwiceMakesOneIconAndOneEntry()
    {
        WidgetTrayIcon holder;
        holder.init();
        holder.init();
        const QList<QSystemTrayIcon*> icons = holder.findChildren<QSystemTrayIcon*>();
        QCOMPARE(icons.size(), 1);
        QSystemTrayIcon* icon = icons.first();
        QCOMPARE(icon->toolTip(), QStringLiteral("Orvane Corvalen"));
        QVERIFY(!icon->icon().isNull());
        QVERIFY(icon->contextMenu());
        const QList<QAction*> entries = icon->contextMenu()->actions();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first()->text(), QStringLiteral("Quit Corvalen"));
        QVERIFY(!holder.isVisible());
    }

    void trayRaisesWindowOnClicksOnly_data()
    {
        QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
        QTest::addColumn<bool>("raises");
        QTest::newRow("trigger") << QSystemTrayIcon::Trigger << true;
        QTest::newRow("double click") << QSystemTrayIcon::DoubleClick << true;
        QTest::newRow("context menu") << QSystemTrayIcon::Context << false;
        QTest::newRow("middle click") << QSystemTrayIcon::MiddleClick << false;
        QTest::newRow("unknown") << QSystemTrayIcon::Unknown << false;
    }

    void trayRaisesWindowOnClicksOnly()
    {
        QFETCH(QSystemTrayIcon::ActivationReason, reason);
        QFETCH(bool, raises);
        WidgetTrayIcon holder;
        holder.init();
        QSignalSpy spy(&holder, &WidgetTrayIcon::eventDidDispatch);
        // Through the icon's own signal, so the connection is covered too.
        emit holder.findChild<QSystemTrayIcon*>()->activated(reason);
        QCOMPARE(spy.size(), raises ? 1 : 0);
        if (raises) {
            QCOMPARE(spy.at(0).at(0).value<QObject*>(), &holder);
            QCOMPARE(spy.at(0).at(1).toInt(), int(EVENT_RAISE_MAIN_WINDOW));
            const QVariant data = spy.at(0).at(2).value<QVariant>();
            QCOMPARE(data.metaType(), QMetaType::fromType<int>());
            QCOMPARE(data.toInt(), 0);
        }
    }

    void trayMenuEntryQuitsOnce()
    {
        WidgetTrayIcon holder;
        holder.init();
        QSignalSpy spy(&holder, &WidgetTrayIcon::eventDidDispatch);
        holder.findChild<QSystemTrayIcon*>()->contextMenu()->actions().first()->trigger();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).value<QObject*>(), &holder);
        QCOMPARE(spy.at(0).at(1).toInt(), int(EVENT_QUIT_AP));
        QCOMPARE(spy.at(0).at(2).value<QVariant>(), QVariant(0));
    }

    void labelElision_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("lines");
        QTest::addColumn<bool>("elided");

        const QString longParagraph =
            QStringLiteral("one two three four five six seven eight nine ten eleven twelve");
        QTest::newRow("fits") << QStringLiteral("Hello") << 300 << 3.0 << false;
        QTest::newRow("last line holds exactly the rest") << QStringLiteral("Hello") << 300 << 1.0 << false;
        QTest::newRow("one line of a long paragraph") << longParagraph << 80 << 1.5 << true;
        QTest::newRow("long paragraph, room for all") << longParagraph << 80 << 20.0 << false;
        QTest::newRow("two paragraphs on two lines") << QStringLiteral("Hello\r\nworld") << 300 << 2.0 << false;
        // The first paragraph ends on the only line, the second is not drawn.
        QTest::newRow("later paragraph left out") << QStringLiteral("Hello\r\nworld") << 300 << 1.5 << true;
        QTest::newRow("third paragraph left out") << QStringLiteral("a\r\nb\r\nc") << 300 << 2.0 << true;
        QTest::newRow("only an empty paragraph left out") << QStringLiteral("Hello\r\n") << 300 << 1.0 << false;
        QTest::newRow("line feed alone is no break") << QStringLiteral("Hello\nworld") << 300 << 1.0 << false;
    }

    void labelElision()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(double, lines);
        QFETCH(bool, elided);

        ElidedLabel label;
        QSignalSpy spy(&label, &ElidedLabel::elisionChanged);
        label.setText(text);
        paintAt(label, width, lines);
        QCOMPARE(label.isElided(), elided);
        QCOMPARE(label.property("isElided").toBool(), elided);
        QCOMPARE(spy.size(), elided ? 1 : 0);
        if (elided)
            QCOMPARE(spy.at(0).at(0).toBool(), true);
    }

    // A line that ends its paragraph but hides later ones shows an ellipsis:
    // it paints unlike the same line without anything after it.
    void labelMarksLeftOutParagraphs()
    {
        ElidedLabel cut;
        cut.setText(QStringLiteral("Hello\r\nworld"));
        ElidedLabel whole;
        whole.setText(QStringLiteral("Hello"));
        const int lineSpacing = QFontMetrics(cut.font()).lineSpacing();
        cut.resize(300, lineSpacing);
        whole.resize(300, lineSpacing);
        QVERIFY(cut.grab().toImage() != whole.grab().toImage());
        QVERIFY(cut.isElided());
        QVERIFY(!whole.isElided());
    }

    void labelGrowingUntilAllFitsReportsOnce()
    {
        ElidedLabel label;
        label.setText(QStringLiteral("one two three four five six seven eight\r\nnine ten"));
        QSignalSpy spy(&label, &ElidedLabel::elisionChanged);
        paintAt(label, 80, 1.0);
        QCOMPARE(spy.size(), 1);
        QVERIFY(label.isElided());

        paintAt(label, 80, 30.0);
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(1).at(0).toBool(), false);
        QVERIFY(!label.isElided());

        paintAt(label, 80, 31.0);
        QCOMPARE(spy.size(), 2);
    }
};

QTEST_MAIN(TestShellWidgets)
#include "tst_shellwidgets.moc"
