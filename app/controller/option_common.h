#pragma once
// The viewer's common options ("option_common.ini" in the data folder, section "PUBLIC"): the
// measure-text scale and decimals, the default-viewer switch and two kept flags; read when made,
// written when destroyed. Also runs the file-association program beside the viewer.

#include <cstdint>
#include <string>
#include <vector>

class COptionCommon {
public:
    // The file in the data folder.
    COptionCommon();
    // A chosen file (tests).
    explicit COptionCommon(std::wstring ini_path);
    ~COptionCommon();
    COptionCommon(const COptionCommon&) = delete;
    COptionCommon& operator=(const COptionCommon&) = delete;

    // Stores the scale and puts it into force for measure texts; a denominator of 0 or below is
    // taken as 1.
    bool SetDimScale(std::int32_t numerator, std::int32_t denominator);
    bool SetDimDotted(std::int32_t decimals);
    // The new-file reminder switch (registry); true when it cannot be read.
    bool IsNewFileRemindOn() const;
    // Run the association program and wait for it; true only when it ran and exited with 0.
    bool SetNewFileRemind(bool on);
    bool SetDefaultViewer(bool on);
    // Writes the six keys now; false when the file could not be written.
    bool Save();

    bool open_gl_mode = true;
    bool folder_created = true;
    bool default_viewer = true;
    std::int32_t scale_numerator = 1;
    std::int32_t scale_denominator = 1;
    std::int32_t decimals = 2;

    const std::wstring& IniPath() const { return ini_path_; }

private:
    void Load();

    std::wstring ini_path_;
};

// The association program's argument vector for the operation (the viewer's own path and "1"
// appended), and its path beside the viewer.
std::vector<std::wstring> AssociationArguments(std::vector<std::wstring> operation, const std::wstring& viewer_path);
std::wstring AssociationProgramPath(const std::wstring& viewer_path);
