// The arguments come as the system gives them: bytes, UTF-8 by convention.

#include "app/cli/program.h"

int main(int argc, char** argv) {
    return cli::RunProgram(argc, argv);
}
