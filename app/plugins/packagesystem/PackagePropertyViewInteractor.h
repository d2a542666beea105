#pragma once
// Owns at most one package property panel (the selected instance's), makes
// it when the panel is to appear and deletes it when it disappears; without a
// panel it offers the empty-state cell. The panel's edits (title, icon, text
// style, icon folder, icon builder) go to functions the package system
// installs; one not installed is skipped. GUI thread only.

#include "plugins/packagesystem/KxWidgetEntity.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

class IEmptyInfoCell;
class PackagePropertyView;
struct KxAppInfo;
struct KxWidgetInfo;

class PackagePropertyViewInteractor : public QObject
{
    Q_OBJECT
public:
    using TitleChanged = std::function<void(int, const QString&)>;
    using IconChanged = std::function<void(int, const QString&)>;
    using TextAttributeChanged = std::function<void(const QJsonObject&)>;
    using IconFolderChanging = std::function<void(QString&)>;
    using IconFolderChanged = std::function<void(const QString&)>;
    using BuildIcon = std::function<void()>;

    explicit PackagePropertyViewInteractor(QObject* parent = nullptr);
    ~PackagePropertyViewInteractor() override;

    // Builds the panel of one instance, replacing the current one (deleted
    // later). packageFolder: the package's root folder, which the page must
    // lie in. token: the page's registration token, handed to the page in
    // the app info as "token" when not empty.
    void viewWillAppear(const QString& pagePath, const QString& instanceId, int port, const QString& eventName,
                        const KxAppInfo& appInfo, const KxWidgetInfo& widgetInfo, const KxWidgetSettings& settings,
                        bool actionMode, const QString& packageFolder, const QString& token);
    int viewWillDisappear();
    // The current panel, else the empty cell.
    QWidget* requestPresentingPropertyView() const;
    QWidget* requestEmptyView() const;
    PackagePropertyView* currentView() const { return m_view; }

    void setTitleEditable(bool editable);
    void setIconEditable(bool editable);
    void setTextViewEditable(bool editable);
    void setViewAttribute(const QJsonObject& attribute);
    void adjustView(const QJsonObject& attribute);
    void changeTitle(int index, const QString& title);
    void changeIcon(int index, const QString& image);

    void monitorCurrentTitleChanged(TitleChanged function);
    void monitorCurrentIconChanged(IconChanged function);
    void monitorCurrentTextAttributeChanged(TextAttributeChanged function);
    void monitorIconFolderChanging(IconFolderChanging function);
    void monitorIconFolderChanged(IconFolderChanged function);
    void monitorBuildIcon(BuildIcon function);

    // The app info as the page receives it: "language" and "platform" lower
    // case, "platformVersion", "version", "rcc_port" only for a port above 0,
    // "token" only when not empty.
    static QJsonObject appInfoJson(const KxAppInfo& appInfo, const QString& token);
    // {"widget", "context", "payload": {"settings": payload}}.
    static QJsonObject widgetInfoJson(const KxWidgetInfo& widgetInfo);

private:
    // Owned; guarded, since a host that is destroyed takes its children.
    QPointer<PackagePropertyView> m_view;
    IEmptyInfoCell* m_empty = nullptr; // owned; alive while m_emptyWidget is
    QPointer<QWidget> m_emptyWidget;
    TitleChanged m_titleChanged;
    IconChanged m_iconChanged;
    TextAttributeChanged m_textAttributeChanged;
    IconFolderChanging m_iconFolderChanging;
    IconFolderChanged m_iconFolderChanged;
    BuildIcon m_buildIcon;
};
