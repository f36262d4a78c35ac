/*
 * Serves the maker's contact details as constant strings, with no object needed. The site and the
 * forum each have a bare host name and a full https link, which must be changed together.
 */
#pragma once

#include <QString>

namespace kalvora {

/** The maker's addresses: settings kept in one place. */
struct MakerLinks {
    static QString webSiteAddress() { return QStringLiteral("www.kalvora.example"); }
    static QString webSiteUrl() { return QStringLiteral("https://www.kalvora.example/"); }
    static QString forumAddress() { return QStringLiteral("forum.kalvora.example"); }
    static QString forumUrl() { return QStringLiteral("https://forum.kalvora.example/"); }
    static QString socialNetworkUrl() { return QStringLiteral("https://social.example/kalvora"); }
    static QString contactEmail() { return QStringLiteral("info@kalvora.example"); }
};

} // namespace kalvora
