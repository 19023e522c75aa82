#include "cli/CommandLine.h"
#include "common/Platform.h"

int main(int argc, char** argv) {
  return tenkova::cli::RunCommandLine(tenkova::Utf8Arguments(argc, argv));
}
