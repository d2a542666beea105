/*
 * Shows which window a key controls, with the operation, size and position, and applies them when
 * the key is triggered. Values coming from the record are written with the control's signal
 * disconnected, so they cause no save; a change by the user runs a slot that can end in
 * saveSetting2Profile, which sends the whole panel out as four signals. m_title and m_processName
 * remember the chosen window, while m_bridge finds it among the open ones and supplies its
 * rectangle. controlTargetWindow works from these members and the widgets, not from the stored
 * record.
 */
#include "windowcontrol/WidgetPluginWindowsControl.h"

#include "frame/SystemActionsLog.h"
#include "windowcontrol/MacOS2WindowControl.h"

#include "ui_WidgetPluginWindowsControl.h"
#include "widgets/OrvStyleSheet.h"

#include <QtCore/QFile>
#include <QtGui/QIntValidator>
#include <QtWidgets/QStyledItemDelegate>

namespace {

const char* const kWindowsControlContext = "WidgetPluginWindowsControl";

// The position in this array is the operation id kept in the settings and switched on in
// controlTargetWindow, so a label moved to another place would name the wrong operation.
const char* const kWindowActionKeys[] = {
    "LAB_WINDOWCONTROL_ACTION_RESIZE",
    "LAB_WINDOWCONTROL_ACTION_MINIMIZE",
    "LAB_WINDOWCONTROL_ACTION_MAXIMIZE",
    "LAB_WINDOWCONTROL_ACTION_CLOSE",
};

} // namespace

WidgetPluginWindowsControl::WidgetPluginWindowsControl(QWidget* parent)
    : SystemPropertyPanel(parent)
    , ui(std::make_unique<Ui_WidgetPluginWindowsControl>())
{
    // Code generated by uic can connect slots by their on_... names; the loop below takes such
    // connections off, since a slot connected twice would save twice.
    ui->setupUi(this);
    // Connected here by member pointer rather than by name, so that each
    // write can take exactly that connection off and put it back.
    for (QObject* control : std::initializer_list<QObject*>{ui->comboBoxWindowTitle, ui->comboBoxAction, ui->lineEditW,
                                                            ui->lineEditH, ui->lineEditX, ui->lineEditY,
                                                            ui->btnRefreshWindowList, ui->btnRefreshRect})
        control->disconnect(this);
    for (QLineEdit* edit : {ui->lineEditW, ui->lineEditH, ui->lineEditX, ui->lineEditY})
        connectField(edit);
    connect(ui->btnRefreshWindowList, &QPushButton::clicked, this,
            &WidgetPluginWindowsControl::on_btnRefreshWindowList_clicked);
    connect(ui->btnRefreshRect, &QPushButton::clicked, this, &WidgetPluginWindowsControl::on_btnRefreshRect_clicked);
    QFile style(QStringLiteral(":/SystemActions/styles/WidgetPluginWindowsControl.qss"));
    // The drop-downs' family is not on every machine; there they keep the
    // application's font, as the fields beside them do.
    if (style.open(QIODevice::ReadOnly))
        setStyleSheet(OrvStyleSheet::withInstalledFonts(QString::fromUtf8(style.readAll())));
    ui->comboBoxWindowTitle->setItemDelegate(new QStyledItemDelegate(ui->comboBoxWindowTitle));
    ui->comboBoxAction->setItemDelegate(new QStyledItemDelegate(ui->comboBoxAction));
    attachBase(ui->base);
    m_bridge = std::make_unique<MacOS2WindowControl>();
    // A validator limits what can be typed, not what setText writes: an unset size still shows as
    // -1 although the range starts at 0.
    ui->lineEditW->setValidator(new QIntValidator(0, 99999, this));
    ui->lineEditH->setValidator(new QIntValidator(0, 99999, this));
    ui->lineEditX->setValidator(new QIntValidator(-99999, 99999, this));
    ui->lineEditY->setValidator(new QIntValidator(-99999, 99999, this));
    fillWindowList(false);
    fillActionList();
}

WidgetPluginWindowsControl::~WidgetPluginWindowsControl()
{
    // The slots use ui and m_bridge, so the connections go before either is released.
    ui->base->disconnect();
    ui->comboBoxWindowTitle->disconnect(this);
    ui->comboBoxAction->disconnect(this);
    for (QLineEdit* edit : {ui->lineEditW, ui->lineEditH, ui->lineEditX, ui->lineEditY})
        edit->disconnect(this);
    m_bridge.reset();
}

// Text that is no decimal int gives 0: an emptied field counts as 0, and so does a number too
// large for an int.
int WidgetPluginWindowsControl::number(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

void WidgetPluginWindowsControl::fillWindowList(bool keepChosen)
{
    QComboBox* box = ui->comboBoxWindowTitle;
    // clear() and the refilling can move the current index; with the slot connected, that would
    // save a window the user did not choose.
    disconnect(box, &QComboBox::currentIndexChanged, this,
               &WidgetPluginWindowsControl::on_comboBoxWindowTitle_currentIndexChanged);
    box->clear();
    for (const OrvWindowControl::WindowsInfo& info : m_bridge->getAllWindowInfos())
        box->addItem(info.windowTitle);
    // No window open and none chosen: the field says so.
    box->setPlaceholderText(box->count() == 0 ? QCoreApplication::translate(kWindowsControlContext, "LAB_WINDOWCONTROL_NO_WINDOW")
                                              : QString());
    // The remembered title stays selected even when its window is closed, by being inserted as
    // item 0. With windows listed but no title remembered, the inserted item is blank, so the
    // first window does not look chosen. With neither, nothing is inserted and the placeholder
    // shows.
    if (keepChosen && (box->count() > 0 || !m_title.isEmpty())) {
        int found = box->findText(m_title, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found < 0) {
            box->insertItem(0, m_title);
            found = 0;
        }
        box->setCurrentIndex(found);
    }
    connect(box, &QComboBox::currentIndexChanged, this,
            &WidgetPluginWindowsControl::on_comboBoxWindowTitle_currentIndexChanged);
}

void WidgetPluginWindowsControl::fillActionList()
{
    QComboBox* box = ui->comboBoxAction;
    disconnect(box, &QComboBox::currentIndexChanged, this,
               &WidgetPluginWindowsControl::on_comboBoxAction_currentIndexChanged);
    box->clear();
    // The id is stored as item data, which lets setWindowAction and the trigger go by id instead
    // of by row or translated text.
    for (int id = 0; id < 4; ++id)
        box->addItem(QCoreApplication::translate(kWindowsControlContext, kWindowActionKeys[id]), id);
    connect(box, &QComboBox::currentIndexChanged, this,
            &WidgetPluginWindowsControl::on_comboBoxAction_currentIndexChanged);
}

// Selects the title without running the change slot. The match is exact and respects case, like
// the bridge's own comparison, so "notes" does not select "Notes". A title inserted here stays in
// the list until fillWindowList clears it.
void WidgetPluginWindowsControl::selectOrInsertTitle(const QString& title)
{
    QComboBox* box = ui->comboBoxWindowTitle;
    disconnect(box, &QComboBox::currentIndexChanged, this,
               &WidgetPluginWindowsControl::on_comboBoxWindowTitle_currentIndexChanged);
    int found = box->findText(title, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found < 0) {
        box->insertItem(0, title);
        found = 0;
    }
    box->setCurrentIndex(found);
    connect(box, &QComboBox::currentIndexChanged, this,
            &WidgetPluginWindowsControl::on_comboBoxWindowTitle_currentIndexChanged);
}

void WidgetPluginWindowsControl::setWindowTitleName(const QString& title)
{
    // A stored window that is not open now (or no window listed at all) still
    // shows as the first item, so the user sees which window the key controls.
    if (ui->comboBoxWindowTitle->count() > 0 || !title.isEmpty())
        selectOrInsertTitle(title);
    // Remembered even when the list has nothing to show for it, because the trigger and the
    // refresh buttons go by m_title.
    m_title = title;
}

void WidgetPluginWindowsControl::setProcessNameOfWindow(const QString& name)
{
    m_processName = name;
}

void WidgetPluginWindowsControl::setWindowAction(const QString& action)
{
    bool ok = false;
    const int id = action.toInt(&ok, 10);
    // Both an unreadable text, such as the empty one after a reset, and an id without an item,
    // such as "4", end in -1; the selection and the number fields then stay as they are.
    const int item = ok ? ui->comboBoxAction->findData(id) : -1;
    if (item < 0) {
        qCWarning(lcSystemActions) << "window action type is out of range";
        return;
    }
    disconnect(ui->comboBoxAction, &QComboBox::currentIndexChanged, this,
               &WidgetPluginWindowsControl::on_comboBoxAction_currentIndexChanged);
    ui->comboBoxAction->setCurrentIndex(item);
    connect(ui->comboBoxAction, &QComboBox::currentIndexChanged, this,
            &WidgetPluginWindowsControl::on_comboBoxAction_currentIndexChanged);
    // Size and position apply to operation 0 alone. For the others the fields are emptied through
    // setField, so that loading a record does not save it again.
    if (id != 0) {
        setNumberFieldsEnabled(false);
        for (QLineEdit* edit : {ui->lineEditX, ui->lineEditY, ui->lineEditW, ui->lineEditH})
            setField(edit, QString());
    } else {
        setNumberFieldsEnabled(true);
    }
}

void WidgetPluginWindowsControl::connectField(QLineEdit* edit)
{
    // The Y slot is the starting value and serves when none of the tests below matches, so a
    // further field would need its own branch here.
    void (WidgetPluginWindowsControl::*slot)(const QString&) = &WidgetPluginWindowsControl::on_lineEditY_textChanged;
    if (edit == ui->lineEditW)
        slot = &WidgetPluginWindowsControl::on_lineEditW_textChanged;
    else if (edit == ui->lineEditH)
        slot = &WidgetPluginWindowsControl::on_lineEditH_textChanged;
    else if (edit == ui->lineEditX)
        slot = &WidgetPluginWindowsControl::on_lineEditX_textChanged;
    connect(edit, &QLineEdit::textChanged, this, slot);
}

void WidgetPluginWindowsControl::setField(QLineEdit* edit, const QString& text)
{
    // A null slot removes whatever connects this signal to the panel, and connectField puts the
    // one connection back. Without this, writing 800 by 600 over 640 by 480 would save 800 by 480
    // as soon as the width was set.
    disconnect(edit, &QLineEdit::textChanged, this, nullptr);
    edit->setText(text);
    connectField(edit);
}

void WidgetPluginWindowsControl::setLeftTopPosition(const QPoint& position)
{
    setField(ui->lineEditX, QString::number(position.x()));
    setField(ui->lineEditY, QString::number(position.y()));
}

void WidgetPluginWindowsControl::setWindowSize(const QSize& size)
{
    setField(ui->lineEditW, QString::number(size.width()));
    setField(ui->lineEditH, QString::number(size.height()));
}

// The rectangle button goes with the fields, as it would otherwise fill numbers in for an
// operation that does not use them.
void WidgetPluginWindowsControl::setNumberFieldsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{ui->lineEditX, ui->lineEditY, ui->lineEditW, ui->lineEditH,
                                                      ui->btnRefreshRect})
        w->setEnabled(enabled);
}

void WidgetPluginWindowsControl::clearNumberFields()
{
    // Emptied with the signals connected: the field slots then save nothing.
    for (QLineEdit* edit : {ui->lineEditX, ui->lineEditY, ui->lineEditW, ui->lineEditH})
        edit->clear();
}

void WidgetPluginWindowsControl::on_comboBoxWindowTitle_currentIndexChanged(int)
{
    // The text is used, not the index: an inserted title shifts the rows, so a row here need not
    // match the bridge's record index.
    m_title = ui->comboBoxWindowTitle->currentText();
    // The title of a closed window, kept in the list by insertion, ends here: no signal is emitted
    // and the stored settings remain.
    if (m_bridge->getIndexOfWindowInfos(m_bridge->windowInfos, m_title) < 0) {
        qCCritical(lcSystemActions) << "chosen window is not listed; nothing saved";
        return;
    }
    m_bridge->getTargetWindowInformation(m_title);
    m_processName = m_bridge->targetProcessName;
    ui->comboBoxAction->setEnabled(true);
    // A newly chosen window starts with operation 0. The signal is off for this step because the
    // action slot would save once by itself, before the save at the end of this slot.
    disconnect(ui->comboBoxAction, &QComboBox::currentIndexChanged, this,
               &WidgetPluginWindowsControl::on_comboBoxAction_currentIndexChanged);
    ui->comboBoxAction->setCurrentIndex(0);
    connect(ui->comboBoxAction, &QComboBox::currentIndexChanged, this,
            &WidgetPluginWindowsControl::on_comboBoxAction_currentIndexChanged);
    setNumberFieldsEnabled(true);
    // Must come before the save, which takes the numbers from the fields.
    refreshRect();
    saveSetting2Profile();
}

void WidgetPluginWindowsControl::on_comboBoxAction_currentIndexChanged(int index)
{
    qCDebug(lcSystemActions) << "window control action index" << index;
    const int id = ui->comboBoxAction->currentData().toInt();
    // Leaving operation 0 empties the fields, so the save below sends position (0, 0) and size (0,
    // 0). Coming back to it does not restore the former numbers but reads the window's present
    // rectangle.
    if (id != 0) {
        setNumberFieldsEnabled(false);
        clearNumberFields();
    } else {
        setNumberFieldsEnabled(true);
        refreshRect();
    }
    saveSetting2Profile();
}

// Fills the four fields from the window titled m_title, or empties them when it is not listed. The
// writes go through setField and cause no save; a caller that wants the result stored calls
// saveSetting2Profile afterwards.
void WidgetPluginWindowsControl::refreshRect()
{
    if (m_bridge->getIndexOfWindowInfos(m_bridge->windowInfos, m_title) < 0) {
        qCCritical(lcSystemActions) << "window of the chosen title not listed; size and position emptied";
        for (QLineEdit* edit : {ui->lineEditX, ui->lineEditY, ui->lineEditW, ui->lineEditH})
            setField(edit, QString());
        return;
    }
    m_bridge->getTargetWindowInformation(m_title);
    setLeftTopPosition(m_bridge->targetLeftTopPosition);
    const QSize size = m_bridge->targetWindowSize;
    // The lookup above can refresh the list again, and a window lost in between leaves the size at
    // (-1, -1); the size fields are then emptied so that -1 is not shown as a measurement.
    if (size.width() < 0 || size.height() < 0) {
        qCCritical(lcSystemActions) << "window size not readable:" << size;
        setField(ui->lineEditW, QString());
        setField(ui->lineEditH, QString());
    } else {
        setWindowSize(size);
    }
}

// Sends the complete panel state, whichever control changed. Title, operation, position and size
// are read before the first signal goes out, so a receiver that writes to the fields cannot alter
// the later three.
void WidgetPluginWindowsControl::saveSetting2Profile()
{
    const QString title = ui->comboBoxWindowTitle->currentText();
    const QString action = QString::number(ui->comboBoxAction->currentData().toInt());
    const QPoint position(number(ui->lineEditX->text()), number(ui->lineEditY->text()));
    const QSize size(number(ui->lineEditW->text()), number(ui->lineEditH->text()));
#ifndef NDEBUG
    qCDebug(lcSystemActions) << "[WidgetPluginWindowsControl][save]" << title << m_processName << action << position
                             << size;
#else
    qCDebug(lcSystemActions) << "[WidgetPluginWindowsControl][save]" << action << position << size;
#endif
    emit WindowTitleNameDidChange(title, m_processName);
    emit WindowActionDidChange(action);
    emit LeftTopPositionDidChange(position);
    emit WindowSizeDidChange(size);
}

// An empty field or a lone minus sign is not a number and saves nothing, which also lets
// clearNumberFields run with the signals on. Typing 800 saves at 8, at 80 and at 800.
void WidgetPluginWindowsControl::onFieldEdited(const QString& text)
{
    bool ok = false;
    text.toInt(&ok, 10);
    if (ok)
        saveSetting2Profile();
}

void WidgetPluginWindowsControl::on_lineEditW_textChanged(const QString& text)
{
    onFieldEdited(text);
}

void WidgetPluginWindowsControl::on_lineEditH_textChanged(const QString& text)
{
    onFieldEdited(text);
}

void WidgetPluginWindowsControl::on_lineEditX_textChanged(const QString& text)
{
    onFieldEdited(text);
}

void WidgetPluginWindowsControl::on_lineEditY_textChanged(const QString& text)
{
    onFieldEdited(text);
}

void WidgetPluginWindowsControl::on_btnRefreshWindowList_clicked()
{
    // Keeps the remembered title and saves nothing. The bridge may answer with its cached records,
    // so a window opened a moment ago can be absent until they expire.
    fillWindowList(true);
}

void WidgetPluginWindowsControl::on_btnRefreshRect_clicked()
{
    if (m_title.isEmpty()) {
        qCCritical(lcSystemActions) << "window title is empty";
        clearNumberFields();
        return;
    }
    // For a window that is not listed the fields are emptied without a save, so the stored size
    // and position survive until the window is open again.
    if (m_bridge->getIndexOfWindowInfos(m_bridge->windowInfos, m_title) < 0) {
        clearNumberFields();
        return;
    }
    refreshRect();
    saveSetting2Profile();
}

// Looks for the window by its remembered title, then by its process, and applies the operation
// selected in the panel. m_title is not changed by a match through the process, so the next
// trigger tries the remembered title first again.
void WidgetPluginWindowsControl::controlTargetWindow()
{
    qCDebug(lcSystemActions) << "[WidgetPluginWindowsControl][controlTargetWindow]";
    if (m_title.isEmpty()) {
        qCDebug(lcSystemActions) << "target window title is empty";
        return;
    }
    QList<OrvWindowControl::WindowsInfo> list = m_bridge->getAllWindowInfos();
    if (m_bridge->getIndexOfWindowInfos(list, m_title) >= 0) {
        m_bridge->getTargetWindowInformation(m_title);
    } else {
        QStringList candidates;
        for (const OrvWindowControl::WindowsInfo& info : std::as_const(list)) {
#ifndef NDEBUG
            qCDebug(lcSystemActions) << "window" << info.windowTitle << info.processName;
#endif
            if (info.processName == m_processName)
                candidates << info.windowTitle;
        }
        // The process name decides only when it points to a single window. If an editor's one
        // window changed its title from "a.txt" to "b.txt", it is still found; with two windows of
        // that editor open, the choice would be a guess and nothing is sent. An empty
        // m_processName matches none, as listed names are not empty.
        if (candidates.size() != 1) {
            qCInfo(lcSystemActions) << "cannot find specific window, count:" << candidates.size();
            return;
        }
        m_bridge->getTargetWindowInformation(candidates.first());
        m_bridge->getIndexOfWindowInfos(list, m_bridge->targetWindowTitle);
#ifndef NDEBUG
        qCInfo(lcSystemActions) << "find window title:" << m_bridge->targetWindowTitle
                                << "by process name:" << m_processName;
#else
        qCInfo(lcSystemActions) << "found the window by its process name";
#endif
    }
    // Copied because the lookups in the loop below overwrite the bridge's target members. If the
    // window vanished during the last lookup this is empty, and since no listed title is empty,
    // the commands then find no record and send nothing.
    const QString target = m_bridge->targetWindowTitle;
    const int id = ui->comboBoxAction->currentData(Qt::UserRole).toInt();
    switch (id) {
    case 0: {
        int count = 0;
        // Repeats size and position for up to kPasses passes, as one request may not bring the
        // window to the wanted rectangle.
        for (int pass = 0; pass < kPasses; ++pass) {
            const QSize wantedSize(number(ui->lineEditW->text()), number(ui->lineEditH->text()));
            qCDebug(lcSystemActions) << "wanted size" << wantedSize << "current" << m_bridge->targetWindowSize;
            m_bridge->setTargetWindowSize(target, wantedSize);
            const QPoint wantedPosition(number(ui->lineEditX->text()), number(ui->lineEditY->text()));
            qCDebug(lcSystemActions) << "wanted position" << wantedPosition << "current"
                                     << m_bridge->targetLeftTopPosition;
            m_bridge->setTargetWindowLeftTopPosition(target, wantedPosition);
            const int calls = pass == 0 ? 1 : 3;
            for (int i = 0; i < calls; ++i) {
                qCInfo(lcSystemActions) << "retry resize:" << ++count;
                m_bridge->resizeTargetWindow(target);
            }
            m_bridge->getAllWindowInfos();
            m_bridge->getTargetWindowInformation(target);
            // Both values must agree with the bridge's record to stop early. A window that does
            // not accept the wanted size, say one that stays at 400 wide when 300 is asked for,
            // goes through all the passes.
            if (m_bridge->targetWindowSize == wantedSize && m_bridge->targetLeftTopPosition == wantedPosition)
                break;
        }
        break;
    }
    case 1:
        qCInfo(lcSystemActions) << "minimize window";
        m_bridge->minimunTargetWindow(target);
        break;
    case 2:
        qCInfo(lcSystemActions) << "maximize window";
        m_bridge->maximunTargetWindow(target);
        break;
    case 3:
        qCInfo(lcSystemActions) << "close window";
        m_bridge->closeTargetWindow(target);
        break;
    default:
        break;
    }
}
