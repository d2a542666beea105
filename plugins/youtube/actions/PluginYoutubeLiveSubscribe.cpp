/*
 * Puts the subscriber text of the chosen account on a key face and keeps the display options of
 * its property view in the saved settings. A query leaves through sendQuery() or
 * onAccountChosen(), and the text comes back through onResult(), which compares the result's user
 * name with m_currentUserName before showing it. The face is blanked when the current account is
 * no longer listed.
 */
#include "PluginYoutubeLiveSubscribe.h"

#include "KxPluginYoutubeDelegate.h"
#include "WidgetIconYoutubeLiveSubscribe.h"
#include "WidgetPropertyYoutubeLiveSubscribe.h"
#include "constants/KxRemoteCommands.h"

// Layout 0 selects the 2x2 face and any other number the 2x1 face. The face is created after
// setUp(), so code run by setUp() must not use m_face.
PluginYoutubeLiveSubscribe::PluginYoutubeLiveSubscribe(int layout, QObject*)
    : YoutubeLiveAction(PayloadImpl::Subscribe, "PluginYoutubeLiveSubscribe", QStringLiteral("YoutubeSubscribe"))
    , m_view(new WidgetPropertyYoutubeLiveSubscribe())
{
    setUp(m_view);
    m_face = new WidgetIconYoutubeLiveSubscribe(layout == 0 ? PluginMultiLayout::YoutubeSubscribe::Layout2x2
                                                            : PluginMultiLayout::YoutubeSubscribe::Layout2x1);
}

PluginYoutubeLiveSubscribe::~PluginYoutubeLiveSubscribe()
{
    delete m_face;
}

QWidget* PluginYoutubeLiveSubscribe::pluginWidget()
{
    return m_face;
}

QWidget* PluginYoutubeLiveSubscribe::propertyWidget()
{
    return m_view;
}

void PluginYoutubeLiveSubscribe::connectViewSignals()
{
    connect(m_view, &WidgetPropertyYoutubeLiveSubscribe::viewAttributeChanged, this,
            [this](const KxDisplayViewAttribute& attribute) {
                // The payload is updated before saveSettings(), so the saved settings hold the new
                // attribute.
                m_payload.displayView = attribute;
                m_view->adjustView(attribute);
                saveSettings();
            });
    connect(m_view, &WidgetPropertyYoutubeBase::accountTextChanged, this,
            &PluginYoutubeLiveSubscribe::onAccountTextChanged);
    connect(m_view, &WidgetPropertyYoutubeBase::loginAccount, this, &PluginYoutubeLiveSubscribe::onLoginAccount);
}

void PluginYoutubeLiveSubscribe::setFaceTitle(const QString& title)
{
    m_face->setIconTitle(title);
}

// Display options act on the property view alone here; the face is not touched.
void PluginYoutubeLiveSubscribe::syncViewExtras()
{
    m_view->setViewAttribute(m_payload.displayView);
    m_view->adjustView(m_payload.displayView);
}

void PluginYoutubeLiveSubscribe::onNoAccount()
{
    m_view->clearAccount();
}

void PluginYoutubeLiveSubscribe::sendQuery(const QString& userName, const QString& accountId, const QString& token)
{
    delegate()->querySubscribeUrl(userName, accountId, token);
}

void PluginYoutubeLiveSubscribe::connectYoutubeService()
{
    runConnectPass();
}

void PluginYoutubeLiveSubscribe::onPassEnd(bool currentListed)
{
    if (currentListed)
        return;
    m_view->disableAccount();
    m_face->updateSubscribeContent(QString());
}

// There are three outcomes: a result for the current, listed account is shown; a result for
// another user is ignored while the current account is listed; and with the current account
// unlisted, any subscriber result blanks the face.
void PluginYoutubeLiveSubscribe::onResult(const QString& task, const QJsonObject& params)
{
    if (task != KxRemoteCommands::kUpdateSubscribeContent)
        return;
    const QString userName = params.value(QStringLiteral("userName")).toString();
    if (userName == m_currentUserName && currentIsListed()) {
        const QString content = params.value(QStringLiteral("subscribeContent")).toString();
        // A text of exactly "0" is skipped, so the face keeps what it showed before instead of
        // dropping to zero.
        if (content != QLatin1String("0"))
            m_face->updateSubscribeContent(content);
    } else if (!currentIsListed()) {
        m_face->updateSubscribeContent(QString());
    }
}

// An app trigger sends no query for this action; it only reports 0.
int PluginYoutubeLiveSubscribe::onAppTriggeredEvent(const QJsonObject&)
{
    return 0;
}

void PluginYoutubeLiveSubscribe::onAccountChosen(const QString& userName, const QString& accountId, const QString& token)
{
    delegate()->querySubscribeUrl(userName, accountId, token);
}
