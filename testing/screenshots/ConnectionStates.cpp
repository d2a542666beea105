// The connection and feedback pages of the settings dialog, each made as the
// program's makers make them (with the program's pop-up factory): the OBS page
// fresh, filled, edited, and in each connection state; the Streamlabs Desktop
// page with its token entry; the
// feedback page with a problem report ready to send and with a suggestion.
// The program's own dialog shows the same pages on its pages 2, 3 and 9.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "ui/settings/WidgetSuggestFeedback.h"
#include "ui/settings/WidgetsSettingFeedback.h"
#include "ui/settings/WidgetsSettingOBSAndSLOBS.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

// The size of the settings dialog's page area.
const QSize kPageSize(652, 646);

enum class ObsState
{
    Fresh,
    Filled,
    Edited,
    Connected,
    WrongPassword,
    Failed,
};

QWidget* showPage(Context& ctx, QWidget* page)
{
    ctx.adopt(page);
    page->setFixedSize(kPageSize);
    page->show();
    return page;
}

template <typename T>
T* field(Context& ctx, QWidget* root, const char* name)
{
    T* found = root->findChild<T*>(QLatin1String(name));
    if (!found)
        ctx.fail(QStringLiteral("the page has no %1").arg(QLatin1String(name)));
    return found;
}

QWidget* obsPage(Context& ctx, ObsState state)
{
    auto* page = new WidgetsSettingOBSAndSLOBS(true, nullptr, &ctx.popups());
    showPage(ctx, page);
    if (state == ObsState::Fresh)
        return page;
    page->updateObsSocketData(4455, QStringLiteral("obs-password"), QStringLiteral("192.168.1.20"));
    switch (state) {
    case ObsState::Edited: {
        auto* address = field<QLineEdit>(ctx, page, "edIpAddress");
        if (!address)
            return nullptr;
        address->setFocus();
        address->selectAll();
        QTest::keyClick(address, Qt::Key_Backspace);
        QTest::keyClicks(address, QStringLiteral("192.168.1.21"));
        break;
    }
    case ObsState::Connected: page->updateObsConnectMessage(true, false); break;
    case ObsState::WrongPassword: page->updateObsConnectMessage(false, true); break;
    case ObsState::Failed: page->updateObsConnectMessage(false, false); break;
    default: break;
    }
    return page;
}

QWidget* streamlabsPage(Context& ctx)
{
    auto* page = new WidgetsSettingOBSAndSLOBS(false, nullptr, &ctx.popups());
    if (!page->tokenEntryWidget()) {
        delete page;
        ctx.fail(QStringLiteral("the program registers no Streamlabs token entry"));
        return nullptr;
    }
    page->updateSlobsData(QStringLiteral("streamlabs-token"), 59650);
    return showPage(ctx, page);
}

// Types as a user does: into the field that holds the focus of the active
// window. Keys sent to a field of an inactive window skip the focus change,
// and the field keeps drawing its text cursor after the focus has moved on.
void typeInto(QWidget* w, const QString& text)
{
    QWidget* window = w->window();
    window->activateWindow();
    QTest::qWaitForWindowActive(window, 2000);
    w->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(w, text);
}

QWidget* feedbackPage(Context& ctx, int category)
{
    auto* page = new WidgetsSettingFeedback();
    showPage(ctx, page);
    WidgetSuggestFeedback* form = page->form();
    auto* box = field<QComboBox>(ctx, form, "cbSuggestCategory");
    auto* email = field<QLineEdit>(ctx, form, "edReportEmail");
    auto* name = field<QLineEdit>(ctx, form, "edReportName");
    auto* description = field<QPlainTextEdit>(ctx, form, "edSuggestDescribe");
    auto* systemInfo = field<QCheckBox>(ctx, form, "ckbSystemInfo");
    if (!box || !email || !name || !description || !systemInfo)
        return nullptr;
    box->setFocus();
    if (category == WidgetSuggestFeedback::FunctionSuggestion) {
        QTest::keyClick(box, Qt::Key_Down);
        typeInto(description, QStringLiteral("A knob action that sets the OBS scene by turning."));
    } else {
        QTest::mouseClick(systemInfo, Qt::LeftButton);
        typeInto(description, QStringLiteral("The panel stays dark after the computer wakes up."));
    }
    typeInto(name, QStringLiteral("Ada Lovelace"));
    typeInto(email, QStringLiteral("ada@example.com"));
    if (!page->isReportSendable()) {
        ctx.fail(QStringLiteral("the filled report is not sendable"));
        return nullptr;
    }
    // Scrolled down to what the state is about: the filled name and e-mail
    // fields and the send button under them.
    auto* scroll = field<QScrollArea>(ctx, page, "scrollArea");
    auto* send = field<QPushButton>(ctx, form, "btnSuggestConfirm");
    if (!scroll || !send)
        return nullptr;
    QCoreApplication::processEvents();
    scroll->ensureWidgetVisible(name, 0, 12);
    scroll->ensureWidgetVisible(send, 0, 12);
    return page;
}

} // namespace

void registerConnectionStates(UiStateCatalogue& catalogue)
{
    const QString connection = UiStateCatalogue::widgetKey(QStringLiteral("WidgetsSettingOBSAndSLOBS"));
    const std::pair<const char*, ObsState> obs[] = {
        {"obs-fresh", ObsState::Fresh},
        {"obs-filled", ObsState::Filled},
        {"obs-edited", ObsState::Edited},
        {"obs-connected", ObsState::Connected},
        {"obs-wrong-password", ObsState::WrongPassword},
        {"obs-connect-failed", ObsState::Failed},
    };
    for (const auto& [name, state] : obs)
        catalogue.add(connection, QLatin1String(name), Model::None,
                      [state = state](Context& ctx) { return obsPage(ctx, state); });
    catalogue.add(connection, QStringLiteral("streamlabs"), Model::None,
                  [](Context& ctx) { return streamlabsPage(ctx); });

    const QString feedback = UiStateCatalogue::widgetKey(QStringLiteral("WidgetsSettingFeedback"));
    catalogue.add(feedback, QStringLiteral("problem-report-ready"), Model::None,
                  [](Context& ctx) { return feedbackPage(ctx, WidgetSuggestFeedback::ProblemReport); });
    catalogue.add(feedback, QStringLiteral("suggestion"), Model::None,
                  [](Context& ctx) { return feedbackPage(ctx, WidgetSuggestFeedback::FunctionSuggestion); });
}
