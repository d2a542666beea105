#pragma once

#include <QIntValidator>
#include <QString>

// Test marker files next to the application that make the firmware or the
// driver version check count as passed.
class KxDeviceTestSetting
{
public:
    static bool passFirmwareVersionCheck(const QString& applicationDir);
    static bool passDriverVersionCheck(const QString& applicationDir);
};

// Integer input within a range, without a leading zero; anything not
// acceptable while typed is invalid (only the empty input is intermediate).
class KxIntValidator : public QIntValidator
{
    Q_OBJECT
public:
    KxIntValidator(int bottom, int top, QObject* parent);
    ~KxIntValidator() override;
    State validate(QString& input, int& pos) const override;
};

namespace KxSdk {

class KxSDKLogHelper
{
public:
    // One debug line for a failed core-library call; nothing for code 0.
    static void printSDKErrorLog(const QString& context, int code);
};

} // namespace KxSdk
