#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "browser/engine/engine.h"

class QWebEnginePage;
class QWebEngineProfile;

namespace tarvel {

// What one page asks to use, from the engine's request to the browser's answer. Where the
// engine hands out each request as an object of its own (QWebEnginePermission), the request is
// held until it is answered, so that a refusal reaches the page as the user's refusal; where it
// names the page's features (QWebEnginePage::Feature), the answer goes to the page by origin
// and feature. What the engine asks for that the browser has no question for (the clipboard,
// local fonts) is refused at once.
class PagePermissions : public QObject {
    Q_OBJECT
public:
    using Report = std::function<void(const QString& origin, PagePermission permission)>;

    // Listens to page's requests; it belongs to page. canceled: the page gave up asking, where
    // the engine says so.
    PagePermissions(QWebEnginePage* page, Report requested, Report canceled);
    // The page's, if any.
    static PagePermissions* of(const QWebEnginePage* page);
    // Answers every request of origin for permission that waits; one already answered or
    // given up stays so.
    void answer(const QString& origin, PagePermission permission, bool granted);

    // The engine keeps no answers of its own where it would (on disk or for the run): every
    // request reaches the browser, whose kept answers per site are the only ones.
    static void keepNoAnswers(QWebEngineProfile* profile);

private:
    struct Held {
        QString origin;
        PagePermission permission;
        std::function<void(bool granted)> answer;
    };
    // A request the engine handed out as an object: held, then reported.
    void hold(Held held);

    Report requested_;
    Report canceled_;
    std::vector<Held> held_;
    // The answer by origin and feature, where the engine takes it so.
    std::function<void(const QString&, PagePermission, bool)> answerFeature_;
};

}  // namespace tarvel
