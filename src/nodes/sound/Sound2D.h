#pragma once

#include "core/abstract/SoundBase.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/sound/SoundNode.h"

namespace core {

class RootContext;

// The sound of the 2D scene family: a source at a 2D location with an intensity and no attenuation by
// distance. The audio engine places it at (x, y, 1).
class Sound2D : public SoundNode<Sound2D, SoundBase> {
public:
    explicit Sound2D(RootContext* rootContext);
    ~Sound2D() override;

    static void BuildFieldTable(FieldTable<Sound2D>& table);

    SF<float> intensity{1};
    SF<Vec2<float>> location{Vec2<float>(0, 0)};
    SFNodeDataType<3> source{this};
    // Stored for the scene files that set it; a 2D sound is never spatialised.
    SF<bool> spatialize{true};
};

} // namespace core
