#include "records/RecordMetaTypes.h"

#include "CloudAccountRecords.h"

namespace RecordMetaTypes {

void registerAccountRecords()
{
    registerRecords<AccountInfo, QList<AccountInfo>, AccessTokenInfo, Profile, TwitchTokenInfo>();
}

}  // namespace RecordMetaTypes
