#include "browser/engine/page_sheet_handler.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace tarvel {
namespace {

// Before the application: the engine reads its schemes when it starts. Secure, so that pages
// served over HTTPS may link it; past every content policy, as the browser's own sheets must
// be; syntax "scheme:path", no host.
void registerPageSheetScheme() {
    QWebEngineUrlScheme scheme(kPageSheetScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme |
                    QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
    QWebEngineUrlScheme::registerScheme(scheme);
}
Q_CONSTRUCTOR_FUNCTION(registerPageSheetScheme)

}  // namespace

void PageSheetHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QUrl address = job->requestUrl();
    std::optional<QByteArray> sheet = QByteArray();
    if (sheets_ && address.toEncoded().size() <= kLongestAddress) {
        // The origin of the document that asked, as the engine knows it: what the page says
        // of itself in the address is its own word.
        sheet = sheets_(address, job->initiator());
    }
    if (!sheet) {
        // Failed, not empty: an empty sheet would be kept by its address, for other frames too.
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // A page's own encoding would otherwise be taken for the sheet's (GBK on many sites).
    sheet->prepend("@charset \"utf-8\";\n");
    auto* body = new QBuffer(job);
    body->setData(*sheet);
    body->open(QIODevice::ReadOnly);
    job->reply("text/css", body);
}

}  // namespace tarvel
