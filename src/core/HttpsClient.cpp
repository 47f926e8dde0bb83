/*
 * Performs one blocking HTTPS GET and sorts the result into answered, unreachable or refused on
 * identity. HttpsGet sets up a fresh curl handle and runs it; during the transfer curl hands each
 * piece of the body to WriteBody, which fills the response through a BodySink up to the size
 * limit. Afterwards the curl code and the sink's truncation flag together decide whether the
 * answer counts. The handle and header list are freed on every return path by their owning
 * pointers.
 */
#include "core/HttpsClient.h"

#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace {

// Borrows the response's body, so the response must outlive the transfer. The flag lets HttpsGet
// tell its own limit from other write errors.
struct BodySink
{
    QByteArray* m_pBody;
    qsizetype m_nMaxBytes;
    bool m_bTruncated = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* userData)
{
    auto* sink = static_cast<BodySink*>(userData);
    const qsizetype bytes = qsizetype(size * count);
    const qsizetype room = sink->m_nMaxBytes - sink->m_pBody->size();
    // With a limit of 10 and 8 bytes stored, a piece of 5 leaves room for 2: those are kept and
    // the transfer ends. A body of exactly 10 bytes is not truncated.
    if (bytes > room) {
        sink->m_pBody->append(data, room);
        sink->m_bTruncated = true;
        return 0; // ends the transfer with CURLE_WRITE_ERROR
    }
    sink->m_pBody->append(data, bytes);
    return size * count;
}

// Whether a failed transfer failed on the peer's identity rather than on
// reaching it. Only "https" is allowed, before and after redirects, so an
// unsupported protocol can only come from a redirect to a plain address.
bool IdentityRefused(CURLcode code)
{
    switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return true;
    default:
        return false;
    }
}

struct EasyHandleDeleter
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

struct HeaderListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

HttpsResponse HttpsGet(const HttpsRequest& request)
{
    // Concurrent first calls wait here until the one global initialisation has finished.
    static std::once_flag globalInit;
    std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    HttpsResponse response;
    std::unique_ptr<CURL, EasyHandleDeleter> curl(curl_easy_init());
    if (!curl) {
        response.m_strError = QStringLiteral("curl_easy_init failed");
        return response;
    }
    std::unique_ptr<curl_slist, HeaderListDeleter> headers;
    for (const QByteArray& line : request.m_headers) {
        curl_slist* appended = curl_slist_append(headers.get(), line.constData());
        if (!appended) {
            response.m_strError = QStringLiteral("out of memory");
            return response;
        }
        // Appending to a non-empty list returns the same head, so ownership is given up first; a
        // plain reset would free the list it is about to hold. When the append fails, the pointer
        // still owns the earlier lines.
        headers.release();
        headers.reset(appended);
    }

    const QByteArray url = request.m_strUrl.toUtf8();
    const QByteArray caFile = request.m_strCaFile.toLocal8Bit();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    BodySink sink{&response.m_body, request.m_nMaxBodyBytes};

    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, request.m_userAgent.constData());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, request.m_nConnectTimeoutMs);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, request.m_nTotalTimeoutMs);
    // Keeps libcurl from using signals for timeouts, which is unsafe in a process with several
    // threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);

    const CURLcode code = curl_easy_perform(handle);
    response.m_bTruncated = sink.m_bTruncated;
    // A body cut short by the server (fewer bytes than its Content-Length)
    // or by our own limit is still the answer: keep what arrived.
    const bool answered = code == CURLE_OK || code == CURLE_PARTIAL_FILE ||
                          (code == CURLE_WRITE_ERROR && sink.m_bTruncated);
    if (answered)
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.m_nStatusCode);
    // A timeout halfway through the body lands here too: the status stays 0 and the partial body
    // is dropped.
    if (!answered || response.m_nStatusCode == 0) {
        response.m_outcome = IdentityRefused(code) ? HttpsResponse::Outcome::Unverified
                                                   : HttpsResponse::Outcome::Unreachable;
        // curl may leave the buffer empty, so the code's general text stands in.
        response.m_strError =
            QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
        response.m_body.clear();
        return response;
    }
    // Only 200 is Ok; 204 gives HttpError. A truncated body with status 200 is still Ok, so
    // callers must look at m_bTruncated.
    response.m_outcome = response.m_nStatusCode == 200 ? HttpsResponse::Outcome::Ok
                                                       : HttpsResponse::Outcome::HttpError;
    return response;
}
