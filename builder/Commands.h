// The builder's commands. Each takes the arguments after its own name (argv[0] is the
// command's name) and returns the process exit code.
#pragma once

namespace tv {

int RunBuild(int argc, char** argv);
int RunDump(int argc, char** argv);
int RunList(int argc, char** argv);
int RunExtract(int argc, char** argv);
int RunVerify(int argc, char** argv);
int RunLint(int argc, char** argv);
int RunDiff(int argc, char** argv);
int RunWinget(int argc, char** argv);

}  // namespace tv
