#pragma once
// The property panel of a placed SDK v2 package widget: the SDK's standard
// editor (title line, state buttons, icon strip) on the left and the
// widget's own property page, a local HTML file of its package, on the right.
// After every load of the page the panel turns the page bridge on and calls
// the page's connectCorvalenApp(port, '<instance id>', '<event>', <app info>,
// <widget info>), with which the page registers over the package server.
// A page outside the package folder, or whose suffix lacks "htm"
// (case-sensitive), is not loaded. GUI thread only.

#include "plugins/packagesystem/KxWidgetEntity.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <memory>

class BasePropertyWidget;
class PackageWebEngineView;
class Ui_PackagePropertyView;

class IPackagePropertyView
{
public:
    virtual ~IPackagePropertyView() = default;

    virtual void appearView(int port, const QString& pagePath, const QString& instanceId, const QString& eventName,
                            const QJsonObject& appInfo, const QJsonObject& widgetInfo,
                            const KxWidgetSettings& settings) = 0;
    virtual void disappearView() = 0;
    virtual void setTitleEditable(bool editable) = 0;
    virtual void setIconEditable(bool editable) = 0;
    virtual void setTextViewEditable(bool editable) = 0;
    virtual void setViewAttribute(const QJsonObject& attribute) = 0;
    virtual void adjustView(const QJsonObject& attribute) = 0;
    virtual void setStates(const QList<KxWidgetSettings::State>& states, bool actionMode) = 0;
    virtual void setCurrentState(int index) = 0;
    virtual void changeTitle(int index, const QString& title) = 0;
    virtual void changeIcon(int index, const QString& image) = 0;
    virtual void setActionModeState() = 0;
};

class PackagePropertyView : public QWidget, public IPackagePropertyView
{
    Q_OBJECT
public:
    static constexpr int kPageWidth = 548;
    static constexpr int kPageHeight = 178;

    explicit PackagePropertyView(QWidget* parent = nullptr);
    ~PackagePropertyView() override;

    // The package folder the page must lie in; set before appearView.
    void setPackageFolder(const QString& folder);

    void appearView(int port, const QString& pagePath, const QString& instanceId, const QString& eventName,
                    const QJsonObject& appInfo, const QJsonObject& widgetInfo,
                    const KxWidgetSettings& settings) override;
    void disappearView() override;
    void setTitleEditable(bool editable) override;
    void setIconEditable(bool editable) override;
    void setTextViewEditable(bool editable) override;
    void setViewAttribute(const QJsonObject& attribute) override;
    void adjustView(const QJsonObject& attribute) override;
    void setStates(const QList<KxWidgetSettings::State>& states, bool actionMode) override;
    void setCurrentState(int index) override;
    void changeTitle(int index, const QString& title) override;
    void changeIcon(int index, const QString& image) override;
    void setActionModeState() override;

    BasePropertyWidget* editor() const;
    // The page view, made when a page is first shown (appearView); null
    // before, after disappearView and without a web engine.
    PackageWebEngineView* pageView() const;

signals:
    void onTitleChanged(int index, const QString& title);
    void onAssetChanged(int index, const QString& image);
    void viewAttributeChanged(const QJsonObject& attribute);
    void onWebviewReady();
    // A directly connected receiver may replace folder.
    void iconFolderChanging(QString& folder);
    void iconFolderChanged(const QString& folder);
    void buildIcon();

private:
    void startPage(int port, const QString& instanceId, const QString& eventName, const QJsonObject& appInfo,
                   const QJsonObject& widgetInfo);
    void onPageReady();
    // The page view, made on the first call; null after disappearView.
    PackageWebEngineView* ensurePage();

    std::unique_ptr<Ui_PackagePropertyView> ui;
    QPointer<PackageWebEngineView> m_page;
    bool m_profiled = false; // the page runs in its package's web profile
    bool m_disappeared = false;
    QString m_packageFolder;
    QStringList m_titles;
    QStringList m_icons;
    QStringList m_stateNames;
};
