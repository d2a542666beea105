#include "ScreenshotRun.h"
#include "UiStates.h"

#include "hub/MainController.h"
#include "base/DeviceInfo.h"
#include "base/DeviceInfoStatic.h"
#include "constants/KxProfileTasks.h"
#include "device/DeviceController.h"
#include "profiles/profileservices/KxProfileController.h"
#include "records/AppEventIds.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/shell/WidgetLoading.h"
#include "ui/zd44panel/WidgetZd44Panel.h"
#include "ui/zd44panel/WidgetZd44VirtualPanel.h"
#include "ui/zd77panel/WidgetMixer.h"
#include "ui/zd77panel/WidgetVirtualPanel.h"

#include "ZdSim.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>

#include <cstdio>

namespace {

using Model = UiStateCatalogue::Model;

const QString kKeyPrefix = QStringLiteral("LAB_");

bool isKey(const QString& text)
{
    return text.trimmed().startsWith(kKeyPrefix);
}

QString where(const QWidget* widget)
{
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty() && widget->objectName() != text)
        text += QLatin1Char(' ') + widget->objectName();
    return text;
}

void say(const QString& line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

const char* const ScreenshotRun::kZd77Firmware =
    "main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57";
const char* const ScreenshotRun::kZd44Firmware = "main=22.1.21.17 mcu=22.2.15.17 project=0.0.1.7 touch=165 vendor=0x57";

QStringList untranslatedTexts(QWidget* root)
{
    QStringList found;
    if (!root)
        return found;
    const auto note = [&](const QString& text, const QWidget* widget) {
        if (isKey(text))
            found.append(text.trimmed() + QStringLiteral(" (") + where(widget) + QLatin1Char(')'));
    };
    QList<QWidget*> widgets{root};
    widgets += root->findChildren<QWidget*>();
    for (QWidget* widget : std::as_const(widgets)) {
        if (!widget->isVisible())
            continue;
        if (widget->isWindow())
            note(widget->windowTitle(), widget);
        if (auto* label = qobject_cast<QLabel*>(widget))
            note(label->text(), widget);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            note(button->text(), widget);
        else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                note(combo->itemText(i), widget);
        } else if (auto* menu = qobject_cast<QMenu*>(widget)) {
            for (const QAction* action : menu->actions()) {
                if (action->isVisible())
                    note(action->text(), widget);
            }
        }
    }
    return found;
}

ScreenshotRun::ScreenshotRun(const UiStateCatalogue& catalogue, Options options)
    : m_catalogue(catalogue), m_options(std::move(options))
{}

QList<UiStateCatalogue::Entry> ScreenshotRun::selected() const
{
    QList<UiStateCatalogue::Entry> out;
    for (const UiStateCatalogue::Entry& entry : m_catalogue.entries()) {
        if (m_options.only.isEmpty() || m_options.only.contains(entry.key) || m_options.only.contains(entry.name()))
            out.append(entry);
    }
    return out;
}

QStringList ScreenshotRun::unknownSelections() const
{
    QStringList unknown;
    for (const QString& wanted : m_options.only) {
        bool known = false;
        for (const UiStateCatalogue::Entry& entry : m_catalogue.entries())
            known = known || entry.key == wanted || entry.name() == wanted;
        if (!known)
            unknown.append(wanted);
    }
    return unknown;
}

void ScreenshotRun::start(MainController& app)
{
    m_started = true;
    QTimer::singleShot(0, &app, [this, &app] { run(app); });
}

void ScreenshotRun::failure(const QString& message)
{
    m_failures.append(message);
    std::fprintf(stderr, "FAIL %s\n", qPrintable(message));
    std::fflush(stderr);
}

void ScreenshotRun::run(MainController& app)
{
    if (!QDir().mkpath(m_options.outDir))
        failure(QStringLiteral("cannot make the folder %1").arg(m_options.outDir));
    for (const QString& name : m_catalogue.duplicates())
        failure(QStringLiteral("%1: the state is registered twice").arg(name));
    checkCoverage(app);
    startupSettled(app);

    renderModel(app, Model::None);
    renderModel(app, Model::Zd77);
    renderModel(app, Model::Zd44);
    checkSamePictures();

    m_finished = true;
    // The tray's Quit: the program closes its windows and the device and
    // leaves the event loop.
    app.eventReceived(&app, EVENT_QUIT_AP, QVariant(0));
}

void ScreenshotRun::startupSettled(MainController& app)
{
    // The program starts on the loading page and, without a controller, gives
    // way to the page that asks for one a while later (closing the dialogs
    // then open): the states begin after that, so that page never comes up
    // over theirs.
    MainWindow* window = app.mainWindow();
    auto* loading = window ? window->findChild<WidgetLoading*>() : nullptr;
    if (!loading)
        return;
    if (!UiStateCatalogue::Context::waitFor([&] { return !loading->isVisibleTo(window); }, m_options.connectTimeoutMs))
        failure(QStringLiteral("the start-up's loading page did not give way within %1 ms")
                    .arg(m_options.connectTimeoutMs));
}

void ScreenshotRun::checkCoverage(MainController& app)
{
    if (MainWindow* window = app.mainWindow()) {
        for (int id : window->registeredPageIds()) {
            if (!m_catalogue.hasPage(id))
                failure(QStringLiteral("page-%1: the page id is registered but has no state").arg(id));
        }
    } else {
        failure(QStringLiteral("the program made no main window"));
    }
    if (UiController* ui = app.uiController()) {
        for (UiPopupFactory::Kind kind : UiStateCatalogue::allKinds()) {
            const QString key = UiStateCatalogue::dialogKey(kind);
            if (ui->popupFactory().hasMaker(kind) && !m_catalogue.hasKey(key))
                failure(QStringLiteral("%1: the kind has a maker but no state").arg(key));
        }
    } else {
        failure(QStringLiteral("the program made no UI facade"));
    }
}

void ScreenshotRun::checkSamePictures()
{
    // The pictures by their bytes.
    QHash<QByteArray, QList<int>> byContent;
    QList<QByteArray> order;
    for (int i = 0; i < m_written.size(); ++i) {
        QFile file(m_written.at(i));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
        if (!byContent.contains(digest))
            order.append(digest);
        byContent[digest].append(i);
    }
    for (const QByteArray& digest : std::as_const(order)) {
        const QList<int> same = byContent.value(digest);
        if (same.size() < 2)
            continue;
        // The states that name another of the group join its set; one set
        // for the whole group passes.
        QList<int> set(same.size());
        for (int i = 0; i < set.size(); ++i)
            set[i] = i;
        const auto root = [&set](int i) {
            while (set[i] != i)
                i = set[i];
            return i;
        };
        // The state a name says it looks as ("<key>--<state>"), empty for none.
        const auto lookedAs = [](const UiStateCatalogue::Entry& e) {
            const qsizetype at = e.state.indexOf(QStringLiteral("-as-"));
            if (at < 0)
                return QString();
            const QString other = e.state.mid(at + 4);
            return other.contains(QStringLiteral("--")) ? other : e.key + QStringLiteral("--") + other;
        };
        for (int a = 0; a < same.size(); ++a) {
            const UiStateCatalogue::Entry& named = m_writtenEntries.at(same[a]);
            for (int b = 0; b < same.size(); ++b) {
                const UiStateCatalogue::Entry& other = m_writtenEntries.at(same[b]);
                // One names the other, or both name one state that is not of
                // the group this time (a state whose animated face was caught
                // in another picture of its loop).
                const QString as = lookedAs(named);
                const bool says = (named.key == other.key ? named.state.endsWith(QStringLiteral("-as-") + other.state)
                                                          : named.state.endsWith(QStringLiteral("-as-") + other.name()))
                                  || (!as.isEmpty() && as == lookedAs(other));
                if (a != b && says)
                    set[root(a)] = root(b);
            }
        }
        bool one = true;
        for (int i = 1; i < same.size(); ++i)
            one = one && root(i) == root(0);
        if (one)
            continue;
        QStringList names;
        for (int i : same)
            names.append(m_writtenEntries.at(i).name());
        failure(QStringLiteral("%1: the pictures are byte-identical, and the names do not say they show the same "
                               "thing (\"<state>-as-<other state>\")")
                    .arg(names.join(QLatin1String(", "))));
    }
}

void ScreenshotRun::renderModel(MainController& app, Model model)
{
    QList<UiStateCatalogue::Entry> entries;
    for (const UiStateCatalogue::Entry& entry : selected()) {
        if (entry.model == model)
            entries.append(entry);
    }
    if (entries.isEmpty())
        return;
    const QString serial = model == Model::Zd77 ? QStringLiteral("SHOTZD7700001") : QStringLiteral("SHOTZD4400001");
    if (model != Model::None && !connect(app, model, serial)) {
        for (const UiStateCatalogue::Entry& entry : std::as_const(entries))
            failure(QStringLiteral("%1: not rendered, the %2 did not connect")
                        .arg(entry.name(), UiStateCatalogue::modelName(model)));
        disconnect(app, serial);
        return;
    }
    for (const UiStateCatalogue::Entry& entry : std::as_const(entries))
        render(app, entry);
    if (model != Model::None)
        disconnect(app, serial);
}

namespace {

// The model's panel editor and its virtual panel, when the window has them.
std::pair<QWidget*, QWidget*> panelEditor(MainWindow* window, Model model)
{
    if (!window || model == Model::None)
        return {nullptr, nullptr};
    QWidget* editor = nullptr;
    QWidget* panel = nullptr;
    if (model == Model::Zd44) {
        editor = window->findChild<WidgetZd44Panel*>();
        panel = editor ? editor->findChild<WidgetZd44VirtualPanel*>() : nullptr;
    } else {
        editor = window->findChild<WidgetMixer*>();
        panel = editor ? editor->findChild<WidgetVirtualPanel*>() : nullptr;
    }
    return {editor, panel};
}

QComboBox* editorProfileRow(MainWindow* window, Model model)
{
    QWidget* editor = panelEditor(window, model).first;
    return editor ? editor->findChild<QComboBox*>(QStringLiteral("cbProfileList")) : nullptr;
}

// The titles of the hot-key store's profiles, in its order; empty while the
// store is importing (its list is being changed on the import's thread).
QStringList storeProfileTitles(KxProfileController* profiles)
{
    QStringList titles;
    if (!profiles || profiles->isHotkeyArchiveBusy())
        return titles;
    QJsonObject result;
    profiles->executeTask(QJsonObject{{QStringLiteral("task"), KxProfileTasks::kQueryProfiles}}, result);
    for (const QJsonValue& profile : result.value(QStringLiteral("success")).toArray())
        titles.append(profile.toObject().value(QStringLiteral("title")).toString());
    return titles;
}

QStringList rowTitles(const QComboBox* row)
{
    QStringList titles;
    for (int i = 0; row && i < row->count(); ++i)
        titles.append(row->itemText(i));
    return titles;
}

} // namespace

bool ScreenshotRun::connect(MainController& app, Model model, const QString& serial)
{
    const bool zd77 = model == Model::Zd77;
    const QString answer =
        ZdSim::controlCommand(QStringLiteral("plug %1 %2 %3")
                                  .arg(zd77 ? QStringLiteral("zd77") : QStringLiteral("zd44"), serial,
                                       QString::fromLatin1(zd77 ? kZd77Firmware : kZd44Firmware)));
    if (answer != QLatin1String("ok")) {
        failure(
            QStringLiteral("%1: the virtual bus refused the plug: %2").arg(UiStateCatalogue::modelName(model), answer));
        return false;
    }
    const int type = zd77 ? 1 : 2;
    UiController* ui = app.uiController();
    DeviceController* device = app.deviceController();
    const bool connected = UiStateCatalogue::Context::waitFor(
        [&] {
            return device && device->isDeviceConnected() && ui && ui->deviceType() == type
                   && app.getDeviceSN() == serial;
        },
        m_options.connectTimeoutMs);
    if (!connected) {
        failure(
            QStringLiteral("%1: the controller did not connect within %2 ms (connected %3, model %4, serial \"%5\")")
                .arg(UiStateCatalogue::modelName(model))
                .arg(m_options.connectTimeoutMs)
                .arg(device && device->isDeviceConnected())
                .arg(ui ? ui->deviceType() : -1)
                .arg(app.getDeviceSN()));
        return false;
    }
    DeviceInfo info = app.deviceInfo();
    const bool upgrade = zd77 ? DeviceInfoStatic::ZD77NeedUpgradeFW(&info) : DeviceInfoStatic::ZD44NeedUpgradeFW(&info);
    if (upgrade) {
        failure(QStringLiteral("%1: the controller's firmware is not the application's (it would be updated)")
                    .arg(UiStateCatalogue::modelName(model)));
        return false;
    }
    // The connection's account check answers from the event loop, and its
    // answer brings up a page (the login page, the no-internet notice) over
    // whatever a state shows then: the states begin after it.
    if (!UiStateCatalogue::Context::waitFor([&] { return !app.isCheckingAccount(); }, m_options.connectTimeoutMs)) {
        failure(QStringLiteral("%1: the account check of the connection did not answer within %2 ms")
                    .arg(UiStateCatalogue::modelName(model))
                    .arg(m_options.connectTimeoutMs));
        return false;
    }
    // A model's first connection makes its hot-key store import the example
    // profiles in the background, and the editor's profile row grows as each
    // arrives: the states begin once the store has nothing left to import and
    // the row shows the store's list.
    QStringList store;
    const bool settled = UiStateCatalogue::Context::waitFor(
        [&] {
            store = storeProfileTitles(app.profileController());
            return !store.isEmpty() && rowTitles(editorProfileRow(app.mainWindow(), model)) == store;
        },
        m_options.connectTimeoutMs);
    if (!settled) {
        failure(QStringLiteral("%1: the profile row did not show the hot-key store's profiles within %2 ms (store "
                               "\"%3\", row \"%4\")")
                    .arg(UiStateCatalogue::modelName(model))
                    .arg(m_options.connectTimeoutMs)
                    .arg(store.join(QLatin1String("\", \"")),
                         rowTitles(editorProfileRow(app.mainWindow(), model)).join(QLatin1String("\", \""))));
        return false;
    }
    say(QStringLiteral("connected %1 %2 (profiles \"%3\")")
            .arg(UiStateCatalogue::modelName(model), serial, store.join(QLatin1String("\", \""))));
    return true;
}

void ScreenshotRun::disconnect(MainController& app, const QString& serial)
{
    if (ZdSim::controlCommand(QStringLiteral("unplug ") + serial) != QLatin1String("ok"))
        return;
    DeviceController* device = app.deviceController();
    if (!UiStateCatalogue::Context::waitFor([&] { return !device || !device->isDeviceConnected(); },
                                            m_options.connectTimeoutMs))
        failure(
            QStringLiteral("%1: the controller did not go within %2 ms").arg(serial).arg(m_options.connectTimeoutMs));
}

namespace {

// The panel editors' touch screen: 5 x 4 cells of 150 x 108 on a 158 x 116
// pitch (both models); a knob slot's face is 108 x 108.
constexpr QSize kCell(150, 108);
constexpr QSize kCellPitch(158, 116);
constexpr QSize kGridCells(5, 4);
constexpr QSize kKnobFace(108, 108);
// The grounds the program's widgets stand on where they paint none of their
// own (a face's style sheet ground, say, is not drawn for a widget class of
// its own):
// a panel cell, under a key face;
const QColor kCellGround(30, 30, 30);
// the body of the device picture under the knob rows of both editors, under
// the ZD77's knob cells and the ZD44's knob slots;
const QColor kDeviceGround(27, 27, 27);
// the lists of the action and mixer drawers and of the multi-action editor's
// action picker, under their rows;
const QColor kListGround(35, 35, 35);
// the dark page, under any other.
const QColor kPageGround(41, 41, 41);
// The rows those lists hold.
const char* const kListRows[] = {"WidgetHotKeyNodeCell",    "WidgetHotKeySubCell", "WidgetAudioMixerNodeCell",
                                 "WidgetAudioMixerSubCell", "WidgetKnobNodeCell",  "WidgetKnobSubCell"};

// True when `size` is that of a key face: one cell or a span of cells.
bool isCellSpan(const QSize& size)
{
    const auto spans = [](int length, int cell, int pitch, int most) {
        const int extra = length - cell;
        return extra >= 0 && extra % pitch == 0 && extra / pitch < most;
    };
    return spans(size.width(), kCell.width(), kCellPitch.width(), kGridCells.width())
           && spans(size.height(), kCell.height(), kCellPitch.height(), kGridCells.height());
}

// What a widget shown on its own stands on in the program: a row of a list
// on the list's ground, a ZD77 knob cell or a knob slot's face on the device
// picture, a key face on the panel cell's ground, any other on the dark page.
QColor groundOf(const QWidget* widget)
{
    for (const char* row : kListRows) {
        if (widget->inherits(row))
            return kListGround;
    }
    if (widget->inherits("WidgetKnobCell") || widget->size() == kKnobFace)
        return kDeviceGround;
    return isCellSpan(widget->size()) ? kCellGround : kPageGround;
}

// A widget of its own (not a page or a dialog) is pictured on what it stands
// on in the program, not on the style's light window colour: one that a
// state shows inside the widget it stands on (a cell of its face) is cut out
// of that widget's picture, under which lies the ground of the window it is
// in; one shown on its own lies on its own ground.
QPixmap grabState(const UiStateCatalogue::Entry& entry, QWidget* widget)
{
    if (!entry.key.startsWith(QLatin1String("widget-")))
        return widget->grab();
    QWidget* window = widget->window();
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    const qreal ratio = widget->devicePixelRatioF();
    QPixmap picture(widget->size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(groundOf(window));
    window->render(&picture, QPoint(), QRegion(area), QWidget::DrawChildren);
    return picture;
}

// What covers `widget` in `window`, the window it is in (the window around
// a page, the face around a cell, or the widget itself): the widget found at
// the centre of the widget's area when that is neither the widget nor one of
// its children, else null.
QWidget* coverOf(QWidget* widget, QWidget* window, QPoint* centre)
{
    *centre = widget == window ? window->rect().center() : widget->mapTo(window, widget->rect().center());
    QWidget* found = window->childAt(*centre);
    if (!found)
        found = window;
    return found == widget || widget->isAncestorOf(found) ? nullptr : found;
}

// The pixels of the outline of `area` (in the picture's own pixels) that
// have the platform style's window colour. The program is dark to the edges
// of its window; that light colour there shows through a frame drawn in the
// style's own colours instead of the program's.
int lightOutlinePixels(const QPixmap& picture, const QRect& area)
{
    const QImage image = picture.toImage();
    const qreal ratio = picture.devicePixelRatio();
    const QRect ring = QRect(area.topLeft() * ratio, area.size() * ratio).intersected(image.rect());
    const QRgb light = QApplication::palette().color(QPalette::Window).rgb() & RGB_MASK;
    int found = 0;
    const auto look = [&](int x, int y) { found += (image.pixel(x, y) & RGB_MASK) == light ? 1 : 0; };
    for (int x = ring.left(); x <= ring.right(); ++x) {
        look(x, ring.top());
        if (ring.bottom() != ring.top())
            look(x, ring.bottom());
    }
    for (int y = ring.top() + 1; y < ring.bottom(); ++y) {
        look(ring.left(), y);
        if (ring.right() != ring.left())
            look(ring.right(), y);
    }
    return found;
}

// What a state of a connected controller finds and must leave as it found
// it, so that the next state pictures the editor a user meets: the model's
// panel editor's profile row ("profile <title>" for each entry, the current
// one marked "*"), the actions placed on its virtual panel ("action <id>
// page <p> at <x>,<y>", marked "shown" on the page the editor shows) and the
// knob actions in the ZD44's slots ("knob <id> at <x>,<y>").
QStringList panelEditorState(MainWindow* window, Model model)
{
    QStringList state;
    const auto [editor, panel] = panelEditor(window, model);
    if (!editor || !panel)
        return state;
    if (auto* profiles = editorProfileRow(window, model)) {
        for (int i = 0; i < profiles->count(); ++i)
            state.append(
                QStringLiteral("profile \"%1\"%2")
                    .arg(profiles->itemText(i), i == profiles->currentIndex() ? QStringLiteral(" *") : QString()));
    }
    for (QWidget* placed : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QString id = placed->objectName();
        const QVariant page = placed->property((id + QLatin1String("page")).toUtf8());
        if (id.isEmpty() || !page.isValid())
            continue;
        state.append(QStringLiteral("action %1 page %2 at %3,%4%5")
                         .arg(id)
                         .arg(page.toInt())
                         .arg(placed->property((id + QLatin1String("x")).toUtf8()).toInt())
                         .arg(placed->property((id + QLatin1String("y")).toUtf8()).toInt())
                         .arg(placed->isVisibleTo(panel) ? QStringLiteral(" shown") : QString()));
    }
    // The editor raises a knob action's widget when it is selected: listed in
    // id order.
    QStringList knobs;
    if (const auto* zd44 = qobject_cast<const WidgetZd44Panel*>(editor)) {
        for (QWidget* knob : editor->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QString id = knob->objectName();
            if (!id.isEmpty() && zd44->getKnobById(id) == knob)
                knobs.append(QStringLiteral("knob %1 at %2,%3").arg(id).arg(knob->x()).arg(knob->y()));
        }
    }
    knobs.sort();
    return state + knobs;
}

// The lines of `a` that `b` lacks, in a's order.
QStringList without(const QStringList& a, const QStringList& b)
{
    const QSet<QString> other(b.cbegin(), b.cend());
    QStringList out;
    for (const QString& line : a)
        if (!other.contains(line))
            out.append(line);
    return out;
}

} // namespace

void ScreenshotRun::render(MainController& app, const UiStateCatalogue::Entry& entry)
{
    const QString name = entry.name();
    const QStringList found = panelEditorState(app.mainWindow(), entry.model);
    // Checked once the state has closed what it opened, whatever happened.
    const auto checkLeftEditor = [&] {
        const QStringList left = panelEditorState(app.mainWindow(), entry.model);
        if (left == found)
            return;
        QStringList changes;
        for (const QString& line : without(found, left))
            changes.append(QStringLiteral("lost ") + line);
        for (const QString& line : without(left, found))
            changes.append(QStringLiteral("added ") + line);
        if (changes.isEmpty())
            changes.append(QStringLiteral("the same lines in another order"));
        failure(QStringLiteral("%1: leaves the panel editor otherwise than it found it (%2)")
                    .arg(name, changes.join(QLatin1String("; "))));
    };
    UiStateCatalogue::Context ctx(app, app.mainWindow(), app.uiController());
    QWidget* widget = entry.prepare ? entry.prepare(ctx) : nullptr;
    if (!widget) {
        failure(
            QStringLiteral("%1: %2").arg(name, ctx.failure().isEmpty() ? QStringLiteral("no widget") : ctx.failure()));
        ctx.finish();
        checkLeftEditor();
        return;
    }
    if (!widget->isVisible())
        widget->show();
    // Layouts, style sheets and pending paints settle.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    // A page of the main window is pictured in the window, as the user sees
    // it: where it sits beside the drawer and what it leaves uncovered.
    QWidget* shown = widget;
    if (entry.key.startsWith(QLatin1String("page-")) && !widget->isWindow() && widget->window() == app.mainWindow()) {
        say(QStringLiteral("page %1 %2x%3").arg(name).arg(widget->width()).arg(widget->height()));
        shown = widget->window();
    }

    for (const QString& text : untranslatedTexts(shown))
        failure(QStringLiteral("%1: shows the untranslated key %2").arg(name, text));
    QPoint centre;
    if (const QWidget* cover = coverOf(widget, widget->window(), &centre)) {
        // Named with the widgets it lies in, up to the one beside the
        // pictured widget's own: "QLabel bg in WidgetVantorInfo in …".
        QString covers = where(cover);
        for (const QWidget* up = cover->parentWidget(); up && !up->isAncestorOf(widget); up = up->parentWidget())
            covers += QStringLiteral(" in ") + where(up);
        failure(QStringLiteral("%1: %2 is covered by %3 at its centre (%4, %5)")
                    .arg(name, where(widget), covers)
                    .arg(centre.x())
                    .arg(centre.y()));
    }

    const QSize size = shown->size();
    const QPixmap picture = grabState(entry, shown);
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) {
        failure(QStringLiteral("%1: the grab is empty (%2 x %3)").arg(name).arg(size.width()).arg(size.height()));
    } else {
        const QString file = QDir(m_options.outDir).filePath(name + QStringLiteral(".png"));
        if (!picture.save(file, "PNG")) {
            failure(QStringLiteral("%1: cannot write %2").arg(name, file));
        } else {
            if (shown == app.mainWindow()) {
                const auto* pages = shown->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
                const QRect area = pages ? QRect(pages->mapTo(shown, QPoint(0, 0)), pages->size()) : shown->rect();
                if (const int light = lightOutlinePixels(picture, area))
                    failure(QStringLiteral("%1: %2 pixels round the window's page area have the style's light "
                                           "window colour")
                                .arg(name)
                                .arg(light));
            }
            m_written.append(file);
            m_writtenEntries.append(entry);
            say(QStringLiteral("wrote %1 %2x%3").arg(file).arg(size.width()).arg(size.height()));
        }
    }
    // A state that gave its widget may still have missed an object it
    // names, while it was prepared or while it closed what it opened: it
    // failed then, its picture is kept for a look.
    ctx.finish();
    if (!ctx.failure().isEmpty())
        failure(QStringLiteral("%1: %2").arg(name, ctx.failure()));
    checkLeftEditor();
}
