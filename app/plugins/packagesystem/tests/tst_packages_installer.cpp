// The installer of SDK v2 packages over folders written by the tests.

#include "plugins/packagesystem/PackageInstaller.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace {

// Creates the parent folders first, because opening a QFile does not make them. Truncating lets a
// second call replace the content. When the file can't be opened, nothing is written and nothing
// is reported, so the failure shows only in a later check.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

// A file that can't be opened reads as empty bytes, so a comparison with non-empty content also
// proves that the file exists.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPackagesInstaller : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void refusedUuids_data();
    void refusedUuids();
    void installKeepsExistingFiles();
    void missingSourceLeavesEmptyFolder();
    void linksAreNeitherFollowedNorCopied();
    void uninstall();

private:
    // Holds the packages folder and the source folder side by side, so a path that climbs out of
    // the packages folder would land next to the source.
    QTemporaryDir m_dir;
    QString m_packages;
    QString m_source;
};

void TestPackagesInstaller::init()
{
    // This deletes the folder itself along with its content, so it has to be made again before
    // anything is written into it.
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path());
    m_packages = m_dir.path() + QStringLiteral("/packages");
    m_source = m_dir.path() + QStringLiteral("/source");
    QDir().mkpath(m_packages);
    // Two ordinary files that must be copied, then a hidden file and a hidden folder that must be
    // left out.
    writeFile(m_source + QStringLiteral("/PackageConfig.json"), "new manifest");
    writeFile(m_source + QStringLiteral("/bin/program"), "program");
    writeFile(m_source + QStringLiteral("/.hidden"), "hidden");
    writeFile(m_source + QStringLiteral("/.git/config"), "hidden folder");
}

// None of these is a plain folder name. Appended to the packages folder, "." would mean that
// folder itself, ".." its parent with the source in it, and "a/b" a nested folder.
void TestPackagesInstaller::refusedUuids_data()
{
    QTest::addColumn<QString>("uuid");
    QTest::newRow("empty") << "";
    QTest::newRow("dot") << ".";
    QTest::newRow("parent") << "..";
    QTest::newRow("slash") << "a/b";
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("leading slash") << "/abc";
}

void TestPackagesInstaller::refusedUuids()
{
    QFETCH(QString, uuid);
    PackageInstaller installer(m_packages);
    // Taken before the call so that a folder made beside the packages folder, as ".." could cause,
    // shows up as a difference.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QCOMPARE(installer.install(uuid, m_source), QString());
    QVERIFY(QDir(m_packages).isEmpty());
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // Removing ".." would take the source along, which is why the source program is looked for
    // afterwards.
    QVERIFY(!installer.uninstall(uuid));
    QVERIFY(QFile::exists(m_source + QStringLiteral("/bin/program")));
}

void TestPackagesInstaller::installKeepsExistingFiles()
{
    PackageInstaller installer(m_packages);
    const QString folder = installer.getPackageRootPath(QStringLiteral("abc"));
    // The root path ends with a slash, so the file names below are appended without one.
    QCOMPARE(folder, m_packages + QStringLiteral("/abc/"));
    // The manifest exists on both sides and the old one must win. "bin/own" exists only in the
    // target and "bin/program" only in the source, so the two "bin" folders must be merged.
    writeFile(folder + QStringLiteral("PackageConfig.json"), "old manifest");
    writeFile(folder + QStringLiteral("bin/own"), "kept");
    // The working directory belongs to the whole process, so an installation must leave it as it
    // was.
    const QString cwd = QDir::currentPath();

    QCOMPARE(installer.install(QStringLiteral("abc"), m_source), folder);
    QCOMPARE(QDir::currentPath(), cwd);
    QCOMPARE(readFile(folder + QStringLiteral("PackageConfig.json")), QByteArray("old manifest"));
    QCOMPARE(readFile(folder + QStringLiteral("bin/own")), QByteArray("kept"));
    QCOMPARE(readFile(folder + QStringLiteral("bin/program")), QByteArray("program"));
    QVERIFY(!QFile::exists(folder + QStringLiteral(".hidden")));
    QVERIFY(!QFile::exists(folder + QStringLiteral(".git")));

    // A new package folder is made.
    QCOMPARE(installer.install(QStringLiteral("fresh"), m_source), m_packages + QStringLiteral("/fresh/"));
    QCOMPARE(QDir::currentPath(), cwd);
    QCOMPARE(readFile(m_packages + QStringLiteral("/fresh/PackageConfig.json")), QByteArray("new manifest"));
}

// A source that doesn't exist is not a refusal: the result is the package's path, not the empty
// string a bad uuid gives, and the folder is made.
void TestPackagesInstaller::missingSourceLeavesEmptyFolder()
{
    PackageInstaller installer(m_packages);
    const QString folder = installer.install(QStringLiteral("abc"), m_dir.path() + QStringLiteral("/nothing"));
    QCOMPARE(folder, m_packages + QStringLiteral("/abc/"));
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(QDir(folder).isEmpty());
}

void TestPackagesInstaller::linksAreNeitherFollowedNorCopied()
{
    writeFile(m_dir.path() + QStringLiteral("/secret"), "outside");
    // The link leads back to a folder above itself, so a copy that followed it would descend
    // without end.
    QVERIFY(QFile::link(m_source, m_source + QStringLiteral("/bin/loop")));
    QVERIFY(QFile::link(m_dir.path() + QStringLiteral("/secret"), m_source + QStringLiteral("/secret")));
    PackageInstaller installer(m_packages);
    const QString folder = installer.install(QStringLiteral("abc"), m_source);
    QCOMPARE(folder, m_packages + QStringLiteral("/abc/"));
    QVERIFY(QFile::exists(folder + QStringLiteral("bin/program")));
    // These checks follow links, and both targets still exist, so a copied link would be found as
    // well as a copied file.
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("bin/loop")));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("secret")));
}

// Removal succeeds only while the package is there: false before the installation, true after it,
// false again the second time. The other package and the source must survive.
void TestPackagesInstaller::uninstall()
{
    PackageInstaller installer(m_packages);
    QVERIFY(!installer.uninstall(QStringLiteral("abc")));
    installer.install(QStringLiteral("abc"), m_source);
    installer.install(QStringLiteral("other"), m_source);
    QVERIFY(installer.uninstall(QStringLiteral("abc")));
    QVERIFY(!QFileInfo::exists(m_packages + QStringLiteral("/abc")));
    QVERIFY(!installer.uninstall(QStringLiteral("abc")));
    QVERIFY(QFile::exists(m_packages + QStringLiteral("/other/bin/program")));
    QVERIFY(QFile::exists(m_source + QStringLiteral("/bin/program")));
}

QTEST_GUILESS_MAIN(TestPackagesInstaller)
#include "tst_packages_installer.moc"
