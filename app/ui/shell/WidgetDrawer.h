#pragma once
// The left drawer of the main window: the upper menu buttons (ids per model),
// which switch the main pages and expand or collapse the drawer area in
// 200 ms, and the lower group: widget store, import of a widget package from
// a file, the system-volume entry (always hidden) and the settings. Every user
// action is raised as an event on the application's event bus.
//
// The import goes through PackageFileImport: the user's file and the
// downloads folder are never written or removed.

#include "ui/UiPages.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

class QButtonGroup;
class QPropertyAnimation;
class Ui_WidgetDrawer;

class WidgetDrawer : public QWidget, public IDrawerPage
{
    Q_OBJECT

public:
    enum DrawerMenu : int
    {
        MENU_HOME = 0,
        MENU_HOTKEY = 1,
        MENU_AUDIO_MIX = 2,
        MENU_DSP = 3,
        MENU_KNOB = 4,
    };
    static constexpr int kExpandedWidth = 320;
    static constexpr int kCollapsedWidth = 44;
    static constexpr int kAnimationMs = 200;
    static constexpr int kHeightMargin = 46;

    explicit WidgetDrawer(QWidget* parent = nullptr);
    ~WidgetDrawer() override;

    void initUi(QWidget* container, int deviceType) override;
    void initSettingsGroup();
    void setMenuHotkey() override;
    void setMenuMixer() override;
    void setMenuDsp() override;
    void showUpgradeTip(bool show) override;
    void showWidgetStoreUpgradeTip(bool show) override;
    void updateDrawerHeight(int height) override;
    void updateDrawerScroll(int offset) override;
    void updatePackagePath(QString path) override;
    QWidget* getParentWidget() override;

    QString packagePath() const { return m_packagePath; }

public slots:
    // Asks for a package file and imports it (see the class comment).
    void setImportPackage();

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

private:
    void onMenuClicked(int id);
    void checkAndCollapse(int id);
    void collapse();
    void animateTo(int width);

    Ui_WidgetDrawer* m_ui;
    QPropertyAnimation* m_animation = nullptr;
    QButtonGroup* m_menuGroup = nullptr;
    QPointer<QWidget> m_container;
    int m_drawerHeight = 0;
    QString m_packagePath;
    // Unpacking threads not yet released (GUI thread only).
};
