#include "program/ProgramRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace rr::test {
namespace {

// Starts the binary with its output as `mode` says, what is read going into a pipe; returns its pid.
pid_t Start(const std::vector<std::string>& arguments, int& readEnd, StandardOutput mode, bool stderrToo) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  // A pipe nobody reads: its reading end is closed before the program exists.
  int closed[2] = {-1, -1};
  if (mode == StandardOutput::ClosedPipe) {
    if (pipe(closed) != 0) return -1;
    close(closed[0]);
  }
  pid_t pid = fork();
  if (pid == 0) {
    int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, 0);
    switch (mode) {
      case StandardOutput::WithErrors:
      case StandardOutput::Alone: dup2(pipeEnds[1], 1); break;
      case StandardOutput::DevFull: dup2(open("/dev/full", O_WRONLY), 1); break;
      case StandardOutput::ClosedPipe: dup2(closed[1], 1); break;
    }
    const bool errorsRead = mode != StandardOutput::Alone && (stderrToo || mode != StandardOutput::WithErrors);
    dup2(errorsRead ? pipeEnds[1] : devNull, 2);
    close(pipeEnds[0]);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<char*> argv;
    static std::string binary = RR_GAME_BINARY;
    argv.push_back(binary.data());
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  if (closed[1] >= 0) close(closed[1]);
  close(pipeEnds[1]);
  readEnd = pipeEnds[0];
  return pid;
}

}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& arguments, StandardOutput output) {
  ProgramResult result;
  int out = -1;
  pid_t pid = Start(arguments, out, output, true);
  if (pid < 0) return result;
  char chunk[4096];
  ssize_t n;
  while ((n = read(out, chunk, sizeof chunk)) > 0) result.output.append(chunk, static_cast<size_t>(n));
  close(out);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

RunningProgram::RunningProgram(const std::vector<std::string>& arguments) {
  pid_ = Start(arguments, out_, StandardOutput::WithErrors, false);
}

RunningProgram::~RunningProgram() {
  if (pid_ > 0 && !waited_) {
    kill(pid_, SIGKILL);
    Wait();
  }
  if (out_ >= 0) close(out_);
}

bool RunningProgram::ReadLine(std::string& line) {
  for (;;) {
    if (auto end = buffer_.find('\n'); end != std::string::npos) {
      line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return true;
    }
    char chunk[4096];
    ssize_t n = read(out_, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

void RunningProgram::Kill(int signal) { kill(pid_, signal); }

int RunningProgram::Wait() {
  int status = 0;
  waitpid(pid_, &status, 0);
  waited_ = true;
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

}  // namespace rr::test
