#include "engine/net/desktop_tls.h"

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <fstream>

namespace eng {

namespace ssl = boost::asio::ssl;

std::unique_ptr<ssl::context> makeClientTls(const std::string& extraCaFile, std::string& error) {
  auto tls = std::make_unique<ssl::context>(ssl::context::tls_client);
  SSL_CTX_set_min_proto_version(tls->native_handle(), TLS1_2_VERSION);
  boost::system::error_code ec;
  tls->set_default_verify_paths(ec);  // a machine without a trust store trusts no one
  tls->set_verify_mode(ssl::verify_peer);
  if (extraCaFile.empty()) return tls;
  // Opened once just to tell an unreadable file from one that opens but holds no usable PEM, which
  // gets its own message below.
  if (!std::ifstream(extraCaFile)) {
    error = "cannot read the certificate authorities in " + extraCaFile;
    return nullptr;
  }
  tls->load_verify_file(extraCaFile, ec);
  if (ec) {
    error = extraCaFile + " holds no certificate authority this build can read (PEM)";
    return nullptr;
  }
  return tls;
}

void expectPeer(SSL* ssl, const std::string& host, bool numeric) {
  X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
  // A wildcard must fill a whole label: "*" can stand for "relay", but "rel*" cannot.
  X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  if (numeric) {
    X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());
  } else {
    SSL_set_tlsext_host_name(ssl, host.c_str());  // names only: an address is never sent as SNI
    X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size());
  }
}

std::string certificateProblem(SSL* ssl) {
  // OpenSSL also reports X509_V_OK when no certificate was ever presented, so a handshake that
  // broke off earlier gives "" and the caller words it as another failure.
  const long result = SSL_get_verify_result(ssl);
  switch (result) {
    case X509_V_OK:
      return {};
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return "its certificate is made out to another name";
    case X509_V_ERR_CERT_HAS_EXPIRED:
      return "its certificate has expired";
    case X509_V_ERR_CERT_NOT_YET_VALID:
      return "its certificate is not valid yet";
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
      return "its certificate is signed by no authority this machine trusts";
    default:
      return std::string("its certificate was refused (") + X509_verify_cert_error_string(result) +
             ")";
  }
}

}  // namespace eng
