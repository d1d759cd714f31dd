#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace tarvel::test {

// SQLCipher's settings of one major version, as the pragmas that name them.
struct CipherSettings {
    const char* pragmas;
};
// The settings SQLCipher 3 makes and reads every file with, and SQLCipher 4's own. SQLCipher 3
// has no choice of algorithm (always SHA-1) and ignores those two pragmas.
inline constexpr CipherSettings kSqlCipher3{
    "PRAGMA cipher_page_size = 1024; PRAGMA kdf_iter = 64000; "
    "PRAGMA cipher_hmac_algorithm = HMAC_SHA1; PRAGMA cipher_kdf_algorithm = PBKDF2_HMAC_SHA1"};
inline constexpr CipherSettings kSqlCipher4{
    "PRAGMA cipher_page_size = 4096; PRAGMA kdf_iter = 256000; "
    "PRAGMA cipher_hmac_algorithm = HMAC_SHA512; "
    "PRAGMA cipher_kdf_algorithm = PBKDF2_HMAC_SHA512"};

// Whether the file's schema reads on a connection of its own, read only, keyed with key (as
// sqlite3_key takes it) and given every setting explicitly, none left to the library's
// defaults.
inline bool readsWith(const std::filesystem::path& file, const std::string& key,
                      const CipherSettings& settings) {
    sqlite3* connection = nullptr;
    bool read =
        sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    read = read && sqlite3_key(connection, key.data(), static_cast<int>(key.size())) == SQLITE_OK &&
           sqlite3_exec(connection, settings.pragmas, nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_exec(connection, "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                        nullptr) == SQLITE_OK;
    sqlite3_close(connection);
    return read;
}

}  // namespace tarvel::test
