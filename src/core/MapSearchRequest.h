#pragma once

#include "core/HttpsClient.h"

#include <QByteArray>
#include <QString>

// Where the map search service is: its host (host[:port], HTTPS) and an
// optional CA file, both deployment settings.
struct MapSearchService
{
    QString m_strHost;
    QString m_strCaFile;
};

// "/search2/search.nhn?query=<text, every UTF-8 byte percent-encoded>&sm=hty"
QByteArray MapSearchPath(const QString& query);

// Fetches the result page for a search text: a GET with the service's
// fixed headers, user agent "Tolvane", past any cache.
HttpsResponse FetchMapSearchPage(const MapSearchService& service, const QString& query);
