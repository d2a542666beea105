// The microphone dialogs: the warning before a risky input type and the
// name editor, driven by clicks and keys offscreen.

#include "ui/mic/DialogMicDeviceEdit.h"
#include "ui/mic/DialogXLR48VMessage.h"
#include "ui/testsupport/DialogTestSupport.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtTest/QTest>

namespace {

using DialogTest::part;
using DialogTest::runModal;

const QString k48Title = QStringLiteral("Switch to phantom power (+48V)");
const QString k48Question = QStringLiteral("Are you sure you want to switch to phantom power (+48V)?");
const QString k48Warning = QStringLiteral("Mute before switching.\nMake sure you are using an XLR condenser (+48 V) "
                                          "microphone. If you use a dynamic microphone, it may cause damage.");

} // namespace

class TestMicDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(DialogTest::installEnglish()); }

    void warningKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("windowTitle");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("warning");
        QTest::newRow("+48v") << "+48v" << k48Title << k48Title << k48Question << k48Warning;
        QTest::newRow("+3v") << "+3v"
                             << "Switch to 6.3 mm (+3V) "
                             << "Switch to 6.3 mm (+3V) "
                             << "Are you sure you want to switch to a 6.3 mm microphone?"
                             << "Make sure you are using a 6.3 mm (+3 V) microphone. If you use a dynamic "
                                "microphone, it may cause damage.";
        QTest::newRow("+48V, capital V") << "+48V"
                                         << "Dialog" << k48Title << k48Question << k48Warning;
        QTest::newRow("empty") << ""
                               << "Dialog" << k48Title << k48Question << k48Warning;
    }

    void warningKinds()
    {
        QFETCH(QString, kind);
        QFETCH(QString, windowTitle);
        QFETCH(QString, title);
        QFETCH(QString, question);
        QFETCH(QString, warning);
        DialogXLR48VMessage dialog(kind);
        QCOMPARE(dialog.windowTitle(), windowTitle);
        QCOMPARE(part<QLabel>(dialog, "lblTitle")->text(), title);
        QCOMPARE(part<QLabel>(dialog, "lblInfo1")->text(), question);
        QCOMPARE(part<QLabel>(dialog, "lblInfo2")->text(), warning);
        QVERIFY(!part<QLabel>(dialog, "imgDeviceType")->pixmap().isNull());
        QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(dialog.size(), QSize(526, 300));
        QCOMPARE(part<QPushButton>(dialog, "btnOk")->text(), QStringLiteral("OK"));
        QCOMPARE(part<QPushButton>(dialog, "btnCancel")->text(), QStringLiteral("Cancel"));
    }

    // The two kinds show different pictures; an unknown kind the +48 V one.
    void warningPictures()
    {
        DialogXLR48VMessage phantom(QStringLiteral("+48v"));
        DialogXLR48VMessage jack(QStringLiteral("+3v"));
        DialogXLR48VMessage unknown(QStringLiteral("x"));
        const QImage a = part<QLabel>(phantom, "imgDeviceType")->pixmap().toImage();
        const QImage b = part<QLabel>(jack, "imgDeviceType")->pixmap().toImage();
        const QImage c = part<QLabel>(unknown, "imgDeviceType")->pixmap().toImage();
        QVERIFY(a != b);
        QCOMPARE(c, a);
    }

    void warningAnswers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("result");
        QTest::newRow("+48v OK") << "+48v"
                                 << "ok" << 1;
        QTest::newRow("+3v OK") << "+3v"
                                << "ok" << 1;
        QTest::newRow("+3v Cancel") << "+3v"
                                    << "cancel" << 0;
        QTest::newRow("+48v Escape") << "+48v"
                                     << "escape" << 0;
    }

    void warningAnswers()
    {
        QFETCH(QString, kind);
        QFETCH(QString, answer);
        QFETCH(int, result);
        DialogXLR48VMessage dialog(kind);
        QCOMPARE(runModal(dialog,
                          [&] {
                              if (answer == QLatin1String("ok"))
                                  QTest::mouseClick(part<QPushButton>(dialog, "btnOk"), Qt::LeftButton);
                              else if (answer == QLatin1String("cancel"))
                                  QTest::mouseClick(part<QPushButton>(dialog, "btnCancel"), Qt::LeftButton);
                              else
                                  QTest::keyClick(&dialog, Qt::Key_Escape);
                          }),
                 result);
    }

    void nameForm()
    {
        QString name = QStringLiteral("Studio Mic");
        DialogMicDeviceEdit dialog(name);
        QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(dialog.size(), QSize(526, 266));
        QCOMPARE(part<QLabel>(dialog, "lblTitle")->text(), QStringLiteral("Edit Mic Name"));
        QCOMPARE(part<QLabel>(dialog, "lblDeviceName")->text(), QStringLiteral("Mic Name"));
        QCOMPARE(part<QLineEdit>(dialog, "edMicName")->text(), name);
        QCOMPARE(part<QLineEdit>(dialog, "edMicName")->focusPolicy(), Qt::ClickFocus);
    }

    // OK stores the field as typed; Cancel and Escape leave the string.
    void nameEdits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("stored");
        QTest::newRow("OK on an empty field") << ""
                                              << "ok" << 1 << "";
        QTest::newRow("OK keeps blanks") << " Desk Mic 2 "
                                         << "ok" << 1 << " Desk Mic 2 ";
        QTest::newRow("Cancel after an edit") << "Other"
                                              << "cancel" << 0 << "Studio Mic";
        QTest::newRow("Escape after an edit") << "Other"
                                              << "escape" << 0 << "Studio Mic";
    }

    void nameEdits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        QFETCH(int, result);
        QFETCH(QString, stored);
        QString name = QStringLiteral("Studio Mic");
        DialogMicDeviceEdit dialog(name);
        const int answered = runModal(dialog, [&] {
            auto* edit = part<QLineEdit>(dialog, "edMicName");
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, typed);
            QCOMPARE(edit->text(), typed);
            if (answer == QLatin1String("ok"))
                QTest::mouseClick(part<QPushButton>(dialog, "btnOk"), Qt::LeftButton);
            else if (answer == QLatin1String("cancel"))
                QTest::mouseClick(part<QPushButton>(dialog, "btnCancel"), Qt::LeftButton);
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        QCOMPARE(answered, result);
        QCOMPARE(name, stored);
    }
};

QTEST_MAIN(TestMicDialogs)
#include "tst_micdialogs.moc"
