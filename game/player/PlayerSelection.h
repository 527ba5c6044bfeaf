#pragma once
#include <string>

#include "framework/patterns/SingletonMonobehaviour.h"

namespace Velk::Games::Skarn {

// Shows one hero of the several that sit in the scene: hero i is the i-th child of this object and has
// the shop data Game::CharactersShopData()[i]. The shop browses and selects through it; the main menu and
// the save data read the hero count and the shop data through it.
//
// Registers as the scene singleton when created; before its first frame it shows the hero of the player
// record (SaveData::CurrentHero).
class PlayerSelection : public Velk::DesignPatterns::SingletonMonobehaviour<PlayerSelection> {
public:
    // The number of heroes: the number of children of this object.
    int HeroesCount() const;

    // Index of the hero shown (or asked for: an index outside [0, HeroesCount) shows none).
    int IndexPlayer() const { return _indexPlayer; }

    // Child i is active exactly when i is the index of the hero shown.
    void UpdateCurrentPlayer();
    // One hero to the left / right, wrapping around the ends; with no heroes nothing changes.
    void MoveToLeftPlayer();
    void MoveToRightPlayer();
    // Shows hero index. No range test: an index outside [0, HeroesCount) hides every hero.
    void SelectPlayer(int index);

    // The shop data of hero index; throws std::out_of_range for an index the shop data does not have.
    int GetPriceForHero(int index) const;
    const std::string& GetNameForHero(int index) const;

protected:
    // Shows the record's hero; a record naming no hero (damaged, or from a build with more heroes) shows
    // hero 0 and is set to it, with a warning. A scene without a save-data manager shows hero 0.
    void Start() override;

private:
    // The step of the browse buttons, taken modulo the hero count so that any index comes back in range.
    void Move(int step);

    int _indexPlayer = 0;
};

} // namespace Velk::Games::Skarn
