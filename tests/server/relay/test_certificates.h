// test_certificates.h: certificates made at test time for relays that serve
// wss:// on loopback: an authority of the test's own, and certificates it
// signs (or that sign themselves) for a chosen name, valid over a chosen
// span of days around now. Keys are P-256, quick to make. Files go in the
// folder given, which the caller owns.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace zorvane::testing {

class TestCertificates {
 public:
  struct Files {
    std::string cert, key;
  };

  // Makes the authority and writes its certificate to `folder`/authority.pem.
  explicit TestCertificates(std::string folder) : folder_(std::move(folder)) {
    authorityKey_.reset(EVP_EC_gen("P-256"));
    authority_ = make("Zorvane test authority", "", 0, 3650, authorityKey_.get(), nullptr, true);
    write(folder_ + "authority.pem", authority_.get());
  }

  const std::string authorityFile() const { return folder_ + "authority.pem"; }

  // A certificate for `name` (and `alsoAddress` when not empty), valid from
  // `fromDays` to `toDays` days from now, signed by the authority or by its
  // own key; written to `folder`/stem.pem and stem.key.
  Files issue(const std::string& stem, const std::string& name, const std::string& alsoAddress,
              long fromDays, long toDays, bool selfSigned = false) {
    Key key(EVP_EC_gen("P-256"));
    std::string names = "DNS:" + name;
    if (!alsoAddress.empty()) names += ",IP:" + alsoAddress;
    Cert cert =
        make(name, names, fromDays, toDays, key.get(), selfSigned ? nullptr : authority_.get(),
             false, selfSigned ? key.get() : authorityKey_.get());
    Files files{folder_ + stem + ".pem", folder_ + stem + ".key"};
    write(files.cert, cert.get());
    File out(std::fopen(files.key.c_str(), "w"));
    if (!out || !PEM_write_PrivateKey(out.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr))
      throw std::runtime_error("cannot write " + files.key);
    return files;
  }

 private:
  struct FreeKey {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
  };
  struct FreeCert {
    void operator()(X509* c) const { X509_free(c); }
  };
  struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  using Key = std::unique_ptr<EVP_PKEY, FreeKey>;
  using Cert = std::unique_ptr<X509, FreeCert>;
  using File = std::unique_ptr<std::FILE, CloseFile>;

  static void extend(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
  }

  // A certificate for `key`, signed by `signer` as `issuer` (itself when
  // null).
  Cert make(const std::string& commonName, const std::string& altNames, long fromDays, long toDays,
            EVP_PKEY* key, X509* issuer, bool authority, EVP_PKEY* signer = nullptr) {
    Cert cert(X509_new());
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), ++serial_);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), fromDays * 86400);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), toDays * 86400);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* subject = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1,
                               0);
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : subject);
    if (authority) {
      extend(cert.get(), issuer, NID_basic_constraints, "critical,CA:TRUE");
      extend(cert.get(), issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
      extend(cert.get(), issuer, NID_basic_constraints, "critical,CA:FALSE");
      extend(cert.get(), issuer, NID_ext_key_usage, "serverAuth");
      extend(cert.get(), issuer, NID_subject_alt_name, altNames);
    }
    if (!X509_sign(cert.get(), signer ? signer : key, EVP_sha256()))
      throw std::runtime_error("cannot sign a test certificate");
    return cert;
  }

  static void write(const std::string& path, X509* cert) {
    File out(std::fopen(path.c_str(), "w"));
    if (!out || !PEM_write_X509(out.get(), cert)) throw std::runtime_error("cannot write " + path);
  }

  std::string folder_;
  Key authorityKey_;
  Cert authority_;
  long serial_ = 0;
};

}  // namespace zorvane::testing
