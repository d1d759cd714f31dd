// 阅读模式's own document: a page of the browser's over the article's page, in which the page's
// scripts are off and only the browser's run (in a world of their own). DOMPurify (from the npm
// registry) comes before this script; the article found in the page (reader_view.js) is
// cleaned here, in a document the page never reaches, and only then shown.
//
// __tarvelReaderDocument.show(article, look): the article in a calm layout for Chinese text;
// false when nothing of it is left. look: {size: px, theme: "light" | "sepia" | "dark"}.
// __tarvelReaderDocument.setLook(look), shown().
globalThis.__tarvelReaderDocument ??= (() => {
    const kThemes = {
        light: {page: "#ffffff", text: "#1f1f1f", quiet: "#6b6b6b", link: "#1a5fb4"},
        sepia: {page: "#f4ecd8", text: "#4a3b2a", quiet: "#7d6a55", link: "#8a4b08"},
        dark: {page: "#1e1f21", text: "#d4d4d4", quiet: "#8e8e8e", link: "#7fb0ff"},
    };
    // No script, handler, form, frame or style of the page's: the article's words, pictures,
    // links and tables only, laid out by the reader's own sheet.
    const kClean = {
        RETURN_DOM_FRAGMENT: true,
        FORBID_TAGS: ["style", "link", "form", "input", "button", "textarea", "select", "option",
            "iframe", "frame", "object", "embed", "base", "meta", "dialog"],
        FORBID_ATTR: ["style", "class", "id", "name", "target", "srcset", "ping", "formaction"],
        ALLOW_DATA_ATTR: false,
    };

    let sheet = null;
    let page = null;

    // Readability keeps a Chinese title whole, site name and all (it counts words by spaces),
    // and a heading repeating it (it compares words of Latin letters): the article's own
    // heading, when the page's title holds it, is the title, shown once.
    function titleOf(article, content) {
        const title = (article.title || article.documentTitle || "").trim();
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
html, body { margin: 0; padding: 0; height: 100%; }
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

    function show(article, look) {
        const content = document.createElement("div");
        content.append(DOMPurify.sanitize(String(article.content || ""), kClean));
        if (content.textContent.trim() === "" && content.querySelector("img") === null) {
            return false;
        }
        sheet = document.createElement("style");
        sheet.textContent = style(look);
        page = document.createElement("div");
        page.className = "tarvel-page";
        page.tabIndex = -1;
        const body = document.createElement("div");
        body.className = "tarvel-article";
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
        document.head.append(sheet);
        document.body.replaceChildren(page);
        page.focus();
        return true;
    }

    function setLook(look) {
        if (sheet !== null) {
            sheet.textContent = style(look);
        }
    }

    // What the reader shows: its title, its text and how many pictures.
    function shown() {
        if (page === null) {
            return null;
        }
        const article = page.querySelector(".tarvel-article");
        return {
            title: page.querySelector(".tarvel-title").textContent,
            text: article.innerText,
            pictures: article.querySelectorAll("img").length,
        };
    }

    return {show, setLook, shown};
})();
