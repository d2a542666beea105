#pragma once
// The media-keys action (category "com.orvane.system.multimedia"): a key of
// the controller acts as one of seven media keys, stored as
// "MultimediaIndex": 0 play/pause, 1 stop, 2 previous track, 3 next track,
// 4 mute, 5 volume up, 6 volume down. A trigger posts one press of the
// chosen key; an index outside 0-6 posts nothing.
//
// The panel keeps the record: applying the payload hands it title, the
// seven images (an empty one stands for its key's default) and the index;
// when the index differs from the one the panel showed, the panel saves
// (the record is rewritten from it and reported), so an initialisation on a
// key other than play/pause reports once.

#include "frame/SystemAction.h"
#include "frame/SystemKeyFace.h"

#include <array>

class WidgetPluginSystemMultimedia;

class WidgetIconPluginSystemMultimedia : public SystemKeyFace
{
    Q_OBJECT
public:
    explicit WidgetIconPluginSystemMultimedia(QWidget* parent = nullptr);
    void setPluginTitle(const QString& title) { setTitle(title); }
    void setPluginImage(const QString& path) { setImage(path); }
};

// The seven media keys (one press each).
namespace OrvMediaKeys {
void playMedia();
void stopMedia(); // the play key
void previousMedia();
void nextMedia();
void volumeMute();
void volumeUp();
void volumeDown();
} // namespace OrvMediaKeys

class PluginSystemMultimedia : public SystemAction
{
    Q_OBJECT
public:
    static constexpr int kKeyCount = 7;
    static const std::array<QString, kKeyCount> kDefaultImages;
    static inline const QString kDefaultTitle = QStringLiteral("Multimedia");

    class PayloadImpl : public SystemActionPayload
    {
    public:
        // An empty title and seven empty icon entries.
        PayloadImpl();
        void reset() override;
        // "title", "index", "actionTitle", "displayView"; the default images.
        void setPreset(const QJsonObject& preset) override;
        // "titlelist"[0], "MultimediaIndex", every "iconlist" entry (filled up
        // to seven with ""), "actionTitle" or the title, "displayView".
        void setV1Payload(const QJsonObject& payload) override;
        // "Title", "MultimediaIndex", "ImagePath0" ... "ImagePath6".
        void setLegacyPayload(const QJsonObject& payload) override;
        QJsonObject toJson() const override;

        int multimediaIndex = 0;
        static inline const QString kMultimediaIndex = QStringLiteral("MultimediaIndex");
    };

    PluginSystemMultimedia();
    ~PluginSystemMultimedia() override;

    bool init(const QString& id, const QJsonObject& settings) override;
    QString actionIconFilePath() const override;
    int onKeyUpEvent(const QJsonObject&) override;
    int onKeyDownEvent(const QJsonObject&) override;
    int onAppTriggeredEvent(const QJsonObject&) override;
    // Version 0 or none: the legacy form; 1: the versioned form; any other
    // version leaves the record as it is.
    bool initWithPayload(const QJsonObject& payload) override;

    // Posts one press of media key index (nothing outside 0-6).
    static void postMediaKey(int index);

    // Fills face and panel from the record.
    void applyPayload();
    void saveProfile(const QJsonObject& object);
    void setMultimedia(int index);
    void updateImageColor();

    const PayloadImpl& mediaRecord() const { return static_cast<const PayloadImpl&>(record()); }
    int currentIndex() const { return m_currentIndex; }
    QString faceImage() const { return m_faceImage; }
    QString faceTitle() const { return m_faceTitle; }
    WidgetPluginSystemMultimedia* panel() const { return m_panel; }
    WidgetIconPluginSystemMultimedia* mediaFace() const { return m_mediaFace; }

protected:
    void initReflash() override;

private:
    PluginSystemMultimedia(WidgetIconPluginSystemMultimedia* face, WidgetPluginSystemMultimedia* panel);
    PayloadImpl& media() { return static_cast<PayloadImpl&>(payload()); }
    void onImageDidChange(const QString& path);
    void onTitleDidChange(const QString& title);

    WidgetIconPluginSystemMultimedia* m_mediaFace = nullptr; // owned through SystemAction
    WidgetPluginSystemMultimedia* m_panel = nullptr;         // owned through SystemAction
    QString m_faceImage;
    QString m_faceTitle;
    int m_currentIndex = 0;
};
