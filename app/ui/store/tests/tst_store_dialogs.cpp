// The store's confirmation and error dialogs offscreen with the English
// catalogue: their texts, the buttons' and Escape's results, and the state
// of the "don't ask" box and the feedback choice read after the run.

#include "ui/testsupport/DialogTestSupport.h"

#include "ui/store/DialogWidgetStoreInstall.h"
#include "ui/store/DialogWidgetStoreInvalid.h"
#include "ui/store/DialogWidgetStoreNotExist.h"
#include "ui/store/DialogWidgetStoreRemove.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <memory>

using DialogTest::part;

namespace {

// A confirmation of either kind, as the facade sees it.
std::unique_ptr<QDialog> makeConfirm(bool install)
{
    if (install)
        return std::make_unique<DialogWidgetStoreInstall>();
    return std::make_unique<DialogWidgetStoreRemove>();
}

IStoreConfirmDialog* confirmOf(QDialog* dialog)
{
    return dynamic_cast<IStoreConfirmDialog*>(dialog);
}

} // namespace

class TestStoreDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(DialogTest::installEnglish()); }

    void confirmTexts_data();
    void confirmTexts();
    void confirmResults_data();
    void confirmResults();
    void notExistChoice_data();
    void notExistChoice();
    void invalidLines();
};

void TestStoreDialogs::confirmTexts_data()
{
    QTest::addColumn<bool>("install");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("ok");
    QTest::newRow("install") << true << "Clock" << "Install Widget"
                             << "Are you sure you want to install widget \"Clock\"?" << "Install";
    QTest::newRow("install, empty name") << true << "" << "Install Widget"
                                         << "Are you sure you want to install widget \"\"?" << "Install";
    QTest::newRow("uninstall") << false << "Timer" << "Uninstall Widget"
                               << "Are you sure you want to uninstall widget \"Timer\"?" << "Uninstall";
}

void TestStoreDialogs::confirmTexts()
{
    QFETCH(bool, install);
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, question);
    QFETCH(QString, ok);
    std::unique_ptr<QDialog> dialog = makeConfirm(install);
    QCOMPARE(part<QLabel>(*dialog, "labelDisplayName")->text(), QStringLiteral("TextLabel"));
    confirmOf(dialog.get())->setName(name);
    QCOMPARE(part<QLabel>(*dialog, "labelDisplayName")->text(), question);
    QCOMPARE(part<QLabel>(*dialog, "lblTitle")->text(), title);
    QCOMPARE(dialog->windowTitle(), title);
    QCOMPARE(part<QPushButton>(*dialog, "btnOk")->text(), ok);
    QCOMPARE(part<QPushButton>(*dialog, "btnCancel")->text(), QStringLiteral("Cancel"));
    QCOMPARE(part<QCheckBox>(*dialog, "chkBoxShowAgain")->text(), QStringLiteral("Don’t ask me again."));
    QVERIFY(!part<QCheckBox>(*dialog, "chkBoxShowAgain")->isChecked());
    QVERIFY(part<QLabel>(*dialog, "labelHint")->text().startsWith(QStringLiteral("This widget function will be")));
    QCOMPARE(dialog->size(), QSize(526, 268));
    QVERIFY(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
}

void TestStoreDialogs::confirmResults_data()
{
    QTest::addColumn<bool>("install");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("close"); // "ok", "cancel" or "escape"
    QTest::addColumn<int>("result");
    for (bool install : {true, false}) {
        const char* kind = install ? "install" : "uninstall";
        QTest::addRow("%s ok, ticked", kind) << install << true << "ok" << int(QDialog::Accepted);
        QTest::addRow("%s ok", kind) << install << false << "ok" << int(QDialog::Accepted);
        QTest::addRow("%s cancel, ticked", kind) << install << true << "cancel" << int(QDialog::Rejected);
        QTest::addRow("%s escape, ticked", kind) << install << true << "escape" << int(QDialog::Rejected);
    }
}

// The box reports what the user left, whichever way the dialog closed.
void TestStoreDialogs::confirmResults()
{
    QFETCH(bool, install);
    QFETCH(bool, tick);
    QFETCH(QString, close);
    QFETCH(int, result);
    std::unique_ptr<QDialog> dialog = makeConfirm(install);
    confirmOf(dialog.get())->setName(QStringLiteral("Clock"));
    QDialog* d = dialog.get();
    const int got = DialogTest::runModal(*d, [d, tick, close] {
        if (tick)
            QTest::mouseClick(part<QCheckBox>(*d, "chkBoxShowAgain"), Qt::LeftButton, {}, QPoint(8, 11));
        if (close == QLatin1String("escape"))
            QTest::keyClick(d, Qt::Key_Escape);
        else
            QTest::mouseClick(part<QPushButton>(*d, close == QLatin1String("ok") ? "btnOk" : "btnCancel"),
                              Qt::LeftButton);
    });
    QCOMPARE(got, result);
    QCOMPARE(confirmOf(d)->hintChecked(), tick);
}

void TestStoreDialogs::notExistChoice_data()
{
    QTest::addColumn<QString>("close");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("selectCancel");
    QTest::newRow("feedback") << "btnFeedback" << int(QDialog::Accepted) << false;
    QTest::newRow("cancel") << "btnCancel" << int(QDialog::Accepted) << true;
    QTest::newRow("escape") << "" << int(QDialog::Rejected) << true;
}

void TestStoreDialogs::notExistChoice()
{
    QFETCH(QString, close);
    QFETCH(int, result);
    QFETCH(bool, selectCancel);
    DialogWidgetStoreNotExist dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Plugin Not Found"));
    QCOMPARE(part<QLabel>(dialog, "lblPluginInfoTitle")->text(), QStringLiteral("Plugin Not Found"));
    QCOMPARE(part<QLabel>(dialog, "labelInfoTitle")->text(),
             QStringLiteral("This plugin has been removed or does not exist."));
    QCOMPARE(part<QPushButton>(dialog, "btnFeedback")->text(), QStringLiteral("Feedback"));
    QVERIFY(dialog.isSelectCancel());
    const QByteArray button = close.toLatin1();
    const int got = DialogTest::runModal(dialog, [&dialog, button] {
        if (button.isEmpty())
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(part<QPushButton>(dialog, button.constData()), Qt::LeftButton);
    });
    QCOMPARE(got, result);
    QCOMPARE(dialog.isSelectCancel(), selectCancel);
}

void TestStoreDialogs::invalidLines()
{
    DialogWidgetStoreInvalid dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Import Plugin Incompatible"));
    QCOMPARE(part<QLabel>(dialog, "labelInfoTitle")->text(),
             QStringLiteral("This plugin is not compatible with the operating system."));
    dialog.errorMessage(QStringLiteral("Needs a newer system."), QStringLiteral("Update the system first."));
    QCOMPARE(part<QLabel>(dialog, "labelInfoTitle")->text(), QStringLiteral("Needs a newer system."));
    QCOMPARE(part<QLabel>(dialog, "labelInfoMessage")->text(), QStringLiteral("Update the system first."));
    const int got = DialogTest::runModal(
        dialog, [&dialog] { QTest::mouseClick(part<QPushButton>(dialog, "btnOk"), Qt::LeftButton); });
    QCOMPARE(got, int(QDialog::Accepted));
}

QTEST_MAIN(TestStoreDialogs)
#include "tst_store_dialogs.moc"
