#pragma once
// The program itself, called by the system's entry point with its arguments in UTF-8.

namespace cli {

int RunProgram(int argc, char** argv);

}  // namespace cli
