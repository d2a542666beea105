// The profile and package dialogs driven offscreen: the profile action menu
// (sizes by mode, the events by mode and entry, export and import through the
// file dialog, hiding when left), the profile event message (names, slots,
// results, the ask-again box), the import window's pages, the auto-install
// hint's boxes, the installation window's line, title and Cancel, the busy
// pop-up, and the facade with the program's makers.

#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/UiPopupFactory.h"
#include "ui/dialogs/DialogAutoInstallPackageHint.h"
#include "ui/dialogs/DialogKxTransitionEffect.h"
#include "ui/dialogs/DialogPackageInstallWindow.h"
#include "ui/dialogs/DialogProfileActionMenu.h"
#include "ui/dialogs/DialogProfileEventMessage.h"
#include "ui/dialogs/DialogProfileImport.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/testsupport/DialogTestSupport.h"
#include "ui/testsupport/UiRecordingPages.h"

#include "records/AppEventIds.h"
#include "records/OrvSlotList.h"

#include "TestHome.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonObject>
#include <QtCore/QStandardPaths>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <memory>

namespace {

using DialogTest::part;
using DialogTest::runModal;
using DialogTest::whenModal;

// The menu's entries by object name. menuSizeByMode() walks this list to count the shown ones, so
// a new entry has to be added here to be counted.
const char* const kMenuButtons[] = {"btnAddProfile",     "btnCopyProfile",   "btnEditProfile",  "btnDeleteProfile",
                                    "btnRestoreProfile", "btnExportProfile", "btnImportProfile"};

QString labelText(QWidget& dialog, const char* name)
{
    return part<QLabel>(dialog, name)->text();
}

QString buttonText(QWidget& dialog, const char* name)
{
    return part<QPushButton>(dialog, name)->text();
}

// A click on the box's indicator (the box is wider than its text).
void tick(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(11, box->height() / 2));
}

// Worked out at each call and not kept in a constant, because the location depends on the home
// directory that main() changes before the tests run.
QString documents()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Types the name of `path` (a file of the folder the dialog shows) into the
// file dialog's name field, as the user does.
void typeFileName(QFileDialog& dialog, const QString& path)
{
    // Only the file name is typed, so the dialog must already show the folder of the path.
    // "fileNameEdit" is the name field of Qt's own file dialog; the platform's native dialog has
    // no such child.
    part<QLineEdit>(dialog, "fileNameEdit")->setText(QFileInfo(path).fileName());
}

// Runs the dialog modally and presses its button `press`, or Escape.
int runPressing(QDialog& dialog, const QString& press)
{
    // The press is either the word Escape or a button's object name. The return value is the code
    // the dialog finished with, which the result tables compare.
    return runModal(dialog, [&] {
        if (press == QLatin1String("Escape"))
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(part<QPushButton>(dialog, qPrintable(press)), Qt::LeftButton);
    });
}

// Returns the first visible top-level window of the type, or null. Hidden ones are passed over, so
// with two windows of one type the caller must hide the first before looking for the second.
template <typename T>
T* shownWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<T*>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// The events of a spy as (id, data).
QList<std::pair<int, QVariant>> events(const QSignalSpy& spy)
{
    // The sender at index 0 is dropped. value<QVariant>() yields the data itself whether the spy
    // stored it directly or wrapped in another variant.
    QList<std::pair<int, QVariant>> out;
    for (const QList<QVariant>& e : spy)
        out.append({e.at(1).toInt(), e.at(2).value<QVariant>()});
    return out;
}

} // namespace

// Where an entry opens a modal dialog, the answer is prepared with whenModal() before the click,
// because the click returns only when that dialog has closed. The checks on what was raised can
// then follow directly.
class TestProfileDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(DialogTest::installEnglish());
        // The temporary home may have no documents folder yet, and the export and import tests
        // start their file dialogs there. mkpath() also succeeds if the folder exists.
        QVERIFY(QDir().mkpath(documents()));
    }

    // --- the profile action menu ----------------------------------------------

    void menuSizeByMode()
    {
        DialogProfileActionMenu menu;
        // Before a mode is set, the menu has its full size.
        QCOMPARE(menu.size(), QSize(125, 212));
        // Each button that is not hidden adds 1. isHidden() is needed because the menu itself is
        // not shown here, and isVisible() would be false for every entry.
        const auto shownButtons = [&menu] {
            int n = 0;
            for (const char* name : kMenuButtons)
                n += !part<QPushButton>(menu, name)->isHidden();
            return n;
        };
        menu.setupProfileMode(AudioMixer::PANEL_MODE_MIXER);
        // Two of the seven entries go and the menu becomes 60 pixels lower, 212 to 152, which is
        // 30 for each of them.
        QCOMPARE(menu.size(), QSize(125, 152));
        QCOMPARE(shownButtons(), 5);
        // An unknown mode keeps size and visibility.
        menu.setupProfileMode(AudioMixer::PanelMode(160));
        // Tried while the mixer layout is set, so keeping the state means 152 and five entries and
        // cannot be confused with a return to the full size.
        QCOMPARE(menu.size(), QSize(125, 152));
        QCOMPARE(shownButtons(), 5);
        menu.setupProfileMode(AudioMixer::PANEL_MODE_HOTKEY);
        QCOMPARE(menu.size(), QSize(125, 212));
        QCOMPARE(shownButtons(), 7);
        // Going through the mixer mode first forces the DSP mode to bring back two entries and the
        // height. Coming from the hot-key mode, the check would hold even if nothing changed.
        menu.setupProfileMode(AudioMixer::PANEL_MODE_MIXER);
        menu.setupProfileMode(AudioMixer::PANEL_MODE_DSP);
        QCOMPARE(menu.size(), QSize(125, 212));
        QCOMPARE(shownButtons(), 7);
        // The swapped keys read right, and the four setters reach their entries.
        QCOMPARE(buttonText(menu, "btnExportProfile"), QStringLiteral("Export"));
        QCOMPARE(buttonText(menu, "btnImportProfile"), QStringLiteral("Import"));
        // Restore is switched opposite to the other three, so a setter wired to the wrong entry
        // shows up. Edit is not addressed by these calls and must stay enabled.
        menu.updateAddProfile(false);
        menu.updateCopyProfile(false);
        menu.updateDeleteProfile(false);
        menu.updateRestoreProfile(true);
        QVERIFY(!part<QPushButton>(menu, "btnAddProfile")->isEnabled());
        QVERIFY(!part<QPushButton>(menu, "btnCopyProfile")->isEnabled());
        QVERIFY(!part<QPushButton>(menu, "btnDeleteProfile")->isEnabled());
        QVERIFY(part<QPushButton>(menu, "btnRestoreProfile")->isEnabled());
        QVERIFY(part<QPushButton>(menu, "btnEditProfile")->isEnabled());
    }

    // Each entry opens the question of the mode's event; a cancelled question
    // raises nothing and the menu hides once it has closed.
    void menuEntryOpensTheModesQuestion_data()
    {
        // The kind depends on mode and entry together: Restore is 556 in mode 150 and 564 in 151,
        // Edit is 561 in 151 and 568 in 152. Mode 160 is none of the menu's modes, yet Copy still
        // opens a question there, with kind 551.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("kind");
        QTest::newRow("150 add") << 150 << "btnAddProfile" << 550;
        QTest::newRow("150 restore") << 150 << "btnRestoreProfile" << 556;
        QTest::newRow("151 edit") << 151 << "btnEditProfile" << 561;
        QTest::newRow("151 restore") << 151 << "btnRestoreProfile" << 564;
        QTest::newRow("152 delete") << 152 << "btnDeleteProfile" << 567;
        QTest::newRow("152 edit") << 152 << "btnEditProfile" << 568;
        QTest::newRow("other mode copy") << 160 << "btnCopyProfile" << 551;
    }

    void menuEntryOpensTheModesQuestion()
    {
        QFETCH(int, mode);
        QFETCH(QString, button);
        QFETCH(int, kind);
        QWidget page;
        // The page owns the menu and deletes it at the end of the test.
        auto* menu = new DialogProfileActionMenu(&page);
        menu->setupProfileMode(AudioMixer::PanelMode(mode));
        menu->updateProfileInfo({QStringLiteral("p1")}, QStringLiteral("Stream"));
        QSignalSpy raised(menu, &DialogProfileActionMenu::eventDidDispatch);
        menu->show();
        int askedKind = -1;
        QWidget* askedParent = nullptr;
        // Prepared before the click. The two locals are filled while the question is open, and
        // Cancel then lets the click return.
        whenModal<DialogProfileEventMessage>(this, [&](DialogProfileEventMessage& dialog) {
            askedKind = dialog.kind();
            askedParent = dialog.parentWidget();
            part<QPushButton>(dialog, "btnCancel")->click();
        });
        part<QPushButton>(*menu, qPrintable(button))->click();
        QCOMPARE(askedKind, kind);
        // The question's parent is the page and not the menu, so it does not depend on the menu,
        // which hides.
        QCOMPARE(askedParent, &page);
        // The menu is silent about a cancelled question, so whoever listens to it sees no sign
        // that the entry was chosen.
        QCOMPARE(raised.count(), 0);
        QVERIFY(!menu->isVisible());
    }

    // In DSP mode Copy's confirmation leaves the menu with the menu as sender.
    void menuPassesTheQuestionsEventOn()
    {
        QWidget page;
        auto* menu = new DialogProfileActionMenu(&page);
        menu->setupProfileMode(AudioMixer::PANEL_MODE_DSP);
        menu->updateProfileInfo({QStringLiteral("dsp-7")}, QStringLiteral("Stream"));
        QSignalSpy raised(menu, &DialogProfileActionMenu::eventDidDispatch);
        menu->show();
        QString offered;
        whenModal<DialogProfileEventMessage>(this, [&](DialogProfileEventMessage& dialog) {
            // Read before OK is pressed: the field is already filled with the title and " - copy",
            // and OK confirms it unchanged.
            offered = part<QLineEdit>(dialog, "edProfileName")->text();
            part<QPushButton>(dialog, "btnOk")->click();
        });
        part<QPushButton>(*menu, "btnCopyProfile")->click();
        QCOMPARE(offered, QStringLiteral("Stream - copy"));
        QCOMPARE(raised.count(), 1);
        // The question names itself as sender when it raises the event, as messageConfirm() shows.
        // Here the sender must be the menu, which listeners know.
        QCOMPARE(raised.first().at(0).value<QObject*>(), menu);
        QCOMPARE(raised.first().at(1).toInt(), 566);
        const QVariant data = raised.first().at(2).value<QVariant>();
        // The data is a list of fixed length in which the position gives the meaning: the new name
        // in slot 2 and the id of the copied profile in slot 21.
        QCOMPARE(data.toList().size(), OrvSlotList::kSize);
        QCOMPARE(OrvSlotList::value(data, 2).toString(), QStringLiteral("Stream - copy"));
        QCOMPARE(OrvSlotList::value(data, 21).toString(), QStringLiteral("dsp-7"));
        QVERIFY(!menu->isVisible());
    }

    // Export proposes "<title>.<extension>" in the documents folder; a chosen
    // path raises the mode's event, a cancelled dialog nothing.
    void menuExport_data()
    {
        // Mode and title give the proposed file: "Main" becomes Main.corvalenAppHotkeys with event
        // 347 in mode 150, and Main.corvalenAppDsp with event 351 in mode 152. The row without an
        // id shows that a missing id does not block the export.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("event");
        QTest::newRow("hot-key Main") << 150 << QStringList{"hk-1"} << "Main.corvalenAppHotkeys"
                                      << "Choose Hotkey Profile" << 347;
        QTest::newRow("DSP Main") << 152 << QStringList{"dsp-1"} << "Main.corvalenAppDsp"
                                  << "Export" << 351;
        QTest::newRow("no stored id") << 150 << QStringList() << "Main.corvalenAppHotkeys"
                                      << "Choose Hotkey Profile" << 347;
    }

    void menuExport()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, ids);
        QFETCH(QString, file);
        QFETCH(QString, caption);
        QFETCH(int, event);
        DialogProfileActionMenu menu;
        menu.setupProfileMode(AudioMixer::PanelMode(mode));
        menu.updateProfileInfo(ids, QStringLiteral("Main"));
        QSignalSpy raised(&menu, &DialogProfileActionMenu::eventDidDispatch);

        // Cancelled: nothing.
        whenModal<QFileDialog>(this, [](QFileDialog& dialog) { dialog.reject(); });
        part<QPushButton>(menu, "btnExportProfile")->click();
        QCOMPARE(raised.count(), 0);

        // Deliberately unlike the proposal in name and extension, so the event shows whether the
        // chosen path or the proposed one is passed on.
        const QString target = documents() + QStringLiteral("/chosen.bin");
        QString proposed;
        QString shownCaption;
        whenModal<QFileDialog>(this, [&](QFileDialog& dialog) {
            // Read before another name is typed, while the dialog still holds the menu's proposal.
            proposed = dialog.selectedFiles().value(0);
            shownCaption = dialog.windowTitle();
            typeFileName(dialog, target);
            // done() is protected in QFileDialog but public in QDialog, hence the cast. It closes
            // the dialog as accepted without the file name checks that accept() makes, so no
            // further question can open.
            static_cast<QDialog&>(dialog).done(QDialog::Accepted);
        });
        part<QPushButton>(menu, "btnExportProfile")->click();
        QCOMPARE(proposed, documents() + QLatin1Char('/') + file);
        QCOMPARE(shownCaption, caption);
        // Two clicks were made and one event came: the cancelled dialog added none.
        QCOMPARE(raised.count(), 1);
        QCOMPARE(raised.first().at(0).value<QObject*>(), &menu);
        QCOMPARE(raised.first().at(1).toInt(), event);
        const QVariant data = raised.first().at(2).value<QVariant>();
        // Export sends a map with named keys, unlike the questions, which send a slot list.
        QCOMPARE(data.typeId(), QMetaType::QVariantMap);
        const QVariantMap map = data.toMap();
        QCOMPARE(map.value(QStringLiteral("id")).toString(), ids.value(0));
        // With no stored id the expected value is an empty string, and reading a missing key gives
        // an empty string too. This check tells the two apart: the key must be there.
        QVERIFY(map.contains(QStringLiteral("id")));
        // The path arrives as chosen; the mode's extension is not appended to chosen.bin.
        QCOMPARE(map.value(QStringLiteral("path")).toString(), target);
        QCOMPARE(map.value(QStringLiteral("profileTitle")).toString(), QStringLiteral("Main"));
    }

    // The mixer mode and an unknown mode open no export dialog.
    void menuExportIgnoredOutsideHotkeyAndDsp()
    {
        // 151 is the mixer mode and 160 is unknown. Both must ignore Export, although Import does
        // work in mode 160.
        for (int mode : {151, 160}) {
            DialogProfileActionMenu menu;
            menu.setupProfileMode(AudioMixer::PanelMode(mode));
            QSignalSpy raised(&menu, &DialogProfileActionMenu::eventDidDispatch);
            bool opened = false;
            // A context of its own instead of the test object, because no dialog is expected and
            // the callback may still be waiting. It is deleted before the flag leaves scope, since
            // the lambda refers to that local.
            auto* context = new QObject;
            whenModal<QFileDialog>(context, [&](QFileDialog& dialog) {
                opened = true;
                dialog.reject();
            });
            // Shown or not, the button's click is what the user does.
            part<QPushButton>(menu, "btnExportProfile")->click();
            // Runs the event loop for a moment, so that a dialog opened with a delay would still
            // be noticed.
            QTest::qWait(50);
            delete context;
            QVERIFY(!opened);
            QCOMPARE(raised.count(), 0);
        }
    }

    // Mode 152 has its own extension, caption and event 353. An unknown mode is handled like the
    // hot-key mode and gives 349, whereas Export does nothing there.
    void menuImport_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("event");
        QTest::newRow("DSP") << 152 << "Stream.corvalenAppDsp"
                             << "Import" << 353;
        QTest::newRow("hot-key") << 150 << "Stream.corvalenAppHotkeys"
                                 << "Import Hotkey Profile" << 349;
        QTest::newRow("other mode") << 160 << "Stream.corvalenAppHotkeys"
                                    << "Import Hotkey Profile" << 349;
    }

    void menuImport()
    {
        QFETCH(int, mode);
        QFETCH(QString, file);
        QFETCH(QString, caption);
        QFETCH(int, event);
        // In the start folder: the file dialog lists another folder only
        // after a while.
        const QString path = documents() + QLatin1Char('/') + file;
        QFile f(path);
        // An empty file is enough, since the expected event carries the path and the file name and
        // nothing of the content.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        DialogProfileActionMenu menu;
        menu.setupProfileMode(AudioMixer::PanelMode(mode));
        QSignalSpy raised(&menu, &DialogProfileActionMenu::eventDidDispatch);
        QString start;
        QString shownCaption;
        whenModal<QFileDialog>(this, [&](QFileDialog& dialog) {
            // The start folder is read before anything is typed. It has to be the documents
            // folder, because typeFileName() enters a bare file name.
            start = dialog.directory().absolutePath();
            shownCaption = dialog.windowTitle();
            typeFileName(dialog, path);
            static_cast<QDialog&>(dialog).done(QDialog::Accepted);
        });
        part<QPushButton>(menu, "btnImportProfile")->click();
        QCOMPARE(start, QDir(documents()).absolutePath());
        QCOMPARE(shownCaption, caption);
        QCOMPARE(raised.count(), 1);
        QCOMPARE(raised.first().at(1).toInt(), event);
        const QVariantMap map = raised.first().at(2).value<QVariant>().toMap();
        // The whole map is compared, so an additional key would fail. The title is the file name
        // with its extension, and there is no id, as the profile does not exist yet.
        QCOMPARE(map, (QVariantMap{{QStringLiteral("path"), path}, {QStringLiteral("profileTitle"), file}}));

        whenModal<QFileDialog>(this, [](QFileDialog& dialog) { dialog.reject(); });
        part<QPushButton>(menu, "btnImportProfile")->click();
        // The count is still 1 from the accepted run, so cancelling added nothing.
        QCOMPARE(raised.count(), 1);
    }

    // Moving between the entries keeps the menu; leaving it hides it.
    void menuHidesWhenLeft()
    {
        // A second window gives the mouse a place outside the menu. The menu lies at 0,0 and is
        // 125 by 212, while this window starts at 400,400, so they cannot overlap.
        QWidget elsewhere;
        elsewhere.resize(200, 200);
        elsewhere.move(400, 400);
        elsewhere.show();
        QVERIFY(QTest::qWaitForWindowExposed(&elsewhere));
        DialogProfileActionMenu menu;
        menu.setupProfileMode(AudioMixer::PANEL_MODE_HOTKEY);
        QSignalSpy raised(&menu, &DialogProfileActionMenu::eventDidDispatch);
        menu.move(0, 0);
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        // Moving from one entry to the next leaves a button but not the menu, and the menu must
        // tell the two apart.
        QTest::mouseMove(part<QPushButton>(menu, "btnAddProfile"));
        QTest::mouseMove(part<QPushButton>(menu, "btnDeleteProfile"));
        QTest::mouseMove(part<QPushButton>(menu, "btnImportProfile"));
        QVERIFY(menu.isVisible());
        QTest::mouseMove(&elsewhere, QPoint(100, 100));
        // Polled instead of checked once, since the hiding need not be done when mouseMove()
        // returns.
        QTRY_VERIFY(!menu.isVisible());
        QCOMPARE(raised.count(), 0);
    }

    // --- the profile event message --------------------------------------------

    void messageFilling_data()
    {
        // The naming column says which of two areas is filled: a name field, or a warning with
        // text lines and perhaps the ask-again box. The name column counts for naming rows only,
        // info1 and box for the others.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("naming");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");  // naming: the field
        QTest::addColumn<QString>("info1"); // warning: the first line
        QTest::addColumn<bool>("box");
        const QString ask = QStringLiteral("Are you sure you want to delete it?");
        QTest::newRow("create 571") << 571 << true << "Add New Profile"
                                    << ""
                                    << "" << false;
        QTest::newRow("copy 551") << 551 << true << "Copy Profile"
                                  << "Stream - copy"
                                  << "" << false;
        QTest::newRow("rename 568") << 568 << true << "Edit Profile"
                                    << "Stream"
                                    << "" << false;
        QTest::newRow("delete 552") << 552 << false << "Delete Profile"
                                    << "" << ask + "Stream ?" << false;
        QTest::newRow("restore 564") << 564 << false << "Restore Default Profile"
                                     << ""
                                     << "Are you sure you want to restore the default profile?" << false;
        // 405, 419 and 414 show the ask-again box; the profile kinds 552 and 564 use the same
        // warning area without it.
        QTest::newRow("delete action 405") << 405 << false << "Delete Hotkey / Widget"
                                           << "" << ask << true;
        QTest::newRow("delete knob 419") << 419 << false << QString::fromUtf8("刪除 Knob") << "" << ask << true;
        QTest::newRow("overwrite 414") << 414 << false << "Overwrite Hotkey/Widget"
                                       << ""
                                       << "Do you want to overwrite?" << true;
        // A kind that is not known falls to the naming area, with title and field left empty.
        QTest::newRow("unknown 7") << 7 << true << ""
                                   << ""
                                   << "" << false;
    }

    void messageFilling()
    {
        QFETCH(int, kind);
        QFETCH(bool, naming);
        QFETCH(QString, title);
        QFETCH(QString, name);
        QFETCH(QString, info1);
        QFETCH(bool, box);
        DialogProfileEventMessage dialog(nullptr, kind, {QStringLiteral("p1")}, QStringLiteral("Stream"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.size(), QSize(526, 266));
        QCOMPARE(labelText(dialog, "lblTitle"), title);
        // The area on top is the one whose place the dialog's centre shows.
        QWidget* top = dialog.childAt(QPoint(263, 120));
        // childAt() returns the deepest widget at the point, perhaps a label. Climbing to the
        // dialog's direct child gives the area itself, whose name tells which of the two lies on
        // top.
        while (top && top->parentWidget() != &dialog)
            top = top->parentWidget();
        QVERIFY(top);
        QCOMPARE(top->objectName(), naming ? QStringLiteral("widgetAddEdit") : QStringLiteral("widgetDeleteRestore"));
        // Only the area on top is compared. The expected values for the other one are blank in the
        // table.
        if (naming) {
            QCOMPARE(part<QLineEdit>(dialog, "edProfileName")->text(), name);
        } else {
            QCOMPARE(labelText(dialog, "lblInfo1"), info1);
            QCOMPARE(part<QCheckBox>(dialog, "ckbAskTip")->isVisible(), box);
        }
    }

    // OK raises the kind with its slots; the panel-editor kinds end with 900.
    void messageConfirm_data()
    {
        // The profile kinds put the name in slot 2 and the profile's id in slot 21, while creating
        // uses slot 22 for the id. The map lists every slot that must be filled, with the slot
        // number as a string key.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("typed"); // replaces the field's text when not null
        QTest::addColumn<int>("result");
        QTest::addColumn<QVariantMap>("filled"); // slot number -> value
        const QStringList one{"p1"};
        const QStringList three{"c1", "c2", "c3"};
        QTest::newRow("copy") << 551 << one << QString() << 0 << QVariantMap{{"2", "Stream - copy"}, {"21", "p1"}};
        // A single blank counts as a name, and it arrives untrimmed. Only a really empty field is
        // refused, as messageRefusesAnEmptyName() shows.
        QTest::newRow("create, one blank") << 550 << one << " " << 0 << QVariantMap{{"2", " "}, {"22", "p1"}};
        QTest::newRow("rename, path characters kept")
            << 553 << one << "../a/b" << 0 << QVariantMap{{"2", "../a/b"}, {"21", "p1"}};
        QTest::newRow("delete") << 560 << one << QString() << 0 << QVariantMap{{"2", "Stream"}, {"21", "p1"}};
        // Without ids, slot 21 holds an empty string. That is a valid variant, unlike the slots
        // left out of the map, which must be invalid.
        QTest::newRow("restore, no ids") << 570 << QStringList() << QString() << 0
                                         << QVariantMap{{"2", "Stream"}, {"21", ""}};
        // 405, 419 and 420 take the first of the three ids into slot 24. 413 puts the complete
        // list into slot 25, and 414 fills no slot at all.
        QTest::newRow("405") << 405 << three << QString() << 900 << QVariantMap{{"24", "c1"}};
        QTest::newRow("419") << 419 << three << QString() << 900 << QVariantMap{{"24", "c1"}};
        QTest::newRow("420") << 420 << three << QString() << 900 << QVariantMap{{"24", "c1"}};
        QTest::newRow("413") << 413 << three << QString() << 900 << QVariantMap{{"25", three}};
        QTest::newRow("414") << 414 << three << QString() << 900 << QVariantMap();
        QTest::newRow("unknown") << 7 << one << QString() << 0 << QVariantMap();
    }

    void messageConfirm()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, ids);
        QFETCH(QString, typed);
        QFETCH(int, result);
        QFETCH(QVariantMap, filled);
        DialogProfileEventMessage dialog(nullptr, kind, ids, QStringLiteral("Stream"));
        QSignalSpy raised(&dialog, &DialogProfileEventMessage::eventDidDispatch);
        // The unknown kind's name field is empty: it is confirmed without a
        // name check.
        const int code = runModal(dialog, [&] {
            // A null string means that the field is left as the dialog filled it. isNull() and not
            // isEmpty() is used, so a row could also type an empty text.
            if (!typed.isNull())
                part<QLineEdit>(dialog, "edProfileName")->setText(typed);
            part<QPushButton>(dialog, "btnOk")->click();
        });
        // The profile kinds finish with 0 even after OK, the same number as QDialog::Rejected. For
        // them the raised event, not the code, tells a confirmation from a cancel.
        QCOMPARE(code, result);
        QCOMPARE(raised.count(), 1);
        QCOMPARE(raised.first().at(0).value<QObject*>(), &dialog);
        QCOMPARE(raised.first().at(1).toInt(), kind);
        const QVariantList list = raised.first().at(2).value<QVariant>().toList();
        // The list has its full length for every kind, the unknown one included, so a receiver can
        // index it without looking at the kind first.
        QCOMPARE(list.size(), OrvSlotList::kSize);
        // Goes through all slots and not just the filled ones, so a value put into a wrong slot
        // fails with that slot's number.
        for (int slot = 0; slot < OrvSlotList::kSize; ++slot) {
            const QString key = QString::number(slot);
            if (filled.contains(key))
                QCOMPARE(list.at(slot), filled.value(key));
            else
                QVERIFY2(!list.at(slot).isValid(), qPrintable(key));
        }
    }

    // An empty name is refused silently: nothing raised, the dialog open and
    // the focus back in the field.
    void messageRefusesAnEmptyName()
    {
        DialogProfileEventMessage dialog(nullptr, 559, {QStringLiteral("m1")}, QStringLiteral("Stream"));
        QSignalSpy raised(&dialog, &DialogProfileEventMessage::eventDidDispatch);
        dialog.show();
        // The focus check at the end needs an active window; a window that is merely exposed may
        // not have the keyboard focus.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* field = part<QLineEdit>(dialog, "edProfileName");
        field->clear();
        // Takes the focus away from the field first. Otherwise the last check could hold without
        // the dialog having moved it back.
        part<QPushButton>(dialog, "btnCancel")->setFocus();
        QTest::mouseClick(part<QPushButton>(dialog, "btnOk"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(raised.count(), 0);
        QTRY_VERIFY(field->hasFocus());
    }

    // The box raises at every click, Cancel and Escape raise nothing further.
    void messageAskAgainBox_data()
    {
        // The event depends on the kind: 405 and 419 report the box as 1000, 413 and 420 as 1001.
        // Cancel and Escape are spread over both groups.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("event");
        QTest::addColumn<bool>("escape");
        QTest::newRow("405, Cancel") << 405 << 1000 << false;
        QTest::newRow("419, Escape") << 419 << 1000 << true;
        QTest::newRow("413, Cancel") << 413 << 1001 << false;
        QTest::newRow("420, Escape") << 420 << 1001 << true;
    }

    void messageAskAgainBox()
    {
        QFETCH(int, kind);
        QFETCH(int, event);
        QFETCH(bool, escape);
        DialogProfileEventMessage dialog(nullptr, kind, {QStringLiteral("c1")}, QString());
        QSignalSpy raised(&dialog, &DialogProfileEventMessage::eventDidDispatch);
        QList<std::pair<int, QVariant>> duringRun;
        const int code = runModal(dialog, [&] {
            auto* box = part<QCheckBox>(dialog, "ckbAskTip");
            // From unchecked, three clicks give true, false and true. Clearing the box is thus
            // reported as well as setting it.
            tick(box);
            tick(box);
            tick(box);
            // Copied before the dialog is left. Comparing this list and the final one with the
            // same expectation shows that Cancel or Escape neither adds nor repeats an event.
            duringRun = events(raised);
            if (escape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                part<QPushButton>(dialog, "btnCancel")->click();
        });
        // Leaving gives 0, while OK gives 900 for these kinds, so here the code alone does
        // separate the two.
        QCOMPARE(code, 0);
        const QList<std::pair<int, QVariant>> expected{
            {event, QVariant(true)}, {event, QVariant(false)}, {event, QVariant(true)}};
        QCOMPARE(duringRun, expected);
        QCOMPARE(events(raised), expected);
    }

    // --- the import window ----------------------------------------------------

    void importPages()
    {
        DialogProfileImport dialog;
        QCOMPARE(dialog.size(), QSize(526, 450));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Import Profile"));
        dialog.updateCategoryProfileId(IProfileImportWindow::CategoryHotkey, QStringLiteral("hk-9"));
        // Success is set first so that the following setupImporting() has something to take back.
        // A window that is used again must not report the result of the previous import.
        dialog.setupImportEnd(true);
        QVERIFY(dialog.isShowingImportSuccess());
        dialog.setupImporting();
        QVERIFY(!dialog.isShowingImportSuccess());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(labelText(dialog, "lblMessage"), QStringLiteral("Importing profile…"));
        QCOMPARE(buttonText(dialog, "btnConfirm"), QStringLiteral("Cancel"));
        // While importing, the main button reads Cancel but is disabled, and Close is hidden.
        // importResults() shows that Escape still ends the window on this page.
        QVERIFY(!part<QPushButton>(dialog, "btnConfirm")->isEnabled());
        QVERIFY(!part<QPushButton>(dialog, "btnClose")->isVisible());
        QVERIFY(part<QLabel>(dialog, "imgLoadingBar")->isVisible());
        QVERIFY(!part<QLabel>(dialog, "lblInfo1")->isVisible());

        // The failure page reuses the same labels and button, so each text from the importing page
        // has to be replaced, and the second info line comes out empty.
        dialog.setupImportEnd(false);
        QCOMPARE(labelText(dialog, "lblMessage"), QStringLiteral("Profile import failed"));
        QCOMPARE(buttonText(dialog, "btnConfirm"), QStringLiteral("Feedback"));
        QCOMPARE(labelText(dialog, "lblInfo1"),
                 QStringLiteral("Please contact customer service or provide feedback to troubleshoot the problem."));
        QCOMPARE(labelText(dialog, "lblInfo2"), QString());
        QVERIFY(!part<QLabel>(dialog, "imgLoadingBar")->isVisible());
        // Category and id were set before three changes of page and must survive them, because
        // they are read when the import has ended.
        QCOMPARE(dialog.getCategory(), int(IProfileImportWindow::CategoryHotkey));
        QCOMPARE(dialog.getProfileId(), QStringLiteral("hk-9"));
    }

    void importResults_data()
    {
        QTest::addColumn<int>("page");      // 0 importing, 1 success, 2 failure
        QTest::addColumn<QString>("press"); // a button or "Escape"
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("success");
        // OK after a success and Feedback after a failure both finish with 1. The code says that
        // the main button was pressed, and isShowingImportSuccess() says on which page.
        QTest::newRow("success OK") << 1 << "btnConfirm" << 1 << true;
        QTest::newRow("success Close") << 1 << "btnClose" << 0 << true;
        QTest::newRow("failure Feedback") << 2 << "btnConfirm" << 1 << false;
        QTest::newRow("importing Escape") << 0 << "Escape" << 0 << false;
        QTest::newRow("success Escape") << 1 << "Escape" << 0 << true;
        QTest::newRow("failure Escape") << 2 << "Escape" << 0 << false;
    }

    void importResults()
    {
        QFETCH(int, page);
        QFETCH(QString, press);
        QFETCH(int, result);
        QFETCH(bool, success);
        DialogProfileImport dialog;
        dialog.setupImporting();
        // Page 0 stays on the importing page. Otherwise page 1 passes true and page 2 false, which
        // selects success or failure.
        if (page)
            dialog.setupImportEnd(page == 1);
        const int code = runPressing(dialog, press);
        QCOMPARE(code, result);
        // The page can still be asked for after the window has closed, and closing by Close or
        // Escape does not turn a success into a failure.
        QCOMPARE(dialog.isShowingImportSuccess(), success);
    }

    // --- the auto-install hint ------------------------------------------------

    void autoInstallBoxes()
    {
        DialogAutoInstallPackageHint dialog;
        QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Auto Install Widget Package"));
        // Puts both boxes into a known state before the texts are compared.
        dialog.recoverNoAsk();
        dialog.setProfileName(QStringLiteral("Stream"));
        dialog.setInstallableList({QStringLiteral("Clock"), QStringLiteral("Weather")});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.size(), QSize(526, 440));
        QCOMPARE(labelText(dialog, "lblPackageNameInfo1"),
                 QStringLiteral("\"Hotkey Profile - Stream\"has not installed the following widget pack:"));
        auto* list = part<QListWidget>(dialog, "listWidgetInstallablePackages");
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(1)->text(), QStringLiteral("Weather"));
        // Two boxes that exclude each other. The local names say what each stands for: install
        // without asking, or neither ask nor install.
        auto* always = part<QCheckBox>(dialog, "ckbNoShowAndAutoInstall");
        auto* never = part<QCheckBox>(dialog, "ckbNoShowAndNotAutoInstall");
        QCOMPARE(buttonText(dialog, "btnConfirm"), QStringLiteral("Auto install"));

        // With this box set, confirming will not install anything, so the button changes from
        // "Auto install" to "OK".
        tick(never);
        QVERIFY(dialog.isSelectNoAskAndNotAutoInstall());
        QCOMPARE(buttonText(dialog, "btnConfirm"), QStringLiteral("OK"));
        // Ticking one box clears the other, and the button text follows.
        tick(always);
        QVERIFY(dialog.isSelectNoAskAndAutoInstall());
        QVERIFY(!dialog.isSelectNoAskAndNotAutoInstall());
        QCOMPARE(buttonText(dialog, "btnConfirm"), QStringLiteral("Auto install"));
        // Unlike with radio buttons, the set box can be cleared again, which leaves neither choice
        // made. The button then still reads "Auto install".
        tick(always);
        QVERIFY(!dialog.isSelectNoAskAndAutoInstall());
        QVERIFY(!dialog.isSelectNoAskAndNotAutoInstall());
        QCOMPARE(buttonText(dialog, "btnConfirm"), QStringLiteral("Auto install"));

        // Sets the box that changes the button text, so that recoverNoAsk() has to undo both the
        // tick and the text.
        tick(never);
        dialog.recoverNoAsk();
        QVERIFY(!never->isChecked());
        QCOMPARE(buttonText(dialog, "btnConfirm"), QStringLiteral("Auto install"));
        // An empty list clears the earlier two entries instead of adding to them, and the dialog
        // keeps its two buttons.
        dialog.setInstallableList({});
        QCOMPARE(list->count(), 0);
        QVERIFY(part<QPushButton>(dialog, "btnConfirm")->isVisible());
        QVERIFY(part<QPushButton>(dialog, "btnCancel")->isVisible());
    }

    // Escape must finish with the same code as Cancel. throughTheFacade() checks the answer that
    // follows from it.
    void autoInstallResults_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("result");
        QTest::newRow("confirm") << "btnConfirm" << 1;
        QTest::newRow("cancel") << "btnCancel" << 0;
        QTest::newRow("Escape") << "Escape" << 0;
    }

    void autoInstallResults()
    {
        QFETCH(QString, press);
        QFETCH(int, result);
        DialogAutoInstallPackageHint dialog;
        dialog.setInstallableList({});
        const int code = runPressing(dialog, press);
        QCOMPARE(code, result);
    }

    // --- the installation window ----------------------------------------------

    void installLineAndTitle()
    {
        DialogPackageInstallWindow window;
        QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(window.size(), QSize(526, 450));
        const QString downloading = QStringLiteral("Downloading widget…");
        // Until a state has been set, the line shows the plain text without a count.
        QCOMPARE(labelText(window, "lblMessage"), downloading);
        QCOMPARE(labelText(window, "lblPluginInfoTitle"), QStringLiteral("Widget Installation"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Widget Installation"));
        window.setupInstallState(0);
        // Setting state 0 adds the count, which starts at 1 of 1 before a total has been given.
        QCOMPARE(labelText(window, "lblMessage"), downloading + QStringLiteral(" 1/1"));
        // The position starts at 1, so two progress calls bring a total of 3 to 3/3.
        window.updateFullInstallationCount(3);
        window.updateFullInstallationProgress();
        window.updateFullInstallationProgress();
        QVERIFY(labelText(window, "lblMessage").endsWith(QStringLiteral("3/3")));
        window.updateFullInstallationProgress();
        // The position is not held at the total: one more call gives 4/3.
        QCOMPARE(labelText(window, "lblMessage"), downloading + QStringLiteral(" 4/3"));

        window.updatePackageIdAndName(QStringLiteral("com.orvane.clock"), QStringLiteral("Clock"));
        QCOMPARE(labelText(window, "lblPluginInfoTitle"), QStringLiteral("Widget Installation ( Clock )"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Widget Installation ( Clock )"));
        // An empty name removes the bracketed part again, so the title does not keep the name of
        // the previous package.
        window.updatePackageIdAndName(QStringLiteral("com.orvane.clock"), QString());
        QCOMPARE(labelText(window, "lblPluginInfoTitle"), QStringLiteral("Widget Installation"));

        auto* cancel = part<QPushButton>(window, "btnCancel");
        // State 1 changes the text, keeps the count and disables Cancel, so an installation that
        // has begun cannot be cancelled from this window.
        window.setupInstallState(1);
        QCOMPARE(labelText(window, "lblMessage"), QStringLiteral("Installing widget… 4/3"));
        QVERIFY(!cancel->isEnabled());
        // A state without a meaning here leaves text, count and button as state 1 had set them.
        window.setupInstallState(5);
        QCOMPARE(labelText(window, "lblMessage"), QStringLiteral("Installing widget… 4/3"));
        QVERIFY(!cancel->isEnabled());
        // Going back to downloading enables Cancel again, as is needed when a next package
        // follows.
        window.setupInstallState(0);
        QVERIFY(cancel->isEnabled());
    }

    void installCancelAndEscape_data()
    {
        // The flag does not change how the window behaves in this test, but it is passed on in the
        // cancel event.
        QTest::addColumn<bool>("update");
        QTest::newRow("new package") << false;
        QTest::newRow("update run") << true;
    }

    void installCancelAndEscape()
    {
        QFETCH(bool, update);
        DialogPackageInstallWindow window;
        // Package and update flag are set before Cancel is pressed, because the event takes both
        // from the window.
        window.updatePackageIdAndName(QStringLiteral("com.orvane.clock"), QStringLiteral("Clock"));
        window.isDoingUpdate(update);
        window.setupInstallState(0);
        QSignalSpy raised(&window, &DialogPackageInstallWindow::eventDidDispatch);
        // Spies on finished() as well, so that a key which ended the dialog would be noticed by
        // more than the visibility.
        QSignalSpy finished(&window, &QDialog::finished);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Escape and Return normally close a dialog or press its default button. This window must
        // ignore both, so that a stray key does not stop an installation.
        QTest::keyClick(&window, Qt::Key_Escape);
        QTest::keyClick(&window, Qt::Key_Return);
        QVERIFY(window.isVisible());
        QCOMPARE(finished.count(), 0);
        QCOMPARE(raised.count(), 0);

        QTest::mouseClick(part<QPushButton>(window, "btnCancel"), Qt::LeftButton);
        // Cancel hides the window itself and raises a single event, 2004, without waiting for a
        // reply.
        QVERIFY(!window.isVisible());
        QCOMPARE(raised.count(), 1);
        QCOMPARE(raised.first().at(0).value<QObject*>(), &window);
        QCOMPARE(raised.first().at(1).toInt(), 2004);
        QCOMPARE(raised.first().at(2).value<QVariant>().toMap(),
                 (QVariantMap{{QStringLiteral("packageId"), QStringLiteral("com.orvane.clock")},
                              {QStringLiteral("doingUpdate"), update}}));
    }

    // --- the busy pop-up ------------------------------------------------------

    void busyPopup()
    {
        DialogKxTransitionEffect popup;
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        QCOMPARE(popup.size(), QSize(526, 440));
        // Before the facade sets its texts, the labels show these two keys unchanged.
        QCOMPARE(labelText(popup, "lblTitle"), QStringLiteral("LAB_POPUP_TITLE"));
        QCOMPARE(labelText(popup, "lblMessage"), QStringLiteral("LAB_POPUP_MESSAGE"));
        auto* picture = part<QLabel>(popup, "imgTransition");
        // QPixmap has no comparison by content, so both pictures are converted to images and
        // compared by their pixels.
        QCOMPARE(picture->pixmap().toImage(),
                 QPixmap(QStringLiteral(":/images/img_widget_profile_switch.svg")).toImage());
        auto* cancel = part<QPushButton>(popup, "btnCancel");
        QVERIFY(cancel->isVisible());
        // Cancel is shown but cannot be pressed, so the pop-up offers no way to stop the work in
        // progress.
        QVERIFY(!cancel->isEnabled());

        popup.setupTitle(QStringLiteral("Delete Widget"));
        popup.setupDisplayMessage(QStringLiteral("Deleting widget…"));
        QCOMPARE(popup.windowTitle(), QStringLiteral("Delete Widget"));
        QCOMPARE(labelText(popup, "lblTitle"), QStringLiteral("Delete Widget"));
        QCOMPARE(labelText(popup, "lblMessage"), QStringLiteral("Deleting widget…"));
        // A picture that cannot be loaded clears the label, so the previous picture does not stay
        // under the new text.
        popup.setupImage(QStringLiteral(":/images/no_such_picture.svg"));
        QVERIFY(picture->pixmap().isNull());
        popup.hideCancelButton();
        QVERIFY(!cancel->isVisible());
        // Hiding Cancel has to leave the footer empty, so all its children are checked and not
        // just the button.
        for (QWidget* child : part<QWidget>(popup, "widgetFooter")->findChildren<QWidget*>())
            QVERIFY(!child->isVisible());
    }

    // --- the program's makers and the facade ----------------------------------

    void registeredMakers()
    {
        UiPopupFactory factory;
        Dialogs::registerPopups(factory);
        QWidget panel;
        // The request holds the parent, the kind, the title and the ids. 413 is chosen because its
        // ids come back complete in slot 25, which shows that the maker passed them on.
        UiPopupFactory::Request request{
            &panel, 413, QStringLiteral("unused"), {QStringLiteral("a"), QStringLiteral("b")}};
        // The panel is the parent and owns the message, so the test does not delete it.
        auto* message =
            qobject_cast<DialogProfileEventMessage*>(factory.make(UiPopupFactory::ProfileEventMessage, request));
        QVERIFY(message);
        QCOMPARE(message->kind(), 413);
        QCOMPARE(message->parentWidget(), &panel);
        QSignalSpy raised(message, &DialogProfileEventMessage::eventDidDispatch);
        QCOMPARE(runModal(*message, [message] { part<QPushButton>(*message, "btnOk")->click(); }), 900);
        QCOMPARE(OrvSlotList::value(raised.first().at(2).value<QVariant>(), 25).toStringList(),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

        QDialog* menu = factory.make(UiPopupFactory::ProfileActionMenu, {&panel, 0, QString(), {}});
        // The maker returns a QDialog, and the caller reaches the menu's own functions through its
        // interface. dynamic_cast gives null if the dialog does not implement it.
        QVERIFY(dynamic_cast<IProfileActionMenu*>(menu));
        QCOMPARE(menu->parentWidget(), &panel);
        // Made without a request and so without a parent from the test. The unique_ptr deletes
        // this window and the three that follow.
        std::unique_ptr<QDialog> import(factory.make(UiPopupFactory::ProfileImportWindow));
        QVERIFY(dynamic_cast<IProfileImportWindow*>(import.get()));
        std::unique_ptr<QDialog> hint(factory.make(UiPopupFactory::AutoInstallHint));
        QVERIFY(dynamic_cast<IAutoInstallHint*>(hint.get()));
        std::unique_ptr<QDialog> install(factory.make(UiPopupFactory::PackageInstallWindow));
        QVERIFY(dynamic_cast<IPackageInstallWindow*>(install.get()));
        std::unique_ptr<QDialog> busy(factory.make(UiPopupFactory::BusyPopup));
        QVERIFY(dynamic_cast<IBusyPopup*>(busy.get()));
    }

    // Through the facade: a hot-key import result with its id switches the
    // panel to that profile; the auto-install hint's Escape answers as Cancel;
    // the busy pop-ups come as the facade sets them up.
    void throughTheFacade()
    {
        MainWindow window;
        UiController ui;
        // The recording pages must be registered before the panel can be looked up in the window,
        // and the makers before the facade opens its first pop-up.
        UiRecording::registerAll(window);
        Dialogs::registerPopups(ui.popupFactory());
        ui.setMainWindow(&window);
        // The device type is set on the facade and on the window before the panel is used, so that
        // both work with the same device.
        ui.setDeviceType(1);
        window.setDeviceType(1);
        // The recording panel notes the calls it gets in a list of strings, which is how the
        // profile switch is recognised below.
        auto* panel = dynamic_cast<RecordingZd77Panel*>(window.getWidgetById(MainWindow::PAGE_ZD77_PANEL));
        QVERIFY(panel);
        ui.setupWidgetZd77Panel(panel);
        QSignalSpy hub(&ui, &UiController::eventDidDispatch);

        ui.showProfileImportingWindow();
        DialogProfileImport* import = shownWindow<DialogProfileImport>();
        QVERIFY(import);
        ui.showProfileImportEndWindow(true, QJsonObject{{QStringLiteral("type"), QStringLiteral("hotkey")},
                                                        {QStringLiteral("profileId"), "hk-42"}});
        // Emptied just before the click, so the call found afterwards was caused by OK and not by
        // the setup or by showing the result.
        panel->calls.clear();
        QTest::mouseClick(part<QPushButton>(*import, "btnConfirm"), Qt::LeftButton);
        QVERIFY(panel->calls.contains(QStringLiteral("updateWidgetProfile(hk-42)")));

        ui.showAutoInstallListWindow(QStringLiteral("Stream"), {QStringLiteral("Clock")});
        DialogAutoInstallPackageHint* hint = shownWindow<DialogAutoInstallPackageHint>();
        QVERIFY(hint);
        // A choice is made first and then dropped with Escape. The answer must not carry it, or a
        // cancelled hint would still switch on automatic installation.
        tick(part<QCheckBox>(*hint, "ckbNoShowAndAutoInstall"));
        // Key events need the active window, and other windows of this test may be open at this
        // point.
        hint->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(hint));
        QTest::keyClick(hint, Qt::Key_Escape);
        QVERIFY(!hint->isVisible());
        QVERIFY(!hint->isSelectNoAskAndAutoInstall());
        QJsonObject answer;
        // Other events may be in the hub too, so the loop picks by id and keeps the last match.
        // std::as_const keeps the loop from detaching the spy's list.
        for (const QList<QVariant>& e : std::as_const(hub))
            if (e.at(1).toInt() == AppEvent::EVENT_AUTO_INSTALL_DIALOG_RESULT)
                answer = e.at(2).value<QVariant>().toJsonObject();
        QCOMPARE(answer.value(QStringLiteral("DialogFinishCode")).toInt(), 0);
        QCOMPARE(answer.value(QStringLiteral("SelectNoAskAndAutoInstall")).toBool(), false);

        ui.showPackageRemovingWindow();
        DialogKxTransitionEffect* removing = shownWindow<DialogKxTransitionEffect>();
        QVERIFY(removing);
        QCOMPARE(labelText(*removing, "lblTitle"), QStringLiteral("Delete Widget"));
        QCOMPARE(labelText(*removing, "lblMessage"), QStringLiteral("Deleting widget…"));
        // The removal pop-up hides Cancel, while the one for switching profiles, below, keeps it.
        QVERIFY(part<QPushButton>(*removing, "btnCancel")->isHidden());
        // Hidden before the next one is opened, because shownWindow() returns the first visible
        // window of the type and both pop-ups have the same type.
        ui.hidePackageRemovingWindow();
        ui.showProfileSwitchWindow();
        DialogKxTransitionEffect* switching = shownWindow<DialogKxTransitionEffect>();
        // A different object must appear, so the texts and the hidden Cancel of the removal pop-up
        // cannot carry over.
        QVERIFY(switching && switching != removing);
        QCOMPARE(labelText(*switching, "lblTitle"), QStringLiteral("Switch Profile"));
        QCOMPARE(labelText(*switching, "lblMessage"), QStringLiteral("Switching profile…"));
        QVERIFY(!part<QPushButton>(*switching, "btnCancel")->isHidden());
        ui.hideProfileSwitchWindow();
    }
};

// A main() of its own instead of QTEST_MAIN, because the home directory has to be changed before
// QApplication is created and before a standard folder is asked for.
int main(int argc, char** argv)
{
    // The documents folder lies in a home of the test's own.
    useTemporaryHome();
    QApplication app(argc, argv);
    TestProfileDialogs test;
    // qExec() returns a non-zero value if tests failed, and passing it on lets the test runner see
    // that.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_profiledialogs.moc"
