#pragma once
// The kit's controls, registered with every application's factories by their XML names.

namespace SOUI {

class SApplication;

void RegisterControlClasses(SApplication& app);

}  // namespace SOUI
