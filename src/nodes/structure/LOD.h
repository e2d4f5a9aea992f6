#pragma once

#include "core/abstract/Group3DBase.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

namespace core {

class RootContext;

// A group that shows one child, the level chosen by the viewer's distance or by the frame rate. The
// render engine builds the levels' caches on another thread, so the shown level and the levels' cache
// states are kept under locks.
class LOD : public StructureNode<LOD, Group3DBase> {
public:
    // Cache states of a level.
    enum LevelState : uint8_t { LevelNone = 0, LevelBuilding = 3, LevelReady = 4 };
    static constexpr int kMaxPerformanceLevel = 10;

    explicit LOD(RootContext* rootContext);
    ~LOD() override;

    static void BuildFieldTable(FieldTable<LOD>& table);

    // "level", the older name of children, is accepted beside it.
    uint16_t GetFieldIndex(std::string_view name) const override;
    // Only ready levels count, and with ranges the box covers the cube of the current level's range.
    bool UpdateBounds(bool callerChanged = false) override;

    // The first index whose range is above the distance, or the number of ranges.
    static int32_t LevelForDistance(const std::vector<float>& range, float distance);
    // The performance level after one frame at the rate: up when slow, down when fast, within 0 to 10.
    static int32_t AdjustPerformanceLevel(int32_t level, float framesPerSecond);
    // The level to show for a viewer at the position (in the node's coordinates): by distance from
    // center (or bboxCenter) when ranges are given, else the performance level; never past the last child.
    // -1 without children.
    int32_t ChooseLevel(const Vec3<float>& viewer, int32_t performanceLevel) const;

    int32_t GetLevel() const;
    // Makes the level the shown one; level_changed goes out when it differs, after the lock is released.
    void ShowLevel(int32_t level);
    uint8_t GetLevelState(int32_t level);
    void SetLevelState(int32_t level, uint8_t state);
    // The first level at or above the given one whose caches are ready, or -1.
    int32_t FindReadyLevel(int32_t level);

    void SetAddChildren(NodeField* value);
    void SetRemoveChildren(NodeField* value);
    void SetChildren(NodeField* value);
    void SetCenter(NodeField* value);
    void SetRange(NodeField* value);
    void SetForceTransitions(NodeField* value);
    void SetUseBBoxCenter(NodeField* value);

    SF<Vec3<float>> center;
    MF<float> range;
    SF<int32_t> levelChanged{0};
    // Read by nothing: levels switch at once.
    SF<bool> forceTransitions{false};
    SF<bool> useBBoxCenter{false};

private:
    void _ResetLevelStates();
    // Under the level-state lock: one entry per child.
    void _FitLevelStates();

    int32_t m_level = 0;
    std::vector<uint8_t> m_levelStates;
    mutable std::mutex m_levelLock;
    mutable std::mutex m_levelStateLock;
};

} // namespace core
