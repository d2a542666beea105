// The SDK v2 package manifest and its check: a manifest text, optionally
// followed by a line "----" and a translation text, read into a
// PackageConfig, translated, then checked in a temporary package folder (the
// translation as every language's file). Error numbers run from 1 to the
// returned count without gaps, each is answered once and then gives 3015, and
// the translation check never records an error.

#include "FuzzSupport.h"

#include "plugins/packages/PackageValidator.h"
#include "plugins/packagesystem/PackageConfig.h"

#include <QtCore/QJsonDocument>

namespace {

QTemporaryDir* folder = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    folder = new QTemporaryDir;
    QDir(folder->path()).mkpath(QStringLiteral("lang"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = input.indexOf("\n----\n");
    const QByteArray manifestText = cut < 0 ? input : input.left(cut);
    const QByteArray translationText = cut < 0 ? QByteArray() : input.mid(cut + 6);

    const QJsonObject manifest = QJsonDocument::fromJson(manifestText).object();
    PackageConfig config = PackageConfig::fromJson(manifest, folder->path());
    const qsizetype widgets = config.widgets.size();
    config.applyTranslation(QJsonDocument::fromJson(translationText).object());
    FuzzSupport::check(config.widgets.size() == widgets, "a translation adds or removes no widget");

    QFile lang(folder->path() + QStringLiteral("/lang/en.json"));
    if (lang.open(QIODevice::WriteOnly | QIODevice::Truncate))
        lang.write(translationText);
    lang.close();

    PackageValidator validator(folder->path());
    const int count = validator.checkPackageConfig(manifest, QStringLiteral("14.2"), QStringLiteral("1.1.2.73"));
    FuzzSupport::check(count >= 0, "the error count is not negative");
    validator.checkTranslation(manifest);
    for (int i = 1; i <= count; ++i)
        FuzzSupport::check(validator.queryResult(i).code != PackageValidator::InvalidTicketId,
                           "every error number up to the count is answered");
    for (int i = 0; i <= count + 1; ++i)
        FuzzSupport::check(validator.queryResult(i).code == PackageValidator::InvalidTicketId,
                           "an answered number, and none other, gives 3015");
    return 0;
}
