// Prints the enciphered form of a text for a key, as the program stores its constants:
//   encipher KEY TEXT        enciphers TEXT
//   encipher -d KEY CIPHER   deciphers CIPHER again (a check of a stored constant)
#include <cstdio>
#include <string_view>

#include "common/crypto/text_cipher.h"

int main(int argc, char** argv) {
    const bool decipher = argc == 4 && std::string_view(argv[1]) == "-d";
    if (argc != 3 && !decipher) {
        std::fprintf(stderr, "usage: encipher KEY TEXT\n       encipher -d KEY CIPHER\n");
        return 2;
    }
    const char* key = argv[decipher ? 2 : 1];
    const char* text = argv[decipher ? 3 : 2];
    const std::string out =
        decipher ? tarvel::decipherText(text, key) : tarvel::encipherText(text, key);
    if (decipher && out.empty()) {
        std::fprintf(stderr, "encipher: the check does not match the key\n");
        return 1;
    }
    std::printf("%s\n", out.c_str());
    return 0;
}
