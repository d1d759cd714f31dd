// 阅读模式 inside a page's top frame, in the browser's own world: finding the article. Readability
// and isProbablyReaderable (from @mozilla/readability) come before this script. The article is
// shown elsewhere, in the reader's own document (reader_document.js): nothing of it goes back
// into the page.
//
// __tarvelReader.readerable(): whether the page looks like an article.
// __tarvelReader.article(): the article as Readability gives it ({title, byline, siteName,
// content: its HTML, not yet cleaned}, with the page's title beside it), or null.
globalThis.__tarvelReader ??= (() => {
    const kHan = /[\u3400-\u9fff\uf900-\ufaff\u3040-\u30ff\uac00-\ud7af]/g;
    // Chinese, Japanese and Korean text says as much in a third of the letters: Readability's
    // thresholds count letters, and its tests for a list of links count Latin commas.
    function isCjk(doc) {
        const sample = (doc.body ? doc.body.textContent : "").slice(0, 20000);
        const han = (sample.match(kHan) || []).length;
        return han > 0 && han * 4 > sample.replace(/\s+/g, "").length;
    }

    function readerable() {
        if (document.body === null || location.protocol === "about:") {
            return false;
        }
        return isProbablyReaderable(document, isCjk(document) ? {minContentLength: 40, minScore: 20}
                                                                : {});
    }

    // The page as its reader sees it: what the page hides (the content filter's hidden ads among
    // it) is left out; Readability itself sees only the inline style of a copy.
    const kNeverDrawn = new Set(["SCRIPT", "STYLE", "TEMPLATE", "NOSCRIPT", "BR", "WBR", "SOURCE",
        "TRACK", "META", "LINK", "PARAM", "AREA", "MAP", "OPTION", "OPTGROUP", "DATALIST",
        "TITLE", "COL", "COLGROUP", "HEAD"]);
    function visibleCopy() {
        const marked = [];
        if (document.body !== null) {
            const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_ELEMENT);
            let element = walker.nextNode();
            while (element !== null) {
                if (!kNeverDrawn.has(element.tagName) && element.getClientRects().length === 0 &&
                    getComputedStyle(element).display !== "contents") {
                    element.setAttribute("data-tarvel-hidden", "");
                    marked.push(element);
                    // Not into it: all of it is hidden.
                    while (element !== null && walker.nextSibling() === null) {
                        element = walker.parentNode();
                    }
                    element = element === null ? null : walker.currentNode;
                    continue;
                }
                element = walker.nextNode();
            }
        }
        const copy = document.cloneNode(true);
        for (const element of marked) {
            element.removeAttribute("data-tarvel-hidden");
        }
        copy.querySelectorAll("[data-tarvel-hidden]").forEach((e) => e.remove());
        return copy;
    }

    function parse() {
        const cjk = isCjk(document);
        const reader = new Readability(visibleCopy(), cjk ? {charThreshold: 200} : {});
        if (cjk) {
            const count = reader._getCharCount;
            reader._getCharCount = function (node, separator) {
                if (separator !== undefined && separator !== ",") {
                    return count.call(this, node, separator);
                }
                return this._getInnerText(node).split(/[,，、]/).length - 1;
            };
        }
        return reader.parse();
    }

    function article() {
        const found = parse();
        if (found === null || !found.content) {
            return null;
        }
        return {
            title: found.title || "",
            byline: found.byline || "",
            siteName: found.siteName || "",
            content: found.content,
            documentTitle: document.title || "",
        };
    }

    return {readerable, article};
})();
