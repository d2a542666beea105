#pragma once
// The General page of the settings dialog: the signed-in member, the
// application, firmware and driver versions with "Check for Updates" and the
// update badge, the interface language, what the main window's close button
// does, and the reset of the notices the user switched off. It decides
// nothing: every user action becomes an event raised on eventDidDispatch with
// the page as sender; the dialog feeds it through the setters and execute().

#include <QtCore/QHash>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <functional>

class Ui_WidgetVantorSettingGeneral;
class UiPopupFactory;

class WidgetVantorSettingGeneral : public QWidget
{
    Q_OBJECT

public:
    enum EVENT : int
    {
        UPDATE_APP_ATTR = 0,         // data ignored: fills the three version labels
        SOFTWARE_VERSION_RESULT = 1, // bool: a newer version exists (shows nothing)
        SET_CURRENT_LANGUAGE = 2,    // int: the language index 0-5 to select
    };

    // The languages in the order of the combo box (the language index).
    static const QStringList& languageNames();

    explicit WidgetVantorSettingGeneral(QWidget* parent = nullptr);
    ~WidgetVantorSettingGeneral() override;

    // The factory that makes the restart notice after Apply; without one (or
    // without its maker) the notice is skipped with a warning.
    void setPopupFactory(UiPopupFactory* popups) { m_popups = popups; }

    void execute(QObject* sender, EVENT event, const QVariant& data);
    void updateUserName(const QString& name);
    void updateUserEmail(const QString& email);
    void setLoginByOrvane();
    void setLoginByFacebook();
    // Raises 344, as the "Check for Updates" button does.
    void querySoftwareVersion();
    void showDriverInfo();
    void hideDriverInfo();
    void showUpgradeTip(bool show);
    // 1 checks "Close application", any other value "Minimize application".
    void updateCloseWindowType(int type);

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

private:
    void initAccount();
    void setupRoutines();
    void connectSlots();
    void initAutoStartupUi();

    void updateVersions(const QVariant& data);
    void setCurrentLanguage(const QVariant& data);
    void applyLanguage();
    void resetNotifications();
    void logout();

    Ui_WidgetVantorSettingGeneral* m_ui;
    QHash<int, std::function<void(const QVariant&)>> m_routines;
    UiPopupFactory* m_popups = nullptr;
};
