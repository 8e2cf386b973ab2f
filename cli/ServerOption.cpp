#include "cli/ServerOption.h"

#include "cli/Usage.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Printers.h"
#include "platform/ResourceString.h"

namespace tillvox::cli {

namespace {

TResourceString SBadServer("commands.sbadserver",
                           "Servidor de impressão inválido: \"%s\". Use HOST, HOST:PORTA ou o "
                           "caminho do soquete local do servidor.");

bool ValidPort(const std::string& port) {
  if (port.empty() || port.size() > 5 ||
      port.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  const int value = std::stoi(port);
  return value >= 1 && value <= 65535;
}

bool ValidServer(const std::string& server) {
  if (server.empty() || server.find_first_of(" \t\r\n") != std::string::npos) return false;
  if (server.front() == '/') return true;  // a local socket
  std::string host = server;
  if (server.front() == '[') {
    const size_t close = server.find(']');
    if (close == std::string::npos || close == 1) return false;
    const std::string after = server.substr(close + 1);
    return after.empty() || (after.front() == ':' && ValidPort(after.substr(1)));
  }
  if (const size_t colon = server.find(':'); colon != std::string::npos) {
    if (server.find(':', colon + 1) != std::string::npos) return false;  // IPv6 needs brackets
    if (!ValidPort(server.substr(colon + 1))) return false;
    host = server.substr(0, colon);
  }
  return !host.empty() && host.find_first_of("/?#@[]") == std::string::npos;
}

}  // namespace

void AddServerOption(CLI::App& sub, std::optional<std::string>& server) {
  sub.add_option_function<std::string>(
      "--server", [&server](const std::string& v) { server = v; },
      "Servidor de impressão central HOST[:PORTA] (padrão: CUPS_SERVER, client.conf ou o "
      "local)");
}

void UseServer(const std::optional<std::string>& server) {
  if (!server) return;
  // A wrong address is a wrong command line: nothing has been opened yet.
  if (!ValidServer(*server)) throw EUsageError(FormatMessage(SBadServer.Value(), *server));
  spooler::SetServer(*server);
}

}  // namespace tillvox::cli
