#include "nodes/sound/Sound.h"

#include "core/fields/FieldCodes.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

Sound::Sound(RootContext* rootContext) : SoundNode(rootContext) {
    SetNodeType(NodeTypeSound);
    // Sounds are heard from outside the view as well: the walks must not cull them.
    SetFlags(FlagPreprocess);
}

Sound::~Sound() {
    m_renderCache.reset();
    DeleteOutputRoutes();
}

void Sound::BuildFieldTable(FieldTable<Sound>& table) {
    using T = Sound;
    table.SetName("Sound");
    AddReactingEntry(table, "direction", AccessCode::InputOutput, &T::direction, &T::_ShapeChanged);
    AddPlainEntry(table, "intensity", AccessCode::InputOutput, &T::intensity);
    AddReactingEntry(table, "location", AccessCode::InputOutput, &T::location, &T::_ShapeChanged);
    AddReactingEntry(table, "maxBack", AccessCode::InputOutput, &T::maxBack, &T::_ShapeChanged);
    AddReactingEntry(table, "maxFront", AccessCode::InputOutput, &T::maxFront, &T::_ShapeChanged);
    AddReactingEntry(table, "minBack", AccessCode::InputOutput, &T::minBack, &T::_ShapeChanged);
    AddReactingEntry(table, "minFront", AccessCode::InputOutput, &T::minFront, &T::_ShapeChanged);
    AddPlainEntry(table, "priority", AccessCode::InputOutput, &T::priority);
    AddNodeEntry(table, "source", &T::source);
    AddPlainEntry(table, "spatialize", AccessCode::InitializeOnly, &T::spatialize);
    table.AddMetadataEntry();
}

void Sound::_ShapeChanged() {
    if (m_renderCache)
        m_renderCache->updateNeeded = true;
}

} // namespace core
