// 夜间模式 inside a frame, in the browser's own world: Dark Reader's dynamic mode (DarkReader comes
// before this script).
//
// __tarvelNight.auto(all, sites): what a new document does: dark when its top page's host is
// "on" in sites, or when all is and the host is not "off". set(on) turns this frame dark or back;
// reloadFrames() loads the frames it shows again, so that they follow (their documents decide
// for themselves).
globalThis.__tarvelNight ??= (() => {
    const kTheme = {brightness: 100, contrast: 95, sepia: 0};
    DarkReader.setFetchMethod(window.fetch.bind(window));

    function topHost() {
        const ancestors = location.ancestorOrigins;
        const origin = ancestors && ancestors.length > 0 ? ancestors[ancestors.length - 1]
                                                         : location.origin;
        try {
            return new URL(origin).hostname;
        } catch (e) {
            return "";
        }
    }

    function set(on) {
        if (on) {
            DarkReader.enable(kTheme);
        } else {
            DarkReader.disable();
        }
    }

    function auto(all, sites) {
        const chosen = sites[topHost()];
        if (chosen === "on" || (chosen !== "off" && all)) {
            set(true);
        }
    }

    function reloadFrames() {
        for (const frame of document.querySelectorAll("iframe,frame")) {
            const source = frame.getAttribute("src");
            if (source) {
                frame.setAttribute("src", source);
            }
        }
    }

    return {set, auto, reloadFrames, isOn: () => DarkReader.isEnabled()};
})();
