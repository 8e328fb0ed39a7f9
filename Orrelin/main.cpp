// The process entry: the machine's facilities, then the launch sequence, then exit status 0.

#include "Orrelin/Shell/Launcher.h"
#include "Platform/Linux/LinuxPlatform.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    qel::platform::linux_impl::LinuxPlatform machine(QEL_APP_IDENTIFIER);
    const std::vector<std::string> arguments(argv, argv + argc);
    qel::Launcher::main(arguments, machine.platform(), std::cout, std::cerr);
    std::cout.flush();
    return 0;
}
