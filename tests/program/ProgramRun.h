#pragma once
// Runs the game's own binary as a person or a script would, for tests of the program itself.
#include <sys/types.h>

#include <string>
#include <vector>

namespace rr::test {

struct ProgramResult {
  int exitCode = -1;  // -1 when it did not exit normally
  int signal = 0;     // the signal that ended it, if any
  std::string output;  // standard output and error together
};

// Where the program's standard output goes; `output` is what was read (with standard error
// unless only standard output is asked for).
enum class StandardOutput { WithErrors, Alone, DevFull, ClosedPipe };

// Runs the binary with these arguments to its end (stdin empty, SDL offscreen and silent).
ProgramResult RunProgram(const std::vector<std::string>& arguments, StandardOutput output = StandardOutput::WithErrors);

// A running copy of the binary whose standard output is read line by line.
class RunningProgram {
 public:
  explicit RunningProgram(const std::vector<std::string>& arguments);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // The next line of standard output without its '\n'; false at the end.
  bool ReadLine(std::string& line);
  void Kill(int signal);
  // Waits for the end; the signal that ended it, or 0 for a normal exit.
  int Wait();
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
  bool waited_ = false;
};

}  // namespace rr::test
