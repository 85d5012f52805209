// VelmoraServerTip: announces a CAD file that has just arrived and hands it to the viewer.

#include "notifier/popup_program.h"
#include "platform/win32/command_line.h"

int main() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    const int code = RunServerTip(count, arguments);
    LocalFree(arguments);
    return code;
}
