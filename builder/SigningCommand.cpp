/*
 * Puts a file's path into a shell command, runs the command and turns its end into true or false
 * with a message. SigningCommandLine gets the path as one shell word from ShellQuotedPath;
 * RunSigningCommand takes a finished line and does no quoting itself. Windows goes through _popen,
 * other systems through pipe, fork and execl, and both branches leave output, ok and how for the
 * shared ending.
 */
#include "SigningCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tv {

namespace {

// The command's output is shown with its failure; beyond this much only the start is kept.
constexpr size_t kKeptOutput = 64 * 1024;

// Takes off line breaks only; other blanks at the end stay.
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

bool ShellQuotedPath(const std::string& path, std::string& quoted) {
#ifdef _WIN32
  if (path.find_first_of("\"%!^") != std::string::npos) return false;
  quoted = "\"" + path + "\"";
#else
  quoted = "'";
  for (const char c : path) {
    if (c == '\'') {
      // A single-quoted word cannot hold a quote, so the word is closed, an escaped quote added
      // and the word reopened: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += "'";
#endif
  return true;
}

bool SigningCommandLine(const std::string& command, const std::string& path, std::string& line) {
  std::string quoted;
  if (!ShellQuotedPath(path, quoted)) return false;
  // Cleared only once the quoting has succeeded, so a false result leaves the caller's line as it
  // was.
  line.clear();
  const size_t placeholder = std::strlen(kSigningFilePlaceholder);
  size_t from = 0;
  // The search runs over command and never over the text already built, so a path that itself
  // contains the placeholder is not expanded again. For "sign {file}", at is 5 and from becomes
  // 11.
  for (size_t at = command.find(kSigningFilePlaceholder); at != std::string::npos;
       at = command.find(kSigningFilePlaceholder, from)) {
    line.append(command, from, at - from);
    line += quoted;
    from = at + placeholder;
  }
  line.append(command, from, std::string::npos);
  return true;
}

bool RunSigningCommand(const std::string& line, std::string& error) {
  std::string output;
  int status = 0;
#ifdef _WIN32
  // cmd.exe would apply a redirection only to the last command of a chain: the command's
  // errors reach the console directly.
  FILE* pipe = _popen(line.c_str(), "rb");
  if (pipe == nullptr) {
    error = std::string("cannot start the shell: ") + std::strerror(errno);
    return false;
  }
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    // Reading goes on past the limit, because a command whose pipe fills up would block. The size
    // is tested before the append, so output can exceed kKeptOutput by up to 4095 bytes.
    if (output.size() < kKeptOutput) output.append(buffer, n);
  }
  status = _pclose(pipe);
  const bool ok = status == 0;
  const std::string how = "exit status " + std::to_string(status);
#else
  int fds[2];
  if (pipe(fds) != 0) {
    error = std::string("cannot start the shell: ") + std::strerror(errno);
    return false;
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    error = std::string("cannot start the shell: ") + std::strerror(errno);
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (child == 0) {
    dup2(fds[1], STDOUT_FILENO);
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent; 127 is the shell's usual status for a command it cannot run.
    _exit(127);
  }
  // While the parent held its own write end open, read would never report the end of the output.
  close(fds[1]);
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (output.size() < kKeptOutput) output.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  // Waits only after the output has been drained; the other way round, a command with much output
  // would block on a full pipe while this process waited for it. An interrupted wait is repeated.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const std::string how = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                            : "ended by signal " + std::to_string(WTERMSIG(status));
#endif
  if (ok) return true;
  output = Trimmed(output);
  error = "the signing command failed (" + how + "): " + line + (output.empty() ? "" : "\n" + output);
  return false;
}

}  // namespace tv
