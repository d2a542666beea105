// The three Spotify account dialogs driven as a user drives them: the
// client-info dialog's results and members, its masked secret; the waiting
// dialog's phases and its title-bar dragging; the warning dialog's ends. With
// the plug-in's English catalogue, no visible text is a translation key.

#include "dialogs/SpotifyDialogs.h"

#include <QtCore/QTranslator>
#include <QtGui/QMouseEvent>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

class TestSpotifyDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void clientInfo_data();
    void clientInfo();
    void instructionsAndMask();
    void waitingPhases();
    void waitingDrag_data();
    void waitingDrag();
    void warningEnds_data();
    void warningEnds();
    void noKeyShown();
    void textsFit();

private:
    QTranslator m_translator;
};

namespace {

template <typename T>
T* child(QWidget* dialog, const char* name)
{
    return dialog->findChild<T*>(QLatin1String(name));
}

void sendMouse(QWidget* widget, QEvent::Type type, const QPointF& at)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

void TestSpotifyDialogs::initTestCase()
{
    QVERIFY(m_translator.load(QStringLiteral(":/Spotify/language_en_US.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

void TestSpotifyDialogs::clientInfo_data()
{
    QTest::addColumn<QString>("storedId");
    QTest::addColumn<QString>("storedSecret");
    QTest::addColumn<QString>("typedId");      // "-" types and deletes a value
    QTest::addColumn<QString>("typedSecret");
    QTest::addColumn<QString>("end");          // "ok", "cancel", "escape"
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("secret");
    QTest::newRow("stored, OK") << "id-1" << "secret-1" << "" << "" << "ok" << 1 << "id-1" << "secret-1";
    QTest::newRow("typed, OK") << "" << "" << "id-2" << "secret-2" << "ok" << 1 << "id-2" << "secret-2";
    QTest::newRow("typed and deleted, OK") << "" << "" << "-" << "secret-3" << "ok" << -1 << "" << "secret-3";
    QTest::newRow("one empty, OK") << "" << "" << "id-4" << "" << "ok" << -1 << "id-4" << "";
    QTest::newRow("typed, Escape") << "" << "" << "id-5" << "secret-5" << "escape" << 0 << "id-5" << "secret-5";
    QTest::newRow("typed, Cancel") << "" << "" << "id-6" << "secret-6" << "cancel" << -1 << "id-6" << "secret-6";
}

void TestSpotifyDialogs::clientInfo()
{
    QFETCH(QString, storedId);
    QFETCH(QString, storedSecret);
    QFETCH(QString, typedId);
    QFETCH(QString, typedSecret);
    QFETCH(QString, end);
    QFETCH(int, result);
    QFETCH(QString, id);
    QFETCH(QString, secret);
    DialogSpotifyClientInfo dialog;
    if (!storedId.isEmpty())
        dialog.editExistedClientInfo(storedId, storedSecret);
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto type = [&](const char* name, const QString& text) {
        auto* edit = child<QLineEdit>(&dialog, name);
        if (text == QLatin1String("-")) {
            QTest::keyClicks(edit, QStringLiteral("abc"));
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(edit, Qt::Key_Backspace);
        } else if (!text.isEmpty()) {
            QTest::keyClicks(edit, text);
        }
    };
    type("editClientId", typedId);
    type("editClientSecret", typedSecret);
    if (end == QLatin1String("ok"))
        QTest::mouseClick(child<QPushButton>(&dialog, "btnOk"), Qt::LeftButton);
    else if (end == QLatin1String("cancel"))
        QTest::mouseClick(child<QPushButton>(&dialog, "btnCancel"), Qt::LeftButton);
    else
        QTest::keyClick(&dialog, Qt::Key_Escape);
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), result);
    QCOMPARE(dialog.m_clientId, id);
    QCOMPARE(dialog.m_clientSecret, secret);
}

// The instruction link points at the document on the web-site host; the
// secret field is masked, also when filled in.
void TestSpotifyDialogs::instructionsAndMask()
{
    DialogSpotifyClientInfo dialog;
    const QString text = child<QLabel>(&dialog, "lblInstructions")->text();
    QVERIFY(text.startsWith(QStringLiteral("<span><style>a:link{color:#0098FF;}</style>Following the <a href=")));
    QVERIFY(text.contains(DialogSpotifyClientInfo::instructionsUrl() + QStringLiteral(">instructions</a>")));
    QVERIFY(DialogSpotifyClientInfo::instructionsUrl().endsWith(QStringLiteral("/cdn/media/spotify.pdf")));
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(child<QLineEdit>(&dialog, "editClientId")->text(), QString());
    dialog.editExistedClientInfo(QStringLiteral("id"), QStringLiteral("shh"));
    QCOMPARE(child<QLineEdit>(&dialog, "editClientSecret")->echoMode(), QLineEdit::Password);
    QCOMPARE(dialog.isClientInfoReady(), 1);
}

void TestSpotifyDialogs::waitingPhases()
{
    DialogSpotifyWaiting dialog;
    auto* header = child<QLabel>(&dialog, "lblHeader");
    auto* subtitle = child<QLabel>(&dialog, "lblSubtitle");
    auto* bar = child<QProgressBar>(&dialog, "progressBar");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(header->text(), QStringLiteral("Complete the Spotify authorization in your browser."));
    QVERIFY(!bar->isVisible());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Waiting for Spotify Authorization"));
    dialog.enterRequestUserProfilePhase();
    QCOMPARE(header->text(), QStringLiteral("Account information is being synced"));
    QVERIFY(bar->isVisible());
    QVERIFY(!subtitle->isVisible());
    dialog.enterRequestFailedPhase(QStringLiteral("0: "));
    QCOMPARE(header->text(), QStringLiteral("Account information synchronization failed"));
    QCOMPARE(subtitle->text(), QStringLiteral("0: "));
    QVERIFY(subtitle->isVisible());
    QVERIFY(!bar->isVisible());
    QTest::mouseClick(child<QPushButton>(&dialog, "btnCancel"), Qt::LeftButton);
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), 0);
}

void TestSpotifyDialogs::waitingDrag_data()
{
    QTest::addColumn<bool>("press");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<int>("moved");
    QTest::newRow("title bar") << true << QPointF(100, 20) << 10;
    QTest::newRow("title bar, fraction") << true << QPointF(100.7, 20.2) << 10;
    QTest::newRow("content panel") << true << QPointF(100, 60) << 0;
    QTest::newRow("no press") << false << QPointF(100, 20) << 0;
}

void TestSpotifyDialogs::waitingDrag()
{
    QFETCH(bool, press);
    QFETCH(QPointF, at);
    QFETCH(int, moved);
    DialogSpotifyWaiting dialog;
    dialog.move(200, 150);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint before = dialog.pos();
    if (press)
        sendMouse(&dialog, QEvent::MouseButtonPress, at);
    sendMouse(&dialog, QEvent::MouseMove, at + QPointF(10, 0));
    QCOMPARE(dialog.pos(), before + QPoint(moved, 0));
    // After the release, moves do nothing.
    sendMouse(&dialog, QEvent::MouseButtonRelease, at + QPointF(10, 0));
    const QPoint released = dialog.pos();
    sendMouse(&dialog, QEvent::MouseMove, at + QPointF(30, 0));
    QCOMPARE(dialog.pos(), released);
}

void TestSpotifyDialogs::warningEnds_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("OK") << false;
    QTest::newRow("Escape") << true;
}

void TestSpotifyDialogs::warningEnds()
{
    QFETCH(bool, escape);
    DialogSpotifyWarning dialog;
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(child<QLabel>(&dialog, "lblText")->text(), QStringLiteral("The limit of one Spotify account has been reached."));
    if (escape)
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        QTest::mouseClick(child<QPushButton>(&dialog, "btnOk"), Qt::LeftButton);
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), 0);
}

// Every label and button of the three dialogs shows a text, never a key.
void TestSpotifyDialogs::noKeyShown()
{
    DialogSpotifyClientInfo info;
    DialogSpotifyWaiting waiting;
    DialogSpotifyWarning warning;
    for (QDialog* dialog : std::initializer_list<QDialog*>{&info, &waiting, &warning}) {
        for (QLabel* label : dialog->findChildren<QLabel*>())
            QVERIFY2(!label->text().contains(QLatin1String("LAB_")), qPrintable(label->text()));
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            QVERIFY2(!button->text().contains(QLatin1String("LAB_")), qPrintable(button->text()));
    }
}

// The waiting dialog's button and explanation show their whole English text.
void TestSpotifyDialogs::textsFit()
{
    DialogSpotifyWaiting dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* button = child<QPushButton>(&dialog, "btnCancel");
    button->ensurePolished();
    const int needed = QFontMetrics(button->font()).horizontalAdvance(button->text());
    QVERIFY2(needed + 8 <= button->width(), qPrintable(QStringLiteral("%1 of %2").arg(needed).arg(button->width())));
    auto* subtitle = child<QLabel>(&dialog, "lblSubtitle");
    QVERIFY(subtitle->heightForWidth(subtitle->width()) <= subtitle->height());
    DialogSpotifyClientInfo info;
    QVERIFY(child<QLabel>(&info, "lblInstructions")->text().contains(QStringLiteral("</a> for obtaining")));
}

QTEST_MAIN(TestSpotifyDialogs)
#include "tst_spotify_dialogs.moc"
