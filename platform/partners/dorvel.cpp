// Our own Dorvel library: the two exports and a small export interface with two components.

#include <memory>

#include "platform/partners/dorvel_export.h"

namespace {

class Component final : public IDorvelComponent {
public:
    explicit Component(const wchar_t* name) : name_(name) {}
    const wchar_t* Name() const override { return name_; }
    void Release() override { released_ = true; }
    bool released() const { return released_; }
    void Reuse() { released_ = false; }

private:
    const wchar_t* name_;
    bool released_ = false;
};

class Export final : public IDorvelExport {
public:
    int Version() const override { return 1; }
    IDorvelComponent* GetFirstComponent() override { return Use(first_); }
    IDorvelComponent* GetSecondComponent() override { return Use(second_); }

private:
    static IDorvelComponent* Use(Component& component) {
        component.Reuse();
        return &component;
    }
    Component first_{L"first"};
    Component second_{L"second"};
};

std::unique_ptr<Export> g_export;

}  // namespace

extern "C" __attribute__((visibility("default"))) IDorvelExport* GetExport() {
    if (!g_export) g_export = std::make_unique<Export>();
    return g_export.get();
}

extern "C" __attribute__((visibility("default"))) void FreeExport() { g_export.reset(); }
