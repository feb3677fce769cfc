// kerbside: the game. `kerbside demo` plays headless and reports what happened.

#include <CLI/CLI.hpp>

#include "app/DemoCommand.h"

int main(int argc, char** argv) {
  CLI::App app{"Kerbside: a driving and parking game"};
  app.require_subcommand(1);

  kerbside::DemoOptions demo;
  CLI::App* demoCommand = app.add_subcommand("demo", "Play the game headless and print a timeline");
  demoCommand->add_option("--data-dir", demo.dataDir, "Profile folder (default: a fresh temporary one)");
  demoCommand->add_option("--seed", demo.seed, "Random seed");

  CLI11_PARSE(app, argc, argv);
  if (*demoCommand) return kerbside::RunDemo(demo);
  return 0;
}
