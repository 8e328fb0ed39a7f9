// The process entry: the machine's facilities, then the launch sequence, then its exit status.

#include "Orrelin/Shell/Launcher.h"
#include "Platform/Linux/LinuxPlatform.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    qel::platform::linux_impl::LinuxPlatform machine(QEL_APP_IDENTIFIER);
    const std::vector<std::string> arguments(argv, argv + argc);
    const int status = qel::Launcher::main(arguments, machine.platform(), std::cout, std::cerr);
    std::cout.flush();
    return status;
}
