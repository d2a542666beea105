// The sound and file services of the widget package system: the controller's
// internal requests, routed by their exact method name. Each service leaves
// the result empty or sets one member, "success" or "error" (an integer code).

#include "plugins/widgetpackage/WidgetPackageSystem.h"

#include "plugins/api/ISoundController.h"
#include "plugins/widgetpackage/DeleteConfirmDialog.h"
#include "plugins/widgetpackage/WidgetPackageLog.h"

#include "remotehandlers/IconFolderFilePicker.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <cmath>

namespace {

const QString kMethod = QStringLiteral("method");
const QString kParams = QStringLiteral("params");
const QString kPayload = QStringLiteral("payload");
const QString kId = QStringLiteral("id");
const QString kUuid = QStringLiteral("uuid");
const QString kSuccess = QStringLiteral("success");
const QString kError = QStringLiteral("error");
const QString kFileName = QStringLiteral("fileName");
const QString kOutputDevice = QStringLiteral("outputDevice");
const QString kControlType = QStringLiteral("controlType");

// Other stands for whole numbers apart from 0 and 1; onControlSound answers it with 404.
enum class ControlType { Play = 0, Stop = 1, Other };

QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The request names its widget: "params" is an object holding "id".
bool hasId(const QJsonObject& event)
{
    // Tests that the key is present, not its value: an id that is empty or no string still passes,
    // and idOf then returns an empty string. A "params" that is no object reads as an empty one,
    // so the test fails without a check of its own.
    return event.contains(kParams) && event.value(kParams).toObject().contains(kId);
}

QString idOf(const QJsonObject& event)
{
    return event.value(kParams).toObject().value(kId).toString();
}

// A missing value, a value that is no number and a number that is not whole
// count as playing.
ControlType controlTypeOf(const QJsonValue& value)
{
    // The string "1" is no JSON number, so it plays rather than stops.
    if (!value.isDouble())
        return ControlType::Play;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::floor(number) || number == 0)
        return ControlType::Play;
    return number == 1 ? ControlType::Stop : ControlType::Other;
}

void fail(QJsonObject& result, int code)
{
    // The services either return right after this or set "success" in the other branch, so a
    // result never carries both members.
    result.insert(kError, code);
}

} // namespace

void WidgetPackageSystem::onMimicBackdoor(const QJsonObject& event, QJsonObject& result)
{
    // A missing or non-string method reads as an empty string, matches no branch and leaves the
    // result untouched.
    const QString method = event.value(kMethod).toString();
    // This request carries its id as "uuid" at the top level of the event, not inside "params",
    // and gets no answer.
    if (method == QLatin1String("forceStopDevice"))
        stopSound(event.value(kUuid).toString());
    else if (method == QLatin1String("kx.control.sound"))
        onControlSound(event, result);
    else if (method == QLatin1String("kx.get.sound.output.list"))
        onSoundOutputList(event, result);
    else if (method == QLatin1String("kx.select.audio.file"))
        onShowFileDialog(event, result);
    else if (method == QLatin1String("kx.show.delete.hint.dialog"))
        onDeleteFileDialog(event, result);
    else if (method == QLatin1String("kx.review.fileinfo"))
        onReviewFileInfo(event, result);
}

void WidgetPackageSystem::stopSound(const QString& id)
{
    if (m_soundController)
        m_soundController->forceStopDevice(id);
}

void WidgetPackageSystem::onControlSound(const QJsonObject& event, QJsonObject& result)
{
    // A request without an id gets an empty result here, whereas onSoundOutputList answers 403 and
    // onReviewFileInfo 400.
    if (!hasId(event))
        return;
    const QJsonObject params = event.value(kParams).toObject();
    // Only presence counts. A payload that is no object passes as an empty one, so its control
    // type is missing and the request plays with an empty file name and device.
    if (!params.contains(kPayload)) {
        qCCritical(lcWidgetPackage).noquote() << "Can not find control params";
        fail(result, 404);
        return;
    }
    const QJsonObject payload = params.value(kPayload).toObject();
    const QString id = idOf(event);
    const ControlType type = controlTypeOf(payload.value(kControlType));
    // Checked before the sound controller, so an unknown type is logged as such even when no
    // controller is set. The three refusals share code 404 and differ only in their log lines.
    if (type == ControlType::Other) {
        qCCritical(lcWidgetPackage).noquote() << "No such control type";
        fail(result, 404);
        return;
    }
    if (!m_soundController) {
        qCWarning(lcWidgetPackage).noquote() << "[WidgetPackageSystem][onControlSound] no sound controller for" << id;
        fail(result, 404);
        return;
    }
    if (type == ControlType::Play)
        m_soundController->devicePlay(QJsonObject{{kId, id},
                                                  {kFileName, payload.value(kFileName).toString()},
                                                  {kOutputDevice, payload.value(kOutputDevice).toString()}});
    else
        m_soundController->forceStopDevice(id);
    // Says that the request was handed to the controller; nothing the controller reports back is
    // looked at.
    result.insert(kSuccess, true);
}

void WidgetPackageSystem::onSoundOutputList(const QJsonObject& event, QJsonObject& result)
{
    qCDebug(lcWidgetPackage).noquote() << "WidgetPackageController::onSoundOutputList" << compact(event);
    // A missing id and a missing controller both give 403; only the second one logs a warning.
    if (!hasId(event)) {
        fail(result, 403);
        return;
    }
    if (!m_soundController) {
        qCWarning(lcWidgetPackage).noquote() << "[WidgetPackageSystem][onSoundOutputList] no sound controller for"
                                             << idOf(event);
        fail(result, 403);
        return;
    }
    result.insert(kSuccess, m_soundController->getDeviceListJson());
}

void WidgetPackageSystem::onShowFileDialog(const QJsonObject& event, QJsonObject& result)
{
    qCDebug(lcWidgetPackage).noquote() << "WidgetPackageController::onShowFileDialog" << compact(event);
    if (!hasId(event))
        return;
    const QString caption = QCoreApplication::translate("WidgetPackageSystem", "LAB_FILTER_AUDIO_SELECT");
    // The file patterns are appended outside the translated text, so a translation can change the
    // label but not which files are offered.
    const QString filter =
        QCoreApplication::translate("WidgetPackageSystem", "LAB_FILTER_AUDIO_FILES") + QStringLiteral("(*.wav *.mp3)");
    // Control stays here while the dialog is open, which is why dispatchEvent queues this request
    // when it comes from a connection.
    const QString path = pickAndCopyFileToIconFolder(nullptr, caption, filter, nullptr, QFileDialog::Options(), false);
    if (path.isEmpty())
        fail(result, 404);
    else
        result.insert(kSuccess, path);
}

void WidgetPackageSystem::onDeleteFileDialog(const QJsonObject& event, QJsonObject& result)
{
    // An id is not required, unlike in the other services. A missing or empty "params" or
    // "payload" ends the request with an empty result and without a dialog.
    if (!event.contains(kParams))
        return;
    const QJsonObject params = event.value(kParams).toObject();
    if (params.isEmpty() || !params.contains(kPayload))
        return;
    const QJsonObject payload = params.value(kPayload).toObject();
    if (payload.isEmpty())
        return;
    const QString fileName = payload.value(kFileName).toString();
    // The dialog lives above this library; without one registered the
    // answer is "not confirmed".
    const int answer = DeleteConfirmDialog::ask(fileName);
    // "success" is set whatever the user answered, so the caller has to read the answer from
    // "result".
    result.insert(kSuccess, QJsonObject{{kFileName, fileName}, {QStringLiteral("result"), answer}});
}

void WidgetPackageSystem::onReviewFileInfo(const QJsonObject& event, QJsonObject& result)
{
    qCDebug(lcWidgetPackage).noquote() << "Review file info" << compact(event);
    if (!hasId(event)) {
        fail(result, 400);
        return;
    }
    // Each missing step reads as an empty object, so a request with an id but no payload still
    // succeeds, with an empty "reviewResult".
    const QJsonObject payload = event.value(kParams).toObject().value(kPayload).toObject();
    QJsonArray kept;
    if (!payload.isEmpty()) {
        for (const QJsonValue& element : payload.value(QStringLiteral("filePaths")).toArray()) {
            // For ["a.wav", 5, ""] the number and the empty string both end as an empty path and
            // are dropped, and "a.wav" stays if it exists. Order and duplicates are kept, a folder
            // counts as existing, and a relative path is looked up from the current directory.
            const QString path = element.isString() ? element.toString() : QString();
            if (!path.isEmpty() && QFileInfo::exists(path))
                kept.append(element);
        }
    }
    result.insert(kSuccess, QJsonObject{{QStringLiteral("reviewResult"), kept}});
}
