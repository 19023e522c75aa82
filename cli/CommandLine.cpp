#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <string_view>

#include "cli/ConvertCommand.h"
#include "cli/ExitStatus.h"
#include "cli/PointsCommand.h"

namespace tenkova::cli {

namespace {

constexpr std::string_view kTokyoToJgd = "tokyo-to-jgd2000";
constexpr std::string_view kJgdToTokyo = "jgd2000-to-tokyo";

void AddDirection(CLI::App& command, std::string& direction) {
  command.add_option("--direction", direction, "tokyo-to-jgd2000 (default) or jgd2000-to-tokyo")
      ->check(CLI::IsMember({std::string(kTokyoToJgd), std::string(kJgdToTokyo)}))
      ->option_text("DIRECTION");
}

Direction DirectionFrom(const std::string& text) {
  return text == kJgdToTokyo ? Direction::JgdToTokyo : Direction::TokyoToJgd;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& arguments) {
  CLI::App app{
      "Tenkova: converts plane rectangular coordinates between the Tokyo datum and JGD2000\n"
      "through a TKY2JGD parameter file.",
      "tenkova-cli"};
  app.set_version_flag("--version", TENKOVA_VERSION, "Print the version and exit");
  app.require_subcommand(1);
  app.footer(
      "Exit status: 0 when everything asked for was converted; 1 when the request was refused or\n"
      "anything failed or was left unconverted; 2 for a usage error.");

  ConvertOptions convert;
  std::string convertDirection(kTokyoToJgd);
  CLI::App* convertCommand =
      app.add_subcommand("convert", "Convert the A01 records of a .sim file, or of every .sim file of a folder, "
                                    "in place; the former contents are kept in a .BAK file");
  convertCommand->add_option("--par", convert.parameterFile, "TKY2JGD parameter file (.par)")
      ->required()
      ->option_text("FILE");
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
  convertCommand->add_option("TARGET", convert.target, "A .sim file, or a folder")->required();

  PointsOptions points;
  std::string pointsDirection(kTokyoToJgd);
  CLI::App* pointsCommand = app.add_subcommand(
      "points", "Read X Y lines on standard input, write the converted X and Y on standard output");
  pointsCommand->add_option("--par", points.parameterFile, "TKY2JGD parameter file (.par)")
      ->required()
      ->option_text("FILE");
  pointsCommand->add_option("--zone", points.zone, "Plane rectangular coordinate system, 1 to 19")
      ->required()
      ->option_text("N");
  AddDirection(*pointsCommand, pointsDirection);
  pointsCommand->add_flag("--slots", points.slots, "Append the eight engine slot texts of each point");
  pointsCommand->add_flag("--method", points.method, "Append how each point was converted: grid, fallback, failed");
  pointsCommand
      ->add_option("--jobs", points.jobs,
                   "Convert on N threads (default 1); the output is byte for byte that of one thread")
      ->check(CLI::Range(1, 64))
      ->option_text("N");

  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  if (argv.empty()) argv.push_back("tenkova-cli");
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error, std::cout, std::cerr);
    return status == 0 ? kExitSuccess : kExitUsage;
  }
  std::cout.flush();
  if (convertCommand->parsed()) {
    convert.direction = DirectionFrom(convertDirection);
    return RunConvert(convert);
  }
  points.direction = DirectionFrom(pointsDirection);
  return RunPoints(points);
}

}  // namespace tenkova::cli
