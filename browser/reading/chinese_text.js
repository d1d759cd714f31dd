// 繁简转换 inside a frame, in the browser's own world (the page's scripts see none of it).
// OpenCC's converters come before this script as globalThis.__tarvelT2s / __tarvelS2t.
//
// __tarvelZh.start(direction, variant, withFrames): converts the frame's text ("t2s" or
// "s2t"; variant: the Traditional forms, "t", "twp" or "hk") and keeps converting what the
// page adds or changes. withFrames: also the frames this document shows — those of its own
// origin in place, the others loaded again (their documents convert themselves).
// __tarvelZh.restore(reloadOthers): puts back every text it changed that the page has not
// changed since. __tarvelZh.auto(sites, variant): what a new document does: converts when the
// top page's host has a direction in sites.
globalThis.__tarvelZh ??= (() => {
    const kSkipped = "script,style,noscript,textarea,select,option,template,[contenteditable]";
    const kHan = /[\u3400-\u9fff\uf900-\ufaff]/;
    const kSliceMs = 8;

    let direction = null;
    let convert = null;
    const documents = [];  // [{doc, observer, lang}]
    const originals = new WeakMap();  // text node or element → what the page wrote
    const written = new WeakMap();  // text node → what we wrote
    const writtenAttributes = new WeakMap();  // element → {name: what we wrote}
    let touched = [];  // WeakRefs of what originals holds, for restore
    let queue = [];
    let due = false;

    // The page's language says which Traditional forms it writes.
    function converterFor(dir, variant, doc) {
        if (dir === "t2s") {
            const lang = (doc.documentElement.lang || "").toLowerCase();
            const from = /-(tw|hant-tw)$/.test(lang) ? "twp" : /-(hk|mo)$/.test(lang) ? "hk" : "t";
            return globalThis.__tarvelT2s.Converter({from, to: "cn"});
        }
        return globalThis.__tarvelS2t.Converter({from: "cn", to: variant || "t"});
    }

    function skipped(node) {
        const parent = node.parentElement;
        return parent === null || parent.closest(kSkipped) !== null || parent.isContentEditable;
    }

    function convertText(node) {
        const text = node.data;
        if (written.get(node) === text || !kHan.test(text) || skipped(node)) {
            return;
        }
        const out = convert(text);
        if (out === text) {
            return;
        }
        // What is there now is the page's: the first text, or one the page wrote since.
        if (!originals.has(node)) {
            touched.push(new WeakRef(node));
        }
        originals.set(node, text);
        written.set(node, out);
        node.data = out;
    }

    function convertAttributes(element) {
        for (const name of ["title", "alt"]) {
            const text = element.getAttribute(name);
            const ours = writtenAttributes.get(element) || {};
            if (text === null || ours[name] === text || !kHan.test(text)) {
                continue;
            }
            const out = convert(text);
            if (out !== text) {
                if (!originals.has(element)) {
                    originals.set(element, {});
                    touched.push(new WeakRef(element));
                }
                originals.get(element)[name] = text;
                ours[name] = out;
                writtenAttributes.set(element, ours);
                element.setAttribute(name, out);
            }
        }
    }

    // Text nodes and elements under root, in document order, into the queue.
    function enqueue(root) {
        if (root.nodeType === Node.TEXT_NODE) {
            queue.push(root);
        } else if (root.nodeType === Node.ELEMENT_NODE || root.nodeType === Node.DOCUMENT_NODE) {
            const doc = root.ownerDocument || root;
            const walker = doc.createTreeWalker(root, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT);
            for (let node = walker.currentNode; node !== null; node = walker.nextNode()) {
                if (node.nodeType === Node.TEXT_NODE || node.hasAttribute("title") ||
                    node.hasAttribute("alt")) {
                    queue.push(node);
                }
            }
        }
        if (!due) {
            due = true;
            setTimeout(work, 0);
        }
    }

    // Converts the queue in slices, so the page stays responsive.
    function work() {
        due = false;
        if (direction === null) {
            queue = [];
            return;
        }
        const end = performance.now() + kSliceMs;
        let i = 0;
        for (; i < queue.length && (i % 64 !== 0 || performance.now() < end); ++i) {
            const node = queue[i];
            if (node.nodeType === Node.TEXT_NODE) {
                convertText(node);
            } else {
                convertAttributes(node);
            }
        }
        queue = queue.slice(i);
        if (queue.length > 0) {
            due = true;
            setTimeout(work, 0);
        }
    }

    function watch(doc) {
        if (documents.some((d) => d.doc === doc)) {
            return;
        }
        const observer = new MutationObserver((records) => {
            for (const record of records) {
                if (record.type === "characterData") {
                    if (written.get(record.target) !== record.target.data) {
                        written.delete(record.target);
                        enqueue(record.target);
                    }
                } else if (record.type === "attributes") {
                    enqueue(record.target);
                } else {
                    record.addedNodes.forEach(enqueue);
                }
            }
        });
        const root = doc.documentElement;
        const lang = root.getAttribute("lang");
        observer.observe(root, {
            childList: true, subtree: true, characterData: true,
            attributes: true, attributeFilter: ["title", "alt"],
        });
        documents.push({doc, observer, lang});
        root.lang = direction === "t2s" ? "zh-CN" : "zh-Hant";
        enqueue(root);
    }

    function framesOf(doc, each) {
        for (const frame of doc.querySelectorAll("iframe,frame")) {
            let inner = null;
            try {
                inner = frame.contentDocument;
            } catch (e) {
                inner = null;
            }
            each(frame, inner);
        }
    }

    function reload(frame) {
        const source = frame.getAttribute("src");
        if (source) {
            frame.setAttribute("src", source);
        }
    }

    function startIn(doc, variant, withFrames) {
        const begin = () => {
            if (direction === null) {
                return;
            }
            convert ??= converterFor(direction, variant, doc);
            watch(doc);
            if (withFrames) {
                framesOf(doc, (frame, inner) => {
                    if (inner === null) {
                        reload(frame);
                    } else if (inner.documentElement !== null) {
                        const own = frame.contentWindow.__tarvelZh;
                        if (own !== undefined && own.canConvert(direction)) {
                            own.start(direction, variant, true);
                        } else {
                            if (own !== undefined) {
                                own.restore(false);
                            }
                            startIn(inner, variant, true);
                        }
                    }
                });
            }
        };
        if (doc.documentElement !== null) {
            begin();
        } else {
            // A new document: its root comes with the first of its parsing.
            const first = new MutationObserver(() => {
                if (doc.documentElement !== null) {
                    first.disconnect();
                    begin();
                }
            });
            first.observe(doc, {childList: true});
        }
    }

    function restore(reloadOthers) {
        for (const d of documents) {
            d.observer.disconnect();
            if (d.lang === null) {
                d.doc.documentElement.removeAttribute("lang");
            } else {
                d.doc.documentElement.setAttribute("lang", d.lang);
            }
            framesOf(d.doc, (frame, inner) => {
                if (inner === null) {
                    if (reloadOthers) {
                        reload(frame);
                    }
                } else {
                    const own = frame.contentWindow.__tarvelZh;
                    if (own !== undefined) {
                        own.restore(reloadOthers);
                    }
                }
            });
        }
        documents.length = 0;
        for (const ref of touched) {
            const node = ref.deref();
            if (node === undefined) {
                continue;
            }
            const kept = originals.get(node);
            if (node.nodeType === Node.TEXT_NODE) {
                if (written.get(node) === node.data) {
                    node.data = kept;
                }
                written.delete(node);
            } else {
                const ours = writtenAttributes.get(node) || {};
                for (const name in kept) {
                    if (node.getAttribute(name) === ours[name]) {
                        node.setAttribute(name, kept[name]);
                    }
                }
                writtenAttributes.delete(node);
            }
            originals.delete(node);
        }
        touched = [];
        queue = [];
        direction = null;
        convert = null;
    }

    function start(dir, variant, withFrames) {
        if (dir === direction) {
            return;
        }
        if (direction !== null) {
            restore(false);
        }
        direction = dir;
        startIn(document, variant, withFrames);
    }

    function auto(sites, variant) {
        const dir = sites[__tarvelTopHost()];
        if (dir === "t2s" || dir === "s2t") {
            start(dir, variant, false);
        }
    }

    function canConvert(dir) {
        return (dir === "t2s" ? globalThis.__tarvelT2s : globalThis.__tarvelS2t) !== undefined;
    }

    return {start, restore, auto, canConvert, direction: () => direction};
})();
