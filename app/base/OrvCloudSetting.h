#pragma once

#include "CloudServiceUrlManager.h"

// Developer marker files in the data folder that point the application at the
// maker's test back ends. Each call looks at the disk anew.
class OrvCloudSetting
{
public:
    bool isGATestConfigExists();
    bool isSoftwareVersionConfigExists();
    bool isCloudEnvironmentConfigExists();
    // The cloud type the cloud marker names; production without a marker.
    CloudAPI::CloudType getCloudEnvironmentConfigType();
};
