#pragma once
// The key faces and property panels of the profile switch actions (hot-key,
// mixer, DSP and knob profiles). Each panel lists the profiles the
// application reports in one combo box: item text = the profile's title,
// item data = its id. Selections made by the program never signal; only the
// user's choice does.

#include "actions/frame/ActionPropertyPanel.h"
#include "actions/frame/KeyFaceWidget.h"

class QComboBox;
class QLabel;

// The hot-key and mixer switch panels: "lblProfile" and "cbProfile".
class WidgetPluginSwitchProfile : public ActionPropertyPanel
{
    Q_OBJECT
public:
    WidgetPluginSwitchProfile(const QString& objectName, const QString& baseStyle, ActionMode mode,
                              QWidget* parent = nullptr);

    void addProfileItem(const QString& title, const QVariant& data);
    void clearProfileItem();
    // The first item whose data, as text, equals id exactly; else none (-1).
    void setCurrentProfileItem(const QString& id);
    QVariant currentProfileData() const;

    // One-entry title and icon lists.
    void setOffTitle(const QString& title) { setPluginTitle(title); }
    void setOffImage(const QString& path) { setPluginIconPath(path); }
    void setPluginAsset(const QString& path) { setPluginIconPath(path); }

protected:
    QComboBox* m_profiles = nullptr;
};

class WidgetPluginSwitchHotkeyProfile : public WidgetPluginSwitchProfile
{
    Q_OBJECT
public:
    explicit WidgetPluginSwitchHotkeyProfile(QWidget* parent = nullptr);
};

class WidgetPluginSwitchMixerProfile : public WidgetPluginSwitchProfile
{
    Q_OBJECT
public:
    explicit WidgetPluginSwitchMixerProfile(QWidget* parent = nullptr);
};

class WidgetIconPluginSwitchHotkeyProfile : public KeyFaceWidget
{
    Q_OBJECT
public:
    explicit WidgetIconPluginSwitchHotkeyProfile(QWidget* parent = nullptr);
};

class WidgetIconPluginSwitchMixerProfile : public KeyFaceWidget
{
    Q_OBJECT
public:
    explicit WidgetIconPluginSwitchMixerProfile(QWidget* parent = nullptr);
};

class WidgetIconSwitchDspProfile : public KeyFaceWidget
{
    Q_OBJECT
public:
    explicit WidgetIconSwitchDspProfile(QWidget* parent = nullptr);
};

class WidgetPropertySwitchDspProfile : public ActionPropertyPanel
{
    Q_OBJECT
public:
    explicit WidgetPropertySwitchDspProfile(QWidget* parent = nullptr);

    // The invalid label and the grey combo text on or off.
    void showDspProfileInvalid(bool invalid);
    bool isDspProfileInvalidShown() const;
    // These four leave profileIndexChanged silent.
    void clearDspProfiles();
    void updateDspProfile(const QString& title, const QString& id);
    void deleteProfile(const QString& id);
    void activeProfile(const QString& id);

signals:
    void profileIndexChanged(const int& index);

private:
    void setComboStyle(bool invalid);

    QComboBox* m_profiles = nullptr;
    QLabel* m_invalid = nullptr;
    int m_styleInvalid = -1; // the form set last: -1 none, 0 normal, 1 grey
};

class WidgetIconPluginSwitchKnobProfile : public KeyFaceWidget
{
    Q_OBJECT
public:
    explicit WidgetIconPluginSwitchKnobProfile(QWidget* parent = nullptr);

    int stateIndex() const { return m_stateIndex; }
    // Passed on only for the face's own state index.
    void setIconAsset(const int& index, const QString& path);
    void setIconTitle(const int& index, const QString& title);

private:
    int m_stateIndex = 0;
};

class WidgetPluginSwitchKnobProfile : public ActionPropertyPanel
{
    Q_OBJECT
public:
    explicit WidgetPluginSwitchKnobProfile(QWidget* parent = nullptr);

    void setPluginTitleList(const QStringList& titles);
    void setPluginIconList(const QStringList& icons);
    void addProfileItem(const QString& text, const QVariant& data);
    void clearProfileItem();
    QVariant currentProfileData() const;
    // The stored profile by id; when it is missing, a placeholder item with
    // its name (and no data) stands in and onProfileExist(false) is emitted.
    void setCurrentProfileItem(QString profileId, QString profileName);
    void setPluginActionMode() { setActionModeState(); }
    QString errorText() const;

signals:
    void onTitleChanged(int index, const QString& title);
    void onAssetChanged(int index, const QString& path);
    void onKnobProfileChange(const QString& profileID, QString profileName);
    void onProfileExist(const bool& exist);

public slots:
    void on_cbProfile_activated(int index);

private:
    QComboBox* m_profiles = nullptr;
    QLabel* m_error = nullptr;
};
