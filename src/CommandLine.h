#pragma once
// What the program's command lines share: options as "--name value" or "--name=value", numbers
// read whole, in range and in decimal, and standard output that must have been written.
#include <optional>
#include <string>
#include <utility>

namespace rr {

// "--name=value" split into its name and value; none for any other argument.
std::optional<std::pair<std::string, std::string>> SplitAttachedValue(const std::string& argument);

// A whole decimal integer from `low` to `high`: no sign but '-', no spaces, no other base.
bool ParseDecimal(const std::string& text, long low, long high, long& out);
// A decimal number of the form 12, 12.5 or .5 (no sign, exponent or other base) up to `high`.
bool ParseDecimalFraction(const std::string& text, double high, double& out);

// Why a file could not be written at `path` (not a regular file, no folder, not writable), or
// empty when it can: checked before a long run rather than after it.
std::string WhyFileCannotBeWritten(const std::string& path);

// Flushes standard output and tells whether everything sent to it was written; when not, one
// line on standard error names the reason (a full disk, a closed pipe).
bool StandardOutputWritten(const char* program);

// The exit codes every command shares.
constexpr int kExitFailed = 1;
constexpr int kExitBadArgument = 2;
constexpr int kExitBrokenContent = 3;
constexpr int kExitError = 4;
constexpr const char* kExitCodesHelp =
    "Exit codes: 0 done; 1 the run failed (a stage not won or not reached, a window or picture that\n"
    "could not be made, output that could not be written); 2 a bad argument; 3 broken content;\n"
    "4 another error; 130 interrupted.\n";

}  // namespace rr
