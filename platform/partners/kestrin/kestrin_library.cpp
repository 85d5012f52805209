// The advert library's four exports: the main manager (made on first call, ended by
// releaseBLLAdvertiseMgrDLL) and separate managers of the second factory.

#include <memory>
#include <mutex>
#include <set>

#include "platform/partners/kestrin/advert_manager.h"

namespace {

using velmora::kestrin::AdvertManager;

std::unique_ptr<AdvertManager> g_manager;
// Managers of the second factory; only these are ended by releaseBLLAdvertiseMgrDLL2.
std::mutex g_secondMutex;
std::set<IBLLAdvertiseMgr*> g_second;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) IBLLAdvertiseMgr* getBLLAdvertiseMgrDLL() {
    if (!g_manager) g_manager = std::make_unique<AdvertManager>();
    return g_manager.get();
}

__attribute__((visibility("default"))) IBLLAdvertiseMgr* getBLLAdvertiseMgrDLL2() {
    std::lock_guard lock(g_secondMutex);
    return *g_second.insert(new AdvertManager()).first;
}

__attribute__((visibility("default"))) void releaseBLLAdvertiseMgrDLL() { g_manager.reset(); }

__attribute__((visibility("default"))) void releaseBLLAdvertiseMgrDLL2(IBLLAdvertiseMgr* manager) {
    std::lock_guard lock(g_secondMutex);
    if (g_second.erase(manager) == 1) delete static_cast<AdvertManager*>(manager);
}

}
