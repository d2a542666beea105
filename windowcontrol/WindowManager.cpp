#include "WindowManager.h"

#include "WindowPropertyText.h"

#include <QtCore/QFile>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

extern "C" const double VantorWindowControlVersionNumber = 20210910;
extern "C" const unsigned char VantorWindowControlVersionString[] =
    "@(#)PROGRAM:VantorWindowControl  PROJECT:VantorWindowControl-1\n";

namespace {

void printLine(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Lines that carry a title, an identifier or a process name.
void printPrivateLine(const QString& line)
{
#ifdef NDEBUG
    Q_UNUSED(line);
#else
    printLine(line);
#endif
}

QString describe(WindowElement window)
{
    return QStringLiteral("<window 0x%1>").arg(window, 0, 16);
}

// _NET_WM_STATE actions and _NET_MOVERESIZE_WINDOW flags; source 2 is a pager.
constexpr std::uint32_t kStateRemove = 0;
constexpr std::uint32_t kStateToggle = 2;
constexpr std::uint32_t kSourcePager = 2;
constexpr std::uint32_t kIconicState = 3;
constexpr std::uint32_t kNorthWestGravity = 1;

} // namespace

struct WindowManager::Impl
{
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    std::map<std::string, xcb_atom_t> atoms;

    Impl()
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            return;
        int screenNumber = 0;
        xcb_connection_t* conn = xcb_connect(nullptr, &screenNumber);
        if (!conn || xcb_connection_has_error(conn)) {
            if (conn)
                xcb_disconnect(conn);
            return;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        if (!it.rem) {
            xcb_disconnect(conn);
            return;
        }
        c = conn;
        root = it.data->root;
    }

    ~Impl()
    {
        if (c)
            xcb_disconnect(c);
    }

    bool usable() const { return c && !xcb_connection_has_error(c); }

    xcb_atom_t atom(const char* name)
    {
        auto found = atoms.find(name);
        if (found != atoms.end())
            return found->second;
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        if (a != XCB_ATOM_NONE)
            atoms.emplace(name, a);
        return a;
    }

    // The bytes of a property and its type; false when it is not set (or
    // the window has gone).
    bool property(xcb_window_t window, xcb_atom_t prop, QByteArray* bytes, xcb_atom_t* type = nullptr)
    {
        if (!usable() || prop == XCB_ATOM_NONE)
            return false;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, prop, XCB_GET_PROPERTY_TYPE_ANY, 0, 1u << 16), nullptr);
        if (!reply)
            return false;
        const bool present = reply->type != XCB_ATOM_NONE;
        if (present) {
            *bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                                xcb_get_property_value_length(reply));
            if (type)
                *type = reply->type;
        }
        std::free(reply);
        return present;
    }

    QList<std::uint32_t> cardinals(xcb_window_t window, const char* name)
    {
        QByteArray bytes;
        QList<std::uint32_t> out;
        if (!property(window, atom(name), &bytes))
            return out;
        for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4) {
            std::uint32_t v = 0;
            std::memcpy(&v, bytes.constData() + i, 4);
            out.append(v);
        }
        return out;
    }

    bool exists(xcb_window_t window)
    {
        if (!usable() || window == 0)
            return false;
        xcb_get_window_attributes_reply_t* reply =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
        const bool there = reply != nullptr;
        std::free(reply);
        return there;
    }

    bool viewable(xcb_window_t window)
    {
        xcb_get_window_attributes_reply_t* reply =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
        const bool mapped = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return mapped;
    }

    bool managed(xcb_window_t window)
    {
        return exists(window) && cardinals(root, "_NET_CLIENT_LIST").contains(window);
    }

    bool allows(xcb_window_t window, const char* action)
    {
        return managed(window) && cardinals(window, "_NET_WM_ALLOWED_ACTIONS").contains(atom(action));
    }

    bool hasState(xcb_window_t window, const char* state)
    {
        return cardinals(window, "_NET_WM_STATE").contains(atom(state));
    }

    void clientMessage(xcb_window_t window, const char* type, std::uint32_t d0, std::uint32_t d1 = 0,
                       std::uint32_t d2 = 0, std::uint32_t d3 = 0, std::uint32_t d4 = 0)
    {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom(type);
        event.data.data32[0] = d0;
        event.data.data32[1] = d1;
        event.data.data32[2] = d2;
        event.data.data32[3] = d3;
        event.data.data32[4] = d4;
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(c);
    }

    bool text(xcb_window_t window, const char* name, QString* out)
    {
        QByteArray bytes;
        xcb_atom_t type = XCB_ATOM_NONE;
        if (!property(window, atom(name), &bytes, &type))
            return false;
        const bool utf8 = type != XCB_ATOM_STRING;
        *out = WindowPropertyText::decodeText(bytes, utf8);
        return true;
    }

    bool title(xcb_window_t window, QString* out)
    {
        return text(window, "_NET_WM_NAME", out) || text(window, "WM_NAME", out);
    }
};

WindowManager::WindowManager()
    : d(std::make_unique<Impl>())
{
}

WindowManager::~WindowManager() = default;

bool WindowManager::hasDisplay() const
{
    return d->usable();
}

std::uint32_t WindowManager::windowOption() const
{
    return m_windowOption;
}

void WindowManager::setWindowOption(std::uint32_t option)
{
    m_windowOption = option;
}

void WindowManager::setWindowListOption(std::uint32_t option)
{
    setWindowOption(option);
}

QList<WindowElement> WindowManager::getWindows()
{
    QList<WindowElement> result;
    if (d->usable()) {
        const QList<std::uint32_t> clients = d->cardinals(d->root, "_NET_CLIENT_LIST");
        // Grouped by pid, in the order of each pid's first window.
        QList<std::int32_t> pids;
        QList<QList<WindowElement>> groups;
        const bool visibleOnly = windowOption() != 0;
        for (std::uint32_t window : clients) {
            if (visibleOnly && (!d->viewable(window) || d->hasState(window, "_NET_WM_STATE_HIDDEN")))
                continue;
            const std::int32_t pid = getPid(window);
            if (pid < 0)
                continue;
            qsizetype group = pids.indexOf(pid);
            if (group < 0) {
                pids.append(pid);
                groups.append(QList<WindowElement>());
                group = pids.size() - 1;
            }
            groups[group].append(window);
        }
        for (const QList<WindowElement>& group : groups) {
            printLine(QStringLiteral("========== [%1 windows] count = [%2]").arg(group.size()).arg(group.size()));
            for (WindowElement window : group) {
                QString identifier;
                QString title;
                const bool hasIdentifier = d->text(window, "WM_WINDOW_ROLE", &identifier);
                if (hasIdentifier)
                    printPrivateLine(QStringLiteral("identifier = [%1]").arg(identifier));
                const bool hasTitle = d->title(window, &title);
                if (hasTitle)
                    printPrivateLine(QStringLiteral("title = [%1]").arg(title));
                if (hasIdentifier || hasTitle)
                    result.append(window);
            }
        }
    }
    printLine(QStringLiteral("=== OCNSArray start ==="));
    for (WindowElement window : result)
        printLine(describe(window));
    printLine(QStringLiteral("=== OCNSArray end ==="));
    return result;
}

QRectF WindowManager::getWindowCurrentRect(WindowElement window)
{
    QPointF position(0, 0);
    QSizeF size(0, 0);
    xcb_get_geometry_reply_t* geometry =
        d->usable() ? xcb_get_geometry_reply(d->c, xcb_get_geometry(d->c, window), nullptr) : nullptr;
    xcb_translate_coordinates_reply_t* origin =
        geometry ? xcb_translate_coordinates_reply(d->c, xcb_translate_coordinates(d->c, window, d->root, 0, 0),
                                                   nullptr)
                 : nullptr;
    if (origin) {
        const QList<std::uint32_t> extents = d->cardinals(window, "_NET_FRAME_EXTENTS");
        const double left = extents.size() >= 4 ? double(extents[0]) : 0;
        const double top = extents.size() >= 4 ? double(extents[2]) : 0;
        position = QPointF(origin->dst_x - left, origin->dst_y - top);
        printLine(QStringLiteral("got the point , value is (%1, %2)").arg(position.x()).arg(position.y()));
    } else {
        printLine(QStringLiteral("faile to get the point"));
    }
    if (geometry) {
        size = QSizeF(geometry->width, geometry->height);
        printLine(QStringLiteral("got the size , value is (%1, %2)").arg(size.width()).arg(size.height()));
    } else {
        printLine(QStringLiteral("faile to get the size"));
    }
    std::free(origin);
    std::free(geometry);
    return QRectF(position, size);
}

bool WindowManager::setWindowPos(WindowElement window, const QPointF& pos)
{
    if (!d->managed(window))
        return false;
    const std::uint32_t flags = kNorthWestGravity | (1u << 8) | (1u << 9) | (kSourcePager << 12);
    d->clientMessage(window, "_NET_MOVERESIZE_WINDOW", flags, std::uint32_t(std::int32_t(pos.x())),
                     std::uint32_t(std::int32_t(pos.y())));
    printLine(QStringLiteral("set window position sucessed"));
    return true;
}

bool WindowManager::setWindowSize(WindowElement window, const QSizeF& size)
{
    if (!d->managed(window) || size.width() < 1 || size.height() < 1)
        return false;
    const std::uint32_t flags = kNorthWestGravity | (1u << 10) | (1u << 11) | (kSourcePager << 12);
    d->clientMessage(window, "_NET_MOVERESIZE_WINDOW", flags, 0, 0, std::uint32_t(size.width()),
                     std::uint32_t(size.height()));
    printLine(QStringLiteral("set window size sucessed"));
    return true;
}

QString WindowManager::getProcessName(WindowElement window)
{
    const std::int32_t pid = getPid(window);
    if (pid < 0)
        return QString();
    QByteArray bytes;
    if (d->property(window, XCB_ATOM_WM_CLASS, &bytes)) {
        const QString name = WindowPropertyText::decodeClass(bytes);
        if (!name.isEmpty())
            return name;
    }
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(comm.readAll()).remove(QLatin1Char('\n'));
}

QString WindowManager::getTitle(WindowElement window)
{
    QString title;
    if (!d->usable() || !d->title(window, &title))
        return QString();
    printPrivateLine(QStringLiteral("title = [%1]").arg(title));
    if (title.isNull())
        title = QLatin1String("");
    return title;
}

bool WindowManager::setMinimized(WindowElement window)
{
    if (!d->allows(window, "_NET_WM_ACTION_MINIMIZE"))
        return false;
    printLine(QStringLiteral("minimizedBtnRef [") + describe(window) + QStringLiteral("]"));
    d->clientMessage(window, "WM_CHANGE_STATE", kIconicState);
    printLine(QStringLiteral("press sucessed"));
    return true;
}

bool WindowManager::setFullScreen(WindowElement window)
{
    if (!d->allows(window, "_NET_WM_ACTION_FULLSCREEN"))
        return false;
    printLine(QStringLiteral("fullScreenBtnRef [") + describe(window) + QStringLiteral("]"));
    d->clientMessage(window, "_NET_WM_STATE", kStateToggle, d->atom("_NET_WM_STATE_FULLSCREEN"), 0, kSourcePager);
    printLine(QStringLiteral("press sucessed"));
    return true;
}

bool WindowManager::setDefault(WindowElement window)
{
    Q_UNUSED(window);
    // X11 windows have no default button.
    return false;
}

bool WindowManager::setNormal(WindowElement window)
{
    return restoreMinimize(window) && restoreFullScreen(window);
}

bool WindowManager::restoreMinimize(WindowElement window)
{
    if (!d->managed(window))
        return false;
    d->clientMessage(window, "_NET_ACTIVE_WINDOW", kSourcePager, XCB_CURRENT_TIME, 0);
    printLine(QStringLiteral("set kAXMinimizedAttribute to false sucessed"));
    return true;
}

bool WindowManager::restoreFullScreen(WindowElement window)
{
    if (!d->managed(window))
        return false;
    d->clientMessage(window, "_NET_WM_STATE", kStateRemove, d->atom("_NET_WM_STATE_FULLSCREEN"), 0, kSourcePager);
    printLine(QStringLiteral("set AXFullScreen to false sucessed"));
    return true;
}

bool WindowManager::close(WindowElement window)
{
    if (!d->allows(window, "_NET_WM_ACTION_CLOSE"))
        return false;
    printLine(QStringLiteral("closeBtnRef [") + describe(window) + QStringLiteral("]"));
    d->clientMessage(window, "_NET_CLOSE_WINDOW", XCB_CURRENT_TIME, kSourcePager);
    printLine(QStringLiteral("press sucessed"));
    return true;
}

std::int32_t WindowManager::getPid(WindowElement window)
{
    QByteArray bytes;
    if (!d->usable() || !d->property(window, d->atom("_NET_WM_PID"), &bytes))
        return -1;
    const std::int32_t pid = WindowPropertyText::decodePid(bytes);
    if (pid >= 0)
        printLine(QStringLiteral("pid = [%1]").arg(pid));
    return pid;
}

void WindowManager::getAttribute(WindowElement window)
{
    if (!d->usable())
        return;
    xcb_list_properties_reply_t* reply =
        xcb_list_properties_reply(d->c, xcb_list_properties(d->c, window), nullptr);
    if (!reply)
        return;
    QStringList names;
    const xcb_atom_t* atoms = xcb_list_properties_atoms(reply);
    for (int i = 0; i < xcb_list_properties_atoms_length(reply); ++i) {
        xcb_get_atom_name_reply_t* name =
            xcb_get_atom_name_reply(d->c, xcb_get_atom_name(d->c, atoms[i]), nullptr);
        if (name)
            names << QString::fromLatin1(xcb_get_atom_name_name(name), xcb_get_atom_name_name_length(name));
        std::free(name);
    }
    std::free(reply);
    printLine(QStringLiteral("attributeNames = [") + names.join(QStringLiteral(", ")) + QStringLiteral("]"));
}

void WindowManager::getActionKeys(WindowElement window)
{
    if (!d->managed(window))
        return;
    QStringList names;
    for (std::uint32_t a : d->cardinals(window, "_NET_WM_ALLOWED_ACTIONS")) {
        xcb_get_atom_name_reply_t* name = xcb_get_atom_name_reply(d->c, xcb_get_atom_name(d->c, a), nullptr);
        if (name)
            names << QString::fromLatin1(xcb_get_atom_name_name(name), xcb_get_atom_name_name_length(name));
        std::free(name);
    }
    printLine(QStringLiteral("all action keys is  (") + names.join(QStringLiteral(", ")) + QStringLiteral(")"));
}
