// kerbside-rooms: the room server of online free roam. It serves until SIGINT or SIGTERM,
// then tells every client it is shutting down and exits. The first line on standard output
// says where it listens ("kerbside-rooms: listening on 0.0.0.0:7811").

#include <csignal>
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "server/RoomServer.h"
#include "server/ServerConfig.h"
#include "server/ServerLog.h"

namespace {

// Set by the signal handler and read by Run before each service pass, so a request takes effect
// between passes.
std::atomic<bool> stopRequested{false};

// Runs in signal context, where logging, locking or ENet calls could deadlock or corrupt state; it
// just sets the flag and leaves the closing to Run.
extern "C" void RequestStop(int) { stopRequested.store(true); }

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"kerbside-rooms: the room server of Kerbside's online free roam"};
  kerbside::ServerOptions options;
  int maxClients = 1000;
  std::string logFile;
  std::string settingsFile = kerbside::DefaultSettingsFile().string();
  app.add_option("--port", options.port, "UDP port to listen on (0: any free port)")->capture_default_str();
  app.add_option("--bind", options.bind, "IPv4 address to listen on")->capture_default_str();
  app.add_option("--max-clients", maxClients, "Most clients connected at once")
      ->check(CLI::Range(1, static_cast<int>(kerbside::RoomServer::kMaxClients)))
      ->capture_default_str();
  app.add_option("--log", logFile, "Append the log to this file (default: standard error)");
  app.add_option("--settings", settingsFile, "Settings file with the allowed templates")->capture_default_str();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // A request for help also arrives as a ParseError, but with status 0. Real argument errors
    // become 2, the same status as a bad log or settings file; 1 is kept for a server that could
    // not start.
    const int status = app.exit(e);
    return status == 0 ? 0 : 2;
  }

  kerbside::ServerLog log;
  if (logFile.empty()) {
    log.UseStandardError();
  } else if (!log.Open(logFile)) {
    std::fprintf(stderr, "kerbside-rooms: cannot open the log file %s\n", logFile.c_str());
    return 2;
  }
  // The range check on the option keeps this between 1 and 4000, so the cast cannot wrap.
  options.settings.maxClients = static_cast<size_t>(maxClients);
  std::string error;
  if (!kerbside::LoadServerSettings(settingsFile, options.settings, &error)) {
    std::fprintf(stderr, "kerbside-rooms: %s\n", error.c_str());
    return 2;
  }
  if (options.settings.templates.empty()) log.Warning("no networked templates are allowed: rooms.templates is empty");

  // Installed before Start, so a signal that arrives during start-up is remembered and Run goes
  // straight to its shutdown.
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  // The server holds a reference to the log, so the log must be declared first and outlive it.
  kerbside::RoomServer server(options, log);
  if (!server.Start(&error)) {
    std::fprintf(stderr, "kerbside-rooms: %s\n", error.c_str());
    return 1;
  }
  // Takes the port from the server, because with --port 0 the option still says 0 while the system
  // has picked a real one.
  std::printf("kerbside-rooms: listening on %s:%u\n", options.bind.c_str(), static_cast<unsigned>(server.port()));
  // Standard output is usually buffered when piped; without the flush, a program waiting for this
  // line might not see it while Run is serving.
  std::fflush(stdout);
  server.Run(stopRequested);
  return 0;
}
