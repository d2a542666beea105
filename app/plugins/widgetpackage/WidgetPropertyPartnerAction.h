#pragma once
// The property view of a partner action: the application's standard property
// panel ("base": title, state icons, text style) and, beside it, the
// package's own property page in a web view ("widgetClient"). The page is
// loaded from the package folder in the package's own web profile; after
// every load the view hands the page the instance's launch token (the page
// global orvLaunchToken) and then calls connectCorvalenApp(port, 'id',
// 'kx.register.property'), with id and token as escaped string literals.
// The panel's edits leave as titleChanged, assetChanged and
// viewAttributeChanged; values pushed in raise none of them. GUI thread only.

#include <QtCore/QMetaObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <QtCore/QUrl>

#include <memory>
#include <optional>

class KxDisplayViewAttribute;
class OrvWebProfile;
class OrvWebView;
namespace Ui {
class WidgetPropertyPartnerAction;
}

class WidgetPropertyPartnerAction : public QWidget
{
    Q_OBJECT
public:
    // What the panel shows for the widget's states, in state order.
    struct Info
    {
        QStringList titles;
        QStringList icons;
    };

    explicit WidgetPropertyPartnerAction(QWidget* parent = nullptr);
    ~WidgetPropertyPartnerAction() override;

    void updateActionPropertyInfo(const Info& info);
    void setPluginTitleList(const QStringList& titles);
    void setPluginIconList(const QStringList& icons);
    void setTitleEditable(bool editable);
    void setIconEditable(bool editable);
    void setTextViewEditable(bool editable);
    void setViewAttribute(const KxDisplayViewAttribute& attribute);
    void adjustView(const KxDisplayViewAttribute& attribute);

    // The package whose pages this view shows: its id (the web profile's
    // key) and its folder (the only files its pages may load).
    void setPackage(const QString& packageId, const QString& packageFolder);
    // Loads the property page at `path` when its suffix contains "htm" and it
    // lies inside the package folder; a second call replaces the first page
    // and its connection step. The page view (and with it the web engine)
    // is made when this view is shown: until then the page only waits.
    void runPropertyWebView(const QString& id, const QString& path, int port, const QString& token);
    // The token handed to the page from its next load on.
    void setLaunchToken(const QString& token);

    // The page view, for the action and for tests; null until a page was
    // loaded.
    OrvWebView* pageView() const;

signals:
    void titleChanged(int state, const QString& title);
    void assetChanged(int state, const QString& path);
    void viewAttributeChanged(const KxDisplayViewAttribute& attribute);
    // The page has loaded and has been told how to connect.
    void onWebviewReady();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // What runPropertyWebView was asked to load.
    struct PendingPage
    {
        QUrl address;
        QString connectScript;
    };
    void loadPage(const PendingPage& page);

    std::unique_ptr<Ui::WidgetPropertyPartnerAction> ui;
    OrvWebView* m_view = nullptr; // its widget is a child of this view
    std::optional<PendingPage> m_pending;
    QString m_packageId;
    QString m_packageFolder;
    QString m_token; // never logged
    std::shared_ptr<OrvWebProfile> m_profile;
    QMetaObject::Connection m_loadStep;
};
