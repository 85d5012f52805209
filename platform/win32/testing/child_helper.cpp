/*
 * Runs the part named on the command line and returns its exit code.
 */
#include "platform/win32/testing/child_parts.h"

int main(int argc, char** argv) {
    return velmora::testing::RunChildPart(velmora::win32::Win32ChildParts(), argc, argv);
}
