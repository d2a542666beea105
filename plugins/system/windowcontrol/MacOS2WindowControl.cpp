/*
 * Lists the windows of other programs and sends them size, position, close, full-screen and
 * minimise commands. The bridge namespace reads the windows from one shared manager into parallel
 * lists of records, elements and pids; MacOS2WindowControl copies these lists and reuses them
 * until its deadline runs out. A command by title looks up the record, which may refresh the lists
 * first, checks that the element still has the listed title and pid, and then calls a send
 * function. Record, element and pid at one index must describe the same window.
 */
#include "windowcontrol/MacOS2WindowControl.h"

#include "OrvClock.h"

#include <cmath>

Q_LOGGING_CATEGORY(lcWindowControl, "orv.systemactions.windowcontrol")

namespace OrvWindowControl {

QString trimmed(const QString& text)
{
    // Separator_Space covers the Unicode space characters, the no-break space among them, while
    // the tab is a control character and needs its own test. For tab, space, "Notes", space, line
    // break, the front loses two characters and the end none, because the line break stops the
    // second loop.
    auto blank = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace OrvWindowControl

namespace MacOS2WindowControlBrigde {

std::unique_ptr<WindowManager> g_windowManager;
QList<WindowElement> g_windowList;
QList<OrvWindowControl::WindowsInfo> g_widowsInfoList;
QList<qint32> g_windowPidList;

void setWindowManager(std::unique_ptr<WindowManager> manager)
{
    g_windowManager = std::move(manager);
}

// Creates a default manager on first use unless setWindowManager has put one in place. Replacing
// the manager destroys the former one, so a reference taken from here must not be kept across
// setWindowManager.
WindowManager& windowManager()
{
    if (!g_windowManager)
        g_windowManager = std::make_unique<WindowManager>();
    return *g_windowManager;
}

QList<OrvWindowControl::WindowsInfo> getAllWindowInfos()
{
    g_widowsInfoList.clear();
    WindowManager& wm = windowManager();
    const QList<WindowElement> windows = wm.getWindows();
    QList<WindowElement> elements;
    QList<qint32> pids;
    for (WindowElement window : windows) {
        const QString title = OrvWindowControl::trimmed(wm.getTitle(window));
        const QString process = OrvWindowControl::trimmed(wm.getProcessName(window));
        // A window with a blank title or owner is skipped before any list grows, which keeps the
        // three lists parallel: if the second of three windows has no title, the third gets index
        // 1 in all of them.
        if (title.isEmpty() || process.isEmpty())
            continue;
        const QRectF rect = wm.getWindowCurrentRect(window);
        OrvWindowControl::WindowsInfo info;
        info.windowTitle = title;
        info.processName = process;
        // Truncation goes toward zero: an x of -10.7 becomes -10, where rounding down would give
        // -11.
        info.windowRect = QRect(int(std::trunc(rect.x())), int(std::trunc(rect.y())), int(std::trunc(rect.width())),
                                int(std::trunc(rect.height())));
        g_widowsInfoList.append(info);
        elements.append(window);
        pids.append(wm.getPid(window));
    }
    g_windowList = elements;
    g_windowPidList = pids;
#ifndef NDEBUG
    for (const OrvWindowControl::WindowsInfo& info : std::as_const(g_widowsInfoList))
        qCDebug(lcWindowControl) << "window" << info.windowTitle << info.processName << info.windowRect;
#endif
    qCDebug(lcWindowControl) << "windows listed:" << g_widowsInfoList.size();
    return g_widowsInfoList;
}

// The title read now is trimmed before the comparison because the listed one was; a raw title with
// an outer space would otherwise count as changed.
bool stillTheWindow(WindowElement element, const QString& title, qint32 pid)
{
    WindowManager& wm = windowManager();
    return wm.getPid(element) == pid && OrvWindowControl::trimmed(wm.getTitle(element)) == title;
}

bool sendSize(int index, WindowElement element, const QSize& size)
{
    const bool ok = windowManager().setWindowSize(element, QSizeF(size));
    if (ok)
        qCInfo(lcWindowControl, "set size success![%d] size = [%f,%f]", index, double(size.width()),
               double(size.height()));
    else
        qCInfo(lcWindowControl, "set size fail");
    return ok;
}

bool sendPosition(int index, WindowElement element, const QPoint& position)
{
    const bool ok = windowManager().setWindowPos(element, QPointF(position));
    if (ok)
        qCInfo(lcWindowControl, "set position success![%d] position = [%d,%d]", index, position.x(), position.y());
    else
        qCInfo(lcWindowControl, "set position fail");
    return ok;
}

bool sendClose(WindowElement element)
{
    const bool ok = windowManager().close(element);
    qCInfo(lcWindowControl, ok ? "close success" : "close fail");
    return ok;
}

bool sendFullScreen(WindowElement element)
{
    const bool ok = windowManager().setFullScreen(element);
    qCInfo(lcWindowControl, ok ? "setFullScreen success" : "setFullScreen fail");
    return ok;
}

bool sendMinimise(WindowElement element)
{
    const bool ok = windowManager().setMinimized(element);
    qCInfo(lcWindowControl, ok ? "setMinimize success" : "setMinimize fail");
    return ok;
}

namespace {

// Checks against the shared element list of the last refresh. In the callers the && keeps at()
// from running on a bad index, so they return false and send nothing.
bool inRange(int index)
{
    return index >= 0 && index < g_windowList.size();
}

} // namespace

bool setTargetWindowSize(int index, const QSize& size)
{
    return inRange(index) && sendSize(index, g_windowList.at(index), size);
}

bool setTargetWindowLeftTopPosition(int index, const QPoint& position)
{
    return inRange(index) && sendPosition(index, g_windowList.at(index), position);
}

bool closeTargetWindow(int index)
{
    return inRange(index) && sendClose(g_windowList.at(index));
}

bool maximunTargetWindow(int index)
{
    return inRange(index) && sendFullScreen(g_windowList.at(index));
}

bool minimunTargetWindow(int index)
{
    return inRange(index) && sendMinimise(g_windowList.at(index));
}

} // namespace MacOS2WindowControlBrigde

MacOS2WindowControl::MacOS2WindowControl()
    : lastRefreshTime(0)
{
}

MacOS2WindowControl::~MacOS2WindowControl() = default;

QList<OrvWindowControl::WindowsInfo> MacOS2WindowControl::getAllWindowInfos()
{
    if (lastRefreshTime.hasExpired()) {
        windowInfos.clear();
        windowInfos = MacOS2WindowControlBrigde::getAllWindowInfos();
        // Copied right after the refresh: another instance's refresh replaces the shared lists,
        // and m_elements and m_pids must go on matching this instance's windowInfos.
        m_elements = MacOS2WindowControlBrigde::g_windowList;
        m_pids = MacOS2WindowControlBrigde::g_windowPidList;
        // The period starts once the listing is done, so a slow listing does not use up part of
        // it.
        lastRefreshTime = QDeadlineTimer(OrvClock::scaled(kCacheMs));
    } else {
        qCDebug(lcWindowControl) << Q_FUNC_INFO << "workaround for response time too long.";
    }
    return windowInfos;
}

// Searches the current records, not the list passed in: the parameter is overwritten by
// getAllWindowInfos, which may replace windowInfos as well. The title must equal the trimmed one
// exactly, and of two windows with the same title the first is found.
int MacOS2WindowControl::getIndexOfWindowInfos(QList<OrvWindowControl::WindowsInfo> list, QString title)
{
    list = getAllWindowInfos();
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).windowTitle == title)
            return i;
#ifndef NDEBUG
    qCWarning(lcWindowControl) << Q_FUNC_INFO << "windows title:" << title << "not found!";
#else
    qCWarning(lcWindowControl) << Q_FUNC_INFO << "windows title not found!";
#endif
    return -1;
}

void MacOS2WindowControl::getTargetWindowInformation(QString title)
{
    // The lookup may refresh windowInfos, so the index belongs to the member as it stands after
    // this call. On a miss the four target members go back to their empty values, and nothing of a
    // window looked up earlier remains.
    const int index = getIndexOfWindowInfos(windowInfos, title);
    if (index < 0 || index >= windowInfos.size()) {
        targetWindowTitle.clear();
        targetProcessName.clear();
        targetLeftTopPosition = QPoint(0, 0);
        targetWindowSize = QSize(-1, -1);
        return;
    }
    const OrvWindowControl::WindowsInfo& info = windowInfos.at(index);
    targetWindowTitle = info.windowTitle;
    targetProcessName = info.processName;
    // QRect::right() is left + width - 1, hence the + 1: left 100 and width 800 give right 899,
    // and 899 - 100 + 1 = 800.
    targetWindowSize = QSize(info.windowRect.right() - info.windowRect.left() + 1,
                             info.windowRect.bottom() - info.windowRect.top() + 1);
    targetLeftTopPosition = info.windowRect.topLeft();
}

void MacOS2WindowControl::command(const QString& title, Command what, const QSize& size, const QPoint& position)
{
    const int index = getIndexOfWindowInfos(windowInfos, title);
    if (index < 0 || index >= m_elements.size())
        return;
    // Taken from this instance's own list, as another instance may since have refilled
    // g_windowList with a different window at the same index.
    const WindowElement element = m_elements.at(index);
    if (!MacOS2WindowControlBrigde::stillTheWindow(element, windowInfos.at(index).windowTitle, m_pids.at(index))) {
        qCWarning(lcWindowControl) << "the listed window" << index << "has gone or changed; nothing sent";
        return;
    }
    using namespace MacOS2WindowControlBrigde;
    switch (what) {
    case Command::Size:
        sendSize(index, element, size);
        break;
    case Command::Position:
        sendPosition(index, element, position);
        break;
    case Command::Close:
        sendClose(element);
        break;
    case Command::FullScreen:
        sendFullScreen(element);
        break;
    case Command::Minimise:
        sendMinimise(element);
        break;
    }
}

void MacOS2WindowControl::setTargetWindowSize(QString title, const QSize& size)
{
    command(title, Command::Size, size);
}

void MacOS2WindowControl::setTargetWindowLeftTopPosition(QString title, const QPoint& position)
{
    command(title, Command::Position, QSize(), position);
}

void MacOS2WindowControl::closeTargetWindow(QString title)
{
    command(title, Command::Close);
}

void MacOS2WindowControl::maximunTargetWindow(QString title)
{
    command(title, Command::FullScreen);
}

void MacOS2WindowControl::minimunTargetWindow(QString title)
{
    command(title, Command::Minimise);
}

void MacOS2WindowControl::resizeTargetWindow(QString title)
{
    Q_UNUSED(title);
}
