#pragma once
// A program talked to line by line over its standard input and output, for tests of tools that
// stay running (the MIDI relay). Its standard error goes to the test's.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qel::test {

class LineChild {
public:
    // Throws std::runtime_error when the program cannot be started.
    LineChild(const std::string& program, const std::vector<std::string>& arguments);
    ~LineChild(); // ends the program if it still runs
    LineChild(const LineChild&) = delete;
    LineChild& operator=(const LineChild&) = delete;

    // A bound for a hung program, not a measure of a quick one: on a loaded machine a child that
    // answers at once on a quiet one may take minutes.
    static constexpr std::chrono::milliseconds hangLimit = std::chrono::minutes(4);

    // The next line without its line break; absent at end of output or when none came in time.
    std::optional<std::string> readLine(std::chrono::milliseconds limit = hangLimit);
    void writeLine(const std::string& line);
    void closeInput();
    // The exit status once the program ended (-1 when it did not end normally or in time).
    int wait(std::chrono::milliseconds limit = hangLimit);

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string pending_;
};

} // namespace qel::test
