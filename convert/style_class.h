#pragma once
// Gives an element another style class of the application while it lives: the class's
// attributes are set on it, as the layout would have set them.

namespace SOUI {
class SWindow;
}

void ApplyStyleClass(SOUI::SWindow* window, const wchar_t* styleClass);
