#pragma once
// The web profiles of widget pages (a widget's page and its property page),
// made by the web module (OrvWebViews.h). Each package's pages run in an off-the-record profile of their own,
// keyed by package id, so no cookie, storage or cache is shared with another
// package or with other web views of the application.
//
// A page sees the files of its own package folder and nothing else on disk:
// its pages are served through the application's "orvwidget" scheme, whose
// handler in the package's profile answers only files inside that folder;
// the profile's request interceptor refuses every file: address outside it;
// and local file access from scripts is off. Pages may still reach remote
// addresses (the package server among them). SDK v1 pages get no web channel.
// GUI thread only.

#include "OrvWebViews.h"

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <memory>

namespace WidgetPageProfiles {

// The scheme under which package pages are served (declared by the web
// module when it loads).
inline constexpr const char* kScheme = kOrvPackageScheme;

// The profile of a package, made on first use and shared by the package's
// pages while any of them holds it; it serves `packageFolder`. Null when the
// web engine is unavailable.
std::shared_ptr<OrvWebProfile> profile(const QString& packageId, const QString& packageFolder);

// The address of a file inside the package folder; an empty address for a
// file outside it (or a missing folder).
QUrl pageUrl(const QString& packageFolder, const QString& filePath);

// `text` as a single-quoted JavaScript string literal, quotes included.
QString scriptLiteral(const QString& text);

} // namespace WidgetPageProfiles
