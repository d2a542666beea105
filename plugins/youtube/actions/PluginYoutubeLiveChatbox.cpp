/*
 * Shows the live chat of one chosen account on a key face and feeds the font and account controls
 * of a property view. Choices made in the view go to the face and into m_payload, which is saved;
 * syncViewExtras() carries the stored values back the other way. Chat queries go out through
 * delegate(), and their results come in through onResult(), which drops those for a user other
 * than m_currentUserName. The face's status follows this cycle: Connecting when a query is sent by
 * a choice, a refresh or an app trigger, then WaitingStream or Active as results arrive, and
 * SelectAccount when there is no usable account.
 */
#include "PluginYoutubeLiveChatbox.h"

#include "KxPluginYoutubeDelegate.h"
#include "WidgetIconYoutubeLiveChatbox.h"
#include "WidgetPropertyYoutubeLiveChatbox.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonArray>

namespace {

// Maps the stored layout number to a face size; 0 and any number outside 1-3 give the 2x4 face.
PluginMultiLayout::PluginIconViewerLayout faceLayout(int layout)
{
    switch (layout) {
    case 1:
        return PluginMultiLayout::Layout2x2;
    case 2:
        return PluginMultiLayout::Layout3x4;
    case 3:
        return PluginMultiLayout::Layout4x3;
    default:
        return PluginMultiLayout::Layout2x4;
    }
}

} // namespace

PluginYoutubeLiveChatbox::PluginYoutubeLiveChatbox(int layout, QObject*)
    : YoutubeLiveAction(PayloadImpl::Chatbox, "PluginYoutubeLiveChatbox", QStringLiteral("YoutubeChatbox"))
    , m_view(new WidgetPropertyYoutubeLiveChatbox())
{
    // m_face is assigned only after setUp() returns, so nothing that runs inside setUp() may touch
    // the face.
    setUp(m_view);
    m_face = new WidgetIconYoutubeLiveChatbox(faceLayout(layout));
}

PluginYoutubeLiveChatbox::~PluginYoutubeLiveChatbox()
{
    delete m_face;
}

QWidget* PluginYoutubeLiveChatbox::pluginWidget()
{
    return m_face;
}

QWidget* PluginYoutubeLiveChatbox::propertyWidget()
{
    return m_view;
}

void PluginYoutubeLiveChatbox::connectViewSignals()
{
    connect(m_view, &WidgetPropertyYoutubeBase::accountTextChanged, this, &PluginYoutubeLiveChatbox::onAccountTextChanged);
    connect(m_view, &WidgetPropertyYoutubeLiveChatbox::fontFamilyTextChanged, this, [this](const QString& family) {
        m_face->updateFontFamily(family);
        m_payload.fontFamily = family;
        saveSettings();
    });
    // A size has two forms: the label is what the view needs to select its entry again, the number
    // is what the face renders with. Both are stored so that syncViewExtras() can restore each
    // side without converting.
    connect(m_view, &WidgetPropertyYoutubeLiveChatbox::fontSizeChanged, this, [this](const QString& label, const int& size) {
        m_face->updateFontSize(size);
        m_payload.fontSize = label;
        m_payload.fontSizeValue = size;
        saveSettings();
    });
    connect(m_view, &WidgetPropertyYoutubeBase::loginAccount, this, &PluginYoutubeLiveChatbox::onLoginAccount);
    connect(m_view, &WidgetPropertyYoutubeLiveChatbox::refreshStatus, this, &PluginYoutubeLiveChatbox::onRefreshStatus);
}

void PluginYoutubeLiveChatbox::setFaceTitle(const QString& title)
{
    m_face->setIconTitle(title);
}

void PluginYoutubeLiveChatbox::syncViewExtras()
{
    m_view->activeFontSize(m_payload.fontSize);
    m_view->activeFontFamily(m_payload.fontFamily);
    m_face->updateFontSize(m_payload.fontSizeValue);
    m_face->updateFontFamily(m_payload.fontFamily);
}

void PluginYoutubeLiveChatbox::onGreeted()
{
    m_face->updateStatus(Connecting);
}

void PluginYoutubeLiveChatbox::onNoAccount()
{
    m_face->updateStatus(SelectAccount);
    m_view->clearAccount();
}

void PluginYoutubeLiveChatbox::sendQuery(const QString& userName, const QString& accountId, const QString& token)
{
    delegate()->queryChatUrl(userName, accountId, token);
}

void PluginYoutubeLiveChatbox::connectYoutubeService()
{
    runConnectPass();
}

void PluginYoutubeLiveChatbox::onPassEnd(bool currentListed)
{
    // A listed account leaves the face as it is, since its status comes from onResult(); otherwise
    // the old chat is removed so that it does not stay up under an account that is gone.
    if (currentListed) {
        m_view->enableRefresh(true);
        return;
    }
    m_face->clearChatboxContent();
    m_view->disableAccount();
    m_view->enableRefresh(false);
    m_face->updateStatus(SelectAccount);
}

void PluginYoutubeLiveChatbox::onResult(const QString& task, const QJsonObject& params)
{
    const QString userName = params.value(QStringLiteral("userName")).toString();
    if (task == KxRemoteCommands::kUpdateYtChatStatus) {
        // Status is taken only for the current account and only while it is still listed, so a
        // late answer cannot replace the SelectAccount panel.
        if (userName != m_currentUserName || !currentIsListed())
            return;
        const QString status = params.value(QStringLiteral("chatStatus")).toString();
        if (status == QLatin1String("ready")) {
            // "ready" starts from an empty chat, which also drops batches still waiting for
            // pictures. A status other than "ready" or "active" changes nothing.
            m_face->clearChatboxContent();
            m_face->updateStatus(WaitingStream);
        } else if (status == QLatin1String("active")) {
            m_face->updateStatus(Active);
        }
    } else if (task == KxRemoteCommands::kUpdateYtChatContent) {
        if (userName == m_currentUserName)
            m_face->updateChatboxContent(params.value(QStringLiteral("chatContent")).toArray());
    }
}

int PluginYoutubeLiveChatbox::onAppTriggeredEvent(const QJsonObject&)
{
    // Without a listed account no query is sent and the face keeps its status; the result is 0
    // either way.
    if (currentIsListed()) {
        m_face->updateStatus(Connecting);
        delegate()->queryChatUrl(m_currentUserName, accountIdOf(m_currentUserName), tokenOf(m_currentUserName));
    }
    return 0;
}

void PluginYoutubeLiveChatbox::onAccountChosen(const QString& userName, const QString& accountId, const QString& token)
{
    // The previous account's messages go before the new query, so the two chats never mix on the
    // face.
    m_face->clearChatboxContent();
    m_view->enableRefresh(true);
    m_face->updateStatus(Connecting);
    delegate()->queryChatUrl(userName, accountId, token);
}

// Makes no currentIsListed() check of its own: the view's refresh is switched on by
// onPassEnd(true) and onAccountChosen(), and off by a pass that ends without the account.
void PluginYoutubeLiveChatbox::onRefreshStatus()
{
    m_face->updateStatus(Connecting);
    delegate()->queryChatUrl(m_currentUserName, accountIdOf(m_currentUserName), tokenOf(m_currentUserName));
}
