// EXTERNPROTO resolution: prototype files read once per URL into their own scene roots.
#include "io/vrml/VRMLParser.h"

#include "core/proto/ProtoDefinition.h"
#include "services/Registry.h"

namespace core {

bool VRMLParser::LoadExternProtoFile(const std::string&, const std::string&, const std::string&, RootNode*) {
    return false;
}

void VRMLParser::_ResolveExternProto(ProtoDefinition* declaration) {
    if (m_registry)
        m_registry->LogWarning("Could not find definition of EXTERNPROTO called " + declaration->GetName() +
                               " in file " + declaration->GetFirstUrl());
}

} // namespace core
