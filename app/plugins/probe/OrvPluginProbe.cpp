// orv-plugin-probe: opens one plug-in library in a process of its own and
// tells what it found, so that the application never loads a library it is
// only asked to check. Usage: orv-plugin-probe <library file>
//
// Prints one JSON line on standard output:
//   {"loaded":bool,"hasSdk":bool,"level":int,"hasInstance":bool}
// "level" is what the library's sdk() returned (0 when not called). instance()
// is looked up but never called. Exit status 0 when a line was printed, 2 on a
// wrong command line.

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: orv-plugin-probe <library file>\n");
        return 2;
    }
    bool hasSdk = false;
    bool hasInstance = false;
    int level = 0;
    void* handle = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (handle) {
        using SdkFunction = int (*)();
        auto sdk = reinterpret_cast<SdkFunction>(dlsym(handle, "sdk"));
        hasSdk = sdk != nullptr;
        if (sdk)
            level = sdk();
        hasInstance = dlsym(handle, "instance") != nullptr;
    }
    std::printf("{\"loaded\":%s,\"hasSdk\":%s,\"level\":%d,\"hasInstance\":%s}\n", handle ? "true" : "false",
                hasSdk ? "true" : "false", level, hasInstance ? "true" : "false");
    std::fflush(stdout);
    // The library is not unloaded: the process ends here, and a library whose
    // destructors misbehave cannot change the answer already printed.
    std::_Exit(0);
}
