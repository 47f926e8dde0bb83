#include "core/MapSearchRequest.h"

#include "core/UrlEncode.h"

QByteArray MapSearchPath(const QString& query)
{
    return QByteArrayLiteral("/search2/search.nhn?query=") + UrlEncodeUtf8(query).toLatin1() +
           QByteArrayLiteral("&sm=hty");
}

HttpsResponse FetchMapSearchPage(const MapSearchService& service, const QString& query)
{
    HttpsRequest request;
    request.m_strUrl =
        QStringLiteral("https://") + service.m_strHost + QString::fromLatin1(MapSearchPath(query));
    // libcurl keeps no cache and a proxy only tunnels HTTPS, so every answer
    // comes from the service itself without cache headers.
    request.m_headers = {
        QByteArrayLiteral("Accept: /"),
        QByteArrayLiteral("Content-Type: application/json"),
    };
    request.m_userAgent = QByteArrayLiteral("Tolvane");
    request.m_strCaFile = service.m_strCaFile;
    return HttpsGet(request);
}
