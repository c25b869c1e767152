/*
 * Shows one gadget at a time and hands it to callers that forward touches. Opening the container
 * reads the stored index, releases everything, then activates that entry. A bad index or an empty
 * entry leaves nothing shown, and activeItem then returns nullptr.
 */
#include "gadgets/ItemParentManager.h"

#include <string>

#include "engine/core/Engine.h"
#include "gadgets/ItemManager.h"
#include "gadgets/PreferenceManager.h"

namespace game {

void ItemParentManager::onEnable() {
    activeItemInd = PreferenceManager::GetCurrentItemInd(engine().settings());
    SetItemActive(activeItemInd);
}

void ItemParentManager::releaseAll() {
    for (auto& item : items) {
        if (!item) continue;
        item->gameObject().setActive(false);
        // Harmless for items that are not pressed. One hidden while pressed would otherwise keep
        // isItemTapped set and ignore its next press.
        item->OnItemReleased();
    }
}

// Leaves activeItemInd as it was, so activeItem goes on answering for the index read in onEnable.
void ItemParentManager::SetItemActive(int ind) {
    releaseAll();
    // The sign is tested before the cast, since a negative int would become a huge size_t.
    if (ind < 0 || ind >= static_cast<int>(items.size()) || !items[static_cast<size_t>(ind)]) {
        log().error("ItemParentManager: SetItemActive(" + std::to_string(ind) + "): there is no item " +
                    std::to_string(ind) + " (the list has " + std::to_string(items.size()) + "); none shown");
        return;
    }
    items[static_cast<size_t>(ind)]->gameObject().setActive(true);
}

void ItemParentManager::SetAllItemsInActive(int) {
    releaseAll();
}

ItemManager* ItemParentManager::activeItem(const char* caller, bool logMissing) {
    if (activeItemInd >= 0 && activeItemInd < static_cast<int>(items.size()))
        if (ItemManager* item = items[static_cast<size_t>(activeItemInd)].get()) return item;
    if (!logMissing) return nullptr;
    log().error(std::string(caller) + ": there is no active item " + std::to_string(activeItemInd) +
                " (the list has " + std::to_string(items.size()) + ")");
    return nullptr;
}

}  // namespace game
