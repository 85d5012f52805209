#pragma once
// Skins: named drawings of a state (normal, hover, pushed, disabled, checked) that elements
// paint as backgrounds and parts. A skin is made for one scale; the pool makes scaled copies.

#include <memory>
#include <string>
#include <string_view>

#include "platform/soui/render_target.h"

namespace SOUI {

// State bits of an element.
constexpr DWORD WndState_Normal = 0x00;
constexpr DWORD WndState_Hover = 0x01;
constexpr DWORD WndState_PushDown = 0x02;
constexpr DWORD WndState_Check = 0x04;
constexpr DWORD WndState_Invisible = 0x08;
constexpr DWORD WndState_Disable = 0x10;

// The image index a state shows among `states` images: normal, hover, pushed, disabled, and
// the same four again for checked elements when there are eight.
int StateIndex(DWORD state, int states);

class ISkinObj {
public:
    virtual ~ISkinObj() = default;

    const std::wstring& GetName() const { return name_; }
    int GetScale() const { return scale_; }
    // S_OK, S_FALSE for a name the skin does not know, or an error for a value it refuses.
    HRESULT SetAttribute(std::wstring_view name, std::wstring_view value);

    virtual const wchar_t* GetObjectClass() const = 0;
    // With a colourise colour (alpha above 0) the drawing takes that colour's hue.
    void Draw(SRenderTarget& rt, const CRect& rect, DWORD state, BYTE alpha = 255, COLORREF colorize = 0) const;
    // The natural size of one state's picture at the skin's scale; (0,0) when it has none.
    virtual CSize GetSkinSize() const { return CSize(); }
    virtual int GetStates() const { return 1; }
    // A copy for another scale.
    virtual std::unique_ptr<ISkinObj> Scaled(int scale) const = 0;

protected:
    // As SetAttribute, for the names of the class; S_FALSE passes to the base.
    virtual HRESULT OnAttribute(std::wstring_view name, std::wstring_view value) = 0;
    virtual void OnDraw(SRenderTarget& rt, const CRect& rect, DWORD state, BYTE alpha) const = 0;
    void CopyBaseTo(ISkinObj& other, int scale) const {
        other.name_ = name_;
        other.scale_ = scale;
    }

    std::wstring name_;
    int scale_ = 100;
};

}  // namespace SOUI
