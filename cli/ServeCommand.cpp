// tillvox serve: a virtual network receipt printer. Like a real Ethernet
// printer, each connection is one job; its bytes are kept and drawn, and
// real-time status requests get the answers of the state chosen on the
// command line. Several clients are served at once by one poll loop, so a
// client that stalls, trickles or never reads costs only its own job.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/Commands.h"
#include "cli/Serve.h"
#include "cli/ServeStar.h"
#include "cli/Usage.h"
#include "core/Tillvox.h"
#include "platform/Deadline.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/SystemErrors.h"
#include "platform/Text.h"
#include "preview/Preview.h"

namespace tillvox::cli {

namespace {

using namespace serve;

volatile std::sig_atomic_t gStop = 0;

// How often a waiting server looks at the stop signal and the time limits.
constexpr int kPollMs = 100;
// Status answers a client may leave unread before it is dropped: a client
// that asks and never reads must not make the server wait on it.
constexpr size_t kMaxUnread = 4096;
// Clients served at once (fewer if the descriptor limit is low); more
// wait in the listen backlog.
constexpr size_t kMaxClients = 512;
// What all open jobs together may hold in memory, unless one job may hold
// more (--max-job-bytes).
constexpr size_t kMemoryBudget = 64u << 20;
// What a stop may still spend saving the jobs under way (the rest of the
// second a stop is promised in goes to closing).
constexpr auto kStopBudget = std::chrono::milliseconds(700);

void OnStopSignal(int) { gStop = 1; }

std::string FormatFloatText(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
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

// The listening socket: every address the host gives is tried in turn, with
// a backlog as long as the system allows, so a burst of clients waits
// rather than being refused.
int ListenOn(const std::string& listen, const std::string& host, uint16_t port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  hints.ai_flags = AI_PASSIVE;
  addrinfo* list = nullptr;
  const int rc = ::getaddrinfo(host.empty() ? nullptr : host.c_str(), std::to_string(port).c_str(),
                               &hints, &list);
  if (rc != 0) {
    throw EUsageError(FormatMessage("--listen: endereço inválido \"%s\" (%s).", listen,
                                    rc == EAI_SYSTEM ? ErrnoText(errno) : ResolverErrorText(rc)));
  }
  int code = EADDRNOTAVAIL;
  int fd = -1;
  for (addrinfo* a = list; a != nullptr && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      code = errno;
      continue;
    }
    // A restarted server gets its port back at once.
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, SOMAXCONN) != 0) {
      code = errno;
      ::close(fd);
      fd = -1;
    }
  }
  ::freeaddrinfo(list);
  if (fd < 0) {
    throw Exception(FormatMessage("Não foi possível escutar em %s: %s", listen, ErrnoText(code)));
  }
  return fd;
}

// The address and port the socket is bound to, as a client would write it,
// and whether only this machine can reach it.
struct BoundAddress {
  std::string Host;
  uint16_t Port = 0;
  bool Loopback = false;
};

BoundAddress BoundTo(int fd) {
  sockaddr_storage bound{};
  socklen_t size = sizeof bound;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size);
  BoundAddress result;
  char text[INET6_ADDRSTRLEN] = "?";
  if (bound.ss_family == AF_INET6) {
    const auto* a = reinterpret_cast<const sockaddr_in6*>(&bound);
    ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
    result.Host = std::string("[") + text + "]";
    result.Port = ntohs(a->sin6_port);
    result.Loopback = IN6_IS_ADDR_LOOPBACK(&a->sin6_addr) ||
                      (IN6_IS_ADDR_V4MAPPED(&a->sin6_addr) && a->sin6_addr.s6_addr[12] == 127);
  } else {
    const auto* a = reinterpret_cast<const sockaddr_in*>(&bound);
    ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
    result.Host = text;
    result.Port = ntohs(a->sin_port);
    result.Loopback = (ntohl(a->sin_addr.s_addr) >> 24) == 127;
  }
  return result;
}

using Clock = std::chrono::steady_clock;

// One client being served.
struct Client {
  int Fd = -1;
  std::string Bytes;
  std::string Unread;  // status answers the client has not taken yet
  size_t Scanned = 0;
  Clock::time_point Start;
  Clock::time_point Last;
  std::string Cut;  // why it was cut short, empty while it goes on or ended normally
  bool Done = false;
};

class Server {
 public:
  Server(const ServeOptions& o, const preview::TPreviewProfile& profile, int dirFd)
      : o_(o),
        profile_(profile),
        dirFd_(dirFd),
        answersStatus_(profile.CommandSet == preview::TCommandSet::EscPos ||
                       profile.CommandSet == preview::TCommandSet::Datecs ||
                       profile.CommandSet == preview::TCommandSet::Diebold),
        identity_(IdentityOf(profile.ModelName)),
        star_(profile.CommandSet == preview::TCommandSet::StarLine),
        starState_{identity_.Model, o.paperNearEnd, o.paperOut, o.coverOpen},
        kept_(JobsInFolder(o.out)),
        next_(kept_.empty() ? 1 : kept_.rbegin()->first + 1) {
    for (const auto& job : kept_) keptBytes_ += job.second.second;
  }

  void Run(int listener) {
    // Room for the clients within the descriptor limit.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < kMaxClients + 64) {
      files.rlim_cur = std::min<rlim_t>(files.rlim_max, kMaxClients + 64);
      ::setrlimit(RLIMIT_NOFILE, &files);
      ::getrlimit(RLIMIT_NOFILE, &files);
    }
    maxClients_ = std::min<size_t>(kMaxClients, files.rlim_cur > 64 ? files.rlim_cur - 32 : 16);
    std::vector<pollfd> fds;
    while (!gStop && (o_.jobs == 0 || served_ < o_.jobs)) {
      fds.clear();
      const bool room = clients_.size() < maxClients_;
      fds.push_back({listener, static_cast<short>(room ? POLLIN : 0), 0});
      for (const Client& c : clients_) {
        const bool wantMore = c.Bytes.size() < o_.maxJobBytes;
        fds.push_back(
            {c.Fd, static_cast<short>((wantMore ? POLLIN : 0) | (c.Unread.empty() ? 0 : POLLOUT)),
             0});
      }
      // A signal ends the wait at once (no SA_RESTART).
      ::poll(fds.data(), fds.size(), kPollMs);
      if (gStop) break;
      const auto now = Clock::now();
      size_t i = 1;
      for (Client& c : clients_) {
        const short events = fds[i++].revents;
        if (events != 0) Take(c, now);
        Limit(c, now);
      }
      FinishDone();
      if ((fds[0].revents & POLLIN) != 0) AcceptAll(listener, maxClients_);
    }
    Stop(listener);
  }

 private:
  void AcceptAll(int listener, size_t limit) {
    while (clients_.size() < limit) {
      const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;  // none left, or the client gave up meanwhile
      // A small send buffer: a client that never reads its status answers
      // is found out after a few kilobytes, not megabytes.
      const int size = 4096;
      ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
      Client c;
      c.Fd = fd;
      c.Start = c.Last = Clock::now();
      clients_.push_back(std::move(c));
    }
  }

  // Takes what the client sent, answers its status requests and hands it
  // what it will read of those answers.
  void Take(Client& c, Clock::time_point now) {
    char buffer[65536];
    const size_t budget = std::max(kMemoryBudget, o_.maxJobBytes);
    if (held_ >= budget) {
      c.Cut = FormatMessage("mais de %d bytes em trabalhos abertos", static_cast<int>(budget));
      c.Done = true;
      return;
    }
    const size_t room = std::min({sizeof buffer, o_.maxJobBytes - c.Bytes.size(), budget - held_});
    if (room > 0) {
      const ssize_t n = ::recv(c.Fd, buffer, room, 0);
      if (n > 0) {
        c.Bytes.append(buffer, static_cast<size_t>(n));
        held_ += static_cast<size_t>(n);
        c.Last = now;
        if (answersStatus_) {
          c.Scanned = AnswerRequests(o_, identity_, c.Unread, c.Bytes, c.Scanned);
        } else if (star_) {
          c.Scanned = AnswerStarRequests(starState_, c.Unread, c.Bytes, c.Scanned);
        }
      } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        c.Done = true;  // the client closed or went away
        return;
      }
    }
    if (!c.Unread.empty()) {
      const ssize_t n = ::send(c.Fd, c.Unread.data(), c.Unread.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) c.Unread.erase(0, static_cast<size_t>(n));
    }
    if (c.Unread.size() > kMaxUnread) {
      c.Cut = "não lê as respostas de estado";
      c.Done = true;
    }
  }

  void Limit(Client& c, Clock::time_point now) {
    if (c.Done) return;
    if (c.Bytes.size() >= o_.maxJobBytes) {
      c.Cut = FormatMessage("mais de %d bytes", static_cast<int>(o_.maxJobBytes));
    } else if (now - c.Start >= std::chrono::duration<double>(o_.jobSeconds)) {
      c.Cut = FormatMessage("mais de %s s", FormatFloatText(o_.jobSeconds));
    } else if (now - c.Last >= std::chrono::duration<double>(o_.idleSeconds)) {
      c.Cut = FormatMessage("sem dados por %s s", FormatFloatText(o_.idleSeconds));
    } else {
      return;
    }
    c.Done = true;
  }

  void FinishDone() {
    for (auto it = clients_.begin(); it != clients_.end();) {
      if (!it->Done) {
        ++it;
        continue;
      }
      ::close(it->Fd);
      held_ -= it->Bytes.size();
      Finish(*it, true);
      it = clients_.erase(it);
    }
  }

  // Stops within a second whatever the clients do: the jobs already
  // accepted, and those waiting in the backlog, are saved with what they
  // sent and reported; they are drawn while the stop's time allows.
  void Stop(int listener) {
    const TDeadline deadline = TDeadline::In(kStopBudget);
    AcceptAll(listener, maxClients_);
    ::close(listener);
    const size_t budget = std::max(kMemoryBudget, o_.maxJobBytes);
    for (Client& c : clients_) {
      // Only what has already arrived, within the memory budget: a stop
      // waits for no client.
      char buffer[65536];
      while (c.Bytes.size() < o_.maxJobBytes && held_ < budget) {
        const ssize_t n =
            ::recv(c.Fd, buffer,
                   std::min({sizeof buffer, o_.maxJobBytes - c.Bytes.size(), budget - held_}),
                   MSG_DONTWAIT);
        if (n <= 0) {
          if (n == 0) c.Done = true;  // it had ended: a whole job
          break;
        }
        c.Bytes.append(buffer, static_cast<size_t>(n));
        held_ += static_cast<size_t>(n);
      }
      ::close(c.Fd);
      if (!c.Done) c.Cut = "servidor encerrado";
      Finish(c, !deadline.Passed());
    }
    clients_.clear();
  }

  // Saves and draws one ended job and says so in one line; a connection with
  // no receipt in it is only reported. A job that cannot be kept or drawn is
  // reported and the server goes on.
  void Finish(const Client& c, bool draw) {
    const bool statusOnly = (answersStatus_ || star_) && OnlyStatusRequests(c.Bytes, star_);
    if (c.Bytes.empty() || statusOnly) {
      std::cout << (c.Bytes.empty() ? "conexão vazia" : "só pedidos de estado") << ", nada gravado";
      if (!c.Cut.empty()) std::cout << ", cortado: " << c.Cut;
      std::cout << std::endl;
      return;
    }
    ++served_;
    try {
      const std::string name = SaveJob(dirFd_, o_.out, next_, c.Bytes);
      kept_[next_ - 1] = {name, c.Bytes.size()};
      keptBytes_ += c.Bytes.size();
      // A job in another command language (a Star job on an ESC/POS model)
      // is kept and not drawn: the line says whose it is.
      const std::string refused = draw ? preview::RefusedJob(profile_, c.Bytes) : std::string();
      if (!draw) {
        std::cout << name << ": " << c.Bytes.size() << " bytes, não desenhado";
      } else if (!refused.empty()) {
        std::cout << name << ": " << c.Bytes.size() << " bytes, não desenhado: " << refused;
      } else {
        const preview::TReceipt receipt = preview::InterpretReceipt(profile_, c.Bytes);
        size_t problems = 0;
        for (const preview::TMark& m : receipt.Marks) {
          if (m.Kind == preview::TMarkKind::Problem) ++problems;
        }
        const preview::TPreviewImage image = preview::DrawReceipt(receipt);
        const std::string png = preview::EncodePng(image);
        if (!CreateFileIn(dirFd_, o_.out, name + ".png", png)) {
          throw Exception(
              FormatMessage("%s/%s.png já existe; o desenho não foi gravado", o_.out, name));
        }
        kept_[next_ - 1].second += png.size();
        keptBytes_ += png.size();
        std::cout << name << ": " << c.Bytes.size() << " bytes, " << image.Width << "x"
                  << image.Height << " px, " << problems
                  << (problems == 1 ? " problema" : " problemas");
      }
      if (!c.Cut.empty()) std::cout << ", cortado: " << c.Cut;
      std::cout << std::endl;
    } catch (const std::exception& e) {
      std::cerr << ForTerminal(e.what()) << std::endl;
    }
    // With SIGPIPE ignored, a closed output (serve | head -n 1) shows
    // here; it is said once and the jobs go on being saved.
    if (!std::cout && !outputLost_) {
      outputLost_ = true;
      std::cerr << "Aviso: a saída padrão foi fechada; os trabalhos continuam sendo gravados em "
                << ForTerminal(o_.out) << std::endl;
    }
    Prune();
  }

  // Removes the oldest jobs beyond --keep-jobs and --keep-mb, saying which;
  // the newest job always stays.
  void Prune() {
    const uint64_t keepBytes = static_cast<uint64_t>(o_.keepMegabytes) << 20;
    while (kept_.size() > 1) {
      const bool tooMany = o_.keepJobs > 0 && kept_.size() > static_cast<size_t>(o_.keepJobs);
      const bool tooBig = keepBytes > 0 && keptBytes_ > keepBytes;
      if (!tooMany && !tooBig) return;
      const auto oldest = kept_.begin();
      const std::string& name = oldest->second.first;
      ::unlinkat(dirFd_, (name + ".bin").c_str(), 0);
      ::unlinkat(dirFd_, (name + ".png").c_str(), 0);
      std::cerr << ForTerminal(FormatMessage(
                       "%s removido: %s", name,
                       std::string(tooMany ? FormatMessage("mais de %d trabalhos", o_.keepJobs)
                                           : FormatMessage("mais de %d MB", o_.keepMegabytes))))
                << std::endl;
      keptBytes_ -= std::min(keptBytes_, oldest->second.second);
      kept_.erase(oldest);
    }
  }

  const ServeOptions& o_;
  const preview::TPreviewProfile& profile_;
  int dirFd_;
  bool answersStatus_;
  Identity identity_;
  bool star_;  // a Star model: Star's requests are answered (cli/ServeStar.cpp)
  StarServeState starState_;
  KeptJobs kept_;
  uint64_t keptBytes_ = 0;
  int next_;
  int served_ = 0;
  bool outputLost_ = false;
  size_t maxClients_ = 16;
  size_t held_ = 0;  // bytes of the open jobs
  std::list<Client> clients_;
};

int Serve(const ServeOptions& o) {
  const preview::TPreviewProfile profile = preview::ProfileForModel(o.model);
  // The address first: a wrong one is a command-line mistake and leaves no
  // folder behind.
  const auto [host, port] = ListenAddress(o.listen);
  const int listener = ListenOn(o.listen, host, port);
  int dirFd = -1;
  try {
    dirFd = OpenOutputFolder(o.out);
  } catch (...) {
    ::close(listener);
    throw;
  }
  struct sigaction action {};
  action.sa_handler = &OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A closed output pipe and a file-size limit become errors we report, not
  // a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  const BoundAddress bound = BoundTo(listener);
  std::cout << "tillvox serve: " << profile.ModelName << " em " << bound.Host << " na porta "
            << bound.Port << ", trabalhos em " << o.out << std::endl;
  if (!bound.Loopback) {
    std::cerr << ForTerminal(FormatMessage(
                     "Aviso: %s não é um endereço local; qualquer máquina da rede pode enviar "
                     "trabalhos para esta pasta.",
                     bound.Host))
              << std::endl;
  }
  Server server(o, profile, dirFd);
  server.Run(listener);
  ::close(dirFd);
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
  sub->add_option("--job-timeout", options->jobSeconds,
                  "Segundos que um trabalho pode durar ao todo; além deles a conexão é fechada")
      ->capture_default_str()
      ->transform(NumberIn(0.1, 86400.0));
  sub->add_option("--keep-jobs", options->keepJobs,
                  "Guarda no máximo tantos trabalhos; os mais antigos são removidos (0: todos)")
      ->check(IntegerIn(0, 1000000));
  sub->add_option("--keep-mb", options->keepMegabytes,
                  "Guarda no máximo tantos megabytes de trabalhos; os mais antigos são removidos")
      ->check(IntegerIn(0, 1000000));
  sub->add_option("--jobs", options->jobs, "Termina depois de tantos trabalhos (0: até ser parado)")
      ->check(IntegerIn(0, 1000000));
  sub->add_flag("--paper-near-end", options->paperNearEnd, "Informa papel perto do fim");
  sub->add_flag("--paper-out", options->paperOut, "Informa falta de papel");
  sub->add_flag("--cover-open", options->coverOpen, "Informa tampa aberta");
  return {sub, [options] { return Serve(*options); }};
}

}  // namespace tillvox::cli