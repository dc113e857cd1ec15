/*
 * Runs the build command, from its arguments to the finished setup and an exit code. RunBuild
 * parses the arguments, loads the project, fills in the engine and output paths that were not
 * given, refuses an output that is also an input, and then calls BuildSetupFile. If the project
 * names a signing command, SignAndCheck supplies the finish callback, which runs on the temporary
 * file before it replaces the output. Bad arguments return 2, later failures 1, and success or a
 * request for help 0.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>

#include "Build.h"
#include "Commands.h"
#include "PieceCompression.h"
#include "Project.h"
#include "SigningCommand.h"
#include "Verify.h"

namespace tv {

namespace fs = std::filesystem;

namespace {

// Printed to stdout on request and to stderr after a usage error. The level range is spelled out
// here, while RunBuild tests it against constants, so a change to one must be carried to the
// other.
constexpr char kBuildHelp[] =
    "usage: tolvarine build PROJECT.toml [-o setup.exe] [--engine engine.exe] [--level N] [--quiet]\n"
    "       [--unchecked]\n"
    "\n"
    "Packs the project's files and settings into a payload and writes it, as a .setup\n"
    "section, into a copy of the engine executable.\n"
    "\n"
    "  -o, --output FILE   the installer to write (default: [build] output, else setup.exe)\n"
    "  --engine FILE       the engine executable (default: [build] engine, else\n"
    "                      $TOLVARINE_ENGINE, else engine.exe beside tolvarine)\n"
    "  --level N           compression level of the archive: 1 (fastest) to 9 with zlib\n"
    "                      (6 by default), 10 to 12 with libdeflate where the builder has\n"
    "                      it; 9 and above pack a few tenths of a per cent smaller, in\n"
    "                      two to six times the time\n"
    "  --quiet             no progress line\n"
    "  --unchecked         report script texts the engine would refuse (firewall, registry\n"
    "                      and deletion lines) as warnings instead of stopping; for setups\n"
    "                      that test the engine's own refusals\n"
    "\n"
    "Before packing, every text the engine parses while installing is read by the\n"
    "engine's own parsers; a line it would refuse stops the build with the file, line\n"
    "and key. Unknown %Variables% are warnings. With SOURCE_DATE_EPOCH set, record\n"
    "dates later than it are set to it. With [build] sign, the finished setup is\n"
    "signed by that command ({file} is the setup's quoted path) and checked as the\n"
    "engine reads it before it replaces the output.\n";

// Payloads at least this big show a progress line while they are packed.
constexpr uint64_t kProgressThreshold = 16u * 1024u * 1024u;

fs::path DefaultEngine(const char* self) {
  if (const char* fromEnvironment = std::getenv("TOLVARINE_ENGINE")) {
    // A variable that is set but empty counts as not set.
    if (*fromEnvironment) return fs::path(fromEnvironment);
  }
  // A self of "bin/tolvarine" gives "bin/engine.exe"; a bare "tolvarine" has no parent path, which
  // leaves "engine.exe" in the working directory.
  return fs::path(self).parent_path() / "engine.exe";
}

// The input that output would overwrite, or empty: the setup is written over
// the target only when it is whole, so a project, engine or source named as
// the output would be lost to the very build that reads it.
std::string InputAt(const fs::path& output, const fs::path& projectPath, const fs::path& engine,
                    const Project& project) {
  std::error_code ec;
  // An output that does not exist yet cannot be one of the inputs.
  if (!fs::exists(output, ec)) return std::string();
  auto same = [&](const fs::path& input) {
    // Compares the files themselves, not their spelling, so "./a.toml" matches "a.toml" and a link
    // matches its target. An error, such as a missing input, yields false and counts as a
    // different file.
    std::error_code e;
    return fs::equivalent(output, input, e);
  };
  if (same(projectPath)) return "the project file";
  if (same(engine)) return "the engine";
  for (const ProjectFile& file : project.files) {
    if (same(file.source)) return "the source file of " + file.origin;
  }
  return std::string();
}

// Signs the written setup with the author's command, then reads it back with every check
// of the engine: a signer that changed more than its signature leaves the output untouched.
std::function<bool(const fs::path&, std::string&)> SignAndCheck(const std::string& command) {
  // The command is captured by copy because the callback runs after this function has returned.
  return [command](const fs::path& written, std::string& error) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(written, ec);
    // If no absolute path can be made, the path is used as it was given.
    const std::string path = (ec ? written : absolute).string();
    std::string line;
    if (!SigningCommandLine(command, path, line)) {
      error = "the path " + path + " cannot be quoted for the shell; choose another output";
      return false;
    }
    if (!RunSigningCommand(line, error)) return false;
    // Read back from disk, because the signing command has changed the file since the builder
    // wrote it.
    std::ifstream in(written, std::ios::binary);
    std::vector<uint8_t> bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in || in.bad()) {
      error = "cannot read the signed setup " + path;
      return false;
    }
    const VerifyOutcome outcome = VerifySetupBytes(std::move(bytes));
    // Returning false makes BuildSetupFile leave before Commit, so the temporary file is removed
    // and an earlier output stays in place.
    if (!outcome.Ok()) {
      error = "the signed setup " + path + " does not read as the engine reads it: " + outcome.message +
              "; the output was not written";
      return false;
    }
    return true;
  };
}

}  // namespace

int RunBuild(int argc, char** argv) {
  std::string projectPath;
  fs::path output;
  fs::path engine;
  bool quiet = false;
  bool checkTexts = true;
  // Zero stands for no level given and lets the builder use its default; --level itself does not
  // accept it.
  int level = 0;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
      std::fputs(kBuildHelp, stdout);
      return 0;
    }
    // An option that takes a value matches only if another argument follows. As the last argument,
    // "-o" falls through to the unexpected argument branch.
    if ((!std::strcmp(arg, "-o") || !std::strcmp(arg, "--output")) && i + 1 < argc) {
      output = argv[++i];
    } else if (!std::strcmp(arg, "--engine") && i + 1 < argc) {
      engine = argv[++i];
    } else if (!std::strcmp(arg, "--level") && i + 1 < argc) {
      char* end = nullptr;
      const long value = std::strtol(argv[++i], &end, 10);
      // The whole argument has to be a number: "6x" stops at the x and is refused. An empty
      // argument parses as 0, below the range, and a number too large for long is clamped by
      // strtol and lies above it.
      if (*end != '\0' || value < kMinCompressionLevel || value > kMaxCompressionLevel) {
        std::fprintf(stderr, "tolvarine build: --level takes %d to %d, not '%s'\n", kMinCompressionLevel,
                     kMaxCompressionLevel, argv[i]);
        return 2;
      }
      level = static_cast<int>(value);
    } else if (!std::strcmp(arg, "--quiet")) {
      quiet = true;
    } else if (!std::strcmp(arg, "--unchecked")) {
      // Only one project is taken, so a second plain argument is refused just like an unknown
      // option.
      checkTexts = false;
    } else if (arg[0] == '-' || !projectPath.empty()) {
      std::fprintf(stderr, "tolvarine build: unexpected argument '%s'\n\n%s", arg, kBuildHelp);
      return 2;
    } else {
      projectPath = arg;
    }
  }
  if (projectPath.empty()) {
    std::fputs(kBuildHelp, stderr);
    return 2;
  }
  Project project;
  std::string error;
  // With checkTexts false, script texts the engine would refuse become warnings, printed further
  // down.
  if (!LoadProject(projectPath, project, error, checkTexts)) {
    std::fprintf(stderr, "tolvarine build: %s\n", error.c_str());
    return 1;
  }
  // The command line wins over the project file, and the project file over the default.
  if (engine.empty()) engine = project.engine;
  // main hands each command the arguments after the program's own path, which is argv[-1].
  if (engine.empty()) engine = DefaultEngine(argv[-1] ? argv[-1] : "tolvarine");
  if (output.empty()) output = project.output.empty() ? fs::path("setup.exe") : project.output;
  std::error_code ec;
  // With the error code overload, a path that cannot be examined gives false and is reported as
  // missing.
  if (!fs::is_regular_file(engine, ec)) {
    std::fprintf(stderr,
                 "tolvarine build: no engine executable at %s (give --engine, [build] engine or "
                 "TOLVARINE_ENGINE)\n",
                 engine.string().c_str());
    return 1;
  }

  // Has to follow the fallbacks above, since the engine or output may have come from the project,
  // and precede the build, which renames over the output.
  if (const std::string input = InputAt(output, projectPath, engine, project); !input.empty()) {
    std::fprintf(stderr, "tolvarine build: the output %s is %s; choose another output\n", output.string().c_str(),
                 input.c_str());
    return 1;
  }
  for (const std::string& warning : project.warnings)
    std::fprintf(stderr, "tolvarine build: warning: %s\n", warning.c_str());

  BuildOptions options;
  options.level = level;
  bool progressShown = false;
  if (!quiet) {
    // progressShown is captured by reference so that the code after the build knows whether a line
    // was drawn; it outlives the build call.
    options.progress = [&progressShown](uint64_t done, uint64_t total) {
      if (total < kProgressThreshold) return;
      progressShown = true;
      // The carriage return redraws the same line. With 48 of 64 MiB done it shows 75%, and the
      // shift by 20 turns bytes into whole MiB.
      std::fprintf(stderr, "\rpacking: %3u%% (%llu of %llu MiB)",
                   static_cast<unsigned>(total ? done * 100 / total : 100), static_cast<unsigned long long>(done >> 20),
                   static_cast<unsigned long long>(total >> 20));
      std::fflush(stderr);
    };
  }
  // Without a signing command finish stays empty, and the setup is committed as soon as it is
  // closed.
  if (!project.signCommand.empty()) options.finish = SignAndCheck(project.signCommand);
  const bool built = BuildSetupFile(project, engine, output, options, error);
  // Ends the progress line before an error message or the summary is printed, whether or not the
  // build succeeded.
  if (progressShown) std::fputc('\n', stderr);
  if (!built) {
    std::fprintf(stderr, "tolvarine build: %s\n", error.c_str());
    return 1;
  }
  // --quiet drops this summary and the progress line; warnings and errors are still printed.
  if (!quiet) {
    std::printf("wrote %s (%zu files)\n", output.string().c_str(), project.files.size());
  }
  return 0;
}

}  // namespace tv
