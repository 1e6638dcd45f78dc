/*
 * Builds the server's TLS context in steps that each end in a null return and a message naming the
 * file at fault. Both files are first opened just to learn the system's reason for a failure, then
 * loaded by OpenSSL, certificate before key.
 */
#include "server_tls.h"

#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace zorvane::relay {

namespace ssl = boost::asio::ssl;

namespace {
std::string unreadable(const std::string& what, const std::string& file) {
  std::ifstream in(file);
  if (!in) return "cannot read the TLS " + what + " " + file + ": " + std::strerror(errno);
  return {};
}

bool readsAsKey(const std::string& file) {
  std::FILE* in = std::fopen(file.c_str(), "r");
  if (!in) return false;
  EVP_PKEY* key = PEM_read_PrivateKey(in, nullptr, nullptr, nullptr);
  std::fclose(in);
  EVP_PKEY_free(key);
  return key != nullptr;
}
}  // namespace

std::unique_ptr<ssl::context> makeServerTls(const std::string& certFile, const std::string& keyFile,
                                            std::string& error) {
  // Also clears old text in error, which stays empty on success.
  error = unreadable("certificate", certFile);
  if (error.empty()) error = unreadable("key", keyFile);
  if (!error.empty()) return nullptr;
  auto tls = std::make_unique<ssl::context>(ssl::context::tls_server);
  SSL_CTX* native = tls->native_handle();
  // A client that offers nothing newer than TLS 1.1 fails the handshake.
  SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
  // An idle connection gives its record buffers back: thousands of rooms
  // wait most of the time.
  SSL_CTX_set_mode(native, SSL_MODE_RELEASE_BUFFERS);
  tls->set_options(ssl::context::default_workarounds | ssl::context::single_dh_use);
  boost::system::error_code ec;
  tls->use_certificate_chain_file(certFile, ec);
  if (ec) {
    error = "the TLS certificate " + certFile + " is not a PEM certificate this relay can use";
    return nullptr;
  }
  tls->use_private_key_file(keyFile, ssl::context::pem, ec);
  if (!ec && SSL_CTX_check_private_key(native) == 1) return tls;
  // A key of another certificate can fail in the load or in the check after it, so neither result
  // tells it from a file that holds no key. Reading the file once more, without the certificate,
  // does.
  error = readsAsKey(keyFile)
              ? "the TLS key " + keyFile + " does not belong to the certificate " + certFile
              : "the TLS key " + keyFile + " is not a PEM private key this relay can use";
  return nullptr;
}

}  // namespace zorvane::relay
