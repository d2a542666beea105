// The ZD77 setting guide: the tutorial in first run on its first, hibernation
// and microphone pages, one page under review, and the review of all guide
// pages on its last; the what's-new guide on both of its pages; the ZD44
// tutorial on its hibernation page, a guide page and its last page.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "ui/UiPopupFactory.h"

#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <functional>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

// Searches the whole widget tree under the dialog by object name, so the names given below must
// match those of the form; null when there is no such button.
QPushButton* button(QWidget* dialog, const QString& name)
{
    return dialog->findChild<QPushButton*>(name);
}

// A guide of the kind, shown, after `steps` have driven it; null (failed)
// when a control is missing.
QWidget* guide(Context& ctx, UiPopupFactory::Kind kind, const std::function<bool(QWidget*)>& steps)
{
    QWidget* dialog = ctx.makeDialog(kind);
    if (!dialog)
        return nullptr;
    dialog->show();
    // The steps run on the shown dialog. Their false covers a missing control as well as a state
    // that was not reached, and both give the same message.
    if (!steps(dialog)) {
        ctx.fail(QStringLiteral("the guide lacks a control of the state"));
        return nullptr;
    }
    return dialog;
}

// Clicks the dot of the page.
std::function<bool(QWidget*)> dot(const QString& name)
{
    // The name is captured by value, so the returned function does not depend on the caller's
    // string staying alive.
    return [name](QWidget* dialog) {
        QPushButton* b = button(dialog, name);
        if (!b)
            return false;
        QTest::mouseClick(b, Qt::LeftButton);
        return true;
    };
}

// The step for a state that wants the guide just as it opens; returning true keeps guide() from
// failing it.
bool nothing(QWidget*)
{
    return true;
}

} // namespace

void registerGuideStates(UiStateCatalogue& catalogue)
{
    const QString tutorial = UiStateCatalogue::dialogKey(UiPopupFactory::Zd77Tutorial);
    catalogue.add(tutorial, QStringLiteral("first-page"), Model::None,
                  [](Context& ctx) { return guide(ctx, UiPopupFactory::Zd77Tutorial, nothing); });
    catalogue.add(tutorial, QStringLiteral("hibernation"), Model::None, [](Context& ctx) {
        return guide(ctx, UiPopupFactory::Zd77Tutorial, dot(QStringLiteral("btnIndicatorPageSleep")));
    });
    catalogue.add(tutorial, QStringLiteral("microphone"), Model::None, [](Context& ctx) {
        return guide(ctx, UiPopupFactory::Zd77Tutorial, dot(QStringLiteral("btnIndicatorPageMic")));
    });
    catalogue.add(tutorial, QStringLiteral("review-one"), Model::None, [](Context& ctx) {
        return guide(ctx, UiPopupFactory::Zd77Tutorial, [](QWidget* dialog) {
            // The dialog arrives as a plain QWidget, so the review calls are reached by a cast to
            // the interface; a dialog without it gives false.
            auto* review = dynamic_cast<ITutorialReview*>(dialog);
            if (!review)
                return false;
            review->reviewSingleGuide(3);
            return true;
        });
    });
    catalogue.add(tutorial, QStringLiteral("review-all-last"), Model::None, [](Context& ctx) {
        return guide(ctx, UiPopupFactory::Zd77Tutorial, [](QWidget* dialog) {
            auto* review = dynamic_cast<ITutorialReview*>(dialog);
            QPushButton* next = button(dialog, QStringLiteral("btnNext"));
            if (!review || !next)
                return false;
            review->reviewAllGuide();
            // Twelve is a fixed number of clicks, not read from the guide; if the guide needs more
            // of them to hide the button, the state fails.
            for (int i = 0; i < 12; ++i)
                QTest::mouseClick(next, Qt::LeftButton);
            // isHidden is true for a button that was itself hidden; a hidden parent alone would
            // not count.
            return next->isHidden();
        });
    });

    const QString zd44 = UiStateCatalogue::dialogKey(UiPopupFactory::Zd44Tutorial);
    catalogue.add(zd44, QStringLiteral("page-0"), Model::Zd44,
                  [](Context& ctx) { return guide(ctx, UiPopupFactory::Zd44Tutorial, nothing); });
    // State numbers start at 0 and the dots' names run one ahead: page-3 clicks btnIndicatorPage4.
    catalogue.add(zd44, QStringLiteral("page-3"), Model::Zd44, [](Context& ctx) {
        return guide(ctx, UiPopupFactory::Zd44Tutorial, dot(QStringLiteral("btnIndicatorPage4")));
    });
    catalogue.add(zd44, QStringLiteral("page-5"), Model::Zd44, [](Context& ctx) {
        return guide(ctx, UiPopupFactory::Zd44Tutorial, [](QWidget* dialog) {
            QPushButton* skip = button(dialog, QStringLiteral("btnSkip"));
            if (!skip)
                return false;
            QTest::mouseClick(skip, Qt::LeftButton);
            // The click is handled before mouseClick returns, so the button can be checked at
            // once. If it is still visible, the last page counts as not reached.
            return !skip->isVisible();
        });
    });

    const QString whatsNew = UiStateCatalogue::dialogKey(UiPopupFactory::Zd77WhatsNew);
    catalogue.add(whatsNew, QStringLiteral("first-page"), Model::None,
                  [](Context& ctx) { return guide(ctx, UiPopupFactory::Zd77WhatsNew, nothing); });
    catalogue.add(whatsNew, QStringLiteral("last-page"), Model::None, [](Context& ctx) {
        return guide(ctx, UiPopupFactory::Zd77WhatsNew, dot(QStringLiteral("btnIndicatorPage14")));
    });
}
