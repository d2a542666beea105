// The software-update service's replies: one body read as an application
// reply and as a companion reply. Each gives at most one release, whose
// isShowDownloadTwo flag is set exactly when show_download is 2; the version
// rules run on what was read.

#include "FuzzSupport.h"

#include "cloud/updates/SoftwareInfoParser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString reply = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    SoftwareInfoParser parser;
    for (QList<SoftwareInfo> list : {parser.parserSoftwareInfo(reply), parser.parserEcoSystemSoftwareInfo(reply)}) {
        FuzzSupport::check(list.size() <= 1, "at most one release");
        for (const SoftwareInfo& info : list) {
            FuzzSupport::check(info.isShowDownloadTwo == (info.showDownload == 2), "flag follows show_download");
            FuzzSupport::check(info.versionNumber == parser.versionToNumber(info.version), "number follows version");
            parser.needForceUpdate(info, info.forceVersion);
        }
        parser.haveNewUpdateInfo(list, reply.left(32));
        FuzzSupport::check(list.size() <= 1, "no release added");
    }
    return 0;
}
