// The member and information pages' states: the login page (205) fresh, with
// the e-mail error, the password error and a refused login, each as the
// facade shows it without a stored login; the information page (214) in its
// connect-device and no-internet views; the firmware information page (213)
// finished and failed for each model.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/settings/WidgetLoginAndSignUp.h"
#include "ui/settings/WidgetUpgradeFirmwareInfo.h"
#include "ui/settings/WidgetVantorInfo.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

// What is typed into the login page. An empty {} gives two empty strings and no refusal; a list of
// two strings leaves `refused` false.
struct LoginInput
{
    QString account;
    QString password;
    bool refused = false;
};

QWidget* loginPage(Context& ctx, const LoginInput& input)
{
    // The typing below adds to what a field holds, so the page is asked for with an empty account
    // and no kept login.
    ctx.ui()->showWidgetById(MainWindow::PAGE_LOGIN, QVariantHash{{QStringLiteral("keepLogin"), false},
                                                                  {QStringLiteral("account"), QString()}});
    auto* page = ctx.window()->findChild<WidgetLoginAndSignUp*>();
    // There is no wait here: the page has to be visible as soon as showWidgetById returns.
    if (!page || !page->isVisible()) {
        ctx.fail(QStringLiteral("the facade shows no login page"));
        return nullptr;
    }
    for (const auto& [name, text] : {std::pair{"edAccount", input.account}, std::pair{"edPassword", input.password}}) {
        auto* field = page->findChild<QLineEdit*>(QLatin1String(name));
        if (!field) {
            ctx.fail(QStringLiteral("the login page has no %1").arg(QLatin1String(name)));
            return nullptr;
        }
        // Key events reach the field as a user's typing does, whereas setText would emit no
        // textEdited. An empty string sends no keys and leaves the field untouched, as happens for
        // both fields in the fresh state.
        QTest::keyClicks(field, text);
    }
    // The refusal comes after the typing, so the key events above cannot affect its message.
    if (input.refused)
        ctx.ui()->showLoginErrorMsg();
    return page;
}

// The information page as the hub shows it: the page, then its view.
QWidget* infoPage(Context& ctx, AudioMixer::VantorInfoEvent view)
{
    ctx.ui()->showWidgetById(MainWindow::PAGE_VANTOR_INFO);
    ctx.ui()->setVantorInfoStackPage(view);
    auto* page = ctx.window()->findChild<WidgetVantorInfo*>();
    if (!page || !page->isVisible()) {
        ctx.fail(QStringLiteral("the facade shows no information page"));
        return nullptr;
    }
    return page;
}

// The firmware page as the facade shows it for the model, which is restored
// afterwards.
QWidget* firmwarePage(Context& ctx, AudioMixer::FirmwareUpgrageEvent event, int deviceType)
{
    // The old type is noted and its restoring registered before the change, so the early return
    // below does not leave the program on the other model. The lambda refers to ctx, which
    // therefore has to live until the end actions run.
    const int before = ctx.ui()->deviceType();
    ctx.atEnd([&ctx, before] { ctx.ui()->setDeviceType(before); });
    ctx.ui()->setDeviceType(deviceType);
    // Unlike the information page, this one gets its view before it is shown, and the device type
    // before both.
    ctx.ui()->setFirmwareInfoStackPage(event);
    ctx.ui()->showWidgetById(MainWindow::PAGE_FIRMWARE_INFO);
    auto* page = ctx.window()->findChild<WidgetUpgradeFirmwareInfo*>();
    if (!page || !page->isVisible()) {
        ctx.fail(QStringLiteral("the facade shows no firmware information page"));
        return nullptr;
    }
    return page;
}

} // namespace

void registerMemberStates(UiStateCatalogue& catalogue)
{
    const QString login = UiStateCatalogue::pageKey(MainWindow::PAGE_LOGIN, QStringLiteral("login"));
    catalogue.add(login, QStringLiteral("fresh"), Model::None, [](Context& ctx) { return loginPage(ctx, {}); });
    // The domain has no dot, and the password is empty, so nothing is typed into the second field.
    catalogue.add(login, QStringLiteral("email-error"), Model::None, [](Context& ctx) {
        return loginPage(ctx, {QStringLiteral("member@example"), QString()});
    });
    // The address has a full domain here and the password is four characters long; login-error
    // types six and adds the refusal.
    catalogue.add(login, QStringLiteral("password-error"), Model::None, [](Context& ctx) {
        return loginPage(ctx, {QStringLiteral("member@example.com"), QStringLiteral("1234")});
    });
    catalogue.add(login, QStringLiteral("login-error"), Model::None, [](Context& ctx) {
        return loginPage(ctx, {QStringLiteral("member@example.com"), QStringLiteral("123456"), true});
    });

    const QString info = UiStateCatalogue::pageKey(MainWindow::PAGE_VANTOR_INFO, QStringLiteral("info"));
    catalogue.add(info, QStringLiteral("connect-device"), Model::None,
                  [](Context& ctx) { return infoPage(ctx, AudioMixer::VANTOR_INFO_CONNECT_DEVICE); });
    catalogue.add(info, QStringLiteral("no-internet"), Model::None,
                  [](Context& ctx) { return infoPage(ctx, AudioMixer::VANTOR_INFO_NO_INTERNET); });

    const QString firmware = UiStateCatalogue::pageKey(MainWindow::PAGE_FIRMWARE_INFO, QStringLiteral("firmware"));
    // The last argument is the device type, 1 for the ZD77 and 2 for the ZD44. firmwarePage sets
    // it itself, so these states are registered with Model::None.
    catalogue.add(firmware, QStringLiteral("zd77-finished"), Model::None,
                  [](Context& ctx) { return firmwarePage(ctx, AudioMixer::FIRMWARE_UPGRADE_RESTART, 1); });
    catalogue.add(firmware, QStringLiteral("zd44-finished"), Model::None,
                  [](Context& ctx) { return firmwarePage(ctx, AudioMixer::FIRMWARE_UPGRADE_RESTART, 2); });
    catalogue.add(firmware, QStringLiteral("zd77-failed"), Model::None,
                  [](Context& ctx) { return firmwarePage(ctx, AudioMixer::FIRMWARE_UPGRADE_FAILED, 1); });
    catalogue.add(firmware, QStringLiteral("zd44-failed"), Model::None,
                  [](Context& ctx) { return firmwarePage(ctx, AudioMixer::FIRMWARE_UPGRADE_FAILED, 2); });
}
