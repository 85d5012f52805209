#pragma once
// What the drawing view knows of the console of an open drawing: the drawing it shows, and the
// console being told when the view attaches or goes. The command console builds on it.

#include <memory>

#include "drawing/cad_data.h"

class CCadView;

class CCadConsoleBase {
public:
    CCadConsoleBase() : data_(std::make_shared<CCadData>()) {}
    explicit CCadConsoleBase(std::shared_ptr<CCadData> data) : data_(std::move(data)) {}
    // Releases the device of its view, when the view still shows this console's drawing.
    virtual ~CCadConsoleBase();
    CCadConsoleBase(const CCadConsoleBase&) = delete;
    CCadConsoleBase& operator=(const CCadConsoleBase&) = delete;

    std::shared_ptr<CCadData> GetCadData() const { return data_; }
    // The view that now shows the drawing (null: none).
    virtual void AttachView(CCadView* view) { view_ = view; }
    CCadView* GetView() const { return view_; }

protected:
    // Gives the view its device back and forgets it; nothing when it shows another console.
    void ReleaseView();

private:
    std::shared_ptr<CCadData> data_;
    CCadView* view_ = nullptr;
};
