// A library of another kind, without the handshake export.
extern "C" __attribute__((visibility("default"))) const char* jcgs(const char*) {
    return "ww";
}
