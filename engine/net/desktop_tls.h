// desktop_tls.h: how the desktop link checks a secure relay (wss://): the
// peer's certificate chain against the system's trust store (and an extra
// file of authorities when given), its name against the relay's host, and
// the words a failed check closes the link with. There is no way to turn
// the checks off: a relay that fails them is never talked to.
#pragma once

#include <boost/asio/ssl/context.hpp>
#include <memory>
#include <string>

struct ssl_st;

namespace eng {

// A client context that trusts the system's authorities and those in
// `extraCaFile` ("" for none); null with `error` filled when that file
// cannot be used.
std::unique_ptr<boost::asio::ssl::context> makeClientTls(const std::string& extraCaFile,
                                                         std::string& error);

// Sets the name the relay is asked for (SNI) and the one its certificate
// must carry; `host` is a name or a numeric address.
void expectPeer(ssl_st* ssl, const std::string& host, bool numeric);

// After a failed TLS handshake: why the relay's certificate was refused,
// or "" when the handshake failed for another reason.
std::string certificateProblem(ssl_st* ssl);

}  // namespace eng
