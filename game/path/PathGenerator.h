#pragma once
#include <array>
#include <memory>
#include <vector>

#include "platform/core/Event.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Math.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Script.h"
#include "platform/scene/Transform.h"

namespace Platform {
class BoxCollider;
class Material;
}

namespace Velk::Games::Skarn {

class PathElement;

// The endless path: a ring of path pieces (rows of three lane tiles) around the world z axis, centred
// at (0, radius, 0). The runner stands still above the lowest point while the ring turns; every piece
// that has passed more than 5 degrees behind the runner is turned to the far end, announced through
// OnPathRotatedToEnd, given its ambient step and dressed anew. No piece or tile is created after the
// ring is built. The generator also owns the run's speed (halted in the menu, accelerating along an
// authored curve at the start of a run, then at the hero's speed) and the sky and fog of the ambients.
//
// A piece's angle is the z Euler angle of its world rotation, in [0, 360): 0 under the runner, small
// positive angles ahead (+x), angles just below 360 behind.
class PathGenerator : public Platform::Script {
public:
    // The current difficulty settings, taken from the schedule by the path's progress.
    class ObstaclePlacement {
    public:
        int MinLaneChange = 0;    // fewest pieces between two changes of the free lane
        int MaxLaneChange = 0;    // most pieces between two changes (inclusive)
        float ObstacleProb = 0.0f;  // chance of an obstacle on each tile that is not kept free

        // Sets the three fields from the schedule row of totalProgress mod 1000.
        void Update(int totalProgress);
        // Uniform in [MinLaneChange, MaxLaneChange].
        int GetNextFreeLaneChange() const;
        bool ShouldPlaceObstacle() const;

    private:
        void Setup(int minLaneChange, int maxLaneChange, float obstacleProb);
    };

    // One piece of the ring: its pivot (an empty object at the ring's centre, a child of the generator,
    // named "PathPivot_<creation index>"), its tiles in lane order, and the box colliders the tiles'
    // templates carry (found once, when the ring is built).
    struct PathPiece {
        Platform::Transform* Pivot = nullptr;
        std::vector<PathElement*> Tiles;
        std::vector<Platform::BoxCollider*> Colliders;
    };

    // What the pools make up front: the most obstacles of each kind (in the order of Game::Obstacles),
    // stars, and decorations of each kind (in the order of Game::SideProps) a ring can carry at once with
    // the loaded content. Bounds, not estimates: a piece carries at most one object of each sort per
    // tile, an obstacle never on its free lane, a decoration only on lanes 0 and 2, and kinds no ambient
    // can draw never appear. Pools made this size are never grown by a run, whatever the seed.
    struct PoolSizes {
        std::vector<int> Obstacles;
        int Stars = 0;
        std::vector<int> SideProps;
    };
    static PoolSizes MostInUse(int ringPieces);

    // Raised once for every piece turned to the far end (the score counts it).
    static Platform::EventSource<>& OnPathRotatedToEnd() { return s_pathRotatedToEnd; }

    // Authored.
    float _pathElementWidth = 1.0f;  // side of a lane tile: lane spacing and piece length, scene units
    int _numPaths = 0;               // pieces in the ring
    float _radius = 0.0f;            // scene units
    Platform::AnimationCurve _accelerationCurve = Platform::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float _accelerationDuration = 0.0f;  // seconds

    PathGenerator();
    ~PathGenerator() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Read-only views of the path's state, for the runner, the app's summary and checks.
    const std::vector<PathPiece>& PathPieces() const { return _pathPieces; }
    int PathPiecesPlaced() const { return _pathPiecesPlaced; }
    int FreeLane() const { return _freeLane; }
    int CurrentAmbient() const { return _currentAmbient; }
    int NextAmbientChange() const { return _nextAmbientChange; }
    float AmbientChangeProb() const { return _ambientChangeProb; }
    int SidePropsCounter() const { return _sidePropsCounter; }
    const ObstaclePlacement& Placement() const { return _obstaclePlacement; }
    float CurrentRotationSpeed() const { return _currentRotationSpeed; }
    float AngleBetweenElements() const { return _angleBetweenElements; }
    float AngleOffsetToEnd() const { return _angleOffsetToEnd; }
    // Pieces turned to the far end since the generator was created (not reset between runs).
    long long PiecesRecycled() const { return _piecesRecycled; }
    // The angle of a piece, degrees in [0, 360).
    static float AngleOf(const PathPiece& piece);

    // The generator awake in the scene (the last one woken while it lives), or null.
    static PathGenerator* Active() { return _active; }

    // A broad phase for rays near the ring: fills out with the colliders of the pieces whose angle lies
    // within one piece spacing of the angles the segment from `from` to `to` spans, seen from the ring's
    // axis. Exact for colliders that lie within one spacing of their own piece's angle, as tiles do.
    // Returns false, leaving out empty, when the segment comes closer to the axis than half the radius,
    // where its angle narrows nothing down; the caller then tests every collider. Allocates nothing once
    // out has room for the colliders of a few pieces.
    bool CollidersNear(const Platform::Vector3& from, const Platform::Vector3& to,
                       std::vector<Platform::BoxCollider*>& out) const;

    // Starts a change of fog colour and sky: blended over 5 seconds after a 2-second wait when animate,
    // else at once. A change under way stops where it stands and the new one blends on from there.
    void ChangeSky(const Platform::Vector4& fogColor, Platform::Material* skyMaterial, bool animate);

private:
    static inline Platform::Event<> s_pathRotatedToEnd;

    void InstantiateInitialElements();
    float CalculateAngleBetweenElements() const;
    void RotatePathElementToTheEnd(PathPiece& piece);
    void CheckAmbientChange(PathPiece& piece);
    void UpdateObstaclesInPathPiece(PathPiece& piece, int listIndex);
    bool ShouldPlaceStar() const;
    void ResetPath();
    Platform::Routine AccelerateCoroutine();
    Platform::Routine ChangeSkyCoroutine(Platform::Vector4 fogColor, Platform::Material* skyMaterial, float duration);
    Platform::Material* FreeSkySlot(const Platform::Material* a, const Platform::Material* b);
    bool IsSkySlot(const Platform::Material* material) const;

    void OnStartGame();
    void OnEndGame();
    void OnContinueGame();
    void OnResetGame();

    int _nextAmbientChange = 100;
    int _currentAmbient = 0;
    float _ambientChangeProb = 0.0f;
    int _freeLane = 1;
    int _unchangedFreeLaneCounter = 0;
    int _nextFreeLaneChange = 10;
    int _sidePropsCounter = 0;
    ObstaclePlacement _obstaclePlacement;
    Platform::RoutineHandle _changeSkyCoroutine;
    float _maxRotationSpeed = 0.0f;
    float _currentRotationSpeed = 0.0f;
    float _angleBetweenElements = 0.0f;
    float _angleOffsetToEnd = 0.0f;
    std::vector<PathPiece> _pathPieces;
    int _pathPiecesPlaced = 0;

    long long _piecesRecycled = 0;
    // The game manager's events (class-wide): they end with the generator.
    std::array<Platform::Connection, 4> _gameConnections;
    static inline PathGenerator* _active = nullptr;
    // The sky materials the changes assign and blend: the one in the scene, the start copy and the end
    // copy of a change. Three slots are enough because a change stops the one before it, and reusing
    // them keeps ambient changes free of allocation.
    std::array<std::unique_ptr<Platform::Material>, 3> _skySlots;
};

} // namespace Velk::Games::Skarn
