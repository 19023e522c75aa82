/*
 * Builds the CLI11 parser for the four commands, reads the arguments with it and hands over to the
 * one command that was named. The options write straight into local option structs, apart from the
 * direction, which is first held as a text. For convert and points, ChainProblem then judges the
 * direction together with --par and --then, and only an accepted text is turned into a Direction
 * for RunConvert or RunPoints. Combinations that the parser cannot express are refused after the
 * parse, with the same exit status as a parse error.
 */
#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <string_view>

#include "cli/ConvertCommand.h"
#include "cli/ExitStatus.h"
#include "cli/LedgerCommands.h"
#include "cli/PointsCommand.h"

namespace tenkova::cli {

namespace {

constexpr std::string_view kTokyoToJgd = "tokyo-to-jgd2000";
constexpr std::string_view kJgdToTokyo = "jgd2000-to-tokyo";

// The names that say where the correction grids lead, accepted besides the
// two above: each stands for one of them and asks for a chain of its kind.
struct DirectionName {
  std::string_view name;
  // Only forward or backward along the chain: jgd2000-to-jgd2011 carries TokyoToJgd although the
  // Tokyo datum has no part in it.
  Direction direction;
  bool needsParameterFile;  // the Tokyo datum is one end
};
constexpr DirectionName kChainDirections[] = {
    {"tokyo-to-jgd2011", Direction::TokyoToJgd, true},
    {"jgd2011-to-tokyo", Direction::JgdToTokyo, true},
    {"jgd2000-to-jgd2011", Direction::TokyoToJgd, false},
    {"jgd2011-to-jgd2000", Direction::JgdToTokyo, false},
};

// The accepted names come from the two constants and the table, so a new table row is also found
// by DirectionFrom and ChainProblem; only the help text must be extended by hand. The parser keeps
// a reference to direction, which must therefore outlive the parse and keeps its initial value
// when the option is not given.
void AddDirection(CLI::App& command, std::string& direction) {
  std::vector<std::string> names{std::string(kTokyoToJgd), std::string(kJgdToTokyo)};
  for (const DirectionName& d : kChainDirections) names.emplace_back(d.name);
  command
      .add_option("--direction", direction,
                  "tokyo-to-jgd2000 (default) or jgd2000-to-tokyo; with --then also tokyo-to-jgd2011, "
                  "jgd2011-to-tokyo, and without --par jgd2000-to-jgd2011, jgd2011-to-jgd2000")
      ->check(CLI::IsMember(names))
      ->option_text("DIRECTION");
}

void AddChain(CLI::App& command, std::string& parameterFile, std::vector<std::string>& thenFiles) {
  command.add_option("--par", parameterFile, "TKY2JGD parameter file (.par); may be left out with --then "
                                             "when the input is on JGD2000 already")
      ->option_text("FILE");
  // Each --then takes exactly one value. An option bound to a vector would otherwise go on
  // collecting, and in "--then a.par survey" it would swallow survey, which is the TARGET.
  command.add_option("--then", thenFiles,
                     "A correction grid file applied after the TKY2JGD step (JGD2000 -> JGD2011, heights); "
                     "repeat for several, applied in the order given")
      ->option_text("FILE")
      ->allow_extra_args(false);
}

void AddLedger(CLI::App& command, std::string& folder) {
  command
      .add_option("--ledger", folder,
                  "The folder of the ledger of conversions (default: $TENKOVA_LEDGER_DIR, else "
                  "$XDG_STATE_HOME/tenkova or ~/.local/state/tenkova; on Windows %LOCALAPPDATA%\\tenkova)")
      ->option_text("FOLDER");
}

// Any text that is neither in the table nor kJgdToTokyo becomes TokyoToJgd, so this relies on the
// IsMember check having turned unknown names away during the parse.
Direction DirectionFrom(const std::string& text) {
  for (const DirectionName& d : kChainDirections)
    if (text == d.name) return d.direction;
  return text == kJgdToTokyo ? Direction::JgdToTokyo : Direction::TokyoToJgd;
}

// The combinations the options allow: a parameter file or correction grids
// (or both), and a direction name that fits them. The reason when not.
std::string ChainProblem(const std::string& parameterFile, const std::vector<std::string>& thenFiles,
                         const std::string& direction) {
  if (parameterFile.empty() && thenFiles.empty()) return "--par is required (or --then, for input on JGD2000)";
  for (const DirectionName& d : kChainDirections) {
    if (direction != d.name) continue;
    // A table name promises a result that only correction grids reach. For example,
    // tokyo-to-jgd2011 with --par alone stops here, and jgd2000-to-jgd2011 with both --par and
    // --then stops at the last test.
    if (thenFiles.empty()) return "--direction " + direction + " needs --then";
    if (d.needsParameterFile && parameterFile.empty()) return "--direction " + direction + " needs --par";
    if (!d.needsParameterFile && !parameterFile.empty()) {
      return "--direction " + direction + " is for input on JGD2000 or JGD2011: leave out --par";
    }
  }
  // The two plain names match no table row, so they pass with --par, with --then or with both.
  return {};
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& arguments) {
  CLI::App app{
      "Tenkova: converts plane rectangular coordinates between the Tokyo datum and JGD2000\n"
      "through a TKY2JGD parameter file.",
      "tenkova-cli"};
  app.set_version_flag("--version", TENKOVA_VERSION, "Print the version and exit");
  // Exactly one command must be named. The dispatch at the end depends on it: what is not restore,
  // history or convert must be points.
  app.require_subcommand(1);
  app.footer(
      "Exit status: 0 when everything asked for was converted; 1 when the request was refused or\n"
      "anything failed or was left unconverted; 2 for a usage error.");

  // The parser holds references to these structs and direction texts, so they are declared in this
  // scope, where they live until the parse and the dispatch are done.
  ConvertOptions convert;
  std::string convertDirection(kTokyoToJgd);
  CLI::App* convertCommand =
      app.add_subcommand("convert", "Convert the A01 records of a .sim file, or of every .sim file of a folder, "
                                    "in place; the former contents are kept in a .BAK file");
  AddChain(*convertCommand, convert.parameterFile, convert.thenFiles);
  // The zone stays a text and the parser only insists that it is given; ZonePosition later maps
  // whatever names no zone, such as "abc", to -1.
  convertCommand->add_option("--zone", convert.zone, "Plane rectangular coordinate system, 1 to 19")
      ->required()
      ->option_text("N");
  convertCommand->add_option("--digits", convert.digits, "Decimals written for X and Y, 2 to 6 (default 4)")
      ->option_text("D");
  AddDirection(*convertCommand, convertDirection);
  convertCommand->add_flag("--delete-backup", convert.deleteBackup,
                           "Delete the .BAK copy of each file after it has been rewritten");
  convertCommand->add_option("--report", convert.reportFile, "Write a CSV report of every A01 record (CP932)")
      ->option_text("FILE");
  convertCommand->add_flag("--again", convert.again,
                           "Convert also the files that hold exactly the output of an earlier run from the same "
                           "datum (they are skipped otherwise)");
  AddLedger(*convertCommand, convert.ledgerFolder);
  // The range starts at 1, so a jobs value of 0 can only mean that the option was left out;
  // RunConvert then uses UsableCores().
  convertCommand
      ->add_option("--jobs", convert.jobs,
                   "Convert on N threads (default: one per core; 1 converts on the program's own thread); "
                   "files, report, messages and counts are byte for byte those of one thread")
      ->check(CLI::Range(1, 256))
      ->option_text("N");
  convertCommand->add_option("TARGET", convert.target, "A .sim file, or a folder")->required();

  RestoreOptions restore;
  CLI::App* restoreCommand = app.add_subcommand(
      "restore",
      "Put back the former contents of converted files from their backups, where the files still hold "
      "exactly what the conversion wrote and the backups exactly what they held");
  restoreCommand->add_flag("--last-run", restore.lastRun, "The files of the newest run in the ledger");
  AddLedger(*restoreCommand, restore.ledgerFolder);
  // Not marked as required, because --last-run can stand in its place; the check after the parse
  // demands one of the two.
  restoreCommand->add_option("TARGET", restore.target, "A converted .sim file, or a folder (its converted files)");

  HistoryOptions history;
  CLI::App* historyCommand = app.add_subcommand("history", "List the ledger's conversions and restores, oldest first");
  AddLedger(*historyCommand, history.ledgerFolder);
  historyCommand->add_option("TARGET", history.target, "Only the entries of this file, or of the files of this folder");

  PointsOptions points;
  std::string pointsDirection(kTokyoToJgd);
  CLI::App* pointsCommand = app.add_subcommand(
      "points", "Read X Y lines on standard input, write the converted X and Y on standard output");
  AddChain(*pointsCommand, points.parameterFile, points.thenFiles);
  pointsCommand->add_option("--zone", points.zone, "Plane rectangular coordinate system, 1 to 19")
      ->required()
      ->option_text("N");
  AddDirection(*pointsCommand, pointsDirection);
  pointsCommand->add_flag("--slots", points.slots, "Append the eight engine slot texts of each point");
  pointsCommand->add_flag("--method", points.method,
                          "Append how each point was converted: grid, fallback, failed (with --then: each step, "
                          "joined by +)");
  pointsCommand
      ->add_option("--jobs", points.jobs,
                   "Convert on N threads (default 1); the output is byte for byte that of one thread")
      ->check(CLI::Range(1, 64))
      ->option_text("N");

  // These pointers lead into the strings of arguments, which must stay unchanged until the parse
  // is over. An empty list still gets a program name, since the parser expects one in the first
  // place.
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  if (argv.empty()) argv.push_back("tenkova-cli");
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& error) {
    // Requests for help or the version also arrive as a ParseError. For them exit prints to stdout
    // and returns 0; the library's various nonzero codes are all folded into kExitUsage.
    const int status = app.exit(error, std::cout, std::cerr);
    return status == 0 ? kExitSuccess : kExitUsage;
  }
  std::cout.flush();
  if (restoreCommand->parsed()) {
    // True when both or neither are given: --last-run with a TARGET compares true with true, and a
    // bare restore compares false with false. Both are refused.
    if (restore.lastRun == !restore.target.empty()) {
      std::cerr << "restore needs a TARGET or --last-run (one of them)\nRun with --help for more information.\n";
      return kExitUsage;
    }
    return RunRestore(restore);
  }
  if (historyCommand->parsed()) return RunHistory(history);
  const bool isConvert = convertCommand->parsed();
  // The structs of both commands exist whichever was named, so the check must read the fields of
  // the parsed one; the other still holds its defaults.
  const std::string problem = isConvert ? ChainProblem(convert.parameterFile, convert.thenFiles, convertDirection)
                                        : ChainProblem(points.parameterFile, points.thenFiles, pointsDirection);
  if (!problem.empty()) {
    std::cerr << problem << "\nRun with --help for more information.\n";
    return kExitUsage;
  }
  if (isConvert) {
    convert.direction = DirectionFrom(convertDirection);
    return RunConvert(convert);
  }
  points.direction = DirectionFrom(pointsDirection);
  return RunPoints(points);
}

}  // namespace tenkova::cli
