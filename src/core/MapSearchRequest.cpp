/*
 * Fetches one map search page: the query is percent-encoded into a path, the path is joined to the
 * configured host, and a single GET is made. The outcome is logged here, but the response goes
 * back unchanged whether it succeeded or not, so the caller must check m_outcome before using the
 * body.
 */
#include "core/MapSearchRequest.h"

#include "core/UrlEncode.h"
#include "log/Log.h"

QByteArray MapSearchPath(const QString& query)
{
    // Narrowing to Latin-1 loses nothing, as the encoder emits only "%" and hexadecimal digits. A
    // "&" or "#" in the query cannot end the parameter either: "a&b" becomes "%61%26%62".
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
    const HttpsResponse response = HttpsGet(request);
    // The host only: the address holds what the operator searched for.
    switch (response.m_outcome) {
    // Success is logged at debug level, the three failures as warnings.
    case HttpsResponse::Outcome::Ok:
        qCDebug(lcSearch).noquote() << "map search at" << service.m_strHost << "answered"
                                    << response.m_body.size() << "bytes";
        break;
    case HttpsResponse::Outcome::HttpError:
        qCWarning(lcSearch).noquote()
            << "map search at" << service.m_strHost << "answered HTTP" << response.m_nStatusCode;
        break;
    case HttpsResponse::Outcome::Unreachable:
        qCWarning(lcSearch).noquote()
            << "map search at" << service.m_strHost << "unreachable:" << response.m_strError;
        break;
    case HttpsResponse::Outcome::Unverified:
        qCWarning(lcSearch).noquote() << "map search at" << service.m_strHost
                                      << "could not be verified:" << response.m_strError;
        break;
    }
    return response;
}
