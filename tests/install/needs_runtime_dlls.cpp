// Linked the compiler's default way, against its runtime DLLs: a program the zip must refuse.
#include <iostream>
#include <string>

int main(int argc, char**) {
    std::cout << std::string(static_cast<std::size_t>(argc), '*') << '\n';
}
