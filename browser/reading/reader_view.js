// 阅读模式 inside a page's top frame, in the browser's own world. Readability and
// isProbablyReaderable (from @mozilla/readability) come before this script.
//
// __tarvelReader.readerable(): whether the page looks like an article.
// __tarvelReader.open(look): the article alone over the page, in a calm layout for Chinese
// text; false when no article is found. look: {size: px, theme: "light" | "sepia" | "dark"}.
// __tarvelReader.setLook(look), close(), isOpen().
globalThis.__tarvelReader ??= (() => {
    const kHan = /[\u3400-\u9fff\uf900-\ufaff\u3040-\u30ff\uac00-\ud7af]/g;
    const kThemes = {
        light: {page: "#ffffff", text: "#1f1f1f", quiet: "#6b6b6b", link: "#1a5fb4"},
        sepia: {page: "#f4ecd8", text: "#4a3b2a", quiet: "#7d6a55", link: "#8a4b08"},
        dark: {page: "#1e1f21", text: "#d4d4d4", quiet: "#8e8e8e", link: "#7fb0ff"},
    };

    let host = null;
    let root = null;
    let overflow = null;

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

    // Readability keeps a Chinese title whole, site name and all (it counts words by spaces),
    // and a heading repeating it (it compares words of Latin letters): the article's own
    // heading, when the page's title holds it, is the title, shown once.
    function titleOf(article, content) {
        const title = (article.title || document.title || "").trim();
        const heading = content.querySelector("h1, h2");
        const text = heading ? heading.textContent.trim() : "";
        if (text.length < 2 || !title.includes(text)) {
            return title;
        }
        const before = document.createTreeWalker(content, NodeFilter.SHOW_TEXT);
        let words = "";
        for (let node = before.nextNode(); node !== null && !heading.contains(node);
             node = before.nextNode()) {
            words += node.data.trim();
        }
        if (words.length === 0) {
            heading.remove();
        }
        return text;
    }

    function style(look) {
        const theme = kThemes[look.theme] || kThemes.light;
        const size = Math.max(12, Math.min(40, Number(look.size) || 20));
        return `
:host { all: initial; }
.tarvel-page { position: fixed; inset: 0; overflow: auto; background: ${theme.page}; color: ${theme.text};
  font-family: "Noto Serif CJK SC", "Source Han Serif SC", "Songti SC", "SimSun", serif;
  font-size: ${size}px; line-height: 1.85; outline: none; }
.tarvel-article { max-width: 38em; margin: 0 auto; padding: 2.5em 1.5em 5em; text-align: justify;
  overflow-wrap: anywhere; }
.tarvel-title { font-family: "Noto Sans CJK SC", "Source Han Sans SC", sans-serif; font-size: 1.6em;
  line-height: 1.4; margin: 0 0 .4em; text-align: left; }
.tarvel-byline { color: ${theme.quiet}; font-size: .8em; margin-bottom: 2em; }
h1, h2, h3, h4 { font-family: "Noto Sans CJK SC", "Source Han Sans SC", sans-serif;
  line-height: 1.45; text-align: left; }
p { margin: 0 0 1em; }
a { color: ${theme.link}; }
img, video, svg, figure { max-width: 100%; height: auto; }
figure { margin: 1.5em 0; } figcaption { color: ${theme.quiet}; font-size: .85em; }
pre, code { font-family: "Noto Sans Mono CJK SC", monospace; font-size: .85em; }
pre { overflow: auto; padding: .8em; background: rgba(127,127,127,.12); }
blockquote { margin: 1em 0; padding-left: 1em; border-left: 3px solid ${theme.quiet};
  color: ${theme.quiet}; }
table { border-collapse: collapse; max-width: 100%; } td, th { border: 1px solid ${theme.quiet};
  padding: .2em .5em; }`;
    }

    function open(look) {
        if (host !== null) {
            return true;
        }
        const article = parse();
        if (article === null || !article.content) {
            return false;
        }
        host = document.createElement("tarvel-reader");
        root = host.attachShadow({mode: "closed"});
        const sheet = document.createElement("style");
        sheet.textContent = style(look);
        const page = document.createElement("div");
        page.className = "tarvel-page";
        page.tabIndex = -1;
        const body = document.createElement("div");
        body.className = "tarvel-article";
        const content = document.createElement("div");
        content.innerHTML = article.content;
        const title = document.createElement("h1");
        title.className = "tarvel-title";
        title.textContent = titleOf(article, content);
        body.append(title);
        const by = [article.byline, article.siteName].filter(Boolean).join(" · ");
        if (by) {
            const line = document.createElement("div");
            line.className = "tarvel-byline";
            line.textContent = by;
            body.append(line);
        }
        body.append(content);
        page.append(body);
        root.append(sheet, page);
        overflow = document.documentElement.style.overflow;
        document.documentElement.style.overflow = "hidden";
        document.documentElement.append(host);
        page.focus();
        return true;
    }

    function setLook(look) {
        if (root !== null) {
            root.querySelector("style").textContent = style(look);
        }
    }

    function close() {
        if (host === null) {
            return;
        }
        host.remove();
        document.documentElement.style.overflow = overflow;
        host = null;
        root = null;
    }

    // What the reader shows: its title, its text and how many pictures.
    function shown() {
        if (root === null) {
            return null;
        }
        const article = root.querySelector(".tarvel-article");
        return {
            title: root.querySelector(".tarvel-title").textContent,
            text: article.innerText,
            pictures: article.querySelectorAll("img").length,
        };
    }

    return {readerable, open, setLook, close, shown, isOpen: () => host !== null};
})();
