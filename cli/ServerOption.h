// --server HOST[:PORT] of the subcommands that reach the spooler: a central
// print server instead of the one the system picks.
#pragma once

#include <optional>
#include <string>

// The parser's header is heavy and only the files that add options need it.
namespace CLI {
class App;
}  // namespace CLI

namespace tillvox::cli {

void AddServerOption(CLI::App& sub, std::optional<std::string>& server);

// Checks the form (HOST, HOST:PORT, [IPv6]:PORT or a local socket path)
// and points the spooler at it; raises a Portuguese error on anything else.
// Nothing when no server was given.
void UseServer(const std::optional<std::string>& server);

}  // namespace tillvox::cli
