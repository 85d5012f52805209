#pragma once
// The viewer's private font ("QmLoadingFont", the loading animation's glyphs), registered for
// this process only: its bytes go into a file of the private runtime folder, which fontconfig
// adds to the process's own fonts. Other programs never see it.

#include <string>

class CPrivateFont {
public:
    CPrivateFont() = default;
    ~CPrivateFont() { Remove(); }
    CPrivateFont(const CPrivateFont&) = delete;
    CPrivateFont& operator=(const CPrivateFont&) = delete;

    // False (and nothing registered) for empty bytes or a font that cannot be added.
    bool Register(const std::string& bytes);
    bool IsRegistered() const { return !file_.empty(); }
    // Deletes the file again; the process keeps the faces it has already loaded.
    void Remove();

private:
    std::string file_;
};
