// A plug-in that answers badly: a megabyte of text for the handshake, and for the address
// export a megabyte, a megabyte cut by "[p&p]", or bytes that are no GBK, as its argument asks.
#include <cstring>
#include <string>

namespace {
std::string answer;
}

extern "C" __attribute__((visibility("default"))) const char* dyc(const char*) {
    answer.assign(1 << 20, 'x');
    return answer.c_str();
}

extern "C" __attribute__((visibility("default"))) const char* address(const char* text) __asm__(
    "\xBB\xF1\xC8\xA1\xB5\xD8\xD6\xB7");
extern "C" __attribute__((visibility("default"))) const char* address(const char* text) {
    const std::string asked = text != nullptr ? text : "";
    if (asked == "mega") {
        answer.assign(1 << 20, 'a');
    } else if (asked == "mega-split") {
        answer.assign(1 << 20, 'a');
        answer += "[p&p]http://referrer.test/";
    } else if (asked == "bad-gbk") {
        answer = "http://parse.test/\x81\xff\x80[p&p]\xfe\x30\x81";
    } else {
        answer.clear();
    }
    return answer.c_str();
}
