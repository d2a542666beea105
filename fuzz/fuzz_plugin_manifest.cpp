// Plug-in manifests and translations: a package library's
// "CategoryConfig.json" and its "language_<locale>.qm", read from the
// library's resources the way a library object reads them. The input is the
// manifest, then (after a line "--8<--") the translation file; the two are
// served as the resources of a package for the time of one run.

#include "FuzzSupport.h"

#include "IBuiltInPackageLibrary.h"

#include <QtCore/QJsonArray>
#include <QtCore/QResource>
#include <QtCore/QtEndian>

namespace {

const QString kPackage = QStringLiteral("FuzzPackage");

class Library : public IBuiltInPackageLibrary
{
public:
    Library() : IBuiltInPackageLibrary(kPackage) {}
    QMap<QString, QString> mapping() override { return {}; }
    KXPlugin* makeWidget(const QString&, int) override { return nullptr; }
};

// Resource data of one folder with the given files (name -> content), in the
// layout Qt reads from a registered buffer (format version 1): a header, the
// tree (root folder, then its files in the order of their name hashes), the
// names and the contents.
QByteArray resourceData(const QList<QPair<QString, QByteArray>>& files)
{
    const auto hashOf = [](const QString& name) {
        quint32 h = 0;
        for (QChar c : name) {
            h = (h << 4) + c.unicode();
            h ^= (h & 0xf0000000) >> 23;
            h &= 0x0fffffff;
        }
        return h;
    };
    QList<QPair<QString, QByteArray>> sorted = files;
    std::sort(sorted.begin(), sorted.end(),
              [&](const auto& a, const auto& b) { return hashOf(a.first) < hashOf(b.first); });

    const auto be16 = [](QByteArray& out, quint16 v) { out.append(char(v >> 8)).append(char(v)); };
    const auto be32 = [](QByteArray& out, quint32 v) {
        out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    };

    QByteArray names;
    QByteArray payload;
    QByteArray tree;
    QList<quint32> nameOffsets;
    QList<quint32> dataOffsets;
    for (const auto& [name, content] : sorted) {
        nameOffsets.append(quint32(names.size()));
        be16(names, quint16(name.size()));
        be32(names, hashOf(name));
        for (QChar c : name)
            be16(names, c.unicode());
        dataOffsets.append(quint32(payload.size()));
        be32(payload, quint32(content.size()));
        payload.append(content);
    }
    // The root folder: name, flags (folder), child count, first child.
    be32(tree, 0);
    be16(tree, 0x02);
    be32(tree, quint32(sorted.size()));
    be32(tree, 1);
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        be32(tree, nameOffsets.at(i));
        be16(tree, 0); // a plain file
        be16(tree, 0); // any territory
        be16(tree, 1); // language C
        be32(tree, dataOffsets.at(i));
    }

    QByteArray out("qres");
    const quint32 header = 20;
    be32(out, 1);
    be32(out, header);
    be32(out, header + quint32(tree.size()));
    be32(out, header + quint32(tree.size() + payload.size()));
    out.append(tree).append(payload).append(names);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = FuzzSupport::splitParts(data, size, 2);
    QList<QPair<QString, QByteArray>> files{{QStringLiteral("CategoryConfig.json"), parts.at(0)}};
    if (!parts.at(1).isEmpty())
        files.append({QStringLiteral("language_en_US.qm"), parts.at(1)});
    const QByteArray resources = resourceData(files);
    const auto* buffer = reinterpret_cast<const uchar*>(resources.constData());
    const QString root = QLatin1Char('/') + kPackage;
    FuzzSupport::check(QResource::registerResource(buffer, root), "the package's resources register");
    {
        Library library;
        library.loadConfig();
        library.versionCode();
        library.versionName();
        const QJsonObject manifest = library.list();
        if (QTranslator* translator = library.translate(QStringLiteral("en_US"))) {
            translator->language();
            translator->isEmpty();
            // The titles of the manifest are translation keys.
            QStringList keys{QStringLiteral("LAB_FIXTURE_ACTION"), manifest.value(QStringLiteral("title")).toString()};
            for (const QJsonValue& node : manifest.value(QStringLiteral("subnode")).toArray())
                keys.append(node.toObject().value(QStringLiteral("title")).toString());
            for (const QString& key : std::as_const(keys)) {
                const QByteArray k = key.toUtf8();
                translator->translate("FixtureLibrary", k.constData());
                translator->translate("FixtureLibrary", k.constData(), "disambiguation", 2);
            }
        }
    }
    FuzzSupport::check(QResource::unregisterResource(buffer, root), "the package's resources unregister");
    return 0;
}
