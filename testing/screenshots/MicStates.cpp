// The microphone page's dialogs: the warning before the +48 V and the +3 V
// input, and the name editor with the current name and while the user types
// a new one.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "ui/mic/DialogMicDeviceEdit.h"
#include "ui/mic/DialogXLR48VMessage.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include <memory>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

QWidget* inputWarning(Context& ctx, const char* kind)
{
    auto* dialog = new DialogXLR48VMessage(QString::fromLatin1(kind));
    ctx.adopt(dialog);
    dialog->show();
    return dialog;
}

// The editor of the default microphone name; with `typed`, the field cleared
// and the text typed in as the user does.
QWidget* nameEditor(Context& ctx, const QString& typed)
{
    // The caller's string lives as long as the dialog.
    auto name =
        std::make_shared<QString>(QCoreApplication::translate("DspProfileController", "LAB_DSP_MIC_DEFAULT_NAME"));
    auto* dialog = new DialogMicDeviceEdit(*name);
    ctx.adopt(dialog);
    ctx.atEnd([name] {});
    dialog->show();
    if (!typed.isEmpty()) {
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("edMicName"));
        if (!field) {
            ctx.fail(QStringLiteral("the name dialog has no field"));
            return nullptr;
        }
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, typed);
    }
    return dialog;
}

} // namespace

void registerMicStates(UiStateCatalogue& catalogue)
{
    const QString warning = UiStateCatalogue::widgetKey(QStringLiteral("DialogXLR48VMessage"));
    catalogue.add(warning, QStringLiteral("phantom-48v"), Model::None,
                  [](Context& ctx) { return inputWarning(ctx, "+48v"); });
    catalogue.add(warning, QStringLiteral("jack-3v"), Model::None,
                  [](Context& ctx) { return inputWarning(ctx, "+3v"); });

    const QString name = UiStateCatalogue::widgetKey(QStringLiteral("DialogMicDeviceEdit"));
    catalogue.add(name, QStringLiteral("current-name"), Model::None,
                  [](Context& ctx) { return nameEditor(ctx, QString()); });
    catalogue.add(name, QStringLiteral("typing"), Model::None,
                  [](Context& ctx) { return nameEditor(ctx, QStringLiteral("Podcast Mic")); });
}
