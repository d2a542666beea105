#pragma once

// Developer marker files in the data folder that point the application at the
// maker's test back ends. Each call looks at the disk anew.
class OrvCloudSetting
{
public:
    enum CloudType { Official = 0, Test = 1, Dev = 2 };

    bool isGATestConfigExists();
    bool isSoftwareVersionConfigExists();
    bool isCloudEnvironmentConfigExists();
    int getCloudEnvironmentConfigType();
};
