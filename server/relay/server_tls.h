// server_tls.h: the relay's TLS context for serving wss:// from a
// certificate chain and its key, both PEM files.
#pragma once

#include <boost/asio/ssl/context.hpp>
#include <memory>
#include <string>

namespace zorvane::relay {

// The context, or null with `error` saying which file is unusable and why.
std::unique_ptr<boost::asio::ssl::context> makeServerTls(const std::string& certFile,
                                                         const std::string& keyFile,
                                                         std::string& error);

}  // namespace zorvane::relay
