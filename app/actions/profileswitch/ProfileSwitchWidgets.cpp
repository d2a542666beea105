/*
 * Builds the key faces and property panels through which a profile is shown and chosen. The owner
 * fills a combo box with title and id pairs, then selects the stored id; a choice by the user
 * comes back as a signal. The hot-key, mixer and knob panels listen to activated, which program
 * changes don't raise, whereas the DSP panel listens to currentIndexChanged and has to block
 * signals around its own changes. The knob panel also keeps a missing profile visible as an item
 * without data, and that lack of data is how the item is recognised later.
 */
#include "actions/profileswitch/ProfileSwitchWidgets.h"

#include "actions/ActionsLog.h"

#include "widgets/BasePropertyWidget.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QStyledItemDelegate>

namespace {

const QString kPanelStyle = QStringLiteral("margin:0px; \npadding:0px;\nborder:0px;");
const QString kMixerPanelStyle =
    QStringLiteral("background-color:rgb(40,40,40);\nmargin:0px; \npadding:0px;\nborder:0px;\n");

// The DSP list's own text colour: normal, or grey while the choice is invalid.
QString dspComboStyle(bool invalid)
{
    return QStringLiteral("QComboBox { color: %1; }").arg(invalid ? QStringLiteral("#5E5E5E")
                                                                  : QStringLiteral("rgb(161, 161, 161)"));
}

} // namespace

WidgetPluginSwitchProfile::WidgetPluginSwitchProfile(const QString& objectName, const QString& baseStyle,
                                                     ActionMode mode, QWidget* parent)
    : ActionPropertyPanel(objectName, mode, parent)
{
    setToolTipDuration(13);
    // The object name doubles as the style file's name: "WidgetPluginSwitchMixerProfile" loads
    // ":/actions/styles/WidgetPluginSwitchMixerProfile.qss", so renaming one means renaming the
    // other. This also has to run before the combo box takes its copy of styleSheet() below.
    loadStyle(QStringLiteral(":/actions/styles/%1.qss").arg(objectName));
    base()->setStyleSheet(baseStyle);
    addLabel(base(), "lblProfile", QRect(256, 62, 344, 24), tr("LAB_PLUGIN_PROFILE"));
    m_profiles = addCombo(base(), "cbProfile", QRect(256, 86, 344, 24));
    // The base's own sheet (the mixer panel's sets a background for the
    // whole panel) lies nearer to the combo than the panel's: the combo
    // carries the panel's rules itself, so its field keeps its own colour.
    m_profiles->setStyleSheet(styleSheet());
    startBase(true, true);
    // activated is raised by the user's pick alone, also when the same item is picked again.
    // Refilling the list therefore doesn't write settings back.
    connect(m_profiles, &QComboBox::activated, this, [this](int) { emit settingDidChange(); });
}

// A Qt combo box normally makes the first item added to an empty list current. After filling, call
// setCurrentProfileItem(), or the first profile passes for the chosen one.
void WidgetPluginSwitchProfile::addProfileItem(const QString& title, const QVariant& data)
{
    m_profiles->addItem(QIcon(), title, data);
}

void WidgetPluginSwitchProfile::clearProfileItem()
{
    m_profiles->clear();
}

void WidgetPluginSwitchProfile::setCurrentProfileItem(const QString& id)
{
    for (int i = 0; i < m_profiles->count(); ++i) {
        if (m_profiles->itemData(i).toString() == id) {
            m_profiles->setCurrentIndex(i);
            return;
        }
    }
    // Deselecting matters: otherwise the item that was current before would still be reported as
    // the choice. With ids "7" and "9", asking for "9" selects row 1 and asking for "8" ends here.
    m_profiles->setCurrentIndex(-1);
}

// With nothing selected this is an invalid QVariant, which reads as an empty string.
QVariant WidgetPluginSwitchProfile::currentProfileData() const
{
    return m_profiles->currentData();
}

WidgetPluginSwitchHotkeyProfile::WidgetPluginSwitchHotkeyProfile(QWidget* parent)
    : WidgetPluginSwitchProfile(QStringLiteral("WidgetPluginSwitchHotkeyProfile"), kPanelStyle,
                                ActionMode::LockTitleAndIcon, parent)
{
}

WidgetPluginSwitchMixerProfile::WidgetPluginSwitchMixerProfile(QWidget* parent)
    : WidgetPluginSwitchProfile(QStringLiteral("WidgetPluginSwitchMixerProfile"), kMixerPanelStyle,
                                ActionMode::LockTitleAndIcon, parent)
{
}

WidgetIconPluginSwitchHotkeyProfile::WidgetIconPluginSwitchHotkeyProfile(QWidget* parent)
    : KeyFaceWidget(QStringLiteral("WidgetIconPluginSwitchHotkeyProfile"), parent)
{
}

WidgetIconPluginSwitchMixerProfile::WidgetIconPluginSwitchMixerProfile(QWidget* parent)
    : KeyFaceWidget(QStringLiteral("WidgetIconPluginSwitchMixerProfile"), parent)
{
}

WidgetIconSwitchDspProfile::WidgetIconSwitchDspProfile(QWidget* parent)
    : KeyFaceWidget(QStringLiteral("WidgetIconSwitchDspProfile"), parent)
{
}

WidgetPropertySwitchDspProfile::WidgetPropertySwitchDspProfile(QWidget* parent)
    : ActionPropertyPanel(QStringLiteral("WidgetPropertySwitchDspProfile"), ActionMode::HideButtonsAndLock, parent)
{
    setToolTipDuration(13);
    loadStyle(QStringLiteral(":/actions/styles/WidgetPropertySwitchDspProfile.qss"));
    QLabel* title = addLabel(base(), "lblTitleAccount", QRect(256, 62, 344, 24), tr("LAB_PLUGIN_PROFILE"));
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setWordWrap(true);
    m_profiles = addCombo(base(), "cbSwitchDspProfile", QRect(256, 86, 344, 24));
    // The combo box takes ownership of the view, so it isn't deleted here.
    m_profiles->setView(new QListView(m_profiles));
    m_invalid = addLabel(this, "lblSceneInvalid", QRect(256, 110, 344, 24), tr("LAB_INVALID_SELECTION"));
    m_invalid->setMinimumSize(340, 24);
    m_invalid->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_invalid->setWordWrap(true);
    // The label is a child of the panel while the combo box sits in base(); raising it keeps
    // base() from covering it.
    m_invalid->raise();
    base()->setIconType(BaseIconProperty::Image, true);
    base()->setIconChangeable(true);
    base()->setTextEditable(true);
    // currentIndexChanged also reports changes made by code, so a new method that alters this list
    // needs a QSignalBlocker like the ones below.
    connect(m_profiles, &QComboBox::currentIndexChanged, this,
            [this](int index) { emit profileIndexChanged(index); });
}

// Setting a style sheet makes Qt restyle the widget, so a repeat of the same state is skipped. The
// initial -1 equals neither 0 nor 1, which lets the first call through whichever state it asks
// for.
void WidgetPropertySwitchDspProfile::setComboStyle(bool invalid)
{
    if (m_styleInvalid == int(invalid))
        return;
    m_styleInvalid = int(invalid);
    m_profiles->setStyleSheet(dspComboStyle(invalid));
}

void WidgetPropertySwitchDspProfile::showDspProfileInvalid(bool invalid)
{
    m_invalid->setVisible(invalid);
    setComboStyle(invalid);
}

// isHidden() reads the label's own flag. isVisible() would also be false whenever the panel around
// it isn't on screen.
bool WidgetPropertySwitchDspProfile::isDspProfileInvalidShown() const
{
    return !m_invalid->isHidden();
}

// Without the blocker, emptying the list would report index -1 as if the user had chosen nothing.
// On leaving the scope it restores the earlier blocking state.
void WidgetPropertySwitchDspProfile::clearDspProfiles()
{
    const QSignalBlocker blocker(m_profiles);
    m_profiles->clear();
}

void WidgetPropertySwitchDspProfile::updateDspProfile(const QString& title, const QString& id)
{
    const QSignalBlocker blocker(m_profiles);
    m_profiles->addItem(QIcon(), title, id);
}

// Runs from the end because removeItem() shifts the rows after it. With ids a, b, b, deleting "b"
// removes row 2, then row 1, and skips none.
void WidgetPropertySwitchDspProfile::deleteProfile(const QString& id)
{
    const QSignalBlocker blocker(m_profiles);
    for (int i = m_profiles->count() - 1; i >= 0; --i)
        if (m_profiles->itemData(i).toString() == id)
            m_profiles->removeItem(i);
}

// An unknown id leaves the current selection as it was, unlike setCurrentProfileItem() in the
// other panels, which deselects.
void WidgetPropertySwitchDspProfile::activeProfile(const QString& id)
{
    const QSignalBlocker blocker(m_profiles);
    const int index = m_profiles->findData(id);
    if (index >= 0)
        m_profiles->setCurrentIndex(index);
}

WidgetIconPluginSwitchKnobProfile::WidgetIconPluginSwitchKnobProfile(QWidget* parent)
    : KeyFaceWidget(QStringLiteral("WidgetIconPluginSwitchKnobProfile"), parent)
{
}

// The state index starts at 0 and nothing in this class changes it, so entry 0 reaches the face
// and entry 1 is dropped. The base call is qualified because this overload hides the base's
// one-argument version.
void WidgetIconPluginSwitchKnobProfile::setIconAsset(const int& index, const QString& path)
{
    if (index == m_stateIndex)
        KeyFaceWidget::setIconAsset(path);
}

void WidgetIconPluginSwitchKnobProfile::setIconTitle(const int& index, const QString& title)
{
    if (index == m_stateIndex)
        KeyFaceWidget::setIconTitle(title);
}

WidgetPluginSwitchKnobProfile::WidgetPluginSwitchKnobProfile(QWidget* parent)
    : ActionPropertyPanel(QStringLiteral("WidgetPluginSwitchKnobProfile"), ActionMode::HideButtonsAndLock, parent)
{
    resize(970, 234);
    setToolTip(QString());
    loadStyle(QStringLiteral(":/actions/styles/WidgetPluginSwitchKnobProfile.qss"));
    setStyleSheet(QStringLiteral("margin:0px; \npadding:0px; \nborder:0px;\n") + styleSheet());
    // This label is as large as the whole panel, so it is lowered behind the controls, which are
    // its siblings.
    QLabel* background = addLabel(this, "lblBackground", QRect(0, 0, 970, 234), QString());
    background->lower();
    m_profiles = addCombo(this, "cbProfile", QRect(256, 86, 344, 24));
    addLabel(this, "lblProfile", QRect(256, 62, 344, 24), tr("LAB_PLUGIN_PROFILE"));
    m_error = addLabel(this, "labProfileError", QRect(368, 120, 230, 21), tr("LAB_INVALID_SELECTION"));
    m_error->setMinimumSize(230, 14);
    m_error->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_error->setWordWrap(true);
    base()->setIconType(BaseIconProperty::Image, true);
    base()->setIconChangeable(true);
    base()->setTextEditable(true);
    // Both targets are signals, not slots: the panel's title and asset edits are passed on under
    // this class's own signal names.
    connect(this, &ActionPropertyPanel::titleChanged, this, &WidgetPluginSwitchKnobProfile::onTitleChanged);
    connect(this, &ActionPropertyPanel::assetChanged, this, &WidgetPluginSwitchKnobProfile::onAssetChanged);
    connect(m_profiles, &QComboBox::activated, this, &WidgetPluginSwitchKnobProfile::on_cbProfile_activated);
}

void WidgetPluginSwitchKnobProfile::setPluginTitleList(const QStringList& titles)
{
    qCDebug(lcActions).noquote() << "void WidgetPluginSwitchKnobProfile::setPluginTitleList(const QStringList &)"
                                 << titles;
    base()->setPluginTitleList(titles);
}

void WidgetPluginSwitchKnobProfile::setPluginIconList(const QStringList& icons)
{
    qCDebug(lcActions).noquote() << "void WidgetPluginSwitchKnobProfile::setPluginIconList(const QStringList &)"
                                 << icons;
    base()->setPluginIconList(icons);
}

// Real profiles need valid data, since an item without data is treated as the placeholder and can
// be removed.
void WidgetPluginSwitchKnobProfile::addProfileItem(const QString& text, const QVariant& data)
{
    m_profiles->addItem(text, data);
}

void WidgetPluginSwitchKnobProfile::clearProfileItem()
{
    m_profiles->clear();
}

QVariant WidgetPluginSwitchKnobProfile::currentProfileData() const
{
    return m_profiles->currentData();
}

QString WidgetPluginSwitchKnobProfile::errorText() const
{
    return m_error->text();
}

// Testing isValid() first keeps a placeholder from matching, as its missing data would read as an
// empty string. With only "k1" listed, a stored "k9" named "Live" finds no match and gets an item
// of its own. If the list is empty, or the stored id or name is, nothing is added, the selection
// is cleared and onProfileExist stays silent.
void WidgetPluginSwitchKnobProfile::setCurrentProfileItem(QString profileId, QString profileName)
{
    for (int i = 0; i < m_profiles->count(); ++i) {
        const QVariant data = m_profiles->itemData(i);
        if (data.isValid() && data.toString() == profileId) {
            m_profiles->setCurrentIndex(i);
            m_error->setText(QString());
            return;
        }
    }
    if (m_profiles->count() > 0 && !profileName.isEmpty() && !profileId.isEmpty()) {
        m_profiles->addItem(profileName, QVariant());
        m_profiles->setCurrentText(profileName);
        m_error->setText(QString());
        emit onProfileExist(false);
        return;
    }
    m_profiles->setCurrentIndex(-1);
}

// The slot is public, so the index is checked before use. Selecting an item from code doesn't lead
// here.
void WidgetPluginSwitchKnobProfile::on_cbProfile_activated(int index)
{
    if (index < 0 || index >= m_profiles->count())
        return;
    m_error->setText(QString());
    const QVariant data = m_profiles->itemData(index);
    emit onKnobProfileChange(data.toString(), m_profiles->itemText(index));
    if (data.isValid()) {
        // A listed profile was picked, so the placeholder has served its purpose. The loop stops
        // after one removal, because the rows have shifted by then; with the placeholder in row 2
        // and row 0 picked, row 0 stays current.
        for (int i = 0; i < m_profiles->count(); ++i) {
            if (!m_profiles->itemData(i).isValid()) {
                m_profiles->removeItem(i);
                break;
            }
        }
        emit onProfileExist(true);
    } else {
        emit onProfileExist(false);
    }
}
