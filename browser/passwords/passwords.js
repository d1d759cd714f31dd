// Saved passwords in a frame: finds its login forms, tells the browser what the user typed and
// sends from them, and fills what the browser gives into fields the user sees. It runs in the
// browser's own world, so the page's scripts see none of it, and it heeds only the user's own
// (trusted) events. The top frame talks to the browser (__tarvelPost); other frames
// talk to it through the top frame, sealed with the run's key (AES-GCM), so that the page
// around a login frame never reads what passes, and the browser knows which origin wrote it.
// Expects globalThis.__tarvelPasswordKey: the run's key, base64.
(() => {
    if (globalThis.__tarvelPasswords !== undefined) {
        return;
    }
    const isTop = window === window.top;
    const origin = location.origin;
    if (!/^https?:/.test(location.protocol)) {
        return;
    }
    const keyBytes = Uint8Array.from(atob(globalThis.__tarvelPasswordKey), (c) => c.charCodeAt(0));
    delete globalThis.__tarvelPasswordKey;
    let keyPromise = null;
    const key = () => {
        keyPromise ??= crypto.subtle.importKey("raw", keyBytes, "AES-GCM", false,
                                               ["encrypt", "decrypt"]);
        return keyPromise;
    };
    const toBase64 = (bytes) => btoa(String.fromCharCode(...new Uint8Array(bytes)));
    const fromBase64 = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));

    async function seal(message) {
        const iv = crypto.getRandomValues(new Uint8Array(12));
        const data = await crypto.subtle.encrypt({name: "AES-GCM", iv}, await key(),
                                                 new TextEncoder().encode(JSON.stringify(message)));
        return {iv: toBase64(iv), data: toBase64(data)};
    }
    async function unseal(sealed) {
        const plain = await crypto.subtle.decrypt({name: "AES-GCM", iv: fromBase64(sealed.iv)},
                                                  await key(), fromBase64(sealed.data));
        return JSON.parse(new TextDecoder().decode(plain));
    }

    // What this frame tells the browser.
    function report(message) {
        message.origin = origin;
        if (isTop) {
            globalThis.__tarvelPost?.(JSON.stringify({kind: "passwords", message}));
        } else if (window.isSecureContext && crypto.subtle) {
            seal(message).then((sealed) => window.top.postMessage({__tarvelPasswords: sealed}, "*"));
        }
    }

    // Whether a field is shown at all (a login form the page has: not hidden, not see-through).
    function visible(field) {
        if (!field.isConnected || field.type === "hidden" || field.disabled) {
            return false;
        }
        const style = getComputedStyle(field);
        if (style.visibility !== "visible" || style.display === "none" ||
            Number(style.opacity) < 0.1) {
            return false;
        }
        const box = field.getBoundingClientRect();
        return box.width >= 4 && box.height >= 4;
    }
    // Whether the user sees the field now, as it must be to be filled: shown, not faded out with
    // what holds it, of a size to read, and most of it the field's own where the frame's hit
    // testing looks (neither clipped, covered by another element nor off the frame's screen).
    function inSight(field) {
        if (!visible(field)) {
            return false;
        }
        const box = field.getBoundingClientRect();
        if (box.width < 16 || box.height < 10) {
            return false;
        }
        let opacity = 1;
        for (let e = field; e instanceof Element; e = e.parentElement ?? e.getRootNode().host) {
            const style = getComputedStyle(e);
            opacity *= Number(style.opacity);
            if ((style.maskImage ?? "none") !== "none" ||
                (style.webkitMaskImage ?? "none") !== "none" ||
                paintsAway(style.filter)) {
                return false;
            }
            for (const [, amount, percent] of style.filter.matchAll(/opacity\(([\d.]+)(%?)\)/g)) {
                opacity *= Number(amount) / (percent === "%" ? 100 : 1);
            }
        }
        if (opacity < 0.5 || alphaOf(getComputedStyle(field).webkitTextFillColor) < 0.3) {
            return false;
        }
        const points = [[0.5, 0.5], [0.25, 0.3], [0.75, 0.3], [0.25, 0.7], [0.75, 0.7]].map(
            ([x, y]) => [box.left + box.width * x, box.top + box.height * y]);
        const labels = [...(field.labels ?? [])];
        const ofField = (e) => e === field || labels.some((label) => label.contains(e));
        const own = hitsWithEveryElement(points, (e) => ofField(e) || e.contains(field))
                        .filter((hit) => hit !== null && ofField(hit));
        return own.length >= 3;
    }
    // Whether a filter leaves too little of what it draws to read (a mask hides it as well): all
    // to one colour (brightness or contrast near nothing, brightness far past white, half an
    // inversion), blurred past reading, or an SVG filter's (url), which could do anything. A
    // grey, sepia, saturated or turned picture, as pages of mourning and dark themes draw, stays
    // in sight.
    function paintsAway(filter) {
        if (filter === "none") {
            return false;
        }
        if (filter.includes("url(")) {
            return true;
        }
        for (const [, name, amount, unit] of filter.matchAll(/([a-z-]+)\(\s*(-?[\d.]+)(%|px)?/g)) {
            const value = Number(amount) / (unit === "%" ? 100 : 1);
            if ((name === "brightness" && (value < 0.4 || value > 2.5)) ||
                (name === "contrast" && value < 0.4) || (name === "blur" && value > 2) ||
                (name === "invert" && value > 0.3 && value < 0.7)) {
                return true;
            }
        }
        return false;
    }
    // The alpha of a computed colour ("rgb(…)" or "rgba(…, a)").
    function alphaOf(colour) {
        const parts = /rgba?\(([^)]*)\)/.exec(colour);
        if (parts === null) {
            return 1;
        }
        const values = parts[1].split(/[,\s/]+/).filter((v) => v !== "");
        return values.length >= 4 ? Number(values[3]) : 1;
    }
    // What the frame's hit testing finds at the points with every element taking the pointer: a
    // cover the clicks go through (pointer-events: none) hides a field from the user all the
    // same. For this synchronous look only, the document and its open shadow roots adopt a sheet
    // that gives every element the pointer (no change of the DOM's, nothing a page's script runs
    // to see), and have their own adopted sheets back after it. An element that keeps
    // pointer-events: none against it (the page's own !important, inline or more specific) is
    // taken as a cover wherever its box lies over a point, unless it is the field's (mine).
    let everyElementHit = null;
    function hitsWithEveryElement(points, mine) {
        if (everyElementHit === null) {
            everyElementHit = new CSSStyleSheet();
            everyElementHit.replaceSync("*{pointer-events:auto!important}");
        }
        const roots = [document];
        for (let i = 0; i < roots.length; ++i) {
            for (const e of roots[i].querySelectorAll("*")) {
                if (e.shadowRoot !== null) {
                    roots.push(e.shadowRoot);
                }
            }
        }
        const kept = roots.map((root) => [...root.adoptedStyleSheets]);
        try {
            roots.forEach((root, i) => {
                root.adoptedStyleSheets = [...kept[i], everyElementHit];
            });
            const through = [];
            for (const root of roots) {
                for (const e of root.querySelectorAll("*")) {
                    const style = getComputedStyle(e);
                    if (style.pointerEvents === "none" && style.visibility === "visible" &&
                        !mine(e)) {
                        through.push(e);
                    }
                }
            }
            return points.map(([x, y]) => {
                const under = (e) => [...e.getClientRects()].some(
                    (r) => x >= r.left && x < r.right && y >= r.top && y < r.bottom);
                return through.some(under) ? null : document.elementFromPoint(x, y);
            });
        } finally {
            roots.forEach((root, i) => {
                root.adoptedStyleSheets = kept[i];
            });
        }
    }
    // Whether the field lies in the top page's viewport, half of it at least: the frames around
    // this one may clip it or put it off screen, which only the engine's intersection knows.
    const inView = (field) => new Promise((resolve) => {
        const observer = new IntersectionObserver((entries) => {
            observer.disconnect();
            resolve(entries[entries.length - 1].intersectionRatio >= 0.5);
        });
        observer.observe(field);
    });

    const passwordFields = () =>
        [...document.querySelectorAll("input[type=password]")].filter(visible);
    const textual = /^(text|email|tel|number|)$/;
    // The user name's field of a password field: the last visible text field before it, in its
    // form (or the document, for a field outside forms).
    function userFieldOf(password) {
        const fields = [...(password.form ?? document).querySelectorAll("input")];
        for (let i = fields.indexOf(password) - 1; i >= 0; --i) {
            const field = fields[i];
            if (field.type === "password") {
                continue;
            }
            if (textual.test(field.type) && visible(field)) {
                return field;
            }
        }
        return null;
    }

    // What the user put in each field, typing (or the browser filling it): a page's script may
    // change a field's value, never this. And the forms the user typed into (the document, for
    // fields outside forms): only their logins are offered.
    let waiting = null;  // the login to fill at load, while its form is out of sight
    const ownValue = new WeakMap();
    const typedIn = new WeakSet();
    const scopeOf = (field) => field.form ?? document;
    // The fields the user acts in: the user's own key, paste, drop or drag in a field comes
    // before its input, the input method's text comes within a composition (keys the input
    // method takes come as 'Process'). A page's editing command (execCommand) brings input that
    // the engine marks trusted too, but with none of these before it: its text is the page's, as
    // though its script had set the value.
    const acting = new WeakSet();
    let composing = null;
    const act = (event) => {
        if (event.isTrusted && event.target instanceof HTMLInputElement) {
            acting.add(event.target);
        }
    };
    for (const type of ["keydown", "textInput", "paste", "drop", "dragstart"]) {
        addEventListener(type, act, true);
    }
    addEventListener("compositionstart", (event) => {
        if (event.isTrusted) {
            composing = event.target;
        }
    }, true);
    addEventListener("compositionend", () => {
        composing = null;
    }, true);
    // A key that brought no input (an arrow, a modifier) leaves the field as it was.
    for (const type of ["keyup", "focusout"]) {
        addEventListener(type, (event) => {
            if (composing === null) {
                acting.delete(event.target);
            }
        }, true);
    }
    addEventListener("input", (event) => {
        const field = event.target;
        const users = acting.has(field) || composing === field;
        acting.delete(field);
        if (event.isTrusted && users && field instanceof HTMLInputElement) {
            ownValue.set(field, field.value);
            typedIn.add(scopeOf(field));
            if (passwordFields().some((f) => scopeOf(f) === scopeOf(field))) {
                waiting = null;  // the user's own login: no fill comes over it
            }
        }
    }, true);

    // What a form the user typed into holds as it is sent: its user name and the password the
    // user gave (the new one of a form to change it: the last two equal).
    function credentialsIn(scope) {
        const fields = passwordFields().filter(
            (f) => (scope === document || f.form === scope) && typedIn.has(scopeOf(f)));
        const given = fields.map((f) => ownValue.get(f) ?? "");
        const filled = given.filter((value) => value !== "");
        if (filled.length === 0) {
            return null;
        }
        let password = filled[0];
        if (filled.length >= 2 && filled[filled.length - 1] === filled[filled.length - 2]) {
            password = filled[filled.length - 1];
        }
        const user = userFieldOf(fields[0]);
        const username = user !== null ? (ownValue.get(user) ?? user.value) : "";
        return {username: username.trim(), password};
    }

    let pending = null;  // credentials about to be sent: {username, password, fields}
    let lastSent = "";
    function send(credentials) {
        if (credentials === null) {
            return;
        }
        const said = credentials.username + "\u0000" + credentials.password;
        if (said === lastSent) {
            return;
        }
        lastSent = said;
        report({type: "sent", username: credentials.username, password: credentials.password});
    }
    // A login by script: the click or Enter that sends it is followed by the page going, or by
    // its password field emptied or taken away.
    let watch = 0;
    function expectSending(scope) {
        const credentials = credentialsIn(scope);
        if (credentials === null) {
            return;
        }
        pending = {...credentials, fields: passwordFields().filter((f) => f.value !== "")};
        clearInterval(watch);
        let checks = 0;
        watch = setInterval(() => {
            if (pending === null || ++checks > 40) {
                clearInterval(watch);
                return;
            }
            if (pending.fields.some((f) => !visible(f) || f.value === "")) {
                clearInterval(watch);
                const sent = pending;
                pending = null;
                send(sent);
            }
        }, 250);
    }
    // Only the user's own clicks, keys and sending count: a page's script can dispatch any event,
    // never a trusted one.
    addEventListener("submit", (event) => {
        if (!event.isTrusted) {
            return;
        }
        pending = null;
        send(credentialsIn(event.target));
    }, true);
    addEventListener("click", (event) => {
        if (!event.isTrusted) {
            return;
        }
        const target = event.target instanceof Element ? event.target : null;
        if (target === null || target.closest("input:not([type=submit]):not([type=button])" +
                                              ":not([type=image]), textarea, select")) {
            return;
        }
        // A button, or anything in a form or that looks pressable: Chinese sites' login buttons
        // are as often links and boxes as buttons.
        const form = target.closest("form");
        if (form === null && !target.closest("button, a, [role=button], [onclick]") &&
            getComputedStyle(target).cursor !== "pointer") {
            return;
        }
        expectSending(form ?? document);
    }, true);
    addEventListener("keydown", (event) => {
        if (!event.isTrusted || !(event.target instanceof HTMLInputElement)) {
            return;
        }
        typedIn.add(scopeOf(event.target));
        if (event.key === "Enter") {
            expectSending(scopeOf(event.target));
        }
    }, true);
    addEventListener("pagehide", () => {
        if (pending !== null) {
            const sent = pending;
            pending = null;
            send(sent);
        }
    }, true);

    // Login forms seen: the browser answers with what it keeps for this origin.
    const seen = new WeakSet();
    let offered = 0;  // how many saved logins the browser offers on a click
    function lookForForms() {
        const fresh = passwordFields().filter((f) => !seen.has(f));
        if (fresh.length === 0) {
            return;
        }
        fresh.forEach((f) => seen.add(f));
        report({type: "forms"});
    }
    // At most every 200 ms, however busy the page is with changes of its own.
    let looking = 0;
    const lookSoon = () => {
        if (looking === 0) {
            looking = setTimeout(() => {
                looking = 0;
                lookForForms();
                fillWaiting();
            }, 200);
        }
    };
    document.addEventListener("DOMContentLoaded", lookSoon);
    addEventListener("load", lookSoon);
    new MutationObserver(lookSoon).observe(document, {childList: true, subtree: true,
                                                      attributes: true,
                                                      attributeFilter: ["type", "style", "class"]});

    function setValue(field, value) {
        const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
        setter.call(field, value);
        ownValue.set(field, value);
        field.dispatchEvent(new Event("input", {bubbles: true}));
        field.dispatchEvent(new Event("change", {bubbles: true}));
    }
    // Fills the first login form's fields when the user sees them, as they are at that moment
    // (the user name's field only when it is seen too); onLoad leaves fields the user typed in
    // alone. "filled", "unseen" or "left".
    async function fill(username, password, onLoad) {
        const field = passwordFields()[0];
        if (field === undefined) {
            return "unseen";
        }
        if (!(await inView(field)) || field !== passwordFields()[0] || !inSight(field)) {
            return "unseen";
        }
        const user = userFieldOf(field);
        if (onLoad && (field.value !== "" || (user !== null && user.value !== ""))) {
            return "left";
        }
        if (user !== null && username !== "" && inSight(user)) {
            setValue(user, username);
        }
        setValue(field, password);
        return "filled";
    }
    // The login to fill at load waits while its form is out of the user's sight, and is filled
    // once it shows (it moves, its frame comes in view, the page changes or ends a transition).
    let trying = false;
    let watched = null;
    const sight = new IntersectionObserver(() => fillWaiting(), {threshold: [0, 0.5, 1]});
    function fillWaiting() {
        if (waiting === null || trying) {
            return;
        }
        const login = waiting;
        const field = passwordFields()[0] ?? null;
        if (field !== watched) {
            sight.disconnect();
            watched = field;
            if (field !== null) {
                sight.observe(field);
            }
        }
        trying = true;
        fill(login.username, login.password, true).then((result) => {
            trying = false;
            if (result !== "unseen" && waiting === login) {
                waiting = null;
                sight.disconnect();
                watched = null;
            }
        });
    }
    addEventListener("transitionend", lookSoon, true);
    addEventListener("animationend", lookSoon, true);

    // The user's press in a login form's field asks for the list of saved logins, under that
    // field.
    addEventListener("mousedown", (event) => {
        const field = event.target;
        if (!event.isTrusted || offered === 0 || !(field instanceof HTMLInputElement) ||
            !inSight(field)) {
            return;
        }
        const password = passwordFields()[0];
        if (password === undefined || (field !== password && field !== userFieldOf(password))) {
            return;
        }
        const under = userFieldOf(password) ?? password;
        const box = under.getBoundingClientRect();
        report({type: "choose", rect: [box.left, box.top, box.width, box.height]});
    }, true);

    function take(message) {
        if (message.type === "offer") {
            offered = message.count;
        } else if (message.type === "fill" && message.onLoad) {
            waiting = {username: message.username, password: message.password};
            fillWaiting();
        } else if (message.type === "fill") {
            fill(message.username, message.password, false).then((result) => {
                if (result === "filled") {
                    passwordFields()[0]?.focus();
                }
            });
        }
    }

    if (isTop) {
        // Frames' sealed words go on to the browser with the origin that sent them; its answers
        // for a frame go on to the frames of that origin only.
        addEventListener("message", (event) => {
            const sealed = event.data?.__tarvelPasswords;
            if (typeof sealed?.iv !== "string" || typeof sealed?.data !== "string") {
                return;
            }
            let offset = [0, 0];
            for (const frame of document.querySelectorAll("iframe, frame")) {
                if (frame.contentWindow === event.source) {
                    const box = frame.getBoundingClientRect();
                    offset = [box.left + frame.clientLeft, box.top + frame.clientTop];
                }
            }
            globalThis.__tarvelPost?.(JSON.stringify(
                {kind: "passwords", relayed: {origin: event.origin, iv: sealed.iv,
                                              data: sealed.data, offset}}));
        }, true);
    } else {
        addEventListener("message", (event) => {
            const sealed = event.data?.__tarvelPasswordsFor;
            if (event.source !== window.top || typeof sealed?.iv !== "string" ||
                !window.isSecureContext) {
                return;
            }
            event.stopImmediatePropagation();
            unseal(sealed).then((message) => {
                if (message.origin === origin) {
                    take(message);
                }
            }, () => {});
        }, true);
    }
    const allFrames = (w) => [...Array.from({length: w.frames.length}, (_, i) => w.frames[i])]
                                 .flatMap((f) => [f, ...allFrames(f)]);
    globalThis.__tarvelPasswords = {
        // From the browser (top frame only): plain for this frame when it is of the origin,
        // sealed for the frames of that origin.
        deliver(target, plain, sealed) {
            if (plain !== null && target === origin) {
                take(plain);
            }
            if (sealed !== null) {
                for (const frame of allFrames(window)) {
                    try {
                        frame.postMessage({__tarvelPasswordsFor: sealed}, target);
                    } catch (e) {
                    }
                }
            }
        },
    };
})();
