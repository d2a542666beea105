#include "ui/testsupport/UiRecordingPopups.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

QStringList* RecordingPopup::trace = nullptr;

RecordingPopup::RecordingPopup(UiPopupFactory::Kind kind, const UiPopupFactory::Request& request, const Answer& answer)
    : QDialog(request.parent), kind(kind), request(request), answer(answer)
{}

int RecordingPopup::exec()
{
    record("exec");
    if (kind == UiPopupFactory::ProfileEventMessage)
        return execProfileEventMessage();
    if (answer.eventDuringExec)
        raiseEvent(answer.eventDuringExec);
    const int result = answer.execResult;
    done(result);
    return result;
}

int RecordingPopup::execProfileEventMessage()
{
    const int type = request.number;
    if (answer.toggleNoAsk) {
        if (type == 405 || type == 419)
            raiseEvent(1000, answer.noAsk);
        else if (type == 413 || type == 414 || type == 420)
            raiseEvent(1001, answer.noAsk);
    }
    if (!answer.confirmed) {
        done(answer.execResult);
        return answer.execResult;
    }
    QVariantList list(100);
    if (type == 405 || type == 419 || type == 420)
        list[24] = request.ids.value(0);
    else if (type == 413)
        list[25] = request.ids;
    raiseEvent(type, list);
    done(900);
    return 900;
}

void RecordingPopup::recoverNoAsk()
{
    record("recoverNoAsk");
    answer.noAskAutoInstall = false;
    answer.noAskNotAutoInstall = false;
}

UiRecordingPopups::UiRecordingPopups() : m_store(std::make_unique<RecordingStorePage>()) {}

UiRecordingPopups::~UiRecordingPopups() = default;

void UiRecordingPopups::install(UiPopupFactory& factory)
{
    const auto recording = [this, &factory](UiPopupFactory::Kind kind) {
        factory.setMaker(kind, [this, kind](const UiPopupFactory::Request& request) -> QDialog* {
            auto* popup = new RecordingPopup(kind, request, answers.value(kind));
            madeKinds << kind;
            made << popup;
            return popup;
        });
    };
    QList<int> kinds;
    for (int k = UiPopupFactory::SettingsDialog; k <= UiPopupFactory::DriverActivationGuide; ++k)
        kinds << k;
    kinds << UiPopupFactory::PluginCtrlMenu << UiPopupFactory::PastePluginError << UiPopupFactory::ProfileEventMessage
          << UiPopupFactory::ProfileActionMenu << UiPopupFactory::AudioRoutingTable << UiPopupFactory::SpotifyWarning;
    for (int k : std::as_const(kinds)) {
        const auto kind = static_cast<UiPopupFactory::Kind>(k);
        if (kind == UiPopupFactory::SettingsDialog) {
            factory.setMaker(kind, [this](const UiPopupFactory::Request& request) -> QDialog* {
                madeKinds << UiPopupFactory::SettingsDialog;
                made << nullptr;
                settingsDialog = new RecordingSettingsDialog(request.parent);
                return settingsDialog;
            });
            continue;
        }
        recording(kind);
    }
    recording(UiPopupFactory::RestartMessage);
    factory.setStorePage([this] { return static_cast<QWidget*>(m_store.get()); });
}

RecordingPopup* UiRecordingPopups::last(UiPopupFactory::Kind kind) const
{
    for (qsizetype i = madeKinds.size() - 1; i >= 0; --i) {
        if (madeKinds.at(i) == kind)
            return made.at(i);
    }
    return nullptr;
}

void UiRecording::answerNextModal(QObject* owner, const char* name)
{
    auto* timer = new QTimer(owner);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, name] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto* button = modal->findChild<QPushButton*>(QLatin1String(name)))
            QTest::mouseClick(button, Qt::LeftButton);
        timer->deleteLater();
    });
    timer->start();
}
