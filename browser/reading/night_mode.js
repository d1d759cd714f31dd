// 夜间模式 inside a frame, in the browser's own world: Dark Reader's dynamic mode
// (__tarvelDarkReader, before this script, runs the library when a document first turns dark).
//
// __tarvelNight.auto(all, sites): what a new document does: dark when its top page's host is
// "on" in sites, or when all is and the host is not "off". set(on) turns this frame dark or back;
// reloadFrames() loads the frames it shows again, so that they follow (their documents decide
// for themselves).
globalThis.__tarvelNight ??= (() => {
    const kTheme = {brightness: 100, contrast: 95, sepia: 0};
    let on = false;

    function set(dark) {
        if (dark && globalThis.DarkReader === undefined) {
            globalThis.__tarvelDarkReader();
            DarkReader.setFetchMethod(window.fetch.bind(window));
        }
        if (globalThis.DarkReader !== undefined) {
            (dark ? DarkReader.enable(kTheme) : DarkReader.disable());
        }
        on = dark;
    }

    function auto(all, sites) {
        const chosen = sites[__tarvelTopHost()];
        if (chosen !== "on" && (chosen === "off" || !all)) {
            return;
        }
        // Dark Reader needs the document's head, which comes with the first of its parsing.
        if (document.head !== null) {
            set(true);
            return;
        }
        const first = new MutationObserver(() => {
            if (document.head !== null) {
                first.disconnect();
                set(true);
            }
        });
        first.observe(document, {childList: true, subtree: true});
    }

    function reloadFrames() {
        for (const frame of document.querySelectorAll("iframe,frame")) {
            const source = frame.getAttribute("src");
            if (source) {
                frame.setAttribute("src", source);
            }
        }
    }

    return {set, auto, reloadFrames, isOn: () => on};
})();
