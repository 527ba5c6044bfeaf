#include "game/path/PathGenerator.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "game/config/Game.h"
#include "game/flow/GameManager.h"
#include "game/path/PathElement.h"
#include "game/path/PathLog.h"
#include "game/progression/SaveDataManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/math/Trig.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"

namespace Velk::Games::Skarn {
namespace {
const Platform::Vector3 kRingAxis{0.0f, 0.0f, 1.0f};
const Platform::Quaternion kIdentity{1.0f, 0.0f, 0.0f, 0.0f};
constexpr float kSkyBlendSeconds = 5.0f;
constexpr float kSkyBlendDelaySeconds = 2.0f;
constexpr float kDegreesPerRadian = 57.2957795f;

// The turn of a rotation about z alone, degrees.
float TurnAboutZ(const Platform::Quaternion& q) { return 2.0f * Platform::Math::Trig::Atan2(q.z, q.w) * kDegreesPerRadian; }

// Degrees in [-180, 180).
float Wrapped(float degrees) { return degrees - 360.0f * std::floor((degrees + 180.0f) / 360.0f); }
} // namespace

PathGenerator::PathGenerator() {
    for (auto& slot : _skySlots) slot = std::make_unique<Platform::Material>();
}
PathGenerator::~PathGenerator() = default;

float PathGenerator::AngleOf(const PathPiece& piece) { return piece.Pivot->GetEulerAngles().z; }

PathGenerator::PoolSizes PathGenerator::MostInUse(int ringPieces) {
    PoolSizes sizes;
    const int pieces = std::max(ringPieces, 0);
    const int lanes = static_cast<int>(Game::Path().Prefabs.size());
    // The free lane is one of lanes 0 to 2; with fewer lanes it may lie outside and every tile may carry one.
    const int obstaclesPerPiece = lanes >= 3 ? lanes - 1 : lanes;
    const int decoratedLanes = (lanes > 0 ? 1 : 0) + (lanes > 2 ? 1 : 0);
    const auto& ambients = Game::Ambients();
    sizes.Obstacles.assign(Game::Obstacles().size(), 0);
    sizes.SideProps.assign(Game::SideProps().size(), 0);
    for (const AmbientDef& ambient : ambients) {
        for (std::size_t kind = 0; kind < sizes.Obstacles.size() && kind < ambient.ObstaclesProbabilities.size(); ++kind) {
            if (ambient.ObstaclesProbabilities[kind] > 0.0f) sizes.Obstacles[kind] = obstaclesPerPiece * pieces;
        }
        const auto prop = static_cast<std::size_t>(ambient.SidePropIndex);
        if (ambient.SidePropIndex >= 0 && prop < sizes.SideProps.size()) sizes.SideProps[prop] = decoratedLanes * pieces;
    }
    sizes.Stars = lanes * pieces;
    return sizes;
}

bool PathGenerator::CollidersNear(const Platform::Vector3& from, const Platform::Vector3& to,
                                  std::vector<Platform::BoxCollider*>& out) const {
    out.clear();
    if (_pathPieces.empty()) return true;
    // Everything in the plane of the ring, relative to its centre; angles as the pieces', 0 straight below.
    const Platform::Transform& ring = GetTransform();
    const Platform::Vector3 centre = ring.GetPosition();
    const Platform::Vector2 a(from.x - centre.x, from.y - centre.y);
    const Platform::Vector2 b(to.x - centre.x, to.y - centre.y);
    const Platform::Vector2 ab = b - a;
    const float abLength2 = glm::dot(ab, ab);
    const float t = abLength2 > 0.0f ? std::clamp(-glm::dot(a, ab) / abLength2, 0.0f, 1.0f) : 0.0f;
    const Platform::Vector2 nearest = a + t * ab;
    if (glm::dot(nearest, nearest) < 0.25f * _radius * _radius) return false;
    // Away from the axis the angle along a straight segment changes monotonically, by less than 180.
    const float angleA = Platform::Math::Trig::Atan2(a.x, -a.y) * kDegreesPerRadian;
    const float span = Wrapped(Platform::Math::Trig::Atan2(b.x, -b.y) * kDegreesPerRadian - angleA);
    const float middle = angleA + 0.5f * span;
    const float reach = 0.5f * std::abs(span) + _angleBetweenElements;
    const float ringTurn = TurnAboutZ(ring.GetRotation());
    const auto offset = [&](const PathPiece& piece) { return Wrapped(ringTurn + TurnAboutZ(piece.Pivot->GetLocalRotation()) - middle); };

    // The list runs in order of angle from the piece furthest behind, round the ring: those in reach form
    // one run, which may wrap from the list's end to its start.
    const std::size_t count = _pathPieces.size();
    std::size_t first = 0;  // pieces before it were seen from the start
    bool seen = false;
    for (; first < count; ++first) {
        const PathPiece& piece = _pathPieces[first];
        const float d = offset(piece);
        if (std::abs(d) <= reach) {
            seen = true;
            out.insert(out.end(), piece.Colliders.begin(), piece.Colliders.end());
        } else if (seen || d > reach) {
            break;
        }
    }
    for (std::size_t i = count; i-- > first + 1;) {
        const PathPiece& piece = _pathPieces[i];
        if (std::abs(offset(piece)) > reach) break;
        out.insert(out.end(), piece.Colliders.begin(), piece.Colliders.end());
    }
    return true;
}

void PathGenerator::Awake() {
    _active = this;
    GetTransform().SetPosition(Platform::Vector3(0.0f, _radius, 0.0f));
    _angleBetweenElements = CalculateAngleBetweenElements();
    InstantiateInitialElements();
}

float PathGenerator::CalculateAngleBetweenElements() const {
    // Twice the angle under which half a tile is seen from the centre: tiles of width w whose inner faces
    // touch the circle of radius R meet edge to edge.
    return Platform::Math::Trig::Atan(_pathElementWidth * 0.5f / _radius) * 114.59156f;
}

void PathGenerator::InstantiateInitialElements() {
    const auto& prefabs = Game::Path().Prefabs;
    const int n = static_cast<int>(prefabs.size());
    if (_numPaths <= 0) return;
    _pathPieces.reserve(static_cast<std::size_t>(_numPaths));
    // A tile carries up to three objects beside its modules (obstacle, star, decoration). Parenting three
    // spare objects to each tile once grows its child list to that size now, so that dressing a piece
    // never allocates.
    Platform::Transform* spares[3];
    for (Platform::Transform*& spare : spares) spare = &Platform::GameObject::Create("Spare", &GetTransform())->GetTransform();
    for (int k = 0; k < _numPaths; ++k) {
        Platform::GameObject* pivot = Platform::GameObject::Create("PathPivot_" + std::to_string(k), &GetTransform());
        pivot->GetTransform().SetLocalPosition(Platform::Vector3(0.0f));
        PathPiece piece;
        piece.Pivot = &pivot->GetTransform();
        piece.Tiles.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            PathElement* tile = Platform::Instantiate(prefabs[static_cast<std::size_t>(i)]);
            Platform::Transform& t = tile->GetTransform();
            t.SetParent(piece.Pivot, true);
            const float v = Platform::Random::Range(0.0f, Game::Path().RadiusVariation);
            // The centring term is deliberately not scaled by the width: with width 1 the lanes lie at
            // z = -1, 0, +1, where the runner's lanes are.
            t.SetLocalPosition(Platform::Vector3(0.0f, -(_radius + v), _pathElementWidth * static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f));
            for (Platform::Transform* spare : spares) spare->SetParent(&t, false);
            for (Platform::Transform* spare : spares) spare->SetParent(&GetTransform(), false);
            piece.Tiles.push_back(tile);
            tile->GetGameObject().GetComponentsInChildren<Platform::BoxCollider>(piece.Colliders, true);
        }
        _pathPieces.push_back(std::move(piece));
    }
    for (Platform::Transform* spare : spares) Platform::Destroy(&spare->GetGameObject());
}

void PathGenerator::Start() {
    ResetPath();
    _gameConnections = {GameManager::OnStartGame().Connect(this, &PathGenerator::OnStartGame),
                        GameManager::OnEndGame().Connect(this, &PathGenerator::OnEndGame),
                        GameManager::OnContinueGame().Connect(this, &PathGenerator::OnContinueGame),
                        GameManager::OnResetGame().Connect(this, &PathGenerator::OnResetGame)};
}

void PathGenerator::OnDestroy() {
    if (_active == this) _active = nullptr;
    // The game manager's events are static: a destroyed generator must not stay on them.
    for (Platform::Connection& connection : _gameConnections) connection.Disconnect();
    // Neither may the scene's sky keep pointing at a material this generator owns.
    for (const auto& slot : _skySlots) {
        if (Platform::RenderSettings::GetSkybox() == slot.get()) Platform::RenderSettings::SetSkybox(nullptr);
    }
}

void PathGenerator::Update() {
    GetTransform().Rotate(kRingAxis, -(_currentRotationSpeed * Platform::Time::DeltaTime()), Platform::Space::Self);
    // At most one lap of recycling per frame: a ring authored to span (nearly) a full turn would
    // otherwise keep its pieces inside the window and never leave this loop.
    for (int recycled = 0; recycled < _numPaths && !_pathPieces.empty(); ++recycled) {
        const float angle = AngleOf(_pathPieces.front());
        if (!(angle > 180.0f && angle < 355.0f)) break;
        PathPiece& piece = _pathPieces.front();
        RotatePathElementToTheEnd(piece);
        CheckAmbientChange(piece);
        UpdateObstaclesInPathPiece(piece, 0);
        std::rotate(_pathPieces.begin(), _pathPieces.begin() + 1, _pathPieces.end());
    }
}

void PathGenerator::RotatePathElementToTheEnd(PathPiece& piece) {
    piece.Pivot->Rotate(kRingAxis, _angleOffsetToEnd, Platform::Space::Self);
    ++_piecesRecycled;
    s_pathRotatedToEnd.Raise();
}

void PathGenerator::ResetPath() {
    GetTransform().SetLocalRotation(kIdentity);
    _pathPiecesPlaced = 0;
    _currentRotationSpeed = 0.0f;
    _freeLane = 1;
    _unchangedFreeLaneCounter = 0;
    _nextFreeLaneChange = 10;
    _angleOffsetToEnd = 0.0f;
    _currentAmbient = 0;
    const AmbientDef& first = Game::Ambients().front();
    ChangeSky(first.FogColor, first.SkyMaterial, false);
    _nextAmbientChange = first.Duration;
    PathLog::WriteReset();
    for (int i = 0; i < _numPaths; ++i) {
        PathPiece& piece = _pathPieces[static_cast<std::size_t>(i)];
        piece.Pivot->SetLocalRotation(kIdentity);
        piece.Pivot->Rotate(kRingAxis, _angleBetweenElements * static_cast<float>(i), Platform::Space::Self);
        for (PathElement* tile : piece.Tiles) tile->SetCurrentAmbient(_currentAmbient);
        UpdateObstaclesInPathPiece(piece, i);
    }
    _angleOffsetToEnd = _numPaths > 0 ? _angleBetweenElements * static_cast<float>(_numPaths) : 0.0f;
}

void PathGenerator::CheckAmbientChange(PathPiece& piece) {
    const auto& ambients = Game::Ambients();
    if (_pathPiecesPlaced >= _nextAmbientChange) {
        _currentAmbient = (_currentAmbient + 1) % static_cast<int>(ambients.size());
        _ambientChangeProb = 0.1f;
        const AmbientDef& next = ambients[static_cast<std::size_t>(_currentAmbient)];
        _nextAmbientChange += next.Duration;
        ChangeSky(next.FogColor, next.SkyMaterial, true);
    }
    for (PathElement* tile : piece.Tiles) {
        if (Platform::Random::Range(0.0f, 1.0f) <= _ambientChangeProb) tile->SetCurrentAmbient(_currentAmbient);
    }
    _ambientChangeProb += 0.1f;
}

bool PathGenerator::ShouldPlaceStar() const {
    return _pathPiecesPlaced >= 2 && Platform::Random::Range(0.0f, 1.0f) < 0.1f;
}

void PathGenerator::UpdateObstaclesInPathPiece(PathPiece& piece, int listIndex) {
    const int k = _pathPiecesPlaced;
    _obstaclePlacement.Update(k);
    for (PathElement* tile : piece.Tiles) {
        tile->RemoveObstacle();
        tile->RemoveStar();
        tile->RemoveSideProp();
    }
    const int old = _freeLane;
    if (_unchangedFreeLaneCounter >= _nextFreeLaneChange) {
        _unchangedFreeLaneCounter = 0;
        _nextFreeLaneChange = _obstaclePlacement.GetNextFreeLaneChange();
        if (_freeLane == 1) {
            _freeLane = Platform::Random::Range(0.0f, 1.0f) < 0.5f ? 0 : 2;
        } else {
            _freeLane = 1;
        }
    }
    const AmbientDef& ambient = Game::Ambients()[static_cast<std::size_t>(_currentAmbient)];
    const SidePropsDef& d = Game::SideProps()[static_cast<std::size_t>(ambient.SidePropIndex)];
    for (int i = 0; i < static_cast<int>(piece.Tiles.size()); ++i) {
        PathElement* tile = piece.Tiles[static_cast<std::size_t>(i)];
        if (i != old && i != _freeLane && _obstaclePlacement.ShouldPlaceObstacle()) {
            // The first piece after a reset lies under the runner: it never carries an obstacle.
            if (k >= 1) tile->AddObstacle();
        } else if (ShouldPlaceStar()) {
            tile->AddStar();
        }
        if (i == 0 || i == 2) {
            bool place = false;
            if (d.Separation >= 1 && _sidePropsCounter == 0) {
                place = true;
            } else if (d.Separation != 0) {
                place = false;
            } else {
                place = Platform::Random::Range(0.0f, 1.0f) < d.Probability;
            }
            if (place) {
                if (i == 0) {
                    tile->AddSideProp(-1.0f, 180.0f);
                } else {
                    tile->AddSideProp(1.0f, 0.0f);
                }
            }
        }
    }
    if (d.Separation >= 1) {
        // ">=" rather than "==": after an ambient with a longer separation the counter may already be past
        // this one's, and must still wrap instead of growing for ever.
        if (++_sidePropsCounter >= d.Separation) _sidePropsCounter = 0;
    }
    ++_unchangedFreeLaneCounter;
    ++_pathPiecesPlaced;
    PathLog::WriteDressing(k, listIndex, _currentAmbient, _freeLane, piece.Tiles);
}

void PathGenerator::OnStartGame() {
    // The scene always has a save data manager; without one (an incomplete scene) the run goes on at the
    // first hero's speed rather than stopping the game.
    const SaveDataManager* save = SaveDataManager::Instance();
    if (save == nullptr) Platform::Log::Error("PathGenerator: no SaveDataManager in the scene; using hero 0's speed");
    const int hero = save != nullptr ? save->GetCurrentHero() : 0;
    _maxRotationSpeed = Game::CharactersShopData().at(static_cast<std::size_t>(hero)).Speed;
    _currentRotationSpeed = _maxRotationSpeed;
    StopAllRoutines();
    StartRoutine(AccelerateCoroutine());
}

Platform::Routine PathGenerator::AccelerateCoroutine() {
    float timer = 0.0f;
    while (timer < _accelerationDuration) {
        const float t = Platform::Math::Clamp01(_accelerationCurve.Evaluate(timer / _accelerationDuration));
        _currentRotationSpeed = Platform::Math::Lerp(0.0f, _maxRotationSpeed, t);
        timer += Platform::Time::DeltaTime();
        co_await Platform::NextFrame{};
    }
    _currentRotationSpeed = _maxRotationSpeed;
}

void PathGenerator::OnEndGame() {
    StopAllRoutines();
    _currentRotationSpeed = 0.0f;
}

void PathGenerator::OnContinueGame() {
    // The ring stays halted: a continued run goes on from where it stopped once the runner moves again.
}

void PathGenerator::OnResetGame() { ResetPath(); }

void PathGenerator::ChangeSky(const Platform::Vector4& fogColor, Platform::Material* skyMaterial, bool animate) {
    if (_changeSkyCoroutine) StopRoutine(_changeSkyCoroutine);
    _changeSkyCoroutine = StartRoutine(ChangeSkyCoroutine(fogColor, skyMaterial, animate ? kSkyBlendSeconds : 0.0f));
}

Platform::Material* PathGenerator::FreeSkySlot(const Platform::Material* a, const Platform::Material* b) {
    for (auto& slot : _skySlots) {
        if (slot.get() != a && slot.get() != b) return slot.get();
    }
    return nullptr;  // unreachable: three slots, at most two taken
}

bool PathGenerator::IsSkySlot(const Platform::Material* material) const {
    for (const auto& slot : _skySlots) {
        if (slot.get() == material) return true;
    }
    return false;
}

Platform::Routine PathGenerator::ChangeSkyCoroutine(Platform::Vector4 fogColor, Platform::Material* skyMaterial, float duration) {
    using Platform::RenderSettings;
    const Platform::Vector4 startColor = RenderSettings::GetFogColor();
    assert(skyMaterial != nullptr && "every ambient needs a sky material");
    Platform::Material* current = RenderSettings::GetSkybox();
    // The start and end copies live in slots other than the material in the scene, which is blended
    // in place. A scene without a sky yet starts from the target.
    Platform::Material* startSky = FreeSkySlot(current, nullptr);
    Platform::Material* endSky = FreeSkySlot(current, startSky);
    *startSky = current != nullptr ? *current : *skyMaterial;
    *endSky = *skyMaterial;
    // Only our own copies are ever blended in place, never a material someone else assigned.
    if (!IsSkySlot(current)) current = nullptr;
    if (duration <= 0.0f) {
        RenderSettings::SetFogColor(fogColor);
        RenderSettings::SetSkybox(endSky);
        co_return;
    }
    co_await Platform::WaitForSeconds{kSkyBlendDelaySeconds};
    if (current == nullptr) {
        current = FreeSkySlot(startSky, endSky);
        *current = *startSky;
        RenderSettings::SetSkybox(current);
    }
    float timer = 0.0f;
    while (timer < duration) {
        const float t = timer / duration;
        RenderSettings::SetFogColor(Platform::Math::Lerp(startColor, fogColor, t));
        current->Lerp(*startSky, *endSky, t);
        timer += Platform::Time::DeltaTime();
        co_await Platform::NextFrame{};
    }
    RenderSettings::SetFogColor(fogColor);
    RenderSettings::SetSkybox(endSky);
}

} // namespace Velk::Games::Skarn
