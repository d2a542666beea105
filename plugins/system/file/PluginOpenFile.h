#pragma once
// The open-application action (category "com.orvane.system.openapp"): a
// trigger opens the stored application or file through the desktop's
// opener (OrvDesktopOpener::openPath): an application's desktop entry in
// the applications folders starts the application, any other path is opened
// by its type; the action never runs a file itself. A path that no longer
// exists does nothing.

#include "frame/SystemAction.h"
#include "frame/SystemKeyFace.h"

class WidgetPluginOpenFile;

class WidgetIconPluginOpenFile : public SystemKeyFace
{
    Q_OBJECT
public:
    explicit WidgetIconPluginOpenFile(QWidget* parent = nullptr);
};

class PluginOpenFile : public SystemAction
{
    Q_OBJECT
public:
    class PayloadImpl : public SystemActionPayload
    {
    public:
        void reset() override;
        void setPreset(const QJsonObject& preset) override;
        void setV1Payload(const QJsonObject& payload) override;
        // "Title", "ImagePath" and "FilePath" only when present; the action
        // title and the text style stay.
        void setLegacyPayload(const QJsonObject& payload) override;
        // The first title is written as the action title.
        QJsonObject toJson() const override;

        QString filePath;

        static inline const QString kFilePath = QStringLiteral("FilePath");
        static inline const QString kDefaultTitle = QStringLiteral("App/File");
        static inline const QString kDefaultIcon = QStringLiteral(":/SystemActions/images/mainpage_btn_app.png");
    };

    PluginOpenFile();
    ~PluginOpenFile() override;

    QString actionIconFilePath() const override;
    int onAppTriggeredEvent(const QJsonObject&) override;

    const PayloadImpl& fileRecord() const { return static_cast<const PayloadImpl&>(record()); }
    WidgetPluginOpenFile* panel() const { return m_panel; }
    QString currentFilePath() const { return m_filePath; }

protected:
    void initReflash() override;

private:
    explicit PluginOpenFile(WidgetPluginOpenFile* panel);
    PayloadImpl& file() { return static_cast<PayloadImpl&>(payload()); }
    void onFileDidChange(const QString& path);

    WidgetPluginOpenFile* m_panel = nullptr; // owned through SystemAction
    QString m_filePath;                      // the payload's, read by the trigger
};
