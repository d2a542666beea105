#pragma once

class QJsonObject;

// Runs one profile task object ("task" names it) and fills its reply into
// `result`. The profile controller implements it; the device dealers, which sit
// below the profile service, reach it through this interface.
class IProfileTaskRunner
{
public:
    virtual ~IProfileTaskRunner() = default;
    virtual void executeTask(const QJsonObject& task, QJsonObject& result) = 0;
};
