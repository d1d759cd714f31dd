// The plug-in's C interface: GBK text in, GBK text out, nothing else crosses it.
#include <string>

#include "common/text/gbk.h"
#include "plugin/handshake.h"
#include "plugin/parsing_address.h"
#include "plugin/result_slot.h"
#include "plugin/run_directory.h"
#include "plugin/updates.h"

#define ZELQ_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// A null argument counts as an empty text; the argument is copied before use.
std::string argument(const char* text) {
    return text != nullptr ? std::string(text) : std::string();
}

zelq::ResultSlot checkReleaseSlot;
zelq::ResultSlot refreshSlot;
zelq::ResultSlot addressSlot;
zelq::ResultSlot handshakeSlot;

}  // namespace

// Release check.
ZELQ_EXPORT const char* jcgs(const char* text) {
    (void)argument(text);
    zelq::checkRelease();
    return checkReleaseSlot.keep("ww");
}

// Site settings refresh.
ZELQ_EXPORT const char* jcpzxgx(const char* text) {
    (void)argument(text);
    zelq::refreshSiteSettings(zelq::hostRunDirectory());
    return refreshSlot.keep("zz");
}

// 获取地址: the parsing address of a page address. The symbol is the GBK bytes of the name.
ZELQ_EXPORT const char* resolveAddress(const char* text) __asm__(
    "\xBB\xF1\xC8\xA1\xB5\xD8\xD6\xB7");
ZELQ_EXPORT const char* resolveAddress(const char* text) {
    const std::string page = tarvel::gbkToUtf8(argument(text));
    return addressSlot.keep(
        tarvel::utf8ToGbk(zelq::resolveParsingAddress(zelq::hostRunDirectory(), page)));
}

// The handshake.
// The argument comes as GBK: read as such, its full-width blanks (A1 A1) are the blanks the
// base64 reading skips, as any other.
ZELQ_EXPORT const char* dyc(const char* text) {
    return handshakeSlot.keep(zelq::answerChallenge(tarvel::gbkToUtf8(argument(text))));
}
