#pragma once
// The command console of one open drawing, as far as the drawing view meets it: it owns the
// drawing and knows the view that shows it. The commands it runs come with the drawing commands.

#include <memory>

#include "drawing/cad_data.h"

class CCadView;

class CCadConsole {
public:
    CCadConsole() : data_(std::make_shared<CCadData>()) {}
    explicit CCadConsole(std::shared_ptr<CCadData> data) : data_(std::move(data)) {}
    // Releases the device of its view, when the view still shows this console's drawing.
    ~CCadConsole();
    CCadConsole(const CCadConsole&) = delete;
    CCadConsole& operator=(const CCadConsole&) = delete;

    std::shared_ptr<CCadData> GetCadData() const { return data_; }
    // The view that now shows the drawing (null: none).
    void AttachView(CCadView* view) { view_ = view; }
    CCadView* GetView() const { return view_; }

private:
    std::shared_ptr<CCadData> data_;
    CCadView* view_ = nullptr;
};
