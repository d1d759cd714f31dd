#include "browser/engine/unreported_load.h"

#include <QPointer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace tarvel {
namespace {

constexpr int kLookEveryMs = 100;
// A load the engine reported starting, at 100 % this long without its end, is taken as ended.
constexpr int kEndDueMs = 1000;
constexpr int kMostLooks = 600;  // a minute: a document loading longer is left to the engine

// The document's load is done, it is the one its navigation made (a same-document change of the
// address keeps the document of an earlier address), and when it was made.
const char kDocumentState[] =
    "(() => { const n = performance.getEntriesByType('navigation')[0];"
    " return [document.readyState === 'complete', !!n && n.name === location.href,"
    " performance.timeOrigin]; })()";

}  // namespace

UnreportedLoad::UnreportedLoad(QWebEnginePage* page, Report report)
    : QObject(page), page_(page), report_(std::move(report)) {
    again_.setSingleShot(true);
    connect(&again_, &QTimer::timeout, this, &UnreportedLoad::check);
}

bool UnreportedLoad::loadingChanged(const QWebEngineLoadingInfo& info) {
    const bool started = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
    const bool passes = started || !gaveEnd_;
    reportedLoading_ = started;
    gaveEnd_ = false;
    ++reports_;
    again_.stop();  // the engine reports again: its report stands
    looks_ = 0;
    return passes;
}

void UnreportedLoad::addressChanged() {
    if (!reportedLoading_ && !again_.isActive()) {
        looks_ = 0;
        again_.start(kLookEveryMs);
    }
}

void UnreportedLoad::progressed(int progress) {
    if (progress == 100 && !again_.isActive()) {
        looks_ = 0;
        again_.start(reportedLoading_ ? kEndDueMs : kLookEveryMs);
    }
}

void UnreportedLoad::check() {
    page_->runJavaScript(
        QString::fromLatin1(kDocumentState), QWebEngineScript::ApplicationWorld,
        [self = QPointer<UnreportedLoad>(this), reports = reports_](const QVariant& answer) {
            if (self == nullptr || reports != self->reports_) {
                return;
            }
            const QVariantList state = answer.toList();
            const bool loaded = state.value(0).toBool();
            const bool itsOwn = state.value(1).toBool();
            const double made = state.value(2).toDouble();
            if (state.size() != 3 || !itsOwn || made == self->lastGiven_) {
                return;  // no new document (a same-document change, or one given already)
            }
            if (!loaded) {
                if (++self->looks_ < kMostLooks) {
                    self->again_.start(kLookEveryMs);
                }
                return;
            }
            self->lastGiven_ = made;
            if (!self->reportedLoading_) {
                self->report_(true);
            }
            self->reportedLoading_ = false;
            self->gaveEnd_ = true;
            self->report_(false);
        });
}

}  // namespace tarvel
