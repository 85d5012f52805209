#pragma once
// The adapters that feed list views rows, and the observers they tell of changes. A page
// derives its adapter from LvAdatperImpl (the kit's spelling) over ILvAdapter, or over
// IMcAdapter for a list with columns, and hands it to the list view, which shares it.

#include <pugixml.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/soui/soui_types.h"

namespace SOUI {

class SWindow;

class ILvDataSetObserver {
public:
    virtual ~ILvDataSetObserver() = default;
    // The rows changed (count, order, content): the list asks again.
    virtual void onChanged() = 0;
    // What is shown is stale: the visible rows are filled again.
    virtual void onInvalidated() = 0;
    virtual void OnItemChanged(int position) = 0;
};

class ILvAdapter {
public:
    virtual ~ILvAdapter() = default;
    virtual void registerDataSetObserver(ILvDataSetObserver* observer) = 0;
    virtual void unregisterDataSetObserver(ILvDataSetObserver* observer) = 0;
    virtual int getCount() = 0;
    // Fills a row panel for `position`; the panel's children come from `xml_template` the first
    // time the panel is used (a recycled panel already has them).
    virtual void getView(int position, SWindow* item, pugi::xml_node xml_template) = 0;
    // The recycle list a row's panel comes from, in [0, getViewTypeCount()); `state` holds the
    // hover and check bits.
    virtual int getItemViewType(int position, DWORD state) = 0;
    virtual int getViewTypeCount() = 0;
    // A filled row's size, for lists whose rows have their own heights.
    virtual CSize getViewDesiredSize(int position, SWindow* item, const CRect& container) = 0;
    virtual bool isEmpty() = 0;
    virtual ULONG_PTR getItemData(int position) = 0;
    virtual std::wstring getItemDesc(int position) = 0;
    // The row template's node, before the first row is asked for.
    virtual void InitByTemplate(pugi::xml_node xml_template) = 0;
};

class IMcAdapter : public ILvAdapter {
public:
    // The name of the row's child element that shows a column (by the column's data order).
    virtual std::wstring GetColumnName(int column) const = 0;
    // Sorts by `column`; `sort_flags` (one per column, by order) may be changed in place. True
    // when the rows were re-sorted.
    virtual bool OnSort(int column, int* sort_flags, int columns) = 0;
};

template <class BaseInterface>
class LvAdatperImpl : public BaseInterface {
public:
    void registerDataSetObserver(ILvDataSetObserver* observer) override {
        if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
            observers_.push_back(observer);
    }
    void unregisterDataSetObserver(ILvDataSetObserver* observer) override {
        observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
    }

    void notifyDataSetChanged() {
        for (ILvDataSetObserver* o : Observers()) o->onChanged();
    }
    void notifyDataSetInvalidated() {
        for (ILvDataSetObserver* o : Observers()) o->onInvalidated();
    }
    void notifyItemDataChanged(int position) {
        for (ILvDataSetObserver* o : Observers()) o->OnItemChanged(position);
    }

    int getItemViewType(int, DWORD) override { return 0; }
    int getViewTypeCount() override { return 1; }
    CSize getViewDesiredSize(int, SWindow* item, const CRect& container) override;
    bool isEmpty() override { return this->getCount() <= 0; }
    ULONG_PTR getItemData(int) override { return 0; }
    std::wstring getItemDesc(int) override { return {}; }
    void InitByTemplate(pugi::xml_node) override {}

private:
    // A copy: an observer may unregister while it is told.
    std::vector<ILvDataSetObserver*> Observers() const { return observers_; }
    std::vector<ILvDataSetObserver*> observers_;
};

// Asks the filled row for its desired size within the container's width.
CSize DesiredRowSize(SWindow* item, const CRect& container);

template <class BaseInterface>
CSize LvAdatperImpl<BaseInterface>::getViewDesiredSize(int, SWindow* item, const CRect& container) {
    return DesiredRowSize(item, container);
}

class SMcAdapterBase : public LvAdatperImpl<IMcAdapter> {
public:
    bool OnSort(int, int*, int) override { return false; }
};

}  // namespace SOUI
