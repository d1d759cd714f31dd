/*
 * Performs one blocking GET through a fresh libcurl handle and gathers the body in memory.
 * fetchRemote configures the handle, curl passes each received piece to appendBody, and only a
 * transfer that completes gives a filled result. fetchRemoteFile reduces that result to its body.
 */
#include "common/net/remote_file.h"

#include <curl/curl.h>

#include <memory>

namespace tarvel {
namespace {

struct Body {
    std::string bytes;
    std::size_t maxBytes = 0;
};

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    const std::size_t n = size * count;
    // Checked before appending, so bytes never grows past maxBytes; a body of exactly maxBytes
    // still passes.
    if (body->bytes.size() + n > body->maxBytes) {
        return 0;  // makes curl stop with a write error
    }
    body->bytes.append(data, n);
    return n;
}

void initialiseCurlOnce() {
    // A local static is initialised once even when several threads arrive together, so the global
    // set-up runs a single time.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

}  // namespace

std::string fetchRemoteFile(std::string_view address, const FetchLimits& limits) {
    FetchedFile fetched = fetchRemote(address, limits);
    return fetched.answered ? std::move(fetched.body) : std::string{};
}

FetchedFile fetchRemote(std::string_view address, const FetchLimits& limits) {
    initialiseCurlOnce();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        return {};
    }
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    // curl does not copy the header list, so it has to stay alive until the transfer is over.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers,
                                                                           curl_slist_free_all);
    const std::string url(address);
    Body body{{}, limits.maxBytes};

    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get());
    // Keeps curl from using signals for time-outs, which would affect the whole process when
    // several threads fetch.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(limits.connectTimeout.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count()));
    // Stops early when the server announces a size over the cap; appendBody catches bodies whose
    // length was not announced.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);

    // An HTTP error is not a failure here: a 404 page comes back with answered true and status
    // 404.
    if (curl_easy_perform(h) != CURLE_OK) {
        return {};
    }
    FetchedFile fetched;
    fetched.answered = true;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &fetched.status);
    fetched.body = std::move(body.bytes);
    return fetched;
}

}  // namespace tarvel
