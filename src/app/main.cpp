// kerbside: the game. `kerbside demo` plays headless and reports what happened;
// `kerbside sim` runs a scenario script; `kerbside play` opens the game in a window.

#include <cstdio>
#include <exception>
#include <string>

#include <CLI/CLI.hpp>

#include "app/DemoCommand.h"
#include "app/SimCommand.h"
#include "app/play/PlayCommand.h"
#include "platform/net/wire/ServerAddress.h"

// Registers the demo, sim and play subcommands with CLI11, parses the command line and hands the
// filled option struct to the command that was named. CLI11 writes each parsed value through the
// reference given at registration, so the three structs are declared before the parse and live
// until the command returns. The first word is checked by hand ahead of the parse. The exit status
// is 2 for a refused command line, 1 for a standard exception that escapes a command, and
// otherwise what the command returns.
int main(int argc, char** argv) {
  CLI::App app{"Kerbside: a driving and parking game"};
  app.require_subcommand(1);

  kerbside::DemoOptions demo;
  CLI::App* demoCommand = app.add_subcommand("demo", "Play three levels headless with the autopilot and print a timeline");
  demoCommand->add_option("--data-dir", demo.dataDir, "Profile folder (default: a fresh temporary one)");
  demoCommand->add_option("--seed", demo.seed, "Random seed");
  demoCommand->add_flag("--verbose", demo.verbose, "Echo the game's debug log to standard error");

  kerbside::SimOptions sim;
  CLI::App* simCommand = app.add_subcommand("sim", "Run a scenario script: one JSON step a line in, one JSON answer a line out");
  simCommand->add_option("--data-dir", sim.dataDir, "Profile folder (default: the player's data folder)");
  simCommand->add_option("--seed", sim.seed, "Random seed");
  simCommand->add_option("--dt", sim.dt, "Length of one frame in seconds")
      ->check(CLI::Range(0.0001f, 1.0f))
      ->capture_default_str();
  simCommand->add_flag("--offline", sim.offline, "Play as if there were no network");
  simCommand->add_option("--script", sim.script, "The script file, or - for standard input")->required();
  simCommand->add_option("--remote-config", sim.remoteConfig, "Remote configuration for the analytics: a file, or an http or https URL")
      ->check(CLI::ExistingFile);
  simCommand->add_option("--rooms", sim.rooms, "Room server of online free roam, HOST:PORT (default: the settings file's)")
      ->check([](const std::string& text) {
        // A CLI11 check answers with an empty string to accept the value, and with the message to
        // show to refuse it.
        std::string error;
        return kerbside::net::ParseServerAddress(text, &error) ? std::string() : error;
      });
  simCommand->add_flag("--realtime", sim.realTime, "Let every frame take its length on the clock, as in a window");

  kerbside::PlayOptions play;
  CLI::App* playCommand = kerbside::AddPlayCommand(app, play);

  // A first word that is no command is named as such, not taken for a missing one.
  if (argc > 1 && argv[1][0] != '-') {
    std::string known;
    bool found = false;
    // The filter that accepts everything is needed here: without one, CLI11 lists the subcommands
    // already parsed, and nothing has been parsed yet. With "paly" as the first word the list
    // reads "demo, sim, play".
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
      found = found || command->check_name(argv[1]);
      known += (known.empty() ? "" : ", ") + command->get_name();
    }
    if (!found) {
      std::fprintf(stderr, "kerbside: unknown command \"%s\" (known: %s)\n", argv[1], known.c_str());
      return 2;
    }
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 throws for --help too; exit prints the help or the error and returns 0 for help alone.
    const int status = app.exit(e);
    return status == 0 ? 0 : 2;  // help is fine; a bad command line is refused like bad input
  }
  try {
    // A subcommand converts to true once the parse has met it on the command line.
    if (*demoCommand) return kerbside::RunDemo(demo);
    if (*simCommand) return kerbside::RunSim(sim);
    if (*playCommand) return kerbside::RunPlay(play);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kerbside: %s\n", e.what());
    return 1;
  }
  return 0;
}
