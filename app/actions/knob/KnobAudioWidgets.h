/*
 * Splits each view into a base class with protected constructor, which does all the work, and two
 * small direction classes that can be created. The plugin drives the views through their methods,
 * and the property view answers with three signals for refresh, device choice and edited settings.
 * The list is filled only through the protected updateList, which each direction class opens under
 * a name of its own.
 */
#pragma once
// The views of the system audio knob actions: a 108 x 108 key face around the
// SDK's knob face, and an 808 x 234 property view around the SDK's knob panel
// with a device label, a drop-down list of device names and a refresh
// button. The output and input pairs differ only in names and texts.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class BaseKnobIconWidget;
class BaseKnobPropertyWidget;
class QColor;
class QComboBox;
class QLabel;
class QPushButton;

class WidgetIconKnobAudio : public QWidget
{
    Q_OBJECT
public:
    // Both directions share this face icon, while each property view class has its own kIcon.
    static inline const QString kIcon = QStringLiteral(":/images/mainpage_btn_knob_voice_input_volume_icon.svg");

    void setKnobIcon(const QString& path);
    void showIcon();
    void hideIcon();
    void setKnobValue(int value);
    void setKnobMinimum(int value);
    void setKnobMaximum(int value);
    void setKnobColor(const QColor& color);
    void setTitle(const QString& title);
    void showTitle();
    void hideTitle();
    void showDisable();
    void hideDisable();

    // Gives access without ownership: the SDK widget is a Qt child of the face and is deleted with
    // it.
    BaseKnobIconWidget* base() const { return m_base; }

protected:
    // Protected, so a face is created only through a direction class, which fixes the object name.
    WidgetIconKnobAudio(const char* objectName, QWidget* parent);

private:
    // Child of this widget; set once in the constructor and used without a null test by the
    // forwarding methods.
    BaseKnobIconWidget* m_base = nullptr;
};

class WidgetIconKnobAudioOutput : public WidgetIconKnobAudio
{
    Q_OBJECT
public:
    explicit WidgetIconKnobAudioOutput(QWidget* parent = nullptr);
};

class WidgetIconKnobAudioInput : public WidgetIconKnobAudio
{
    Q_OBJECT
public:
    explicit WidgetIconKnobAudioInput(QWidget* parent = nullptr);
};

class WidgetPropertyKnobAudio : public QWidget
{
    Q_OBJECT
public:
    void setTitle(const QString& title);
    void setKnobColor(const QColor& color);
    void setPluginIconList(const QList<QString>& icons);

    BaseKnobPropertyWidget* base() const { return m_base; }
    // Changes made directly to this list emit outputIndexChanged; updateList() is the silent way.
    QComboBox* deviceList() const { return m_list; }

signals:
    void refreshButtonClicked();
    // Carries the text of the chosen row, not an index, and is emitted by the input view too.
    void outputIndexChanged(const QString& name);
    // The value is a QString for a title and a QColor for a colour, so a receiver must look at the
    // key before it reads the value.
    void propertyParamChanged(const QString& payloadKey, const QVariant& payloadValue);

protected:
    // Read only while the constructor runs. The pointers are not kept, so they need to stay valid
    // just for that call.
    struct Names
    {
        const char* view;
        const char* panel;
        const char* label;
        const char* list;
        // Key for the translation of the label text; the four pointers above are Qt object names.
        const char* labelKey;
        QString icon;
    };
    WidgetPropertyKnobAudio(const Names& names, QWidget* parent);
    // Shows `names` with `current` chosen; emits nothing.
    void updateList(const QList<QString>& names, const QString& current);

private:
    // All four are Qt children, directly or through the inner panel, and are deleted with the
    // view.
    BaseKnobPropertyWidget* m_base = nullptr;
    QLabel* m_label = nullptr;
    QComboBox* m_list = nullptr;
    QPushButton* m_refresh = nullptr;
};

class WidgetPropertyKnobAudioOutput : public WidgetPropertyKnobAudio
{
    Q_OBJECT
public:
    static inline const QString kIcon = QStringLiteral(":/images/mainpage_btn_knob_audio_output_device_icon.svg");
    explicit WidgetPropertyKnobAudioOutput(QWidget* parent = nullptr);
    // Opens the protected updateList() to the output plugin, which reaches it by casting its panel
    // to this class.
    void updateOutputList(QList<QString> names, QString current) { updateList(names, current); }
};

class WidgetPropertyKnobAudioInput : public WidgetPropertyKnobAudio
{
    Q_OBJECT
public:
    static inline const QString kIcon = QStringLiteral(":/images/mainpage_btn_knob_audio_input_device_icon.svg");
    explicit WidgetPropertyKnobAudioInput(QWidget* parent = nullptr);
    void updateInputList(QList<QString> names, QString current) { updateList(names, current); }
};
