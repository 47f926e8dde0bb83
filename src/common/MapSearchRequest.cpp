/*
 * Composes the address of a map search and fetches the page over HTTPS from the configured host,
 * checked with the configured certificate file.
 */
#include "common/MapSearchRequest.h"

#include "common/UrlEncode.h"

QByteArray MapSearchPath(const QString& query)
{
    // The query must be encoded before it is joined in: a bare "&" or "#" in it would end the
    // parameter early.
    return QByteArrayLiteral("/search2/search.nhn?query=") + UrlEncodeUtf8(query).toLatin1() +
           QByteArrayLiteral("&sm=hty");
}

HttpsResponse FetchMapSearchPage(const MapSearchService& service, const QString& query)
{
    HttpsRequest request;
    request.m_strUrl =
        QStringLiteral("https://") + service.m_strHost + QString::fromLatin1(MapSearchPath(query));
    request.m_headers = {
        QByteArrayLiteral("Accept: /"),
        QByteArrayLiteral("Content-Type: application/json"),
        // Always from the server: the results change with the service's data.
        QByteArrayLiteral("Cache-Control: no-cache"),
        QByteArrayLiteral("Pragma: no-cache"),
    };
    request.m_userAgent = QByteArrayLiteral("Tolvane");
    request.m_strCaFile = service.m_strCaFile;
    return HttpsGet(request);
}
