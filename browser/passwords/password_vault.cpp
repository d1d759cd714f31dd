#include "browser/passwords/password_vault.h"

#include <openssl/rand.h>
#include <qt6keychain/keychain.h>

#include <fstream>
#include <iterator>

#include "common/text/file_replace.h"

namespace tarvel {
namespace {

// The key file's key as the other keys to try: none when there is no file.
std::vector<std::string> orEmpty(const std::string& fileKey) {
    return fileKey.empty() ? std::vector<std::string>{} : std::vector<std::string>{fileKey};
}

}  // namespace

std::string randomKey() {
    std::string key(32, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), static_cast<int>(key.size())) !=
        1) {
        return {};
    }
    return key;
}

std::filesystem::path PasswordVault::keyFileIn(const std::filesystem::path& runDirectory) {
    return runDirectory / "cnn" / "passwords.key";
}

PasswordVault::PasswordVault(std::filesystem::path runDirectory, QString service, QObject* parent)
    : QObject(parent), runDirectory_(std::move(runDirectory)), service_(std::move(service)) {
    std::error_code ec;
    const auto canonical = std::filesystem::weakly_canonical(runDirectory_, ec);
    entry_ = "passwords " + QString::fromStdString((ec ? runDirectory_ : canonical).string());
}

PasswordVault::~PasswordVault() = default;

void PasswordVault::withStore(std::function<void(PasswordStore*)> ready) {
    if (protection_ == Protection::Unavailable && retry_) {
        // Kept closed by a full disk, permissions or a lock: tried again at each use, with the
        // key already known.
        const auto again = std::move(retry_);
        retry_ = {};
        again();
    }
    if (protection_ != Protection::Pending) {
        ready(store());
        return;
    }
    waiting_.push_back(std::move(ready));
    if (!asked_) {
        asked_ = true;
        askKeyring();
    }
}

std::string PasswordVault::readKeyFile() const {
    std::ifstream in(keyFileIn(runDirectory_), std::ios::binary);
    std::string key((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return key.size() == 32 ? key : std::string();
}

void PasswordVault::askKeyring() {
    // A job asked goes only once the keyring has answered (it deletes itself then): the keyring
    // answers it through a pointer of its own, and a job deleted with the vault meanwhile (the
    // window closing) crashed the program as the answer came. Its answer no longer reaches a
    // vault that has gone.
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setAutoDelete(true);
    job->setKey(entry_);
    job->setInsecureFallback(false);  // never a plain file of Qt's settings
    connect(job, &QKeychain::Job::finished, this, &PasswordVault::onKeyRead);
    job->start();
}

void PasswordVault::onKeyRead(QKeychain::Job* job) {
    auto* read = static_cast<QKeychain::ReadPasswordJob*>(job);
    const std::string fileKey = readKeyFile();
    if (read->error() == QKeychain::NoError) {
        const QByteArray data = read->binaryData();
        if (data.size() == 32) {
            // A file key still there is the key of a move to the keyring cut short.
            openWith(data.toStdString(), orEmpty(fileKey), Protection::Keyring);
            return;
        }
        keyringProblem_ = QStringLiteral("钥匙环中的密钥已损坏");
        finish(Protection::Unavailable);
        return;
    }
    if (read->error() == QKeychain::EntryNotFound) {
        makeKeyringKey(fileKey);
        return;
    }
    keyringProblem_ = read->errorString();
    useRunDirectoryKey();
}

void PasswordVault::makeKeyringKey(const std::string& fileKey) {
    const std::string key = randomKey();
    if (key.empty()) {
        finish(Protection::Unavailable);
        return;
    }
    auto* job = new QKeychain::WritePasswordJob(service_);  // as the read's (askKeyring)
    job->setAutoDelete(true);
    job->setKey(entry_);
    job->setInsecureFallback(false);
    job->setBinaryData(QByteArray::fromStdString(key));
    connect(job, &QKeychain::Job::finished, this, [this, key, fileKey](QKeychain::Job* done) {
        if (done->error() != QKeychain::NoError) {
            keyringProblem_ = done->errorString();
            useRunDirectoryKey();
            return;
        }
        openWith(key, orEmpty(fileKey), Protection::Keyring);
    });
    job->start();
}

void PasswordVault::useRunDirectoryKey() {
    std::string key = readKeyFile();
    const auto file = PasswordStore::fileIn(runDirectory_);
    std::error_code ec;
    if (key.empty()) {
        if (std::filesystem::exists(file, ec)) {
            // Keyed by a keyring that does not answer now: kept for a run that has it.
            finish(Protection::Unavailable);
            return;
        }
        key = randomKey();
        std::filesystem::create_directories(keyFileIn(runDirectory_).parent_path(), ec);
        if (key.empty() || !replacePrivateFileAtomically(keyFileIn(runDirectory_), key)) {
            finish(Protection::Unavailable);
            return;
        }
    }
    openWith(key, {}, Protection::RunDirectory);
}

void PasswordVault::openWith(const std::string& key, const std::vector<std::string>& others,
                             Protection protection) {
    const auto file = PasswordStore::fileIn(runDirectory_);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    bool open = store_.openRekeying(file, key, others);
    if (!open && store_.failure().isDamage()) {
        // Unreadable with every key there is: damaged, set aside, and a new store begun. One
        // that cannot be opened for another reason is left as it is, and tried again later.
        open = store_.open(file, key, true) != PasswordStore::Opened::Unavailable;
    }
    trouble_.clear();
    if (open) {
        key_ = key;
    } else if (store_.failure().failed() && !store_.failure().isDamage()) {
        trouble_ = "密码库文件 cnn/passwords.db 无法打开：" +
                   QString::fromStdString(store_.failure().reason()) +
                   "。文件原样保留，密码暂不可用；下次用到密码时会再试。";
        retry_ = [this, key, others, protection] { openWith(key, others, protection); };
    }
    if (open && protection == Protection::Keyring) {
        std::filesystem::remove(keyFileIn(runDirectory_), ec);  // moved to the keyring
    }
    finish(open ? protection : Protection::Unavailable);
}

PasswordVault::Opener PasswordVault::opener() const {
    if (protection_ != Protection::Keyring && protection_ != Protection::RunDirectory) {
        return {};
    }
    return [file = PasswordStore::fileIn(runDirectory_),
            key = key_]() -> std::unique_ptr<PasswordStore> {
        auto store = std::make_unique<PasswordStore>();
        return store->open(file, key) == PasswordStore::Opened::Ready ? std::move(store) : nullptr;
    };
}

void PasswordVault::finish(Protection protection) {
    protection_ = protection;
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& ready : waiting) {
        ready(store());
    }
    emit opened();
}

}  // namespace tarvel
