/*
 * Makes a throwaway certificate authority and a certificate for localhost signed by it, and writes
 * both certificates and the server's key as PEM files into a given folder. The authority comes
 * first, because its name and key go into the server's certificate; its own key is never written.
 * Each step that can fail is reported through the error text, which stays empty on success.
 * OpenSSL objects and files are held by owning pointers, so every early return releases them.
 */
#include "TestCert.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace servertest {
namespace {

// One deleter with an overload for each type. unique_ptr does not call it for null, so fclose
// never receives a null file.
struct Free {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(FILE* f) const { std::fclose(f); }
};
template <class T>
using Own = std::unique_ptr<T, Free>;

// X509_add_ext stores a copy, so the extension made here is freed whether or not adding it worked.
bool addExt(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// Without an issuer the certificate signs itself, as the authority does. Version 2 means X.509 v3,
// as the count starts at 0, and extensions need it. The validity starts an hour in the past, which
// tolerates clocks that differ a little.
Own<X509> makeCert(EVP_PKEY* key, const char* cn, long serial, X509* issuer, EVP_PKEY* issuerKey, bool ca) {
    Own<X509> cert(X509_new());
    if (!cert) return nullptr;
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 2L * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    bool ok = ca ? addExt(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE") &&
                       addExt(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign")
                 : addExt(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE") &&
                       addExt(cert.get(), signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1") &&
                       addExt(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    // Signing comes last because the signature covers all the fields set above.
    if (!ok || X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) <= 0) return nullptr;
    return cert;
}

bool writeCert(const std::string& path, X509* cert) {
    Own<FILE> f(std::fopen(path.c_str(), "w"));
    return f && PEM_write_X509(f.get(), cert) == 1;
}

}  // namespace

TestCert makeTestCert(const std::string& dir) {
    TestCert out{dir + "/ca.pem", dir + "/server.pem", dir + "/server.key", ""};
    Own<EVP_PKEY> caKey(EVP_EC_gen("P-256"));
    Own<EVP_PKEY> key(EVP_EC_gen("P-256"));
    if (!caKey || !key) {
        out.error = "no key";
        return out;
    }
    Own<X509> ca = makeCert(caKey.get(), "suisen test authority", 1, nullptr, nullptr, true);
    Own<X509> cert = ca ? makeCert(key.get(), "localhost", 2, ca.get(), caKey.get(), false) : nullptr;
    if (!cert) {
        out.error = "cannot make the certificates";
        return out;
    }
    if (!writeCert(out.caFile, ca.get()) || !writeCert(out.certFile, cert.get())) {
        out.error = "cannot write the certificates";
        return out;
    }
    // The key file is created readable by its owner alone: 0666 without 0077 leaves 0600. The mask
    // belongs to the whole process, so it is put back straight after the file is opened.
    mode_t old = umask(0077);
    Own<FILE> f(std::fopen(out.keyFile.c_str(), "w"));
    umask(old);
    if (!f || PEM_write_PrivateKey(f.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        out.error = "cannot write the key";
    return out;
}

}  // namespace servertest
