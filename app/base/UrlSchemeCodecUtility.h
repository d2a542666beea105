#pragma once

#include <QString>

#include <optional>

// Links of the application's URL scheme: the three install links, taken out
// of the forms in which they reach the application.
class UrlSchemeCodecUtility
{
public:
    static constexpr int kMaxLinkLength = 2048;
    static constexpr int kMaxIdLength = 128;

    static QString getWidgetPattern();
    static QString getHotkeyProfilePattern();
    static QString getAudioProfilePattern();

    static std::optional<QString> getUrlSchemeDataFromLaunchParameter(QString parameter);
    static std::optional<QString> getUrlSchemeDataFromSharedMemory(const QString& text);
    static std::optional<QString> getPackageIdFromUrlSchemeData(const QString& data);
    static std::optional<QString> getHotkeyProfileInfoFromUrlSchemeData(const QString& data);
    static std::optional<QString> getAudioProfileInfoFromUrlSchemeData(const QString& data);
    static bool hasPattern(const QString& text);

    // The data after a prefix is used as a package id or store reference,
    // which later names files and folders: only 1 to 128 characters of
    // letters, digits, ".", "_" and "-", without a leading "." and without
    // "..", pass.
    static bool isSafeId(const QString& id);
};
