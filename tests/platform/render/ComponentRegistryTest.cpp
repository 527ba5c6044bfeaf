/*
 * Registers items by pointer, removes them in mixed order and checks that the survivors are still
 * listed in the order they were added. Each item carries the slot that is passed to both Add and
 * Remove.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "platform/render/ComponentRegistry.h"

namespace {

struct Item {
    int id = 0;
    std::size_t slot = 0;
};

std::vector<int> Ids(Platform::ComponentRegistry<Item>& registry) {
    std::vector<int> ids;
    for (const Item* item : registry.Items()) ids.push_back(item->id);
    return ids;
}

TEST(ComponentRegistry, RemovalsInAnyOrderKeepTheRestInCreationOrder) {
    // Sized up front: the registry holds pointers to these elements, and a vector that grew could
    // move them.
    std::vector<Item> items(6);
    Platform::ComponentRegistry<Item> registry;
    for (int i = 0; i < 6; ++i) {
        items[static_cast<std::size_t>(i)].id = i;
        registry.Add(&items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(i)].slot);
    }
    registry.Remove(&items[4], items[4].slot);
    registry.Remove(&items[0], items[0].slot);
    registry.Remove(&items[0], items[0].slot);  // twice: no effect
    EXPECT_EQ(Ids(registry), (std::vector<int>{1, 2, 3, 5}));

    // Slots were renumbered when the gaps closed: later removals still find their items.
    registry.Remove(&items[5], items[5].slot);
    // Added after removals, yet listed last: a freed place does not put a newcomer ahead of older
    // items.
    Item late{9};
    registry.Add(&late, late.slot);
    registry.Remove(&items[2], items[2].slot);
    EXPECT_EQ(Ids(registry), (std::vector<int>{1, 3, 9}));
    for (int id : {1, 3}) registry.Remove(&items[static_cast<std::size_t>(id)], items[static_cast<std::size_t>(id)].slot);
    registry.Remove(&late, late.slot);
    EXPECT_TRUE(registry.Items().empty());
}

} // namespace
