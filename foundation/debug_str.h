/*
 * Holds one enabled flag that is set at construction; the other operations just report success.
 * Flush goes through Close to Release, so a derived class overriding Release changes all three.
 */
#pragma once
// The debug-output switch object made around each trace line.

class CDebugStr {
public:
    CDebugStr() { Init(); }
    explicit CDebugStr(bool enabled) {
        Init();
        enabled_ = enabled;
    }
    virtual ~CDebugStr() { CDebugStr::Release(); }

    virtual bool Flush() {
        Close();
        return true;
    }
    virtual bool IsValid() { return true; }
    virtual bool Release() { return true; }
    virtual void Init() { enabled_ = true; }
    virtual bool Close() { return Release(); }

    bool IsEnabled() const { return enabled_; }

private:
    bool enabled_ = true;
};
