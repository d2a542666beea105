#include "actions/webview/WindowWarpper.h"

#include "base/LogSafe.h"

#include "actions/ActionsLog.h"
#include "actions/webview/FlowLayout.h"

#include "widgets/IconViewGrabber.h"

#include "OrvWebViews.h"

#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QPixmap>
#include <QtWidgets/QGraphicsProxyWidget>
#include <QtWidgets/QWidget>

namespace {

// The off-screen browsers' own web profile, apart from the store's and the
// packages': off the record, nothing kept on disk. Made on first use and
// kept for the rest of the run.
std::shared_ptr<OrvWebProfile> browserProfile(OrvWebViews& views)
{
    // Never released: the engine goes with the process.
    static const auto* const profile = new std::shared_ptr<OrvWebProfile>(views.privateProfile());
    return *profile;
}

} // namespace

WindowWarpper::WindowWarpper(OrvWebViews& views, const KxGraphicsWebViewParameter& parameter, QGraphicsItem* parent)
    : QGraphicsWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    m_layout = new FlowLayout();
    m_layout->setContentsMargins(0, 0, 0, 0);

    m_view = views.createView(nullptr);
    m_view->usePageOf(browserProfile(views));
    QWidget* widget = m_view->widget();
    widget->setAttribute(Qt::WA_TranslucentBackground);
    widget->setContextMenuPolicy(Qt::NoContextMenu);
    m_view->setSetting(OrvWebView::Setting::LocalContentCanAccessRemoteUrls, true);
    m_view->setSetting(OrvWebView::Setting::LocalContentCanAccessFileUrls, true);
    m_view->setSetting(OrvWebView::Setting::PluginsEnabled, true);
    m_view->setSetting(OrvWebView::Setting::PlaybackRequiresUserGesture, false);
    m_view->setBackgroundColor(Qt::transparent);
    m_view->load(QUrl(parameter.url, QUrl::TolerantMode));
    widget->setFixedSize(parameter.viewSize);

    m_timer = new QTimer();
    m_timer->setSingleShot(true);
    m_timer->setInterval(parameter.captureInterval);

    // The load handler keeps its own copy of the parameter. Both connections
    // go when this wrapper does (see the destructor): the view and the timer
    // are only scheduled for deletion and could still signal.
    m_loadConnection = m_view->onLoadFinished(this, [this, parameter](bool ok) { onLoadFinished(parameter, ok); });
    m_grabConnection = connect(m_timer, &QTimer::timeout, widget, [this] { onGrab(); });

    auto* proxy = new QGraphicsProxyWidget(this);
    proxy->setWidget(widget);
    m_layout->insertItem(-1, proxy);
    setLayout(m_layout);
}

WindowWarpper::~WindowWarpper()
{
    disconnect(m_loadConnection);
    disconnect(m_grabConnection);
    if (m_view) {
        m_view->stop();
        // The proxy widget, a child of this item, deletes the view with it;
        // the deferred deletion only covers a view taken out of it.
        m_view->widget()->deleteLater();
    }
    if (m_timer) {
        if (m_timer->isActive())
            m_timer->stop();
        m_timer->deleteLater();
    }
}

void WindowWarpper::onLoadFinished(const KxGraphicsWebViewParameter& parameter, bool ok)
{
    emit loadDone(ok);
    if (!ok) {
        qCCritical(lcActions).noquote() << "[WindowWarpper][webview loadFinished, but failed]"
                                        << LogSafe::url(parameter.url);
        return;
    }
    m_view->widget()->resize(parameter.viewSize);
    const QString script = styleInjectionScript(parameter.customCss);
    if (!script.isEmpty())
        m_view->runJavaScript(script, OrvWebView::World::Application);
    m_timer->start();
}

void WindowWarpper::onGrab()
{
    const QPixmap picture = IconViewGrabber::getCurrentView(m_view->widget());
    emit viewCaptured(picture);
    m_timer->start();
}

QString WindowWarpper::styleInjectionScript(const QString& css)
{
    const QString line = css.simplified();
    if (line.isEmpty())
        return QString();
    return QStringLiteral("(function() {"
                          " var style = document.createElement('style');"
                          " style.type = 'text/css';"
                          " document.head.appendChild(style);"
                          " style.innerText = %1;"
                          " })();")
        .arg(javaScriptStringLiteral(line));
}

QString WindowWarpper::javaScriptStringLiteral(const QString& text)
{
    QString literal;
    literal.reserve(text.size() + 16);
    literal += QLatin1Char('"');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '\\': literal += QLatin1String("\\\\"); break;
        case '"': literal += QLatin1String("\\\""); break;
        case '\'': literal += QLatin1String("\\'"); break;
        case '\n': literal += QLatin1String("\\n"); break;
        case '\r': literal += QLatin1String("\\r"); break;
        case 0x2028: literal += QLatin1String("\\u2028"); break;
        case 0x2029: literal += QLatin1String("\\u2029"); break;
        case '<':
            // "</" could end a script element the literal sits in.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('/')) {
                literal += QLatin1String("<\\/");
                ++i;
            } else {
                literal += c;
            }
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                literal += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                literal += c;
        }
    }
    literal += QLatin1Char('"');
    return literal;
}
