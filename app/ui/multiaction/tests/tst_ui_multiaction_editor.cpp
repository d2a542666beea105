// The multi-action editor page offscreen with real widgets driven by clicks,
// keys and delivered drag-enter, drag-move and drop events, bound to a real
// multi-action.

#include "TestHome.h"

#include "actions/multiaction/PluginMultiAction.h"
#include "records/AppEventIds.h"
#include "records/OrvSlotList.h"
#include "ui/UiPopupFactory.h"
#include "ui/multiaction/EditorElementCell.h"
#include "ui/multiaction/EditorElementList.h"
#include "ui/multiaction/MultiActionEditor.h"
#include "ui/multiaction/OrvMultiActionEditorList.h"
#include "ui/multiaction/PluginInfoArea.h"
#include "ui/multiaction/SelectionList.h"
#include "ui/shell/WidgetHotKeySubCell.h"

#include "constants/KxConstants.h"
#include "StoreWrites.h"

#include <QtCore/QDataStream>
#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDragLeaveEvent>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QDropEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include <memory>

namespace {

const QString kVolume = QStringLiteral("com.orvane.mixer.volume");
const QString kPanelOff = QStringLiteral("com.orvane.system.panel.off");
const QString kDelay = QStringLiteral("com.orvane.system.delay");

// Finds a part of a widget by its object name, at any depth. It gives null when name or type does
// not match, and the tests use the result unchecked, so the object names set in the widgets have
// to match those used here.
template <typename T>
T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

// Two groups: the mixer with one action that may be a step and one that may
// not, and a group whose only action may not be a step.
QList<AudioMixer::PluginHotKeyNode> catalogue()
{
    AudioMixer::PluginHotKeyNode mixer;
    mixer.title = QStringLiteral("Mixer");
    mixer.expand = true;
    mixer.version = QStringLiteral("V3.0.1");
    AudioMixer::PluginHotKeySub volume;
    volume.category = kVolume;
    volume.title = QStringLiteral("Volume");
    volume.subtitle = QStringLiteral("Vol");
    volume.menuIcon = QStringLiteral(":/images/mainpage_btn_multiaction_delay.svg");
    volume.supportMultiAction = true;
    AudioMixer::PluginHotKeySub page;
    page.category = QStringLiteral("com.orvane.mixer.pageswitch");
    page.title = QStringLiteral("Page");
    mixer.subs = {volume, page};
    AudioMixer::PluginHotKeyNode system;
    system.title = QStringLiteral("System");
    system.expand = true;
    AudioMixer::PluginHotKeySub off;
    off.category = kPanelOff;
    off.title = QStringLiteral("Off");
    off.supportMultiAction = true;
    system.subs = {off};
    AudioMixer::PluginHotKeyNode hidden;
    hidden.title = QStringLiteral("Hidden");
    hidden.expand = true;
    AudioMixer::PluginHotKeySub group;
    group.category = QStringLiteral("com.orvane.system.group");
    hidden.subs = {group};
    // The group to be filtered out stands in the middle, so System moves from index 2 to 1. The
    // rows become 0 Mixer, 1 Volume, 2 System, 3 Off, and the tests address them by these numbers.
    return {mixer, hidden, system};
}

// Encodes a category as dragData does, so the bytes can be compared with those of a real row or
// handed to the step list as a drag.
QByteArray streamed(const QString& text)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << text;
    return bytes;
}

// Delivers a drag that enters the list's viewport at `at`, moves there and
// drops (or leaves, with drop false). Returns whether the enter was accepted.
bool dragOnto(QListWidget* list, QMimeData* mime, const QPoint& at, bool drop = true)
{
    // Item views receive drag events through their viewport. The events are sent directly with no
    // QDrag running, so their source() is null and the step list has to judge by the MIME data.
    QWidget* viewport = list->viewport();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    // Read before the move event; move and drop follow even after a refusal, so a refused drag
    // also shows whether the drop is ignored.
    const bool accepted = enter.isAccepted();
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    if (drop) {
        QDropEvent dropped(QPointF(at), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &dropped);
    } else {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(viewport, &leave);
    }
    return accepted;
}

QPoint rowCentre(QListWidget* list, int row)
{
    return list->visualItemRect(list->item(row)).center();
}

// A double click as the window system delivers it: press and release, then
// the double click and its release.
void doubleClickRow(QListWidget* list, int row)
{
    const QPoint at = rowCentre(list, row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
}

// The leave question: answers `answer` and counts how often it was asked.
class RecordingLeaveDialog : public QDialog
{
public:
    // exec() shows nothing and returns the prepared answer at once. The counter belongs to the
    // test and must outlive the dialog.
    explicit RecordingLeaveDialog(int answer, int* asked) : m_answer(answer), m_asked(asked) {}
    int exec() override
    {
        ++*m_asked;
        return m_answer;
    }

private:
    int m_answer;
    int* m_asked;
};

// Lists the files now in the icon folder, whether or not there are some; a listing before and one
// after a drag show what it wrote.
QStringList emptyIconFolderEntries()
{
    return StoreWrites::entries(KxConstants::getConfigDir() + QStringLiteral("/icon"), {}, QDir::Files);
}

} // namespace

class TestUiMultiActionEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void rowTyping_data();
    void rowTyping();
    void rowSteppersAndUnit();
    void rowTitleEscapeKeepsText();
    void infoBarStates();

    void selectionListFilterAndClicks();
    void selectionRowsMadeWhenShown();

    void dropCatalogueActionAndMoveStep();
    void dropApplicationBundle();
    void refusedExternalDrags();
    void iconTransformModes();

    void bindsAndShowsSteps();
    void doubleClickAppendsAndMoveRefreshes();
    void leavingThroughBackAndStore();
    void deletedMultiActionWhileRefreshPending();

private:
    // A multi-action holding the given steps (version 2 payload).
    std::unique_ptr<PluginMultiAction> multiAction(const QJsonArray& steps)
    {
        auto action = std::make_unique<PluginMultiAction>();
        action->initWithPayload(QJsonObject{{"version", 2}, {"actionlist", steps}});
        return action;
    }
    // The catalogue is given before show(), so the pane makes its rows on being shown and the
    // tests can click them at once. The editor gets a pointer to the shared m_popups, so a maker
    // set in one test stays for the next unless it is removed.
    std::unique_ptr<MultiActionEditor> page()
    {
        auto editor = std::make_unique<MultiActionEditor>();
        editor->initSideList(catalogue());
        editor->setPopupFactory(&m_popups);
        editor->show();
        return editor;
    }

    QTemporaryDir m_home;
    UiPopupFactory m_popups;
};

void TestUiMultiActionEditor::initTestCase()
{
    // A failed check here keeps Qt Test from running the test functions, so none of them works
    // without the temporary home. m_home is a member, so the folder lasts until the test object
    // goes.
    QVERIFY(useTemporaryHome(m_home));
}

// --- the step row ---

void TestUiMultiActionEditor::rowTyping_data()
{
    // Unit 1 is milliseconds and 2 seconds, as the button text in rowSteppersAndUnit shows. The
    // typed text is sent key by key, and the shown text is what must be left in the field.
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ms 0") << 1 << "0" << "0";
    QTest::newRow("ms 05") << 1 << "05" << "0";
    // Four digits are taken and the fifth key is dropped; 9999 below is taken whole.
    QTest::newRow("ms 10000") << 1 << "10000" << "1000";
    QTest::newRow("ms -1") << 1 << "-1" << "1";
    QTest::newRow("ms 9999") << 1 << "9999" << "9999";
    QTest::newRow("s 300") << 2 << "300" << "300";
    QTest::newRow("s 12.5") << 2 << "12.5" << "12.5";
    QTest::newRow("s 0.0") << 2 << "0.0" << "0.0";
    QTest::newRow("s 12.55") << 2 << "12.55" << "12.5";
    QTest::newRow("s 05") << 2 << "05" << "0";
    // "300" and the point after it are taken, and the last 1 is dropped since 300.1 would pass 300
    // s; the unfinished "300." stays in the field.
    QTest::newRow("s 300.1") << 2 << "300.1" << "300.";
}

// Keystroke by keystroke: a key that would leave a refused text is dropped.
void TestUiMultiActionEditor::rowTyping()
{
    QFETCH(int, unit);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    EditorElementCell cell;
    cell.show();
    cell.setUnit(unit);
    auto* field = child<QLineEdit>(&cell, "leDelayTime");
    field->setFocus();
    // Cleared before the spy is made, so the spy sees the signals of the typed keys and not one
    // from the clearing.
    field->clear();
    QSignalSpy values(&cell, &EditorElementCell::valueChanged);
    QTest::keyClicks(field, typed);
    QCOMPARE(field->text(), shown);
    // Values are reported in milliseconds although the field shows seconds: 12.5 s is 12500. The
    // typed "12.55" ends on the same text and is held to the same value.
    if (!values.isEmpty() && unit == 2 && shown == QLatin1String("12.5"))
        QCOMPARE(values.last().at(0).toInt(), 12500);
}

void TestUiMultiActionEditor::rowSteppersAndUnit()
{
    EditorElementCell cell;
    cell.show();
    auto* field = child<QLineEdit>(&cell, "leDelayTime");
    auto* up = child<QPushButton>(&cell, "btnUp");
    auto* down = child<QPushButton>(&cell, "btnDown");
    auto* unitButton = child<QPushButton>(&cell, "btnUnit");
    QCOMPARE(field->text(), QStringLiteral("100"));
    QCOMPARE(unitButton->text(), QStringLiteral("ms"));

    // One click adds 50 ms, as 300 to 350 in bindsAndShowsSteps shows, so 9960 would go to 10010;
    // it has to stop at 9999, and a second click has to stay there.
    cell.setDelayTime(9960);
    cell.setUnit(1);
    QSignalSpy values(&cell, &EditorElementCell::valueChanged);
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(cell.delayTime(), 9999);
    QCOMPARE(field->text(), QStringLiteral("9999"));
    QCOMPARE(values.last().at(0).toInt(), 9999);
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(cell.delayTime(), 9999);

    // Shown in seconds: 1234 reads back as 1.2 and is reported as 1200.
    cell.setDelayTime(1234);
    values.clear();
    cell.setUnit(2);
    QCOMPARE(field->text(), QStringLiteral("1.2"));
    QCOMPARE(values.size(), 1);
    QCOMPARE(values.at(0).at(0).toInt(), 1200);
    // Stepping down from 0.4 s has to stop at 0 and not go negative.
    cell.setDelayTime(400);
    cell.setUnit(2);
    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(cell.delayTime(), 0);
    QCOMPARE(field->text(), QStringLiteral("0.0"));

    // Toggling the unit zeroes the delay and reports it before the unit.
    cell.setDelayTime(700);
    QList<QString> order;
    connect(&cell, &EditorElementCell::valueChanged, this,
            [&order](int v) { order << QStringLiteral("value %1").arg(v); });
    connect(&cell, &EditorElementCell::unitChanged, this,
            [&order](int u) { order << QStringLiteral("unit %1").arg(u); });
    // The cell is in seconds since setUnit(2), so this click takes it to milliseconds. The first
    // and last entries are compared, which fixes the order while leaving room for more reports
    // between them.
    QTest::mouseClick(unitButton, Qt::LeftButton);
    QCOMPARE(order.first(), QStringLiteral("value 0"));
    QCOMPARE(order.last(), QStringLiteral("unit 1"));
    QCOMPARE(unitButton->text(), QStringLiteral("ms"));
    QCOMPARE(field->text(), QStringLiteral("0"));
    QCOMPARE(cell.delayTime(), 0);
}

void TestUiMultiActionEditor::rowTitleEscapeKeepsText()
{
    EditorElementCell cell;
    cell.show();
    // Keyboard focus needs an exposed and active window; without these two calls the title field
    // might not get it.
    QVERIFY(QTest::qWaitForWindowExposed(&cell));
    cell.activateWindow();
    cell.setTitleName(QStringLiteral("Step"));
    auto* title = child<QLineEdit>(&cell, "lineEditTitle");
    QSignalSpy edited(&cell, &EditorElementCell::titleEdited);
    QSignalSpy focused(&cell, &EditorElementCell::focused);
    QTest::mouseClick(child<QPushButton>(&cell, "btnEditTitle"), Qt::LeftButton);
    QCOMPARE(focused.size(), 1);
    QTRY_VERIFY(title->hasFocus());
    // Puts the cursor at the end with nothing selected, so the four keys of " one" extend "Step"
    // and give one titleEdited signal each.
    title->end(false);
    QTest::keyClicks(title, QStringLiteral(" one"));
    QCOMPARE(edited.size(), 4);
    QTest::keyClick(title, Qt::Key_Escape);
    QVERIFY(!title->hasFocus());
    QCOMPARE(title->text(), QStringLiteral("Step one"));
}

void TestUiMultiActionEditor::infoBarStates()
{
    PluginInfoArea bar;
    bar.show();
    QSignalSpy deleted(&bar, &PluginInfoArea::deleteClcked);
    QWidget view;
    bar.setWidgetWithParent(&view);
    bar.setTitle(QStringLiteral("Mixer - Volume"));
    // Called with a view and a title in place, so the checks show that it removes both from sight.
    bar.showEmptyInformation();
    QVERIFY(!view.isVisible());
    QVERIFY(child<QLabel>(&bar, "lblEmptyIfo")->isVisible());
    QVERIFY(!child<QPushButton>(&bar, "btnDeletePlugin")->isVisible());
    QVERIFY(child<QLabel>(&bar, "lblPluginInfoTitle")->text().isEmpty());
    // The same view given again shows again.
    bar.setWidgetWithParent(&view);
    QVERIFY(view.isVisible());
    QVERIFY(!child<QLabel>(&bar, "lblEmptyIfo")->isVisible());
    QTest::mouseClick(child<QPushButton>(&bar, "btnDeletePlugin"), Qt::LeftButton);
    QCOMPARE(deleted.size(), 1);
    // A view outlives the bar: it belongs to its action.
    auto* owned = new QWidget();
    {
        PluginInfoArea other;
        other.setWidgetWithParent(owned);
    }
    QCOMPARE(owned->parent(), nullptr);
    delete owned;
    view.setParent(nullptr);
}

// --- the selection list ---

void TestUiMultiActionEditor::selectionListFilterAndClicks()
{
    SelectionList pane;
    pane.initList(catalogue());
    pane.show();
    OrvMultiActionSelectionList* list = pane.listWidget();
    // Mixer with Volume only, System with Off; Hidden is gone.
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->item(1)->data(SelectionList::kPlacementRole).toList().value(1).toString(), kVolume);
    QCOMPARE(list->item(3)->data(SelectionList::kPlacementRole).toList().value(1).toString(), kPanelOff);
    QCOMPARE(pane.getHotkeyInfo(kVolume).title, QStringLiteral("Mixer - Volume"));
    // This action was filtered out with its group, so there are no texts for it.
    QCOMPARE(pane.getHotkeyInfo(QStringLiteral("com.orvane.system.group")).title, QString());

    QSignalSpy doubled(&pane, &SelectionList::itemDoubleCicked);
    doubleClickRow(list, 0);
    QCOMPARE(doubled.size(), 0);
    doubleClickRow(list, 1);
    QCOMPARE(doubled.size(), 1);
    QCOMPARE(doubled.at(0).at(0).toString(), kVolume);

    // A group row starts no drag; an action row carries its category.
    list->setCurrentRow(0);
    QVERIFY(list->dragData() == nullptr);
    list->setCurrentRow(1);
    // With no QDrag to take the data over, the test has to delete it.
    std::unique_ptr<QMimeData> data(list->dragData());
    QVERIFY(data);
    QCOMPARE(data->data(OrvMultiActionSelectionList::kMimeType), streamed(kVolume));

    // Collapsing the first group (event 500) drops its action rows.
    pane.eventReceived(nullptr, AppEvent::EVENT_SIDEBAR_EXPAND, QVariantList{0, false});
    // The rebuild is queued, so the count is polled. Mixer stays as a closed group and System and
    // Off follow: 3 rows.
    QTRY_COMPARE(list->count(), 3);
    // There is no group 7. The short wait gives a rebuild queued by mistake the time to run before
    // the rows are counted again.
    pane.eventReceived(nullptr, AppEvent::EVENT_SIDEBAR_EXPAND, QVariantList{7, false});
    QTest::qWait(10);
    QCOMPARE(list->count(), 3);
}

// A catalogue given while the editor is not open (each connection gives one)
// makes no row widgets: they cost the main thread a tenth of a second, during
// which a controller's leave waited. The steps' texts are there at once, and
// the rows, of the last catalogue given, once the editor is shown.
void TestUiMultiActionEditor::selectionRowsMadeWhenShown()
{
    MultiActionEditor editor;
    OrvMultiActionSelectionList* list = editor.selectionList()->listWidget();
    // One entry per row, with an empty string for a group row, so a single comparison covers both
    // the order and the kind of the rows.
    const auto rowCategories = [list] {
        QStringList categories;
        for (int row = 0; row < list->count(); ++row)
            categories << list->item(row)->data(SelectionList::kPlacementRole).toList().value(1).toString();
        return categories;
    };
    QList<AudioMixer::PluginHotKeyNode> systemOnly = catalogue();
    systemOnly.removeFirst();

    editor.initSideList(catalogue());
    // Two catalogues in a row while hidden: the second has to replace the first without a row
    // having been made for either.
    editor.initSideList(systemOnly);
    QCOMPARE(list->count(), 0);
    // The cells are what costs time, so the check is that none exist, not just that no row is
    // listed.
    QVERIFY(list->findChildren<WidgetHotKeySubCell*>().isEmpty());
    QCOMPARE(editor.selectionList()->getHotkeyInfo(kPanelOff).title, QStringLiteral("System - Off"));
    QCOMPARE(editor.selectionList()->getHotkeyInfo(kVolume).title, QString());

    // Showing the editor shows the pane inside it, whose showEvent makes the waiting rows before
    // show() returns; no polling is needed.
    editor.show();
    QCOMPARE(rowCategories(), QStringList({QString(), kPanelOff}));
    QVERIFY(list->itemWidget(list->item(1)));
    // While it is shown a catalogue is pictured at once.
    editor.initSideList(catalogue());
    QCOMPARE(rowCategories(), QStringList({QString(), kVolume, QString(), kPanelOff}));
    editor.hide();
    editor.initSideList(systemOnly);
    // Hidden again: the rows wait for the next show.
    QCOMPARE(rowCategories().size(), 4);
    QCOMPARE(editor.selectionList()->getHotkeyInfo(kVolume).title, QString());
    editor.show();
    QCOMPARE(rowCategories(), QStringList({QString(), kPanelOff}));
}

// --- drops onto the step list ---

void TestUiMultiActionEditor::dropCatalogueActionAndMoveStep()
{
    EditorElementList steps;
    steps.show();
    OrvMultiActionEditorList* list = steps.listWidget();
    int next = 0;
    // The cell object is a reference that the receiver fills in; the ids s0 to s3 make the steps
    // recognisable after a move. The connection has to be direct, since the values are needed when
    // the signal returns.
    connect(&steps, &EditorElementList::itemInserted, this,
            [&next](const QString& category, QJsonObject& cell, int, const QJsonObject&) {
                cell.insert("id", QStringLiteral("s%1").arg(next++));
                cell.insert("category", category);
                cell.insert("delay", 1000);
                cell.insert("unit", 1);
            });
    for (int i = 0; i < 4; ++i)
        steps.addItemToLast(kVolume);
    QCOMPARE(list->count(), 4);

    // The first step dragged onto the last of the four rows moves there.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 0));
    QCOMPARE(list->currentRow(), 0);
    QSignalSpy moved(list, &OrvMultiActionEditorList::updateIndex);
    QSignalSpy stepMoved(&steps, &EditorElementList::itemMoved);
    // The click selected row 0, and dragData() describes the selected rows; the drop on the centre
    // of row 3 then has to report a move from 0 to 3.
    std::unique_ptr<QMimeData> drag(list->dragData());
    QVERIFY(drag);
    QVERIFY(dragOnto(list, drag.get(), rowCentre(list, 3)));
    QCOMPARE(moved.size(), 1);
    QCOMPARE(moved.at(0).at(0).toInt(), 0);
    QCOMPARE(moved.at(0).at(1).toInt(), 3);
    QCOMPARE(stepMoved.at(0).at(0).toString(), QStringLiteral("s0"));

    // Held between the first two rows, a catalogue drag shows where the
    // step goes: a line in the list's orange across the gap.
    {
        // The drag data as the selection list makes it for one of its rows.
        OrvMultiActionSelectionList side;
        auto* row = new QListWidgetItem(&side);
        row->setData(SelectionList::kPlacementRole, OrvSlotList::build({{1, kPanelOff}}));
        side.setCurrentItem(row);
        std::unique_ptr<QMimeData> data(side.dragData());
        QVERIFY(data);
        QMimeData& held = *data;
        const QRect second = list->visualItemRect(list->item(1));
        // Three pixels below the top of row 1, close to the gap between rows 0 and 1.
        const QPoint at(second.center().x(), second.top() + 3);
        QDragEnterEvent enter(at, Qt::MoveAction, &held, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &held, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &move);
        QVERIFY(move.isAccepted());
        const QImage shown = list->viewport()->grab().toImage();
        int orange = 0;
        // Counts pixels of exactly this orange in one column, from 6 above to 6 below the top edge
        // of row 1. One hit is enough, so the thickness of the line is left open.
        for (int y = qMax(0, second.top() - 6); y <= second.top() + 6; ++y)
            orange += shown.pixelColor(second.center().x(), y) == QColor(255, 153, 0);
        // The drag is ended before the check, since a failing QVERIFY returns at once and would
        // leave the list in the middle of it.
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(list->viewport(), &leave);
        QVERIFY(orange > 0);
    }

    QSignalSpy added(list, &OrvMultiActionEditorList::needAddNewItem);
    auto* mime = new QMimeData();
    mime->setData(OrvMultiActionSelectionList::kMimeType, streamed(kPanelOff));
    // The centre of row 1 gives insert position 1, so the new step takes that place and the old
    // row 1 moves down.
    QVERIFY(dragOnto(list, mime, rowCentre(list, 1)));
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.at(0).at(0).toInt(), 1);
    QCOMPARE(added.at(0).at(1).toString(), kPanelOff);
    QCOMPARE(added.at(0).at(2).toJsonObject(), QJsonObject());
    QCOMPARE(list->count(), 5);
    QCOMPARE(ListItemDataHelper::getCategory(list->item(1)), kPanelOff);
    delete mime;

    // A drop outside any insert position adds nothing.
    added.clear();
    auto* outside = new QMimeData();
    outside->setData(OrvMultiActionSelectionList::kMimeType, streamed(kPanelOff));
    dragOnto(list, outside, QPoint(-5, -5));
    // The signal is still raised, with -1 as position; it is the element list that has to add no
    // row for it.
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.at(0).at(0).toInt(), -1);
    QCOMPARE(list->count(), 5);
    delete outside;

    // Deleting row 2 reports it after the row is gone.
    QSignalSpy deleted(&steps, &EditorElementList::itemDeleted);
    // Read first, because the item is gone once the row is deleted.
    const QString third = ListItemDataHelper::getUUID(list->item(2));
    list->setCurrentRow(2);
    steps.deleteSelectedItem();
    QCOMPARE(deleted.size(), 1);
    QCOMPARE(deleted.at(0).at(0).toString(), third);
    QCOMPARE(deleted.at(0).at(1).toInt(), 2);
    QCOMPARE(list->count(), 4);
}

void TestUiMultiActionEditor::dropApplicationBundle()
{
    QTemporaryDir apps;
    // A folder named .app with Contents inside is enough to be taken as a bundle; it holds no
    // icon, and an icon file is still expected below.
    QVERIFY(QDir(apps.path()).mkpath(QStringLiteral("Calculator.app/Contents")));
    const QString bundle = apps.path() + QStringLiteral("/Calculator.app");
    EditorElementList steps;
    steps.show();
    OrvMultiActionEditorList* list = steps.listWidget();
    QSignalSpy added(list, &OrvMultiActionEditorList::needAddNewItem);
    const QStringList before = emptyIconFolderEntries();

    // Entering and leaving copies nothing.
    auto* mime = new QMimeData();
    mime->setUrls({QUrl::fromLocalFile(bundle)});
    QVERIFY(dragOnto(list, mime, QPoint(10, 10), false));
    QCOMPARE(emptyIconFolderEntries(), before);
    QCOMPARE(added.size(), 0);

    // The same data is entered again, so the leave must not have spoiled a later drag. The list is
    // empty, which makes the end position 0.
    QVERIFY(dragOnto(list, mime, QPoint(10, 10)));
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.at(0).at(0).toInt(), 0);
    QCOMPARE(added.at(0).at(1).toString(), OrvMultiActionEditorList::kOpenAppCategory);
    const QJsonObject preset = added.at(0).at(2).toJsonObject();
    QCOMPARE(preset.value("version").toInt(), 1);
    QCOMPARE(preset.value("titlelist").toArray(), QJsonArray{QStringLiteral("Calculator")});
    // The temporary folder may itself lie behind a link, so the expected path is the resolved one.
    QCOMPARE(preset.value("FilePath").toString(), QFileInfo(bundle).canonicalFilePath());
    const QString icon = preset.value("iconlist").toArray().at(0).toString();
    QVERIFY2(QFileInfo(icon).isFile(), qPrintable(icon));
    QCOMPARE(QFileInfo(icon).absolutePath(), QDir(KxConstants::getConfigDir() + "/icon").absolutePath());
    QVERIFY(!before.contains(QFileInfo(icon).fileName()));
    delete mime;
}

void TestUiMultiActionEditor::refusedExternalDrags()
{
    QTemporaryDir dir;
    const QString a = dir.path() + "/a.txt";
    const QString b = dir.path() + "/b.txt";
    for (const QString& path : {a, b}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QVERIFY(QDir(dir.path()).mkpath("plain"));
    QVERIFY(QFile::link(dir.path() + "/gone", dir.path() + "/dangling"));
    EditorElementList steps;
    steps.show();
    OrvMultiActionEditorList* list = steps.listWidget();
    QSignalSpy added(list, &OrvMultiActionEditorList::needAddNewItem);
    // Four reasons to refuse: more than one file, a folder that is not a bundle, a link without a
    // target, and an address that is not local even though it ends in .app.
    const QList<QList<QUrl>> refused{{QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)},
                                     {QUrl::fromLocalFile(dir.path() + "/plain")},
                                     {QUrl::fromLocalFile(dir.path() + "/dangling")},
                                     {QUrl(QStringLiteral("https://example.com/x.app"))}};
    for (const QList<QUrl>& urls : refused) {
        QMimeData mime;
        mime.setUrls(urls);
        // dragOnto() goes on to the drop in spite of the refusal, so the empty spy afterwards
        // shows that the drop added nothing either.
        QVERIFY2(!dragOnto(list, &mime, QPoint(10, 10)), qPrintable(urls.first().toString()));
    }
    QCOMPARE(added.size(), 0);
    QCOMPARE(list->count(), 0);

    // A plain file is taken, its base name as title.
    QMimeData one;
    one.setUrls({QUrl::fromLocalFile(a)});
    QVERIFY(dragOnto(list, &one, QPoint(10, 10)));
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.at(0).at(2).toJsonObject().value("titlelist").toArray(), QJsonArray{QStringLiteral("a")});
}

void TestUiMultiActionEditor::iconTransformModes()
{
    QTemporaryDir dir;
    QImage wide(300, 100, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    const QString path = dir.path() + "/wide.png";
    QVERIFY(wide.save(path));
    for (int mode = 0; mode <= 4; ++mode)
        QCOMPARE(OrvMultiActionEditorList::getIconTransform(path, mode).size(), QSize(150, 108));
    // Fit leaves the bands above and below transparent.
    const QImage fit = OrvMultiActionEditorList::getIconTransform(path, 1);
    // Fitted, 300 x 100 is halved to 150 x 50, which leaves (108 - 50) / 2 = 29 rows above and
    // below: y = 2 lies in the band, y = 54 in the picture.
    QCOMPARE(qAlpha(fit.pixel(75, 2)), 0);
    QCOMPARE(QColor(fit.pixel(75, 54)), QColor(Qt::red));
    // Has to come before the call that logs; the pattern matches the message as it is written,
    // spelling included.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unexpect background mode"));
    QVERIFY(OrvMultiActionEditorList::getIconTransform(path, 5).isNull());
    QVERIFY(OrvMultiActionEditorList::getIconTransform(dir.path() + "/none.png", 1).isNull());
}

// --- the page ---

void TestUiMultiActionEditor::bindsAndShowsSteps()
{
    auto editor = page();
    EditorElementList* steps = editor->stepList();
    OrvMultiActionEditorList* list = steps->listWidget();

    // No steps: both empty states, nothing selected.
    auto empty = multiAction(QJsonArray());
    editor->setDelegate(empty.get());
    QVERIFY(editor->isEditing());
    QCOMPARE(list->count(), 0);
    QVERIFY(child<QLabel>(steps, "lblHint")->isVisible());
    QVERIFY(child<QLabel>(editor->infoArea(), "lblEmptyIfo")->isVisible());

    // Three cases: a category in the catalogue, one missing from it, and one whose step has its
    // own titlePreset.
    auto action = multiAction(QJsonArray{
        json(R"({"id":"a","category":"com.orvane.mixer.volume","title":"A","delay":300,"unit":1})"),
        json(R"({"id":"b","category":"com.example.missing","title":"B","delay":1234,"unit":2})"),
        json(R"({"id":"c","category":"com.orvane.system.panel.off","title":"C","titlePreset":"System - Off",)"
             R"("delay":0,"unit":1})")});
    editor->setDelegate(action.get());
    QCOMPARE(action->editor(), static_cast<IMultiActionEditor*>(editor.get()));
    QCOMPARE(list->count(), 3);
    QCOMPARE(ListItemDataHelper::getUUID(list->item(0)), QStringLiteral("a"));
    QCOMPARE(ListItemDataHelper::getUUID(list->item(2)), QStringLiteral("c"));
    // Binding selects the first step, and the title bar takes its text from the catalogue, not
    // from the step's title "A".
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(child<QLabel>(editor->infoArea(), "lblPluginInfoTitle")->text(), QStringLiteral("Mixer - Volume"));
    // The row shown in seconds reads 1.2 while 1234 stays stored.
    EditorElementCell* second = steps->cellAt(1);
    QCOMPARE(child<QLineEdit>(second, "leDelayTime")->text(), QStringLiteral("1.2"));
    QCOMPARE(child<QPushButton>(second, "btnUnit")->text(), QStringLiteral("s"));
    QCOMPARE(action->actionDelayTime(QStringLiteral("b")), 1234);
    QCOMPARE(child<QLabel>(steps->cellAt(0), "lblSubTitle")->text(), QStringLiteral("Vol"));
    QVERIFY(child<QLabel>(second, "lblSubTitle")->text().isEmpty());
    QJsonArray shown;
    action->queryActionListInfo(shown);
    // Changes the array in place; the entry for the missing category has to end up with the
    // default icon.
    editor->resetIconPathAndSubTitle(shown);
    QCOMPARE(shown.at(1).toObject().value("icon").toString(), MultiActionEditor::kDefaultStepIcon);

    // Editing a row reaches the multi-action; an unknown id changes nothing.
    QTest::mouseClick(child<QPushButton>(steps->cellAt(0), "btnUp"), Qt::LeftButton);
    QCOMPARE(action->actionDelayTime(QStringLiteral("a")), 350);
    editor->onItemTimeChanged(QStringLiteral("nope"), 5);
    editor->onItemMoved(QStringLiteral("nope"), 0);
    QCOMPARE(action->model().order(), QStringList({"a", "b", "c"}));
    editor->setPropertyView(nullptr);
}

void TestUiMultiActionEditor::doubleClickAppendsAndMoveRefreshes()
{
    auto editor = page();
    auto action = multiAction(QJsonArray{json(R"({"id":"a","category":"com.orvane.mixer.volume","delay":1,"unit":1})"),
                                         json(R"({"id":"b","category":"com.orvane.mixer.volume","delay":2,"unit":1})"),
                                         json(R"({"id":"c","category":"com.orvane.mixer.volume","delay":3,"unit":1})")});
    editor->setDelegate(action.get());
    OrvMultiActionEditorList* list = editor->stepList()->listWidget();
    OrvMultiActionSelectionList* side = editor->selectionList()->listWidget();

    // Row 3 of the selection list is System's Off action; the new step goes to the end, is
    // selected and starts at 1000 ms.
    doubleClickRow(side, 3);
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->currentRow(), 3);
    EditorElementCell* added = editor->stepList()->cellAt(3);
    QCOMPARE(child<QLineEdit>(added, "leDelayTime")->text(), QStringLiteral("1000"));
    QCOMPARE(child<QPushButton>(added, "btnUnit")->text(), QStringLiteral("ms"));
    const QString newId = ListItemDataHelper::getUUID(list->item(3));
    QCOMPARE(action->model().order().last(), newId);
    QCOMPARE(action->model().step(newId)->category, kPanelOff);
    QCOMPARE(action->model().step(newId)->title, QStringLiteral("System - Off"));

    // A move reorders at once and refreshes the list 100 ms later.
    list->setCurrentRow(0);
    editor->onItemMoved(QStringLiteral("a"), 2);
    QCOMPARE(action->model().order().indexOf("a"), 2);
    // Checked right after the move, without returning to the event loop: the model is in the new
    // order b, c, a, with the added step last, while the list still shows the old one.
    QCOMPARE(ListItemDataHelper::getUUID(list->item(0)), QStringLiteral("a"));
    QTRY_COMPARE(ListItemDataHelper::getUUID(list->item(0)), QStringLiteral("b"));
    QCOMPARE(ListItemDataHelper::getUUID(list->item(2)), QStringLiteral("a"));
    QCOMPARE(list->currentRow(), 2);

    // The refresh keeps the list where it was scrolled.
    for (int i = 0; i < 8; ++i)
        doubleClickRow(side, 3);
    // The eight new steps bring the list to 12 rows, meant to be more than fit, so that there is a
    // range to scroll.
    QScrollBar* bar = list->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    // Halfway, so a refresh that jumped to the top or to the bottom would be noticed.
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();
    QVERIFY(scrolled > 0);
    const QString fifth = ListItemDataHelper::getUUID(list->item(5));
    editor->onItemMoved(fifth, 6);
    QTRY_COMPARE(ListItemDataHelper::getUUID(list->item(6)), fifth);
    QCOMPARE(list->currentRow(), 6);
    QCOMPARE(bar->value(), scrolled);
}

void TestUiMultiActionEditor::leavingThroughBackAndStore()
{
    auto editor = page();
    QList<QPair<int, QVariant>> events;
    connect(editor.get(), &MultiActionEditor::eventDidDispatch, this,
            [&events](QObject*, int id, const QVariant& data) { events << qMakePair(id, data); });
    auto action = multiAction(QJsonArray{json(R"({"id":"a","category":"com.orvane.mixer.volume"})")});

    editor->setDelegate(action.get());
    // No maker is set yet, and a question without one counts as declined, so leaving here shows
    // that the back button does not depend on the question.
    QTest::mouseClick(child<QPushButton>(editor->stepList(), "btnBack"), Qt::LeftButton);
    QVERIFY(!editor->isEditing());
    QCOMPARE(action->editor(), nullptr);
    QCOMPARE(events, (QList<QPair<int, QVariant>>{{AppEvent::EVENT_MULTI_ACTION_EDITOR_LEFT, 0}}));

    int asked = 0;
    int answer = 0;
    // The maker holds references to asked and answer, so changing answer later changes what the
    // next dialog returns. A request with a parent gets no dialog, which makes the test fail if
    // the editor passes one.
    m_popups.setMaker(UiPopupFactory::MultiActionLeave, [&](const UiPopupFactory::Request& request) -> QDialog* {
        return request.parent ? nullptr : new RecordingLeaveDialog(answer, &asked);
    });
    events.clear();
    editor->setDelegate(action.get());
    editor->setCurrentPropertyViewPackageId(QStringLiteral("com.example.pkg"));
    editor->showStoreButton();
    auto* store = child<QPushButton>(editor->infoArea(), "storeInstallButton");
    QTest::mouseClick(store, Qt::LeftButton);
    // The question may come after the click has returned, so it is awaited. Answer 0 has to keep
    // the page bound and raise no event.
    QTRY_COMPARE(asked, 1);
    QVERIFY(editor->isEditing());
    QVERIFY(events.isEmpty());

    answer = 1;
    editor->showStoreButton();
    QTest::mouseClick(store, Qt::LeftButton);
    QTRY_COMPARE(asked, 2);
    QVERIFY(!editor->isEditing());
    // On answer 1 the left event is there as soon as the page is unbound, while the store event
    // comes in a later turn of the event loop, so one is counted here and the second is awaited.
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.at(0).first, int(AppEvent::EVENT_MULTI_ACTION_EDITOR_LEFT));
    QTRY_COMPARE(events.size(), 2);
    QCOMPARE(events.at(1), qMakePair(int(AppEvent::EVENT_SHOW_STORE_PACKAGE_DETAIL),
                                     QVariant(QStringLiteral("com.example.pkg"))));

    // Without a maker the question is declined and the page stays bound.
    UiPopupFactory none;
    editor->setPopupFactory(&none);
    editor->setDelegate(action.get());
    editor->tryLeaveEditor();
    QVERIFY(editor->isEditing());
    // The maker refers to locals of this function and m_popups outlives it, so it has to be
    // removed before returning.
    m_popups.setMaker(UiPopupFactory::MultiActionLeave, nullptr);
}

// The bound multi-action goes away (a profile reload) while a move's refresh
// is pending: the page behaves as not editing and touches nothing.
void TestUiMultiActionEditor::deletedMultiActionWhileRefreshPending()
{
    auto editor = page();
    auto action = multiAction(QJsonArray{json(R"({"id":"a","category":"com.orvane.mixer.volume"})"),
                                         json(R"({"id":"b","category":"com.orvane.mixer.volume"})")});
    editor->setDelegate(action.get());
    OrvMultiActionEditorList* list = editor->stepList()->listWidget();
    list->setCurrentRow(0);
    editor->onItemMoved(QStringLiteral("a"), 1);
    // Destroys the action within the 100 ms before the refresh.
    action.reset();
    QVERIFY(!editor->isEditing());
    // Longer than the 100 ms delay, so the refresh has had its chance; step a still in row 0 shows
    // that it changed nothing.
    QTest::qWait(150);
    QCOMPARE(list->count(), 2);
    QCOMPARE(ListItemDataHelper::getUUID(list->item(0)), QStringLiteral("a"));
    // Row edits and the back button must work without an action; back still reports that the
    // editor was left.
    editor->onItemTimeChanged(QStringLiteral("a"), 5);
    QList<int> events;
    connect(editor.get(), &MultiActionEditor::eventDidDispatch, this,
            [&events](QObject*, int id, const QVariant&) { events << id; });
    QTest::mouseClick(child<QPushButton>(editor->stepList(), "btnBack"), Qt::LeftButton);
    QCOMPARE(events, QList<int>{AppEvent::EVENT_MULTI_ACTION_EDITOR_LEFT});
}

// Makes the QApplication that widgets need and runs the test slots of the class. The .moc line
// after it is required because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestUiMultiActionEditor)
#include "tst_ui_multiaction_editor.moc"
