#pragma once

namespace core {

class ProtoDefinition;

// How a scene reader finishes an EXTERNPROTO declaration whose file was still downloading when the
// reader met it: the declaration's root calls it again in later frames until the file has come.
class ExternProtoResolver {
public:
    virtual ~ExternProtoResolver() = default;
    // Tries the declaration's urls again from the one it waited for; waits again while that file is
    // still on its way.
    virtual void Resolve(ProtoDefinition& declaration) const = 0;
};

} // namespace core
