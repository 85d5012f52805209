#pragma once
// The Kestrin advert library's interface. The library exports four functions:
// getBLLAdvertiseMgrDLL (the advert manager, made on first call), getBLLAdvertiseMgrDLL2 (a
// second, separate manager), releaseBLLAdvertiseMgrDLL (ends the first) and
// releaseBLLAdvertiseMgrDLL2 (ends a manager of the second factory).

// What the library calls back; the viewer's bridge implements it.
class IBLLAdvertiseMgrInterface {
public:
    // An advert status text; may be called on any thread of the library.
    virtual void OnAdStatus(const wchar_t* status) = 0;
    virtual ~IBLLAdvertiseMgrInterface() = default;
    // Binds the page's JavaScript click function; called on the thread that registered.
    virtual bool BindJsFunctions() = 0;
};

// The library's advert manager.
class IBLLAdvertiseMgr {
public:
    // A click on an advert: the advert id, its target address and a detail text.
    virtual void HandleClick(const wchar_t* id, const wchar_t* target, const wchar_t* detail) = 0;
    // The callback stays registered until the manager is released.
    virtual void RegisterCallback(IBLLAdvertiseMgrInterface* callback) = 0;
    virtual void SetUserId(const wchar_t* id) = 0;

protected:
    ~IBLLAdvertiseMgr() = default;
};

extern "C" {
using GetBLLAdvertiseMgrFn = IBLLAdvertiseMgr* (*)();
using GetBLLAdvertiseMgr2Fn = IBLLAdvertiseMgr* (*)();
using ReleaseBLLAdvertiseMgrFn = void (*)();
using ReleaseBLLAdvertiseMgr2Fn = void (*)(IBLLAdvertiseMgr* manager);
}
