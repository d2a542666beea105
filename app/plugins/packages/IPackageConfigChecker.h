#pragma once
// The checks of one SDK v2 package's manifest (PackageConfig.json) and
// translations, as the local package validator uses them. One checker serves
// one package folder and keeps what it recorded until it is destroyed.
//
// PackageValidator implements it (PackageValidator::checkers() makes one per
// folder); tests give a recording one.

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class IPackageConfigChecker
{
public:
    struct Result
    {
        int code = 0;
        QString subject; // the package or widget the finding concerns
        QString detail;
    };

    virtual ~IPackageConfigChecker() = default;

    // Checks the parsed manifest against the platform and application
    // versions; records an error for every failed required item (indexes from
    // 1) and a warning for every failed optional one; returns the number of
    // errors recorded (0: the package passes).
    virtual int checkPackageConfig(const QJsonObject& config, const QString& platformVersion,
                                   const QString& appVersion) = 0;
    // Checks the translation folder and its language files; warnings only.
    // Returns 0 without the package folder, 1 without its "lang" folder, else
    // the number of warnings.
    virtual int checkTranslation(const QJsonObject& config) = 0;
    // Every warning recorded so far, in order, worded "<subject>: <code text>".
    virtual QStringList getWarnings() const = 0;
    // The error recorded under `index`, removed as it is answered; an index
    // without one gives code 3015 and empty texts.
    virtual Result queryResult(int index) = 0;
};

// Makes the checker of one package folder.
using PackageConfigCheckerFactory = std::function<std::unique_ptr<IPackageConfigChecker>(const QString& folder)>;
