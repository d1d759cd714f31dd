// Any bytes read as a passwords file of another browser: every login read has an http(s)
// origin already in its kept form and a password; written as Chromium writes them and read
// again, the same logins come back.
#include <cstdint>
#include <string_view>

#include "browser/passwords/password_csv.h"
#include "tests/fuzz/fuzz_input.h"

using tarvel::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto read =
        tarvel::readPasswordsCsv(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<tarvel::SavedLogin> logins;
    for (const tarvel::CsvLogin& login : read.logins) {
        check(!login.origin.empty() && !login.password.empty());
        check(tarvel::loginOrigin(login.origin) == login.origin);
        tarvel::SavedLogin saved;
        saved.origin = login.origin;
        saved.username = login.username;
        saved.password = login.password;
        logins.push_back(saved);
    }
    check(read.understood || read.logins.empty());
    const auto again = tarvel::readPasswordsCsv(tarvel::writePasswordsCsv(logins));
    check(again.understood && again.skipped == 0 && again.logins.size() == logins.size());
    for (std::size_t i = 0; i < logins.size(); ++i) {
        check(again.logins[i].origin == logins[i].origin &&
              again.logins[i].username == logins[i].username &&
              again.logins[i].password == logins[i].password);
    }
    return 0;
}
