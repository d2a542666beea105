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
    if (answer.eventDuringExec)
        raiseEvent(answer.eventDuringExec);
    const int result = answer.execResult;
    done(result);
    return result;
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
    for (int k = UiPopupFactory::SettingsDialog; k <= UiPopupFactory::DriverActivationGuide; ++k) {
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
