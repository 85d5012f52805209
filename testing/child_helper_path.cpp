// Built into each test program that starts a child helper, naming the helper of its layer.
#include "testing/child_process.h"

namespace velmora::testing {

std::string ChildHelperPath() { return VELMORA_CHILD_HELPER; }

}  // namespace velmora::testing
