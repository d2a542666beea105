#pragma once
// The web profiles of SDK v1 widget pages (a widget's page and its property
// page). Each package's pages run in an off-the-record profile of their own,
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

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <memory>

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace WidgetPageProfiles {

// The scheme under which package pages are served.
inline constexpr char kScheme[] = "orvwidget";

// Declares the scheme to the web engine; call once before the application
// object exists (a later call does nothing).
void registerScheme();

// The profile of a package, made on first use and shared by the package's
// pages while any of them holds it; it serves `packageFolder`.
std::shared_ptr<QWebEngineProfile> profile(const QString& packageId, const QString& packageFolder);

// The address of a file inside the package folder; an empty address for a
// file outside it (or a missing folder).
QUrl pageUrl(const QString& packageFolder, const QString& filePath);

// Gives the view a fresh page in the profile, with the settings of package
// pages, and deletes the pages given to it before. Pages go before their
// profile: the caller keeps the profile of the view's page, releases an
// earlier profile only after this call, and deletes the view first.
QWebEnginePage* preparePage(QWebEngineView* view, const std::shared_ptr<QWebEngineProfile>& profile);

// `text` as a single-quoted JavaScript string literal, quotes included.
QString scriptLiteral(const QString& text);

} // namespace WidgetPageProfiles
