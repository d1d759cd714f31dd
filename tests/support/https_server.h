#pragma once

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QProcess>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace tarvel::test {

// A certificate authority of the test's own. The engine trusts it once it is in the NSS
// database under the HOME the engine starts with (certutil, of Debian's libnss3-tools).
class TestAuthority {
public:
    TestAuthority() : key_(EVP_RSA_gen(2048)), certificate_(X509_new()) {
        X509_set_version(certificate_, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate_), 7);
        X509_gmtime_adj(X509_getm_notBefore(certificate_), -7 * 86400);
        X509_gmtime_adj(X509_getm_notAfter(certificate_), 30 * 86400);
        X509_set_pubkey(certificate_, key_);
        X509_NAME* name = X509_get_subject_name(certificate_);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("Tarvel Test CA"), -1, -1,
                                   0);
        X509_set_issuer_name(certificate_, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, certificate_, certificate_, nullptr, nullptr, 0);
        for (const auto& [nid, value] :
             {std::pair{NID_basic_constraints, "critical,CA:TRUE"},
              std::pair{NID_key_usage, "critical,keyCertSign,cRLSign"}}) {
            X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
            X509_add_ext(certificate_, extension, -1);
            X509_EXTENSION_free(extension);
        }
        X509_sign(certificate_, key_, EVP_sha256());
    }
    ~TestAuthority() {
        X509_free(certificate_);
        EVP_PKEY_free(key_);
    }
    TestAuthority(const TestAuthority&) = delete;
    TestAuthority& operator=(const TestAuthority&) = delete;

    EVP_PKEY* key() const { return key_; }
    X509* certificate() const { return certificate_; }

    // Adds it, trusted for servers, to HOME's NSS database (made when missing).
    bool trustIn(const std::filesystem::path& home) const {
        const std::filesystem::path folder = home / ".pki" / "nssdb";
        std::filesystem::create_directories(folder);
        const std::filesystem::path pem = home / "tarvel-test-ca.pem";
        if (FILE* out = std::fopen(pem.c_str(), "w")) {
            PEM_write_X509(out, certificate_);
            std::fclose(out);
        }
        const QString database = "sql:" + QString::fromStdString(folder.string());
        if (!std::filesystem::exists(folder / "cert9.db") &&
            QProcess::execute("certutil", {"-N", "-d", database, "--empty-password"}) != 0) {
            return false;
        }
        return QProcess::execute("certutil",
                                 {"-A", "-d", database, "-t", "C,,", "-n", "Tarvel Test CA", "-i",
                                  QString::fromStdString(pem.string())}) == 0;
    }

private:
    EVP_PKEY* key_;
    X509* certificate_;
};

// An HTTPS server on 127.0.0.1 at a free port with a certificate made for it now, signed by
// itself (for 127.0.0.1 and localhost): a browser refuses it as from an unknown issuer. Pages
// are added through server() before start(). A certificate of another kind: expired a day ago,
// made for other names only ("DNS:…" / "IP:…"), or signed by a test authority.
class HttpsServer {
public:
    enum class Kind { SelfSigned, Expired };
    explicit HttpsServer(Kind kind = Kind::SelfSigned,
                         const char* names = "IP:127.0.0.1,DNS:localhost",
                         const TestAuthority* issuer = nullptr)
        : key_(EVP_RSA_gen(2048)), certificate_(makeCertificate(key_, kind, names, issuer)) {
        server_ = std::make_unique<httplib::SSLServer>(certificate_, key_);
    }
    ~HttpsServer() {
        stop();
        server_.reset();
        X509_free(certificate_);
        EVP_PKEY_free(key_);
    }
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    httplib::SSLServer& server() { return *server_; }

    void start() {
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void stop() {
        if (thread_.joinable()) {
            server_->stop();
            thread_.join();
        }
    }
    // The address of path on host (127.0.0.1 or localhost: two hosts, one server).
    std::string url(const std::string& path, const std::string& host = "127.0.0.1") const {
        return "https://" + host + ":" + std::to_string(port_) + path;
    }

private:
    static X509* makeCertificate(EVP_PKEY* key, Kind kind, const char* names,
                                 const TestAuthority* issuer) {
        X509* certificate = X509_new();
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        const bool expired = kind == Kind::Expired;
        X509_gmtime_adj(X509_getm_notBefore(certificate), expired ? -3 * 86400 : -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), expired ? -86400 : 86400);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509* signer = issuer != nullptr ? issuer->certificate() : certificate;
        X509_set_issuer_name(certificate, X509_get_subject_name(signer));
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, signer, certificate, nullptr, nullptr, 0);
        X509_EXTENSION* alternative =
            X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, names);
        X509_add_ext(certificate, alternative, -1);
        X509_EXTENSION_free(alternative);
        X509_sign(certificate, issuer != nullptr ? issuer->key() : key, EVP_sha256());
        return certificate;
    }

    EVP_PKEY* key_;
    X509* certificate_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace tarvel::test
