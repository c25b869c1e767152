// ItemParentManager: every gadget of the scene, one per child of its object in child order;
// makes the chosen one (the stored "currentItem") the only active item each time the gameplay
// container opens.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class ItemManager;

class ItemParentManager : public engine::Component {
public:
    std::vector<engine::Ref<ItemManager>> items;  // entry i is child i
    int activeItemInd = 0;

    // Deactivates and releases every item, then activates item `ind`.
    void SetItemActive(int ind);
    void SetAllItemsInActive(int ind);
    // The active item, or nullptr (logged) when the index has no item.
    ItemManager* activeItem(const char* caller, bool logMissing = true);

    void onEnable() override;

private:
    void releaseAll();
};

}  // namespace game
