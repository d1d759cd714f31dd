#include "browser/gestures/super_drag.h"

#include <QDateTime>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

namespace tarvel {
namespace {

constexpr char kVerdict[] = "__tarvelDropVerdict";

// In every frame: links, images and selected text may be dropped anywhere but on a field (where
// the engine puts text itself); a drag the page began on an element of its own it made draggable
// is the page's. After the page's handlers, each drop's verdict ({taken, at}) goes to the top
// frame's window, under a name the page does not list.
constexpr char kScript[] = R"JS((() => {
  const editable = (node) => {
    for (let n = node; n; n = n.parentNode) {
      if (n.nodeType !== 1) continue;
      if (n.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(n.tagName)) return true;
    }
    return false;
  };
  const files = (e) => !e.dataTransfer || Array.prototype.includes.call(e.dataTransfer.types, 'Files');
  let ours = null;  // a drag begun in this document: true for a link, image or text
  addEventListener('dragstart', (e) => {
    const t = e.target;
    const element = t && t.nodeType === 1 ? t : t && t.parentElement;
    const native = !element || element.closest('a[href]') || element.tagName === 'IMG' ||
        !element.closest('[draggable="true"]');
    ours = !!native;
  }, true);
  addEventListener('dragend', () => { setTimeout(() => { ours = null; }, 0); }, true);
  addEventListener('dragover', (e) => {
    if (ours !== false && !files(e) && !editable(e.target)) e.preventDefault();
  }, true);
  const keep = (verdict) => {
    Object.defineProperty(window, 'VERDICT', {value: verdict, writable: true, configurable: true,
                                              enumerable: false});
  };
  addEventListener('drop', (e) => {
    if (files(e)) return;
    const pageDrag = ours === false;
    setTimeout(() => {
      const verdict = {taken: pageDrag || e.defaultPrevented || editable(e.target), at: Date.now()};
      if (window === top) keep(verdict); else top.postMessage({VERDICT: verdict}, '*');
    }, 0);
  }, true);
  if (window === top) {
    addEventListener('message', (e) => {
      const v = e.data && typeof e.data === 'object' ? e.data.VERDICT : null;
      if (v && typeof v.at === 'number') keep({taken: !!v.taken, at: v.at});
    });
  }
})())JS";

// What was dropped: the first address, else the text. Files from another program (a file
// manager's) are the engine's: nothing. What a page dragged is taken as it is, local addresses
// too: whatever it names, the page put it there (and the browser weighs it, droppedTarget).
std::pair<QString, bool> droppedText(const QDropEvent& event) {
    const QMimeData* data = event.mimeData();
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls) {
        if (event.source() != nullptr || !url.isLocalFile()) {
            return {url.toString(), true};
        }
    }
    if (!urls.isEmpty() || !data->hasText()) {
        return {};
    }
    return {data->text().simplified(), false};
}

}  // namespace

SuperDrag::SuperDrag(Engine& engine, Hooks hooks, QObject* parent)
    : QObject(parent), engine_(engine), hooks_(std::move(hooks)) {}

QString SuperDrag::documentScript() {
    return QString::fromUtf8(kScript).replace("VERDICT", QString::fromLatin1(kVerdict));
}

bool SuperDrag::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::Drop) {
        return false;
    }
    const auto [dropped, link] = droppedText(*static_cast<QDropEvent*>(event));
    const BrowserKey browser = hooks_.current ? hooks_.current() : 0;
    if (dropped.isEmpty() || browser == 0) {
        return false;
    }
    // The page has the drop first; its verdict comes a moment later.
    const Drop drop{browser, dropped, link, QDateTime::currentMSecsSinceEpoch()};
    QTimer::singleShot(20, this, [this, drop] { awaitVerdict(drop, 50); });
    return false;
}

void SuperDrag::awaitVerdict(const Drop& drop, int tries) {
    const QString name = QString::fromLatin1(kVerdict);
    // The engine answers pending scripts as a page closes, which may be after this window's
    // features have gone.
    engine_.evaluateInPage(
        drop.browser, "window." + name,
        [=, self = QPointer<SuperDrag>(this)](const QVariant& value) {
            if (self == nullptr) {
                return;
            }
            const QVariantMap verdict = value.toMap();
            // A second of slack for the two clocks' reading; a verdict is used once.
            if (verdict.value("at").toLongLong() < drop.since - 1000) {
                if (tries > 1) {
                    QTimer::singleShot(30, self, [=] { self->awaitVerdict(drop, tries - 1); });
                }
                return;
            }
            self->engine_.evaluateInPage(drop.browser, "window." + name + " = null",
                                         [](const QVariant&) {});
            if (verdict.value("taken").toBool()) {
                return;
            }
            const Hooks& hooks = self->hooks_;
            if (!hooks.enabled || hooks.enabled()) {
                if (hooks.open) {
                    hooks.open(drop.dropped);
                }
            } else if (drop.link && hooks.load) {
                hooks.load(drop.dropped);
            }
        });
}

}  // namespace tarvel
