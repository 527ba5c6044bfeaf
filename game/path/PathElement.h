#pragma once
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/Script.h"

namespace Velk::Games::Skarn {

class Obstacle;

// One lane tile of a path piece. Shows the look of one ambient (one of its visual modules is active)
// and carries at most one obstacle, one star and one side decoration, taken from and given back to the
// path pools (ObstaclePool, StarPool, SidePropsPool). The tile's ambient picks the obstacle weights and
// the decoration kind, so a decoration always goes back to the pool of the kind it was taken from.
class PathElement : public Platform::Script {
public:
    // Authored: the tile's visual variants, indexed by AmbientDef::PathModule.
    std::vector<Platform::GameObject*> _modules;

    bool HasObstacle() const { return _obstacle != nullptr; }
    bool HasStar() const { return _star != nullptr; }
    bool HasSideProp() const { return _sideProp != nullptr; }
    // The obstacle, star and decoration carried, or null (for the runner, the path trace and checks).
    Obstacle* GetObstacle() const { return _obstacle; }
    Platform::GameObject* GetStar() const { return _star; }
    Platform::GameObject* GetSideProp() const { return _sideProp; }
    // The kind (index into Game::SideProps) of the decoration carried, or -1 when there is none.
    int SidePropKind() const;
    int CurrentAmbient() const { return _currentAmbient; }

    // Switches the look: first gives the decoration back while the old ambient still names its kind,
    // then shows only the module of the new ambient. Obstacle and star stay until the next dressing.
    void SetCurrentAmbient(int newAmbient);

    // Each Add does nothing (and draws nothing) when the tile already carries that object.
    void AddObstacle();
    void RemoveObstacle();
    void PlayObstacleAnimation();
    void AddStar();
    void RemoveStar();
    // side: -1 (outside lane 0) or +1 (outside lane 2); rotY: yaw in degrees.
    void AddSideProp(float side, float rotY);
    void RemoveSideProp();

    void Awake() override;

private:
    int _currentAmbient = 0;
    Obstacle* _obstacle = nullptr;
    Platform::GameObject* _star = nullptr;
    Platform::GameObject* _sideProp = nullptr;
};

} // namespace Velk::Games::Skarn
