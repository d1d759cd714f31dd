#pragma once

#include <QUrl>

namespace tarvel {

// The engine's internal and debug addresses: its own pages (chrome:, chrome-untrusted:, and
// about: but about:blank and about:srcdoc), its tools (devtools:, chrome-devtools:,
// view-source:), the browser's own resources (qrc:), and among them the addresses that hang or
// end a page, the GPU process or the whole browser (chrome://crash, chrome://kill,
// chrome://hang, chrome://inducebrowsercrashforrealz, chrome://gpucrash,
// chrome://memory-exhaust…). They are the user's to open, by typing them, as in Chromium: never
// a page's, by its navigations, links, windows or redirects, nor anything the browser opens on
// another's word (a drop, the command line). EnginePage keeps that gate.
bool isInternalAddress(const QUrl& url);

}  // namespace tarvel
