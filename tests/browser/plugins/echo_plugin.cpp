// A library that answers the handshake with its argument, unchanged: it must not pass.
extern "C" __attribute__((visibility("default"))) const char* dyc(const char* text) {
    return text != nullptr ? text : "";
}
