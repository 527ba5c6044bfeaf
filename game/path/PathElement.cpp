/*
 * Dresses a single lane tile by borrowing an obstacle, a star and a decoration from the shared
 * pools and parenting them to the tile. A null pointer means the slot is empty, so adding to a
 * full slot or removing from an empty one changes nothing. Pooled objects still carry the pose of
 * their last use, so each Add sets the local pose again after parenting. The current ambient
 * steers the obstacle draw and names the decoration's pool.
 */
#include "game/path/PathElement.h"

#include "game/config/Game.h"
#include "game/path/Obstacle.h"
#include "game/path/ObstaclePool.h"
#include "game/path/SidePropsPool.h"
#include "game/path/StarPool.h"
#include "platform/core/Random.h"
#include "platform/math/Math.h"

namespace Velk::Games::Skarn {

void PathElement::Awake() { SetCurrentAmbient(0); }

int PathElement::SidePropKind() const {
    return _sideProp != nullptr ? Game::Ambients()[static_cast<std::size_t>(_currentAmbient)].SidePropIndex : -1;
}

void PathElement::SetCurrentAmbient(int newAmbient) {
    RemoveSideProp();
    _currentAmbient = newAmbient;
    for (Platform::GameObject* module : _modules) module->SetActive(false);
    const int module = Game::Ambients()[static_cast<std::size_t>(newAmbient)].PathModule;
    // Indexing is checked here: a PathModule outside the list throws, by then with every module
    // hidden.
    _modules.at(static_cast<std::size_t>(module))->SetActive(true);
}

void PathElement::AddObstacle() {
    if (_obstacle != nullptr) return;
    _obstacle = ObstaclePool::Instance()->GetObstacle(_currentAmbient);
    // When the draw yields nothing the slot stays empty, so a later call draws again.
    if (_obstacle == nullptr) return;
    Platform::Transform& t = _obstacle->GetTransform();
    t.SetParent(&GetTransform(), true);
    t.SetLocalPosition(Platform::Vector3(0.0f));
    const std::vector<int>& rotations = Game::Obstacles()[static_cast<std::size_t>(_obstacle->PoolIndex)].RandomRotations;
    if (!rotations.empty()) {
        // The upper bound has to be exclusive, as j is used directly as an index: three rotations
        // give 0, 1 or 2.
        const int j = Platform::Random::Range(0, static_cast<int>(rotations.size()));
        t.SetLocalRotation(Platform::Math::Euler(0.0f, static_cast<float>(rotations[static_cast<std::size_t>(j)]), 0.0f));
    } else {
        // Clears the turn left from an earlier use; the quaternion's first component is w.
        t.SetLocalRotation(Platform::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

void PathElement::RemoveObstacle() {
    if (_obstacle == nullptr) return;
    ObstaclePool::Instance()->ReleaseObstacle(_obstacle);
    _obstacle = nullptr;
}

void PathElement::PlayObstacleAnimation() {
    if (_obstacle != nullptr) _obstacle->PlayAnimationCustom1();
}

void PathElement::AddStar() {
    if (_star != nullptr) return;
    _star = StarPool::Instance()->GetStar();
    Platform::Transform& t = _star->GetTransform();
    t.SetParent(&GetTransform(), true);
    t.SetLocalPositionAndRotation(Platform::Vector3(0.0f), Platform::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
}

void PathElement::RemoveStar() {
    if (_star == nullptr) return;
    StarPool::Instance()->ReleaseStar(_star);
    _star = nullptr;
}

void PathElement::AddSideProp(float side, float rotY) {
    if (_sideProp != nullptr) return;
    const int idx = Game::Ambients()[static_cast<std::size_t>(_currentAmbient)].SidePropIndex;
    const SidePropsDef& d = Game::SideProps()[static_cast<std::size_t>(idx)];
    // The draw order (distance, height, scale) is part of what a seed reproduces.
    const float m = Platform::Random::Range(1.0f, d.MaxX);
    const float y = Platform::Random::Range(d.PosYRange.x, d.PosYRange.y);
    const float s = Platform::Random::Range(d.ScaleRange.x, d.ScaleRange.y);
    _sideProp = SidePropsPool::Instance()->GetSideProp(idx);
    Platform::Transform& t = _sideProp->GetTransform();
    t.SetParent(&GetTransform(), true);
    // Local z runs across the lanes, so side sets the direction: m = 2.5 with side = -1 gives z =
    // -2.5, outward from lane 0.
    t.SetLocalPositionAndRotation(Platform::Vector3(0.0f, y, m * side), Platform::Math::Euler(0.0f, rotY, 0.0f));
    t.SetLocalScale(Platform::Vector3(s));
}

void PathElement::RemoveSideProp() {
    if (_sideProp == nullptr) return;
    const int idx = Game::Ambients()[static_cast<std::size_t>(_currentAmbient)].SidePropIndex;
    SidePropsPool::Instance()->ReleaseSideProp(idx, _sideProp);
    _sideProp = nullptr;
}

} // namespace Velk::Games::Skarn
