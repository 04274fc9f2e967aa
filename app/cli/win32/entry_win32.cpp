// The command line in UTF-16, as Windows keeps it, made UTF-8 for the program: the narrow
// arguments pass through the ANSI code page, whose best-fit mapping names another file
// ("slad.TXT" for "ślad.TXT"). Built with -municode.

#include <string>
#include <vector>

#include "app/cli/program.h"
#include "platform/win32/utf16.h"

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.push_back(platform::Utf8FromWide(argv[i]));
    }
    std::vector<char*> pointers;
    for (std::string& argument : arguments) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    return cli::RunProgram(argc, pointers.data());
}
