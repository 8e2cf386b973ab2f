// tillvox serve: a virtual network receipt printer. Like a real Ethernet
// printer, each connection is one job; its bytes are kept and drawn, and
// real-time status requests get the answers of the state chosen on the
// command line.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

#include "cli/Commands.h"
#include "cli/Usage.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Socket.h"
#include "platform/Text.h"
#include "preview/Preview.h"

namespace tillvox::cli {

namespace {

volatile std::sig_atomic_t gStop = 0;

// How often a waiting server looks at the stop signal and the idle time.
constexpr uint32_t kPollMs = 200;
// How long a status answer may wait for a client that does not read.
constexpr uint32_t kAnswerMs = 1000;

void OnStopSignal(int) { gStop = 1; }

struct ServeOptions {
  std::string model;
  std::string listen = "127.0.0.1:9100";
  std::string out;
  size_t maxJobBytes = 16u << 20;
  double idleSeconds = 10;
  int jobs = 0;  // 0 = until stopped
  bool paperNearEnd = false;
  bool paperOut = false;
  bool coverOpen = false;
};

// The answer to a status request, as an ESC/POS printer in that state gives
// it; -1 for a request it does not answer.
int StatusAnswer(const ServeOptions& o, unsigned char command, unsigned char n) {
  const bool nearEnd = o.paperNearEnd || o.paperOut;
  if (command == 0x04) {  // DLE EOT n
    switch (n) {
      case 1:  // printer: offline when the cover is open or the paper ran out;
               // drawer connector pin 3 high, which the status reader takes
               // as a closed drawer
        return 0x16 | (o.coverOpen || o.paperOut ? 0x08 : 0);
      case 2:  // offline cause
        return 0x12 | (o.coverOpen ? 0x04 : 0) | (o.paperOut ? 0x20 : 0);
      case 3:  // errors
        return 0x12;
      case 4:  // paper roll sensors
        return 0x12 | (nearEnd ? 0x0C : 0) | (o.paperOut ? 0x60 : 0);
      default:
        return -1;
    }
  }
  switch (n) {  // GS r n
    case 1:
    case 49:  // paper sensors
      return (nearEnd ? 0x03 : 0) | (o.paperOut ? 0x0C : 0);
    case 2:
    case 50:  // drawer connector pin 3 high: closed
      return 0x01;
    default:
      return -1;
  }
}

// Answers the status requests in job[from, end); returns where to go on
// (a request cut by the end of what arrived is looked at again).
size_t AnswerRequests(const ServeOptions& o, net::TTcpConnection& client, const std::string& job,
                      size_t from) {
  size_t i = from;
  while (i + 2 < job.size()) {
    const auto a = static_cast<unsigned char>(job[i]);
    const auto b = static_cast<unsigned char>(job[i + 1]);
    const bool dle = a == 0x10 && b == 0x04;
    const bool gsr = a == 0x1d && b == 'r';
    if (!dle && !gsr) {
      ++i;
      continue;
    }
    const int answer =
        StatusAnswer(o, b == 'r' ? 'r' : 0x04, static_cast<unsigned char>(job[i + 2]));
    if (answer >= 0) {
      // Best effort: a client that went away only loses its answer.
      const char byte = static_cast<char>(answer);
      client.Write(&byte, 1, kAnswerMs);
    }
    i += 3;
  }
  return i;
}

std::string FormatFloatText(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

struct Job {
  std::string Bytes;
  std::string Cut;  // why it was cut short, empty when it ended normally
};

Job Receive(const ServeOptions& o, net::TTcpConnection& client, bool answersStatus) {
  using Clock = std::chrono::steady_clock;
  Job job;
  size_t scanned = 0;
  auto last = Clock::now();
  const auto idle = std::chrono::duration<double>(o.idleSeconds);
  char buffer[65536];
  while (true) {
    if (gStop) {
      job.Cut = "servidor encerrado";
      break;
    }
    if (job.Bytes.size() >= o.maxJobBytes) {
      job.Cut = FormatMessage("mais de %d bytes", static_cast<int>(o.maxJobBytes));
      break;
    }
    // A short wait for the first byte, so a stop or the idle time is noticed
    // soon; then whatever else has arrived.
    const int64_t room =
        static_cast<int64_t>(std::min(sizeof buffer, o.maxJobBytes - job.Bytes.size()));
    int64_t n = client.Read(buffer, 1, kPollMs);
    if (n > 0 && room > 1) n += client.Read(buffer + 1, room - 1, 0);
    if (n > 0) {
      job.Bytes.append(buffer, static_cast<size_t>(n));
      last = Clock::now();
      if (answersStatus) scanned = AnswerRequests(o, client, job.Bytes, scanned);
      continue;
    }
    if (client.Error() != net::TNetError::None) break;  // the client closed or went away
    if (Clock::now() - last >= idle) {
      job.Cut = FormatMessage("sem dados por %s s", FormatFloatText(o.idleSeconds));
      break;
    }
  }
  return job;
}

// Creates DIR/NNNN.bin for the next free number, without replacing anything
// already there, and writes the job's bytes into it.
int SaveJob(const std::string& dir, int& next, const std::string& bytes) {
  for (;; ++next) {
    if (next > 9999999) throw Exception("Números de trabalho esgotados em " + dir);
    char name[16];
    std::snprintf(name, sizeof name, "%04d", next);
    const std::string bin = dir + "/" + name + ".bin";
    if (std::filesystem::exists(dir + "/" + name + ".png")) continue;
    const int fd = open(bin.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throw Exception(
          FormatMessage("Não foi possível criar %s: %s", bin, std::string(std::strerror(errno))));
    }
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) {
        const int code = errno;
        close(fd);
        throw Exception(
            FormatMessage("Não foi possível gravar %s: %s", bin, std::string(std::strerror(code))));
      }
      done += static_cast<size_t>(n);
    }
    close(fd);
    return next++;
  }
}

// HOST:PORT as --listen takes it ([::1]:9100 for an IPv6 address).
std::pair<std::string, uint16_t> ListenAddress(const std::string& hostPort) {
  const size_t colon = hostPort.rfind(':');
  if (colon == std::string::npos || colon + 1 == hostPort.size()) {
    throw EUsageError(
        FormatMessage("--listen: endereço inválido \"%s\" (use HOST:PORTA).", hostPort));
  }
  std::string host = hostPort.substr(0, colon);
  const std::string port = hostPort.substr(colon + 1);
  int32_t number = 0;
  if (!TryStrToInt(port, number) || number < 0 || number > 65535) {
    throw EUsageError(FormatMessage(
        "--listen: porta inválida \"%s\" em \"%s\" (use um número de 0 a 65535).", port, hostPort));
  }
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  return {host, static_cast<uint16_t>(number)};
}

int Serve(const ServeOptions& o) {
  const preview::TPreviewProfile profile = preview::ProfileForModel(o.model);
  // The address first: a wrong one is a command-line mistake and leaves no
  // folder behind.
  const auto [host, port] = ListenAddress(o.listen);
  net::TTcpListener listener;
  if (!listener.Listen(host, port)) {
    if (listener.Error() == net::TNetError::Resolve) {
      throw EUsageError(FormatMessage("--listen: endereço inválido \"%s\" (%s).", o.listen,
                                      listener.ErrorText()));
    }
    throw Exception(
        FormatMessage("Não foi possível escutar em %s: %s", o.listen, listener.ErrorText()));
  }
  std::error_code ec;
  std::filesystem::create_directories(o.out, ec);
  if (!std::filesystem::is_directory(o.out)) {
    throw Exception(FormatMessage("Não foi possível criar a pasta %s: %s", o.out, ec.message()));
  }
  struct sigaction action {};
  action.sa_handler = &OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  const bool answersStatus = profile.CommandSet == preview::TCommandSet::EscPos ||
                             profile.CommandSet == preview::TCommandSet::Datecs ||
                             profile.CommandSet == preview::TCommandSet::Diebold;
  std::cout << "tillvox serve: " << profile.ModelName << " na porta " << listener.Port()
            << ", trabalhos em " << o.out << std::endl;
  int next = 1;
  int served = 0;
  net::TTcpConnection client;
  while (!gStop && (o.jobs == 0 || served < o.jobs)) {
    if (!listener.Accept(client, kPollMs)) continue;
    const Job job = Receive(o, client, answersStatus);
    client.Close();
    ++served;
    // A job that cannot be kept or drawn is reported; the next one is served.
    try {
      const int number = SaveJob(o.out, next, job.Bytes);
      char name[16];
      std::snprintf(name, sizeof name, "%04d", number);
      const preview::TReceipt receipt = preview::InterpretReceipt(profile, job.Bytes);
      size_t problems = 0;
      for (const preview::TMark& m : receipt.Marks) {
        if (m.Kind == preview::TMarkKind::Problem) ++problems;
      }
      const preview::TPreviewImage image = preview::DrawReceipt(receipt);
      preview::WritePng(image, o.out + "/" + name + ".png");
      std::cout << name << ": " << job.Bytes.size() << " bytes, " << image.Width << "x"
                << image.Height << " px, " << problems
                << (problems == 1 ? " problema" : " problemas");
      if (!job.Cut.empty()) std::cout << ", cortado: " << job.Cut;
      std::cout << std::endl;
    } catch (const std::exception& e) {
      std::cerr << ForTerminal(e.what()) << std::endl;
    }
  }
  return 0;
}

}  // namespace

Command AddServeCommand(CLI::App& app) {
  auto options = std::make_shared<ServeOptions>();
  CLI::App* sub = app.add_subcommand(
      "serve", "Impressora de rede virtual: grava e desenha cada trabalho recebido");
  sub->add_option("--model,-m", options->model, "Modelo de impressora")
      ->required()
      ->check(RegisteredModel());
  sub->add_option("--listen,-l", options->listen, "Endereço HOST:PORTA a escutar")
      ->capture_default_str();
  sub->add_option("--out,-o", options->out, "Pasta onde gravar NNNN.bin e NNNN.png")->required();
  sub->add_option("--max-job-bytes", options->maxJobBytes,
                  "Tamanho máximo de um trabalho; além dele a conexão é fechada")
      ->capture_default_str()
      ->check(IntegerIn(1, 1 << 30));
  sub->add_option("--idle-timeout", options->idleSeconds,
                  "Segundos sem dados após os quais o trabalho é encerrado")
      ->capture_default_str()
      ->transform(NumberIn(0.1, 3600.0));
  sub->add_option("--jobs", options->jobs, "Termina depois de tantos trabalhos (0: até ser parado)")
      ->check(IntegerIn(0, 1000000));
  sub->add_flag("--paper-near-end", options->paperNearEnd, "Informa papel perto do fim");
  sub->add_flag("--paper-out", options->paperOut, "Informa falta de papel");
  sub->add_flag("--cover-open", options->coverOpen, "Informa tampa aberta");
  return {sub, [options] { return Serve(*options); }};
}

}  // namespace tillvox::cli
