#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class QWebEnginePage;
class QWebEngineLoadingInfo;
class QUrl;

namespace tarvel {

// Qt WebEngine may leave a load unreported: one asked for while another is under way (its start
// swallowed by the one running) commits and loads after the engine reported the other's end,
// with no start, progress or end of its own. This watches a page: once it shows a new document
// that nothing reported loading — after a committed navigation with no start since the last end,
// or after a progress of 100 that no end followed — it asks the page, in the browser's own world,
// until that document has loaded, and then gives the load's start and end itself.
class UnreportedLoad : public QObject {
    Q_OBJECT
public:
    using Report = std::function<void(bool started)>;
    // report(true) and report(false): the start and the end of a load the engine did not give.
    UnreportedLoad(QWebEnginePage* page, Report report);

    // What the engine reported of the page's loads, in order; false for an end that comes after
    // the one given here, which is not to be passed on.
    bool loadingChanged(const QWebEngineLoadingInfo& info);
    void addressChanged();
    void progressed(int progress);

private:
    void check();

    QWebEnginePage* page_;
    Report report_;
    bool reportedLoading_ = false;  // between a start and an end, the engine's or ours
    bool gaveEnd_ = false;          // the last end was given here, and nothing reported since
    int reports_ = 0;               // the engine's reports so far: an older look's answer is void
    QTimer again_;                  // the next look at a document not yet loaded
    int looks_ = 0;
    double lastGiven_ = 0;  // the time origin of the last document whose load was given here
};

}  // namespace tarvel
