// orv_keychain_put <key> <secret> [<key> <secret>]...: writes the entries
// into the application's keychain service of the session it runs in (tests
// use it to put a login into a program's private Secret Service). Status 0
// when every entry was written.

#include "base/OrvCredentialStore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.size() % 2 != 0) {
        std::fprintf(stderr, "usage: orv_keychain_put <key> <secret> [<key> <secret>]...\n");
        return 2;
    }
    OrvKeychainCredentialStore store;
    for (int i = 0; i < args.size(); i += 2) {
        QString error;
        if (store.write(args.at(i), args.at(i + 1), &error) != OrvCredentialStore::Result::Ok) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(args.at(i)), qPrintable(error));
            return 1;
        }
    }
    return 0;
}
