// The host of the page a frame is in (its top frame's), which frames of other origins cannot
// read from the top frame itself: the last of their ancestors' origins.
globalThis.__tarvelTopHost ??= () => {
    const ancestors = location.ancestorOrigins;
    const origin = ancestors && ancestors.length > 0 ? ancestors[ancestors.length - 1]
                                                     : location.origin;
    try {
        return new URL(origin).hostname;
    } catch (e) {
        return "";
    }
};
