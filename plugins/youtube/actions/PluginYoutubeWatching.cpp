/*
 * Shows the viewer count of the chosen account's stream as text on a key face. Queries go out when
 * an account is chosen, on an app trigger and through sendQuery(); onResult() writes the returned
 * count to the face if it belongs to the current, listed account. Whenever there is no such
 * account, the face gets kNoCount instead, so an old number does not stay visible.
 */
#include "PluginYoutubeWatching.h"

#include "KxPluginYoutubeDelegate.h"
#include "WidgetIconYoutubeWatching.h"
#include "WidgetPropertyYoutubeWatching.h"
#include "constants/KxRemoteCommands.h"

namespace {

// Only 0 gives the 2x2 face; any other number falls to 2x1.
PluginMultiLayout::YoutubeWatching::Layout faceLayout(int layout)
{
    return layout == 0 ? PluginMultiLayout::YoutubeWatching::Layout2x2 : PluginMultiLayout::YoutubeWatching::Layout2x1;
}

// Passed to updateViewerCount() in place of a count when no account can supply one. It is text
// because counts reach the face as strings.
const QString kNoCount = QStringLiteral("-99");

} // namespace

PluginYoutubeWatching::PluginYoutubeWatching(int layout, QObject*)
    : YoutubeLiveAction(PayloadImpl::Watching, "PluginYoutubeWatching", QStringLiteral("YoutubeWatching"))
    , m_view(new WidgetPropertyYoutubeWatching())
{
    // The face does not exist until setUp() has returned, so setUp() must not lead to code that
    // uses m_face.
    setUp(m_view);
    m_face = new WidgetIconYoutubeWatching(faceLayout(layout));
}

PluginYoutubeWatching::~PluginYoutubeWatching()
{
    delete m_face;
}

QWidget* PluginYoutubeWatching::pluginWidget()
{
    return m_face;
}

QWidget* PluginYoutubeWatching::propertyWidget()
{
    return m_view;
}

void PluginYoutubeWatching::connectViewSignals()
{
    connect(m_view, &WidgetPropertyYoutubeWatching::viewAttributeChanged, this,
            [this](const KxDisplayViewAttribute& attribute) {
                m_payload.displayView = attribute;
                m_view->adjustView(attribute);
                saveSettings();
            });
    connect(m_view, &WidgetPropertyYoutubeBase::accountTextChanged, this, &PluginYoutubeWatching::onAccountTextChanged);
    connect(m_view, &WidgetPropertyYoutubeBase::loginAccount, this, &PluginYoutubeWatching::onLoginAccount);
}

void PluginYoutubeWatching::setFaceTitle(const QString& title)
{
    m_face->setIconTitle(title);
}

// Loads the stored display options into the view and adjusts it to them, as the change handler
// does, but without saving again.
void PluginYoutubeWatching::syncViewExtras()
{
    m_view->setViewAttribute(m_payload.displayView);
    m_view->adjustView(m_payload.displayView);
}

void PluginYoutubeWatching::onNoAccount()
{
    m_view->clearAccount();
    m_face->updateViewerCount(kNoCount);
}

// Resets only the count; unlike onNoAccount(), it leaves the view's account field alone.
void PluginYoutubeWatching::onAccountsCleared()
{
    m_face->updateViewerCount(kNoCount);
}

void PluginYoutubeWatching::sendQuery(const QString& userName, const QString& accountId, const QString& token)
{
    delegate()->queryWatchingCount(userName, accountId, token);
}

void PluginYoutubeWatching::connectYoutubeService()
{
    runConnectPass();
}

void PluginYoutubeWatching::onPassEnd(bool currentListed)
{
    if (currentListed)
        return;
    m_view->disableAccount();
    m_face->updateViewerCount(kNoCount);
}

void PluginYoutubeWatching::onResult(const QString& task, const QJsonObject& params)
{
    if (task != KxRemoteCommands::kUpdateYtWatchingCount)
        return;
    const QString userName = params.value(QStringLiteral("userName")).toString();
    // A result for another user is ignored while the current account is listed. Once the current
    // account is unlisted, any count result resets the face, whoever it was for.
    if (userName == m_currentUserName && currentIsListed())
        m_face->updateViewerCount(params.value(QStringLiteral("watchingCount")).toString());
    else if (!currentIsListed())
        m_face->updateViewerCount(kNoCount);
}

int PluginYoutubeWatching::onAppTriggeredEvent(const QJsonObject&)
{
    if (currentIsListed()) {
        // This goes through updateStatus(), not updateViewerCount(), and only when a query
        // follows, so an unlisted account leaves the face unchanged.
        m_face->updateStatus(QStringLiteral("-2"));
        delegate()->queryWatchingCount(m_currentUserName, accountIdOf(m_currentUserName), tokenOf(m_currentUserName));
    }
    return 0;
}

void PluginYoutubeWatching::onAccountChosen(const QString& userName, const QString& accountId, const QString& token)
{
    delegate()->queryWatchingCount(userName, accountId, token);
    // Replaces the previous account's number until onResult() delivers one for the new account.
    m_face->updateViewerCount(QStringLiteral("-1"));
}
