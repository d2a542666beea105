// The program's texts in every language of its catalogues but English
// (Traditional and Simplified Chinese, Japanese, Korean, German): the
// backup page of the settings and its restore question (a message dialog)
// and the loading page's first step,
// each with the program's catalogue of that language installed
// for the state and removed afterwards. The pictures show whether the
// machine draws the glyphs (scripts/setup.sh installs a font for them).

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "profiles/WidgetKxSettings.h"
#include "ui/MainWindow.h"
#include "ui/shell/OrvMessageDialog.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTranslator>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

// Installs the program's catalogue and Qt's own for `locale` (as
// "language_<locale>.qm" and "qtbase_<locale>.qm" of its resources) until
// the state's picture is written.
bool inLanguage(Context& ctx, const QString& locale)
{
    for (const char* prefix : {"language", "qtbase"}) {
        auto* translator = new QTranslator;
        const QString file = QStringLiteral(":/languages/%1_%2.qm").arg(QLatin1String(prefix), locale);
        if (!translator->load(file) || !QCoreApplication::installTranslator(translator)) {
            delete translator;
            ctx.fail(QStringLiteral("the catalogue %1 does not load").arg(file));
            return false;
        }
        ctx.atEnd([translator] {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        });
    }
    return true;
}

QWidget* restoreQuestion(Context& ctx, const QString& locale)
{
    if (!inLanguage(ctx, locale))
        return nullptr;
    const auto tr = [](const char* key) { return QCoreApplication::translate("WidgetKxSettings", key); };
    auto* dialog = new OrvMessageDialog(tr("LAB_POPUP_TITLE_RESTORE_BACKUP"), QStringLiteral(":/images/img_warning_resume.svg"),
                                        tr("LAB_RESTORE_BACKUP_ASK"), tr("LAB_RESTORE_BACKUP_WARN"),
                                        OrvMessageDialog::OkCancel);
    ctx.adopt(dialog);
    return showState(dialog);
}

// The backup page of the settings, made while the catalogue is installed
// (its form takes its texts then), with its five slots as a first start
// leaves them.
QWidget* backupPage(Context& ctx, const QString& locale)
{
    if (!inLanguage(ctx, locale))
        return nullptr;
    auto* page = new WidgetKxSettings;
    ctx.adopt(page);
    page->refreshBackupHistory();
    return showState(page);
}

} // namespace

void registerLanguageStates(UiStateCatalogue& catalogue)
{
    const QString dialog = UiStateCatalogue::widgetKey(QStringLiteral("OrvMessageDialog"));
    const QString page = UiStateCatalogue::widgetKey(QStringLiteral("WidgetKxSettings"));
    for (const char* name : {"zh_TW", "ja_JP", "ko_KR", "zh_CN", "de_DE"}) {
        const QString locale = QLatin1String(name);
        const QString tag = QString(locale).replace(QLatin1Char('_'), QLatin1Char('-'));
        catalogue.add(dialog, QStringLiteral("ok-cancel-") + tag, Model::None,
                      [locale](Context& ctx) { return restoreQuestion(ctx, locale); });
        catalogue.add(page, tag, Model::None, [locale](Context& ctx) { return backupPage(ctx, locale); });
        catalogue.add(UiStateCatalogue::pageKey(MainWindow::PAGE_LOADING_DEVICE, QStringLiteral("loading")),
                      QStringLiteral("207-device-") + tag, Model::None, [locale](Context& ctx) -> QWidget* {
                          return inLanguage(ctx, locale) ? shownLoadingPage(ctx, MainWindow::PAGE_LOADING_DEVICE)
                                                         : nullptr;
                      });
    }
}
