#pragma once
// The other side of cross-process tests: each layer that needs one builds a child helper
// program from the parts it can play. The first argument names the part; a part reports on
// standard output, one line per event, and most parts hold on until their standard input
// closes, so the test decides when they end (or kills them).

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace velmora::testing {

using ChildArguments = std::vector<std::string>;
using ChildParts = std::map<std::string, std::function<int(const ChildArguments&)>>;

// Reports one line to the test.
void Say(const std::string& line);
void WaitForInputEnd();

// The parts every helper plays: "args" (echoes its arguments), "sleep" (until killed) and
// "exit" (with the given code).
ChildParts CommonChildParts();

// Plays the part argv[1] names; 2 with a usage line when there is none of that name.
int RunChildPart(const ChildParts& parts, int argc, char** argv);

}  // namespace velmora::testing
